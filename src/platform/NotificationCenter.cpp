/*
 * Keeps a list of observers with a name and a handler each, and runs the matching handlers when a
 * name is posted. A post from the application's thread delivers before it returns; one from
 * another thread is queued to the application's thread. A mutex guards the list but is released
 * while handlers run.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

// Adding the same observer and name again replaces the handler in its old place, so one post calls
// it once.
void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler) {
    QMutexLocker locker(&lock);
    for (Entry& entry : entries) {
        if (entry.observer == observer && entry.name == name) {
            entry.handler = std::move(handler);
            return;
        }
    }
    entries.append(Entry{observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject* observer) {
    QMutexLocker locker(&lock);
    entries.removeIf(
        [observer](const Entry& entry) { return entry.observer.isNull() || entry.observer == observer; });
}

int NotificationCenter::observerCount(const QString& name) const {
    QMutexLocker locker(&lock);
    int count = 0;
    for (const Entry& entry : entries) {
        if (entry.name == name && !entry.observer.isNull()) {
            ++count;
        }
    }
    return count;
}

// Without an application object the post is dropped.
void NotificationCenter::postNotificationName(const QString& name) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        deliver(name);
        return;
    }
    QMetaObject::invokeMethod(
        app, [this, name] { deliver(name); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const QString& name) {
    // Handlers may add or remove observers, so they run on a copy taken under the lock.
    QList<Entry> matching;
    {
        QMutexLocker locker(&lock);
        entries.removeIf([](const Entry& entry) { return entry.observer.isNull(); });
        for (const Entry& entry : entries) {
            if (entry.name == name) {
                matching.append(entry);
            }
        }
    }
    // An observer destroyed by an earlier handler is skipped here; one added meanwhile waits for
    // the next post.
    for (const Entry& entry : matching) {
        if (!entry.observer.isNull() && entry.handler) {
            entry.handler();
        }
    }
}
