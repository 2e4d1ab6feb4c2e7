/*
 * Supplies list rows, reused where possible, and sets the name and the background again on each
 * call, so nothing of a reused row's former place remains.
 */
#include "session/PostListRows.h"

#include "platform/ImageResource.h"
#include "platform/TableView.h"

#include <QLabel>

namespace PostListRows {

QString backgroundFor(int row, int count) {
    // A single row is both first and last, so it is decided here. With three rows, 0, 1 and 2 get
    // the upper, centre and lower picture.
    if (row == 0) {
        return count == 1 ? QStringLiteral("background_03.png") : QStringLiteral("settingCellUp.png");
    }
    return row == count - 1 ? QStringLiteral("settingCellDown.png") : QStringLiteral("settingCellCenter.png");
}

TableViewCell* cell(TableViewCell* reused, const QString& name, int row, int count) {
    TableViewCell* cell = reused;
    QLabel* text = cell ? cell->contentView()->findChild<QLabel*>(QStringLiteral("textLabel")) : nullptr;
    // A cell without a "textLabel" child is replaced by a new one, so callers must use the
    // returned pointer.
    if (!cell || !text) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        text = new QLabel(cell->contentView());
        text->setObjectName(QStringLiteral("textLabel"));
        text->setGeometry(16, 0, 500, 44);
        text->setStyleSheet(QStringLiteral("font-size: 17px; background: transparent;"));
    }
    text->setText(name);
    ImageResource::setViewBackgroundImage(cell->contentView(), backgroundFor(row, count));
    return cell;
}

} // namespace PostListRows
