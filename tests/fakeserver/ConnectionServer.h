#pragma once

#include <httplib.h>

#include <QList>
#include <QtGlobal>

#include <condition_variable>
#include <list>
#include <mutex>

// The sample server's HTTP server: the library's, but that it reads and writes each connection itself.
// So it knows which connections have had part of a request taken from their socket that is not in the
// log yet, which the kernel can no longer show (the sample server's barrier, FakeServer::allRead()),
// and a stop ends every connection at once, those that clients keep open between requests too.
class ConnectionServer : public httplib::Server {
public:
    ConnectionServer();
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    // The client ports of the connections from whose socket a request has been taken, whole or in
    // part, that has not been logged since (requestLogged()). A connection is marked before it reads
    // from its socket, so that no moment passes between the kernel's queue emptying and the mark.
    QList<int> requestsBeingRead() const;
    // Called on the thread of the connection that read a request, once the request is in the log: its
    // mark goes unless more has been read from its socket than that request.
    static void requestLogged();
    // The connections being served now: accepted and not yet ended. A connection is listed while its
    // thread serves it, and no longer once it has ended (before its socket is closed).
    int connectionsServed() const;

    // Grows whenever a connection starts, marks a request being read, unmarks it or ends.
    quint64 changes() const;
    // Waits until changes() differs from `seen`, at most `waitMs` milliseconds.
    void waitForChange(quint64 seen, int waitMs) const;

    // Stops listening and ends every connection: one that waits for its client's next request or for
    // the rest of one ends at once, an answer being written at its next write.
    void stopServing();

private:
    class Connection;

    bool process_and_close_socket(socket_t sock) override;
    void mark(Connection& connection, bool beingRead);

    int woken = -1;   // every wait of a connection watches it: readable once the server stops
    int stopper = -1; // its other end, closed at the stop; under `lock`
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::list<Connection*> connections; // under `lock`
    quint64 changeCount = 0;            // under `lock`
    static thread_local Connection* served;
};
