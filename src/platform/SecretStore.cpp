#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

namespace {
Q_LOGGING_CATEGORY(lcSecretStore, "quendra.secretstore")

QString serviceName() {
    return QCoreApplication::applicationName();
}

// Every failure but a missing entry means the secret could not be read or kept:
// no backend, no session bus, a locked keyring, a refused prompt.
SecretStore::Outcome outcomeOf(QKeychain::Job* job) {
    switch (job->error()) {
    case QKeychain::NoError:
        return SecretStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return SecretStore::Outcome::NotFound;
    default:
        // The error text names the service and the key, never the secret.
        qCWarning(lcSecretStore) << "secret service:" << job->errorString();
        return SecretStore::Outcome::Unavailable;
    }
}

// Jobs delete themselves once finished; the answer goes to `context`, so it is
// dropped when the context was destroyed meanwhile.
template <typename Job, typename Answer>
void startJob(Job* job, const QString& key, QObject* context, Answer answer) {
    job->setKey(key);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, context ? context : job,
                     [job, answer = std::move(answer)] { answer(job); });
    job->start();
}
} // namespace

void SecretStore::read(const QString& key, QObject* context, ReadDone done) {
    startJob(new QKeychain::ReadPasswordJob(serviceName()), key, context,
             [done = std::move(done)](QKeychain::ReadPasswordJob* job) {
                 const Outcome outcome = outcomeOf(job);
                 if (done) {
                     done(outcome, outcome == Outcome::Done ? job->textData() : QString());
                 }
             });
}

void SecretStore::write(const QString& key, const QString& secret, QObject* context, Done done) {
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setTextData(secret);
    startJob(job, key, context, [done = std::move(done)](QKeychain::WritePasswordJob* finished) {
        const Outcome outcome = outcomeOf(finished);
        if (done) {
            done(outcome);
        }
    });
}

void SecretStore::remove(const QString& key, QObject* context, Done done) {
    startJob(new QKeychain::DeletePasswordJob(serviceName()), key, context,
             [done = std::move(done)](QKeychain::DeletePasswordJob* job) {
                 // Nothing to remove is what a removal wants.
                 const Outcome outcome =
                     job->error() == QKeychain::EntryNotFound ? Outcome::Done : outcomeOf(job);
                 if (done) {
                     done(outcome);
                 }
             });
}
