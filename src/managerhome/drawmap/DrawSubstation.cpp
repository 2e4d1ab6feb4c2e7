/*
 * Turns reply rows into a column of flat buttons and a press on one into a report to the delegate.
 * setPath rebuilds the buttons and three parallel lists, and each button hands its row number to
 * multipleTap, which reads the same index in those lists. A row whose isC does not read as 1 gets
 * an alert instead of a report.
 */
#include "managerhome/drawmap/DrawSubstation.h"

#include "core/StringUtil.h"
#include "managerhome/drawmap/DrawMapGeometry.h"
#include "platform/AlertPresenter.h"
#include "platform/ImageResource.h"

#include <QJsonObject>
#include <QPushButton>

DrawSubstation::DrawSubstation(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(DrawMapGeometry::subAreaListSize(0));
}

void DrawSubstation::setPath(const QJsonArray& rows) {
    // Buttons and lists are emptied together, so index i keeps meaning the same row in all of
    // them.
    qDeleteAll(rowButtons);
    rowButtons.clear();
    areaIdArray.clear();
    nameArray.clear();
    isCArray.clear();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        auto* button = new QPushButton(this);
        button->setFlat(true);
        button->setGeometry(DrawMapGeometry::subAreaRowFrame(i));
        isCArray.append(StringUtil::toNotNilString(row.value(QLatin1StringView("isC"))));
        nameArray.append(StringUtil::toNotNilString(row.value(QLatin1StringView("areaName"))));
        areaIdArray.append(StringUtil::toNotNilString(row.value(QLatin1StringView("areaId"))));
        ImageResource::setButtonBackgroundImage(
            button, DrawMapGeometry::subAreaImage(row.value(QLatin1StringView("color"))));
        // The title is the name as it came; the report carries the trimmed one.
        button->setText(StringUtil::text(row.value(QLatin1StringView("areaName"))));
        connect(button, &QPushButton::pressed, this, [this, i] { multipleTap(i); });
        button->show();
        rowButtons.append(button);
    }
    setFixedSize(DrawMapGeometry::subAreaListSize(int(rows.size())));
}

void DrawSubstation::multipleTap(int row) {
    if (row < 0 || row >= isCArray.size()) {
        return;
    }
    // "1" and "1.9" both permit the row, while "0", an empty text and "abc" read as 0 and refuse
    // it.
    if (DrawMapGeometry::leadingInteger(QJsonValue(isCArray.at(row))) != 1) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("无权限查看相关数据！"),
                             {QStringLiteral("确定")});
        return;
    }
    if (DrawSubstationDelegate* target = delegate.get()) {
        target->backMap({areaIdArray.at(row), nameArray.at(row), mapAreaId, isFirst});
    }
}
