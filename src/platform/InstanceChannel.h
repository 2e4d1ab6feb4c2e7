#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QSocketNotifier;

// Hands a URL from a second start of the application to the instance already
// running for the same user and settings folder. The running instance listens;
// a later start sends the URL and the name of the application that opened it,
// then ends.
//
// The channel is a local (Unix-domain) socket in the temporary folder, readable
// and writable by its owner only. It is written against the operating system
// directly: it listens at every start, and the toolkit's network module would
// cost every start the loading of that module.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using Opened = std::function<void(const QString& url, const QString& sourceApplication)>;

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The local socket name, one per settings folder.
    static QString serverName();
    // The socket's file: the name in the temporary folder.
    static QString socketPath();

    // True when a running instance took the URL.
    static bool handToRunningInstance(const QString& url, const QString& sourceApplication,
                                      int timeoutMs = 1000);

    // Starts listening; each hand-over calls `opened` on the GUI thread. False when it cannot listen.
    bool listen(Opened opened);

private:
    void acceptWaiting();
    void readFrom(int fd);
    void drop(int fd);

    int listener = -1;
    QSocketNotifier* listenerNotifier = nullptr;
    struct Peer {
        QSocketNotifier* notifier = nullptr;
        QByteArray received;
    };
    std::map<int, Peer> peers;
    Opened onOpened;
};
