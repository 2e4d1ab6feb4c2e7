#pragma once

#include "core/User.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <array>

class CalendarPopup;
class DashboardSegment;
class Popover;
class QPushButton;

// The branches' ranking for a month: the total ranking among the peers of the same bureau or
// the same grade (the own branch's rows highlighted), the month-by-month change of the own
// places and a product-by-product score comparison.
class SecretaryRankViewController final : public QWidget {
    Q_OBJECT
public:
    explicit SecretaryRankViewController(QWidget* parent = nullptr);

    QWidget* panel(int number) const { return panels.at(number - 1); }
    CustomTableView* customView(int number) const { return tables.at(number - 1); }
    DashboardSegment* segment() const { return peerControl; }
    QPushButton* showDate() const { return dateButton; }
    QPushButton* channelButton() const { return channelTypes; }
    QPushButton* backButton() const { return back; }
    QString dateString() const { return statMonth; }

    void Selectbutton(int index);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);
    Popover* showPop();
    void pickChannelType(int row);
    void canelToParent();

private:
    void buildLayout();
    void viewDidLoad();
    void setMonth(const QString& month);
    void dataOnLoad(int panel);
    void reload(int panel, const QList<QJsonObject>& records);

    std::array<QWidget*, 3> panels{};
    std::array<QPointer<CustomTableView>, 3> tables{};
    DashboardSegment* peerControl = nullptr;
    QPushButton* dateButton = nullptr;
    QPushButton* channelTypes = nullptr;
    QPushButton* back = nullptr;
    QPointer<Popover> popover;
    User user;
    QString statMonth;
};
