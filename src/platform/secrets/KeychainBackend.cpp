#include "platform/SecretBackend.h"

#include <QLoggingCategory>
#include <QObject>
#include <qt6keychain/keychain.h>

namespace {
Q_LOGGING_CATEGORY(lcSecretStore, "quendra.secretstore")

// Every failure but a missing entry means the secret could not be read or kept:
// no backend, no session bus, a locked keyring, a refused prompt.
SecretJobOutcome outcomeOf(const QKeychain::Job* job) {
    switch (job->error()) {
    case QKeychain::NoError:
        return SecretJobOutcome::Done;
    case QKeychain::EntryNotFound:
        return SecretJobOutcome::NotFound;
    default:
        // The error text names the service and the key, never the secret.
        qCWarning(lcSecretStore) << "secret service:" << job->errorString();
        return SecretJobOutcome::Unavailable;
    }
}

// Jobs delete themselves once finished; the answer goes to `context`, so it is
// dropped when the context was destroyed meanwhile.
void start(SecretJobKind kind, const QString& service, const QString& key, const QString& secret,
           QObject* context, std::function<void(SecretJobOutcome, const QString&)> finished) {
    QKeychain::Job* job = nullptr;
    switch (kind) {
    case SecretJobKind::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case SecretJobKind::Write: {
        auto* write = new QKeychain::WritePasswordJob(service);
        write->setTextData(secret);
        job = write;
        break;
    }
    case SecretJobKind::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setKey(key);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, context ? context : job,
                     [job, kind, finished = std::move(finished)] {
                         const SecretJobOutcome outcome = outcomeOf(job);
                         QString read;
                         if (kind == SecretJobKind::Read && outcome == SecretJobOutcome::Done) {
                             read = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
                         }
                         if (finished) {
                             finished(outcome, read);
                         }
                     });
    job->start();
}

const SecretBackend backend{&start};
} // namespace

extern "C" Q_DECL_EXPORT const SecretBackend* quendra_secretBackend() {
    return &backend;
}
