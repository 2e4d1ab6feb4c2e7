#pragma once

#include "managerhome/drawmap/DrawMapDelegates.h"
#include "platform/GuardedDelegate.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

// The lowest level of the area map: one button per reply row, titled with the sub-area's name and
// backed by the image of its colour band. A press on a permitted row reports the sub-area; there is
// no level below it.
class DrawSubstation : public QWidget {
    Q_OBJECT
public:
    explicit DrawSubstation(QWidget* parent = nullptr);

    void setDelegate(DrawSubstationDelegate* target) { delegate = target; }
    void setIsFirst(const QString& value) { isFirst = value; }
    void setMapAreaId(const QString& value) { mapAreaId = value; }
    // Builds the rows and sizes the view to them.
    void setPath(const QJsonArray& rows);

    // What a touch-down on row `row` does.
    void multipleTap(int row);

    QList<QPushButton*> buttons() const { return rowButtons; }
    QStringList areaIdArray;
    QStringList nameArray;
    QStringList isCArray;

private:
    GuardedDelegate<DrawSubstationDelegate> delegate;
    QList<QPushButton*> rowButtons;
    QString isFirst;
    QString mapAreaId;
};
