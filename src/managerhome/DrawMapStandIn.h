#pragma once

#include "managerhome/DrawMapControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// Holds the place of the drawn area map on the manager home until the map
// itself is there: the map's size and the properties its host sets before the
// map's view loads. It loads nothing and reports nothing.
class DrawMapStandIn final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;  // points
    static constexpr int kHeight = 520; // points

    explicit DrawMapStandIn(QWidget* parent = nullptr);

    void setDelegate(DrawMapControllerDelegate* host) { delegate = host; }
    DrawMapControllerDelegate* getDelegate() const { return delegate.get(); }
    void setIsFirst(const QString& value) { isFirst = value; }
    void setFlag(const QString& value) { flag = value; }
    void setTypeArray(const QStringList& value) { typeArray = value; }

    QString isFirst;
    QString flag;
    QStringList typeArray;

private:
    GuardedDelegate<DrawMapControllerDelegate> delegate;
};
