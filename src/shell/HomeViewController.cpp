#include "shell/HomeViewController.h"

#include "session/User.h"

#include <QLabel>

namespace {
constexpr int kWidth = 1024;      // points
constexpr int kHeight = 748;      // points
constexpr int kHeaderHeight = 50; // points; the content area starts below it
constexpr int kTabBarWidth = 70;  // points; the content area starts right of it
} // namespace

HomeViewController::HomeViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeViewController"));
    buildLayout();
    viewDidLoad();
}

void HomeViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    setPalette(palette);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    header->setGeometry(0, 0, kWidth, kHeaderHeight);
    header->setStyleSheet(QStringLiteral("#header { background: #1c5fa8; }"));

    auto* tabBar = new QWidget(this);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    tabBar->setGeometry(0, kHeaderHeight, kTabBarWidth, kHeight - kHeaderHeight);
    tabBar->setStyleSheet(QStringLiteral("#tabBar { background: #24364d; }"));

    userName = new QLabel(header);
    userName->setObjectName(QStringLiteral("userName"));
    userName->setGeometry(kTabBarWidth + 10, 0, 360, kHeaderHeight);
    userName->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
}

void HomeViewController::viewDidLoad() {
    User user;
    userName->setText(headerText(user.getStaffName(), QDate::currentDate()));
}

QString HomeViewController::headerText(const QString& staffName, const QDate& day) {
    return QStringLiteral("%1  %2").arg(staffName, day.toString(QStringLiteral("MM月dd日")));
}
