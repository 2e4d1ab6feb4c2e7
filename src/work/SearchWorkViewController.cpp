/*
 * Searches work orders by title and shows the hits in a list that is built anew for each accepted
 * search. A tap on a hit stores its hand-over keys and opens the order's detail, replacing an
 * earlier one. The list and the detail are held by guarded pointers, since both come and go while
 * the screen lives.
 */
#include "work/SearchWorkViewController.h"

#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ViewTags.h"
#include "widgets/forms/FormParts.h"
#include "work/MyWorkViewController.h"
#include "work/WorkOrderList.h"
#include "work/WorkScreenParts.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kCornerRadius = 8; // points
} // namespace

SearchWorkViewController::SearchWorkViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    setViewTag(this, ContainerTag::kWorkOrderSearch);
}

void SearchWorkViewController::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("搜索工单"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this,
            &SearchWorkViewController::canel);
    showView = new QWidget(this);
    showView->setGeometry(5, 50, 290, 50);
    showView->setStyleSheet(QStringLiteral("background: #eef2f7;"));
    roundCorners(showView, kCornerRadius);
    field = new QLineEdit(showView);
    field->setObjectName(QStringLiteral("searchText"));
    field->setPlaceholderText(QStringLiteral("请输入工单标题"));
    // The field ends at 8 + 200 = 208 and the button runs from 214 to 282, which leaves 8 points
    // at the right of the 290-point panel.
    field->setGeometry(8, 8, 200, 34);
    QPushButton* go = FormParts::button(showView, QStringLiteral("搜索"), 214, 8, 68, 34);
    go->setObjectName(QStringLiteral("search"));
    connect(go, &QPushButton::clicked, this, &SearchWorkViewController::search);
    connect(field, &QLineEdit::returnPressed, this, &SearchWorkViewController::search);
}

void SearchWorkViewController::search() {
    const QString title = field->text();
    // Trimming serves this check alone: a text of blanks is refused, but " ab " is searched with
    // its blanks. A refused search leaves the former list in place.
    if (title.trimmed().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("查询输入不能为空"));
        return;
    }
    field->clearFocus();
    removeView(table);
    // The title is captured by value, so later pages of this list keep asking for the searched
    // title even when the field has been edited since. The user data is read again for each page.
    table = new WorkOrderList(
        this, QRect(10, 110, 280, 570), WorkOrderList::Rows::OnePerRow, Qt::white, [title](int page) {
            User user;
            user.userInfo(User::storedReply());
            return Request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios&QType=QWorkMsg"))
                .arg(QLatin1StringView("latnId"), user.latnId)
                .arg(QLatin1StringView("pageNum"), page)
                .arg(QLatin1StringView("managerId"), user.managerID)
                .arg(QLatin1StringView("QWorkTitle"), title);
        });
    connect(table, &WorkOrderList::recordTapped, this,
            &SearchWorkViewController::tableViewDidSelectRowAtIndexPath);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    table->show();
    table->setUpRefreshView();
}

void SearchWorkViewController::tableViewDidSelectRowAtIndexPath(int row) {
    // The guarded pointer is null before the first search. The keys must be stored before the
    // detail opens, as it reads them on loading.
    if (!table || !table->rows().storeHandOver(row)) {
        return;
    }
    removeView(detail);
    // This screen stands where the detail goes, so it asks to be slid aside and comes back when
    // the detail closes.
    detail = MyWorkViewController::openBeside(this, true);
}

// A tap on the screen's background ends the editing of the search field.
void SearchWorkViewController::mousePressEvent(QMouseEvent* event) {
    field->clearFocus();
    QWidget::mousePressEvent(event);
}

void SearchWorkViewController::canel() {
    removeView(detail);
    WorkScreenParts::slideOut(this, ContainerTag::kWorkOrderList);
}

WorkOrderList* SearchWorkViewController::list() const {
    return table;
}

MyWorkViewController* SearchWorkViewController::workView() const {
    return detail;
}
