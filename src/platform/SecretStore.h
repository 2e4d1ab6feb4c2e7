#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Secrets (a remembered password) kept in the desktop's secret service, never in
// a file of ours. Every call returns at once: the secret service answers later,
// and the answer is handed to `done` on the GUI thread, only while `context`
// still exists, so a form closed meanwhile gets nothing. Calls run one after
// the other in the order they were made: a write followed by a read reads what
// was written.
//
// Entries belong to the application (QCoreApplication::applicationName()), so
// the application and each test program keep entries of their own.
//
// Where no secret service answers (no session bus, no keyring, a locked
// keyring the person does not open), the answer is Unavailable: the secret is
// then not kept anywhere, there is no plain-text fallback.
class SecretStore {
public:
    enum class Outcome {
        Done,       // read: the secret is there; write, remove: done
        NotFound,   // read: no secret under that key
        Unavailable // no secret service answered; nothing was read or kept
    };
    using ReadDone = std::function<void(Outcome outcome, const QString& secret)>;
    using Done = std::function<void(Outcome outcome)>;

    // Call from the GUI thread only.
    static void read(const QString& key, QObject* context, ReadDone done);
    static void write(const QString& key, const QString& secret, QObject* context, Done done = {});
    // Removing a key that holds nothing is Done.
    static void remove(const QString& key, QObject* context = nullptr, Done done = {});
};
