#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <sys/types.h>

class QSocketNotifier;

// Keeps the application to one running instance per settings file, and hands
// every later start (with or without a URL) to the instance that runs.
//
// The instance is the process that holds the claim: an exclusive lock on a file
// beside the settings (Quendra.ini.lock). The system lets it go when the
// process ends, however it ends, so a killed instance leaves no claim behind;
// one process holds it until it exits, after its last settings write. Two
// starts at once cannot both win it. Other users and other settings folders
// have claims and channels of their own.
//
// The channel is a local (Unix-domain) socket beside the lock, readable and
// writable by its owner only, named after the user and the settings file: every
// start on the same settings finds it, whatever its temporary folder.
// Only the holder of the claim listens on it, so a socket left behind by a
// killed instance is simply replaced by the next one. A later start sends one
// line of JSON (the URL and the application that opened it, both empty for a
// plain start); the instance answers "ok" once it has taken the line.
//
// It is written against the operating system directly: it runs at every start,
// and the toolkit's network module would cost every start the loading of that
// module.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using Opened = std::function<void(const QString& url, const QString& sourceApplication)>;

    enum class Claim {
        Held,        // this process is the instance (held until it exits)
        Taken,       // another process is
        Unavailable, // no lock could be made (the settings folder cannot be written)
    };

    enum class Delivery {
        Taken,      // the instance answered that it took the start
        Unanswered, // sent, but the instance has not answered within the time (it may read it later)
        Failed,     // nobody listens, or the connection closed before an answer
    };

    enum class Start {
        First,      // run: this process is the instance
        HandedOver, // end: the running instance took this start
        NoAnswer,   // end: an instance holds the claim but did not take the start within the wait
        Unguarded,  // run: no claim could be made, and no instance answered
    };

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The local socket name, one per user and settings file.
    static QString serverName();
    // The socket's file: the name beside the lock.
    static QString socketPath();
    // The file whose lock is the claim.
    static QString lockPath();

    // Claims the settings file for this process, without waiting. Asking again
    // once held answers Held.
    static Claim claim();

    // Sends the start to the running instance and waits up to `timeoutMs` for
    // its answer. Must not be called on the thread the instance's own channel
    // runs on (the answer would wait for it).
    static Delivery handToRunningInstance(const QString& url, const QString& sourceApplication,
                                          int timeoutMs = 3000);

    // Decides a start: takes the claim, or hands the start to the instance that
    // holds it. An instance that is still starting (not yet listening) or on its
    // way out (no longer listening, or closing the connection unread) is waited
    // for, up to `waitMs`, trying the claim and the channel in turn; one that
    // holds the claim and has not taken the start by then ends it (NoAnswer).
    static Start claimOrHandOver(const QString& url, const QString& sourceApplication, int waitMs = 10000);

    // Starts listening; each hand-over calls `opened` on the GUI thread. False when it cannot listen.
    bool listen(Opened opened);

private:
    void stopListening();
    void acceptWaiting();
    void readFrom(int fd);
    void drop(int fd);

    int listener = -1;
    dev_t listenerDevice = 0; // the socket file put under the name
    ino_t listenerInode = 0;
    QSocketNotifier* listenerNotifier = nullptr;
    struct Peer {
        QSocketNotifier* notifier = nullptr;
        QByteArray received;
    };
    std::map<int, Peer> peers;
    Opened onOpened;
};
