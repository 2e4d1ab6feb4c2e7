#pragma once

class QObject;

// Older versions kept the remembered password in the settings file. At start-up,
// before any screen shows, it leaves the file in one write and, where the person
// chose to remember it, goes to the secret store. Where no secret store answers
// it is kept nowhere and the person types it once more: it never stays in plain
// text. `context` keeps the secret store's answer alive (the application delegate).
namespace FiledPassword {
void moveToSecretStore(QObject* context);
}
