#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// Hands a URL from a second start of the application to the instance already
// running for the same user and settings folder. The running instance listens;
// a later start sends the URL and the name of the application that opened it,
// then ends.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using Opened = std::function<void(const QString& url, const QString& sourceApplication)>;

    explicit InstanceChannel(QObject* parent = nullptr);

    // The local socket name, one per settings folder.
    static QString serverName();

    // True when a running instance took the URL.
    static bool handToRunningInstance(const QString& url, const QString& sourceApplication,
                                      int timeoutMs = 1000);

    // Starts listening; each hand-over calls `opened` on the GUI thread. False when it cannot listen.
    bool listen(Opened opened);

private:
    QLocalServer* server = nullptr;
    Opened onOpened;
};
