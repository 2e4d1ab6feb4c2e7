#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Named notifications between screens that do not know each other. A
// notification may be posted from any thread; its handlers always run on the GUI
// thread (at once when posted there, as a queued call otherwise). An observer is
// registered at most once per name and is forgotten when it is destroyed.
class NotificationCenter {
public:
    using Handler = std::function<void()>;

    static NotificationCenter& defaultCenter();

    // A second registration of the same observer for the same name replaces the first.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    void removeObserver(QObject* observer);

    void postNotificationName(const QString& name);

    // Live observers of a name.
    int observerCount(const QString& name) const;

private:
    struct Entry {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };
    void deliver(const QString& name);

    mutable QMutex lock;
    QList<Entry> entries;
};
