/*
 * Turns each read, write and removal of a secret into one job for the loaded backend and
 * translates the job's outcome into the store's own. The three public calls differ only in the job
 * kind, the secret they pass and how they wrap `done`; they share one starting function. That
 * function either hands the job to the backend or, when there is none, posts an Unavailable answer
 * through the event loop.
 */
#include "platform/SecretStore.h"

#include "platform/ModuleLoader.h"
#include "platform/SecretBackend.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
constexpr char kModuleName[] = "quendra_secrets";

// Asked anew for each job: if the application name changed between a write and a read, the read
// would look under another service.
QString serviceName() {
    return QCoreApplication::applicationName();
}

// The secret-service module, loaded by the first secret read or written and
// kept for the rest of the run; QUENDRA_SECRETS_MODULE names another file.
const SecretBackend* backend() {
    // Initialised once, so a null result is kept too, and later jobs get Unavailable without
    // another load attempt.
    static const SecretBackend* const loaded = ModuleLoader::offer<SecretBackend>(
        kModuleName, "QUENDRA_SECRETS_MODULE", QUENDRA_SECRETS_MODULE_PATH, kSecretBackendSymbol);
    return loaded;
}

SecretStore::Outcome outcomeOf(SecretJobOutcome outcome) {
    switch (outcome) {
    case SecretJobOutcome::Done:
        return SecretStore::Outcome::Done;
    case SecretJobOutcome::NotFound:
        return SecretStore::Outcome::NotFound;
    case SecretJobOutcome::Unavailable:
        break;
    }
    // Also reached by a value outside the enumerators, so the function returns on every path.
    return SecretStore::Outcome::Unavailable;
}

void startJob(SecretJobKind kind, const QString& key, const QString& secret, QObject* context,
              std::function<void(SecretJobOutcome, const QString&)> finished) {
    if (const SecretBackend* secrets = backend()) {
        secrets->start(kind, serviceName(), key, secret, context, std::move(finished));
        return;
    }
    // Without the module no secret service can answer; the answer still comes
    // later, as it would from the service.
    QPointer<QObject> guard(context);
    // A null guard alone is ambiguous: either no context was given, and the answer is due, or the
    // context has been destroyed, and it must be dropped.
    const bool hasContext = context != nullptr;
    QTimer::singleShot(0, QCoreApplication::instance(), [guard, hasContext, finished = std::move(finished)] {
        if (finished && (!hasContext || guard)) {
            finished(SecretJobOutcome::Unavailable, QString());
        }
    });
}
} // namespace

void SecretStore::read(const QString& key, QObject* context, ReadDone done) {
    startJob(SecretJobKind::Read, key, QString(), context,
             [done = std::move(done)](SecretJobOutcome outcome, const QString& secret) {
                 if (done) {
                     // The secret is passed on whatever the outcome, so callers check the outcome
                     // first.
                     done(outcomeOf(outcome), secret);
                 }
             });
}

void SecretStore::write(const QString& key, const QString& secret, QObject* context, Done done) {
    startJob(SecretJobKind::Write, key, secret, context,
             [done = std::move(done)](SecretJobOutcome outcome, const QString&) {
                 // `done` may be left out, and calling an empty std::function would throw.
                 if (done) {
                     done(outcomeOf(outcome));
                 }
             });
}

void SecretStore::remove(const QString& key, QObject* context, Done done) {
    startJob(SecretJobKind::Remove, key, QString(), context,
             [done = std::move(done)](SecretJobOutcome outcome, const QString&) {
                 // Nothing to remove is what a removal wants.
                 if (done) {
                     done(outcome == SecretJobOutcome::NotFound ? Outcome::Done : outcomeOf(outcome));
                 }
             });
}
