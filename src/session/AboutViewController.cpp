/*
 * Lays out a fixed page with the application's name and, below it, the bundle version beside its
 * caption, all filled in once at construction.
 */
#include "session/AboutViewController.h"

#include "platform/AppInfo.h"

#include <QLabel>

namespace {
constexpr int kWidth = 600;  // points
constexpr int kHeight = 496; // points
} // namespace

AboutViewController::AboutViewController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("关于Quendra"));
    buildLayout();
    // buildLayout() creates vName, so it has to run before this line; until then the pointer is
    // null.
    vName->setText(AppInfo::bundleVersion());
}

void AboutViewController::buildLayout() {
    resize(kWidth, kHeight);
    auto* name = new QLabel(AppInfo::displayName(), this);
    name->setObjectName(QStringLiteral("appName"));
    name->setGeometry(0, 120, kWidth, 40);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: #1c5fa8;"));

    auto* caption = new QLabel(QStringLiteral("版本号："), this);
    caption->setGeometry(200, 180, 90, 30);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setStyleSheet(QStringLiteral("font-size: 18px;"));

    vName = new QLabel(this);
    vName->setObjectName(QStringLiteral("vName"));
    // The right-aligned caption ends at 200 + 90 = 290, so the version begins 2 points after it on
    // the same line.
    vName->setGeometry(292, 180, 200, 30);
    vName->setStyleSheet(QStringLiteral("font-size: 18px;"));
}
