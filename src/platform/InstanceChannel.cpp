#include "platform/InstanceChannel.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr qint64 kMaxMessageBytes = 64 * 1024;
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}

QString InstanceChannel::serverName() {
    const QByteArray folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toUtf8();
    return QStringLiteral("quendra-") +
           QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
}

bool InstanceChannel::handToRunningInstance(const QString& url, const QString& sourceApplication,
                                            int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    const QByteArray message = QJsonDocument(QJsonObject{{QStringLiteral("url"), url},
                                                         {QStringLiteral("source"), sourceApplication}})
                                   .toJson(QJsonDocument::Compact) +
                               '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return true;
}

bool InstanceChannel::listen(Opened opened) {
    onOpened = std::move(opened);
    if (!server) {
        server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (!socket->canReadLine()) {
                        if (socket->bytesAvailable() > kMaxMessageBytes) {
                            socket->abort();
                        }
                        return;
                    }
                    const QJsonObject message =
                        QJsonDocument::fromJson(socket->readLine().trimmed()).object();
                    if (onOpened && !message.isEmpty()) {
                        onOpened(message.value(QStringLiteral("url")).toString(),
                                 message.value(QStringLiteral("source")).toString());
                    }
                });
            }
        });
    }
    if (server->isListening()) {
        return true;
    }
    // A name left behind by an instance that crashed would block listening.
    QLocalServer::removeServer(serverName());
    return server->listen(serverName());
}
