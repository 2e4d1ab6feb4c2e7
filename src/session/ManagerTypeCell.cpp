/*
 * Shows one role as a row of three labels at fixed places: the role name above its area on the
 * left, the manager id on the right. The constructor creates the labels empty, and each
 * setValues() call overwrites their texts.
 */
#include "session/ManagerTypeCell.h"

#include <QLabel>

namespace {
constexpr int kWidth = 380; // points
} // namespace

ManagerTypeCell::ManagerTypeCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(kReuseIdentifier));
    buildLayout();
}

void ManagerTypeCell::buildLayout() {
    resize(kWidth, kHeight);
    typeName = new QLabel(this);
    typeName->setObjectName(QStringLiteral("typeName"));
    typeName->setGeometry(16, 8, 220, 28);
    typeName->setStyleSheet(QStringLiteral("color: #1b1b1b; font-size: 18px; font-weight: bold;"));

    areaName = new QLabel(this);
    areaName->setObjectName(QStringLiteral("areaName"));
    areaName->setGeometry(16, 36, 220, 24);
    areaName->setStyleSheet(QStringLiteral("color: #5a5a5a; font-size: 14px;"));

    managerId = new QLabel(this);
    managerId->setObjectName(QStringLiteral("managerId"));
    // The left labels end at 16 + 220 = 236, clear of this column at 240. It ends at 364, leaving
    // the same 16-point margin on the right.
    managerId->setGeometry(240, 20, 124, 28);
    managerId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    managerId->setStyleSheet(QStringLiteral("color: #1c5fa8; font-size: 14px;"));
}

void ManagerTypeCell::setValues(const QString& role, const QString& manager, const QString& area) {
    typeName->setText(role);
    managerId->setText(manager);
    areaName->setText(area);
}
