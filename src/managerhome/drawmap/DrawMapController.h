#pragma once

#include "managerhome/DrawMapControllerDelegate.h"
#include "managerhome/drawmap/DrawCity.h"
#include "managerhome/drawmap/DrawMapDelegates.h"
#include "managerhome/drawmap/DrawProvince.h"
#include "managerhome/drawmap/DrawSubstation.h"
#include "platform/CalendarPopup.h"
#include "platform/GuardedDelegate.h"
#include "platform/Popover.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class DashboardSegment;
class QPushButton;
class ScrollView;

// The map panel of the manager home: asks the server how the manager's area and its sub-areas
// stand on one indicator and shows the answer as the province, one city's counties or a list of
// sub-areas, chosen by the region that the first reply row names. Above the map the user picks the
// indicator, month or day statistics and the day, or returns to the own area. Every choice, tap and
// drill-down is reported to the host, which re-creates its other panels.
//
// The host sets the delegate, isFirst, flag and typeArray (and areaId, when not the user's own)
// before the panel is first shown; the first show loads.
class DrawMapController : public QWidget, public DrawCityDelegate, public DrawSubstationDelegate {
    Q_OBJECT
public:
    explicit DrawMapController(QWidget* parent = nullptr);
    ~DrawMapController() override;

    void setDelegate(DrawMapControllerDelegate* host) { delegate = host; }
    DrawMapControllerDelegate* getDelegate() const { return delegate.get(); }
    void setAreaId(const QString& value) { areaId = value; }
    void setIsFirst(const QString& value) { isFirst = value; }
    void setFlag(const QString& value) { flag = value; }
    void setTypeArray(const QStringList& value) { typeArray = value; }

    QString getAreaId() const { return areaId; }
    QString getValueAreaId() const { return valueAreaId; }
    QString getIsFirst() const { return isFirst; }
    QString getFlag() const { return flag; }
    QStringList getTypeArray() const { return typeArray; }
    QStringList getCTypeArray() const { return cTypeArray; }
    bool getIsMouth() const { return isMouth; }
    QString getDateDay() const { return dateDay; }
    QString getType() const { return type; }
    QJsonArray getJsonArray() const { return jsonArray; }

    // The level view of the last load; at most one is not null.
    DrawProvince* provinceView() const { return province; }
    DrawCity* cityView() const { return city; }
    DrawSubstation* substationView() const { return substation; }
    ScrollView* scroller() const { return scrollView; }
    QPushButton* ownAreaButton() const { return onCloadB; }
    QPushButton* indicatorButton() const { return typeBu; }
    QPushButton* dateButton() const { return dataBtn; }
    DashboardSegment* periodSegment() const { return segment; }
    Popover* indicatorPopover() const { return popover; }
    CalendarPopup* datePicker() const { return datePickerView; }

    // Actions.
    void Selectbutton(int index);
    void btnToPop();
    void didSelectIndicator(int row);
    void datepickershow();
    void btnToOk(const QDate& day);
    void btnToCanel();
    void onCLoad();

    // Reports of the level views.
    void backMap(const QStringList& areaArray) override;
    void backB(const QString& drilledAreaId) override;
    void setscroller(const QList<int>& bounds) override;

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();
    void loaded(const QJsonValue& reply);
    void DrawMap();
    void removeLevelViews();
    void enterDayMode();
    void reportPanels(bool withDate);
    void setIndicatorTitle(const QString& name);

    GuardedDelegate<DrawMapControllerDelegate> delegate;
    QString areaId;
    QString valueAreaId;
    QString isFirst;
    QString flag;
    QStringList typeArray;
    QStringList cTypeArray;
    bool isMouth = true;
    QString dateDay;
    QString type = QStringLiteral("0");
    QJsonArray jsonArray;
    QString userAreaId;

    QPointer<DrawProvince> province;
    QPointer<DrawCity> city;
    QPointer<DrawSubstation> substation;
    ScrollView* scrollView = nullptr;
    QPushButton* onCloadB = nullptr;
    QPushButton* typeBu = nullptr;
    QPushButton* dataBtn = nullptr;
    DashboardSegment* segment = nullptr;
    QPointer<Popover> popover;
    QPointer<CalendarPopup> datePickerView;
};
