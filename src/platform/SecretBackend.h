#pragma once

#include <QString>

#include <functional>

class QObject;

// What the secret-service module offers SecretStore. The module holds the
// keychain library and the message-bus code behind it; it is loaded by the
// first secret read or written, so that no start pays for it.
enum class SecretJobKind { Read, Write, Remove };

// How a job ended, as SecretStore tells it; NotFound also for a removal of
// nothing, which SecretStore counts as done.
enum class SecretJobOutcome { Done, NotFound, Unavailable };

struct SecretBackend {
    // Starts one job for `key` of `service`. `finished` runs once on the calling
    // (GUI) thread, and only while `context` exists when one is given.
    void (*start)(SecretJobKind kind, const QString& service, const QString& key, const QString& secret,
                  QObject* context,
                  std::function<void(SecretJobOutcome outcome, const QString& secret)> finished);
};

// The module's one entry point.
using SecretBackendEntry = const SecretBackend* (*)();
inline constexpr char kSecretBackendSymbol[] = "quendra_secretBackend";
