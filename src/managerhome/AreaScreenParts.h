#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QString>

#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"

#include <functional>

class CustomTableView;
class Popover;
class QLabel;
class QPushButton;
class QWidget;

// What the area income and area development screens have in common: the
// business-class tables, the area list with its name rules, the red deviation
// and the month their tables end on.
namespace AreaScreenParts {

// One column of a business-class table: its reply key and its head text.
struct Column {
    QLatin1StringView key;
    QString head;
};
// Business class, detail class, unit, then January to December.
const QList<Column>& monthColumns();
// Business class, detail class, unit, then the day's figure.
const QList<Column>& dayColumns();
// The three frozen class columns lead every table.
constexpr int kClassColumns = 3;

// The month number a table ends on: the statistics cycle's month (yyyyMM), or,
// when the cycle could not be read, the month before `today`'s.
int tableMonth(const QString& cycle, const QDate& today);

// Replaces the table in `slot` by a new one in `panel` at (10, 7), 900 x 350:
// the header row of every column, then the records; the first `taken` columns
// are shown (the class columns frozen), each 100 wide.
CustomTableView* placeTable(QWidget* panel, QPointer<CustomTableView>& slot, const QList<Column>& columns,
                            int taken, const QJsonArray& records);

// A name longer than `longest` characters becomes its first `kept` ones and ".".
QString cutName(const QString& name, int longest, int kept);
// The choice button's title for a (cut) name: five blanks, then the name, itself
// cut to 12 characters and "." when it has 13 or more.
QString choiceTitle(const QString& name);

// The colour of figures, and of a deviation at or above zero.
QColor figureColour();
// A deviation label: red text below zero, the figures' colour at zero or above
// (and for a value that is no number).
void showDeviation(QLabel* label, const QJsonValue& deviation);
// Whether a label shows a deviation below zero.
bool isRed(const QLabel* label);

// The record of `records` whose "areaId" equals `areaId` last (the one whose
// figures stay shown when several match), or an empty record.
QJsonObject recordOfArea(const QJsonArray& records, const QString& areaId);

// The list of areas in a popover pointing at `anchor`: one 32-point row per
// record, its "areaName" in the system font of size 12; a tap on a row closes
// the list and hands the record over.
Popover* showAreaList(QWidget* anchor, const QJsonArray& areas,
                      std::function<void(const QJsonObject&)> picked);

// Runs a panel's load on the road behind the panel's own progress overlay
// ("加载中..."): a newer load of the panel makes the reply of an older one stale.
template <typename Work, typename Done> void loadPanel(QWidget* panel, Work work, Done done) {
    LoadRoad::start(panel, QStringLiteral("panel"), std::move(work), std::move(done),
                    LoadRoad::Shield::BusyLayer);
    BusyLayer::showOver(panel, QStringLiteral("加载中..."));
}

// The screen's size and dark ground, under its light panels.
void dressScreen(QWidget* screen, const QSize& size);
// A light panel of the screen.
QWidget* makePanel(QWidget* screen, const QRect& frame);
// A caption in `frame` and, to its right, the label of its figure (returned).
QLabel* makeFigure(QWidget* panel, const QString& caption, const QRect& frame);
QLabel* makeCaption(QWidget* panel, const QString& caption, const QRect& frame);
// Gives a label its text colour and size directly: a style sheet of its own would cost the label a
// style of its own, made anew with every panel that holds it.
void dressText(QLabel* label, const QColor& colour, int pixelSize);
QLabel* makeValue(QWidget* panel, const QRect& frame);
// A text button of the screen's top line.
QPushButton* makeButton(QWidget* screen, const QString& text, const QRect& frame, const QString& name);
// The area name label of the top line, in white on the screen's dark ground.
QLabel* makeNameLabel(QWidget* screen, const QRect& frame);

// Whether a reply is an answer these screens can read: a list of records. No reply, an object, a
// bare value or a list holding anything but records comes from a fault; only [] means no data.
bool isRecordList(const QJsonValue& reply);
// The records of a reply, or none when it is no list of records (then it is drawn as no reply).
QJsonArray recordsOf(const QJsonValue& reply);
// Shows the failure strip over a panel whose reply is no list of records; true when it is none.
bool failed(QWidget* panel, const QJsonValue& reply);

} // namespace AreaScreenParts
