/*
 * Loads log records page by page into parallel string lists and serves them as table rows. A row
 * that comes into view without a finished thumbnail starts a background fetch, which first looks
 * up the photo's path by the log's serial id and then reads the picture. The row number ties
 * lists, pictures, row sets and cells together, so a result finds its cell even after cells were
 * reused. A tap on a real thumbnail repeats the lookup and opens the full picture on the parent
 * widget, which is why closing the screen has to remove the photo separately.
 */
#include "work/MyWorkLogViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/PhotoUpload.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/forms/FormParts.h"
#include "work/ImageViewController.h"
#include "work/MyWorkLogCell.h"
#include "work/WorkScreenParts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {
constexpr QSize kPhotoStage(954, 698);
constexpr int kPictureTop = 20;
constexpr int kCloseSize = 35;
constexpr double kGrowSeconds = 0.6;

QImage placeholder() {
    const QPixmap named = ImageResource::pixmap(MyWorkLogViewController::placeholderName());
    if (!named.isNull()) {
        return named.toImage();
    }
    // Drawn when the image set holds no placeholder: a grey frame.
    QImage drawn(QSize(150, 180), QImage::Format_RGB32);
    drawn.fill(QColor(230, 230, 230));
    QPainter painter(&drawn);
    painter.setPen(QColor(170, 170, 170));
    // drawRect reaches one pixel past the given width and height, so the rectangle shrinks to 149
    // x 179 to keep the right and bottom edges inside the 150 x 180 image.
    painter.drawRect(drawn.rect().adjusted(0, 0, -1, -1));
    return drawn;
}

// Each row has its own load name, so dropThumbnailsOffScreen can cancel one row's fetch without
// touching the others. Start and cancel must both build the name here.
QString thumbnailKind(int row) {
    return QStringLiteral("thumbnail %1").arg(row);
}

// The stored path of a log's photo; empty when the lookup found none or failed.
QString photoPath(const QString& serialId) {
    User user;
    user.userInfo(User::storedReply());
    const Request lookup =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QGeneralWLog"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("serialId"), serialId);
    // toArray gives an empty array for anything that is not an array, so a failed reply and a log
    // without a photo both end as an empty path.
    const QJsonArray records = ApplicationGlobal().getInfo(lookup).toArray();
    return records.isEmpty()
               ? QString()
               : StringUtil::toNotNilString(records.first().toObject().value(QLatin1StringView("filePath")));
}
} // namespace

// A picture of 600 x 400 on the 954 x 698 stage fits, since 400 + 20 is within 698. Its centre is
// (477, 349) and the close button's is (777, 149), the picture's top right corner. With the 20
// points kept free, 678 is the greatest height that still fits.
MyWorkLogViewController::PhotoLayout MyWorkLogViewController::photoLayout(QSize picture, QSize view) {
    const int w = picture.width();
    const int h = picture.height();
    PhotoLayout layout;
    layout.contentSize = QSize(w, h + kPictureTop);
    const bool fits = w <= view.width() && h + kPictureTop <= view.height();
    layout.pictureCentre = QPoint(view.width() / 2, fits ? view.height() / 2 : h - view.height() / 2);
    layout.closeCentre = QPoint(layout.pictureCentre.x() + w / 2, layout.pictureCentre.y() - h / 2);
    return layout;
}

MyWorkLogViewController::MyWorkLogViewController(QWidget* parent) : QWidget(parent) {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("我的日志"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this, &MyWorkLogViewController::canel);
    // Both pulls ask for the next page at once.
    PagedList::Options options;
    options.setPullPause(0);
    pages = new PagedList(
        this, this, QRect(20, 60, 576, 630), this, [this](int page) { return pageRequest(page); }, options);
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    // The menu's overlay goes once a page has answered, whatever it held.
    pages->onOutcome = [this](PagingState::Outcome) {
        removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
    };
    PullingRefreshTableView* table = pages->newTable();
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setAllowsSelection(false);
    auto* normal = new QPushButton(QStringLiteral("普通日志"), this);
    normal->setGeometry(kWidth - 250, 14, 100, 32);
    connect(normal, &QPushButton::clicked, this, &MyWorkLogViewController::creatNormalLog);
    auto* interview = new QPushButton(QStringLiteral("走访日志"), this);
    interview->setGeometry(kWidth - 140, 14, 100, 32);
    connect(interview, &QPushButton::clicked, this, &MyWorkLogViewController::creatInterviewLog);
    // The first page is asked for when the screen is first shown, by which time the callbacks and
    // the table above are in place.
    ViewDidLoad::onFirstShow(this, [this] { pages->reload(); });
}

void MyWorkLogViewController::creatNormalLog() {
    openForm(workLog);
}

void MyWorkLogViewController::creatInterviewLog() {
    openForm(worknterviewLog);
}

// A form is made on first use and slid back in with what was typed into it. A
// submitted form removes its view; the next press of its button makes a fresh one.
template <typename Form> void MyWorkLogViewController::openForm(QPointer<Form>& held) {
    if (SettingsStore::string(SettingsKey::worklog) == QLatin1String("sumbit")) {
        SettingsStore::remove(SettingsKey::worklog);
    }
    // A form is reused only while it is still a child of this screen. The QPointer reads null once
    // the form has been deleted, which also leads to a new one.
    if (!held || held->parentWidget() != this) {
        held = new Form(this);
        // The new form waits at x = 1024, outside this 654 point wide page, so that it slides in
        // from the right.
        held->move(1024, 0);
        held->show();
    }
    held->raise();
    showDialogView(held, held->rect(), 0, 0, DialogDuration::kMap);
}

Request MyWorkLogViewController::pageRequest(int page) const {
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QWorkLogL"))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("managerId"), user.managerID);
}

void MyWorkLogViewController::takeRecords(const QJsonArray& records, bool replaces) {
    // Columns and keys are paired by position: a new field needs an entry at the same place in
    // both arrays and a higher count in the loop below.
    QStringList* columns[] = {&listId,         &listName,   &listData,    &listLink,
                              &listworkDetail, &listNumber, &listServName};
    static const char* const keys[] = {"serialId",   "custName", "createdDate", "relaAccNbr",
                                       "workDetail", "accNbr",   "relaServName"};
    if (replaces) {
        for (QStringList* column : columns) {
            column->clear();
        }
    }
    for (const QJsonValue& record : records) {
        const QJsonObject fields = record.toObject();
        // Each record appends one entry to all seven lists, even where a field is missing, so the
        // same index means the same log in each list. With 10 rows held, the first record of an
        // appended page becomes row 10.
        for (int i = 0; i < 7; ++i) {
            columns[i]->append(StringUtil::toNotNilString(fields.value(QLatin1StringView(keys[i]))));
        }
    }
}

int MyWorkLogViewController::numberOfRows(TableView*, int) {
    return static_cast<int>(listName.size());
}

double MyWorkLogViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* MyWorkLogViewController::cellForRow(TableView* view, const IndexPath& index) {
    // The cast relies on cells with this identifier being made only here, as MyWorkLogCell.
    auto* cell = static_cast<MyWorkLogCell*>(view->dequeueReusableCell(MyWorkLogCell::identifier()));
    if (!cell) {
        cell = new MyWorkLogCell;
        // Connected once, when the cell is made, so reuse adds no second connection. The handler
        // takes the row from the signal, because the cell will show other rows later.
        connect(cell, &MyWorkLogCell::photoTapped, this, [this](int row, const QPoint&) { singTap(row); });
        connect(cell, &MyWorkLogCell::leftScreen, this, [this] {
            // Looked at once the table has laid out its rows: a reload takes every
            // cell off and puts the rows still in view straight back.
            if (!droppingOffScreen) {
                // Several cells can leave in one go; the flag lets them share a single queued
                // check.
                droppingOffScreen = true;
                QTimer::singleShot(0, this, &MyWorkLogViewController::dropThumbnailsOffScreen);
            }
        });
    }
    const int row = index.row;
    // Set before any picture is handled, since a finished fetch finds its cell by this number and
    // the cell's signals report it.
    cell->row = row;
    cell->fristLabel->setText(listData.value(row));
    cell->twiceLabel->setText(listNumber.value(row));
    cell->thridLabel->setText(listName.value(row));
    cell->forthLabel->setText(QStringLiteral("%1  %2").arg(listServName.value(row), listLink.value(row)));
    cell->detailText->setPlainText(listworkDetail.value(row));
    if (imageindex.contains(row)) {
        cell->showThumbnail(listPictureDic.value(row), !placeholderRows.contains(row));
        cell->has = true;
    } else {
        // A reused cell shows nothing of the row it showed before.
        cell->showThumbnail(QImage(), false);
        cell->has = false;
        fetchThumbnail(row);
    }
    return cell;
}

void MyWorkLogViewController::fetchThumbnail(int row) {
    // A row can be asked for again while its fetch still runs; the entry in inFlight keeps that
    // from starting a second one.
    if (inFlight.contains(row) || row < 0 || row >= listId.size()) {
        return;
    }
    inFlight.insert(row);
    const QString serialId = listId.at(row);
    // Kept at the size the cell shows it in (on this screen's pixels), not as the
    // stored picture: a long list then holds a small picture per row.
    const QSize shown = MyWorkLogCell::thumbnailFrame().size() * devicePixelRatioF();
    // The loading function works on copies of the id and the size, not on the screen's members;
    // the second function receives its result and updates the screen. At a pixel ratio of 2 the
    // 150 x 180 frame asks for 300 x 360.
    LoadRoad::start(
        this, thumbnailKind(row),
        [serialId, shown] {
            const QString path = photoPath(serialId);
            const QImage read = path.isEmpty() ? QImage() : PhotoUpload::readThumbnail(path);
            // A null picture stands for no path as well as for a failed read, and showThumbnail
            // answers both with the placeholder.
            return Thumbnail{read.isNull() ? QImage() : PhotoUpload::scaled(read, shown)};
        },
        [this, row](const Thumbnail& fetched) { showThumbnail(row, fetched.picture); });
}

// Rows that left the screen before their thumbnail came give up the fetch: one
// that waits for a worker never starts and one under way stops its transfer. The
// row fetches again when it comes back into view.
void MyWorkLogViewController::dropThumbnailsOffScreen() {
    // Cleared first, so that cells leaving after this pass queue a new one.
    droppingOffScreen = false;
    QSet<int> shown;
    for (const IndexPath& index : pages->table()->indexPathsForVisibleRows()) {
        shown.insert(index.row);
    }
    // values() returns a separate list, which allows removing from the set inside the loop.
    for (const int row : inFlight.values()) {
        if (!shown.contains(row)) {
            LoadRoad::cancel(this, thumbnailKind(row));
            // Without this removal fetchThumbnail would take the cancelled row for one still
            // loading and never start it again.
            inFlight.remove(row);
        }
    }
}

void MyWorkLogViewController::showThumbnail(int row, const QImage& picture) {
    inFlight.remove(row);
    imageindex.insert(row);
    if (picture.isNull()) {
        placeholderRows.insert(row);
        // The placeholder is loaded or drawn once, at the first row that needs it; QImage shares
        // its pixels between copies, so further rows cost little.
        if (placeholderPicture.isNull()) {
            placeholderPicture = placeholder();
        }
    }
    listPictureDic.insert(row, picture.isNull() ? placeholderPicture : picture);
    for (MyWorkLogCell* cell : pages->table()->findChildren<MyWorkLogCell*>()) {
        // A cell that took another row while the fetch ran has a different number by now and is
        // left alone.
        if (cell->row == row) {
            cell->showThumbnail(listPictureDic.value(row), !placeholderRows.contains(row));
            cell->has = true;
        }
    }
}

void MyWorkLogViewController::singTap(int row) {
    // Rows still loading and rows with the placeholder have nothing to open.
    if (!thumbnailOpens(row)) {
        return;
    }
    // The stage's middle, (477, 349), is the starting point when no visible cell shows the row.
    QPoint tapped(kPhotoStage.width() / 2, kPhotoStage.height() / 2);
    QWidget* stage = parentWidget() ? parentWidget() : this;
    for (MyWorkLogCell* cell : pages->table()->findChildren<MyWorkLogCell*>()) {
        // Cells kept for reuse still carry their last row number, so only a visible one gives a
        // true position.
        if (cell->row == row && cell->isVisible()) {
            tapped = cell->button->mapTo(stage, cell->button->rect().center());
        }
    }
    const QString serialId = listId.at(row);
    // The kept thumbnail is scaled down, so the path is looked up again and the picture read in
    // full. If that yields nothing, no photo opens.
    LoadRoad::start(
        this, QStringLiteral("photo"),
        [serialId] {
            const QString path = photoPath(serialId);
            return Thumbnail{path.isEmpty() ? QImage() : PhotoUpload::readPicture(path)};
        },
        [this, tapped](const Thumbnail& fetched) {
            if (!fetched.picture.isNull()) {
                showPhoto(fetched.picture, tapped);
            }
        },
        LoadRoad::Shield::BusyLayer);
}

void MyWorkLogViewController::showPhoto(const QImage& picture, const QPoint& tapped) {
    // At most one photo is open; an earlier one goes before imageV is overwritten.
    removeImage();
    QWidget* stage = parentWidget() ? parentWidget() : this;
    imageV = new ImageViewController(stage);
    imageV->setGeometry(QRect(QPoint(0, 0), kPhotoStage));
    auto* scroll = new QScrollArea(imageV);
    scroll->setGeometry(imageV->rect());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    const PhotoLayout layout = photoLayout(picture.size(), kPhotoStage);
    auto* content = new QWidget;
    // The content is at least as large as the stage, so a small picture centred at (477, 349)
    // appears in the middle of it.
    content->resize(layout.contentSize.expandedTo(kPhotoStage));
    auto* image = new QLabel(content);
    image->setPixmap(QPixmap::fromImage(picture));
    image->resize(picture.size());
    image->move(layout.pictureCentre - QPoint(picture.width() / 2, picture.height() / 2));
    imageV->picture = image;
    // Made after the picture label, the button lies above it and stays visible where it overlaps
    // the picture's corner.
    imageV->button = new QPushButton(content);
    imageV->button->resize(kCloseSize, kCloseSize);
    imageV->button->setFlat(true);
    imageV->button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    ImageResource::setButtonImage(imageV->button, QStringLiteral("deletbutton.png"));
    imageV->button->move(layout.closeCentre - QPoint(kCloseSize / 2, kCloseSize / 2));
    connect(imageV->button, &QPushButton::clicked, this, &MyWorkLogViewController::removeImage);
    // The scroll area takes ownership of the content, which was created without a parent.
    scroll->setWidget(content);
    imageV->show();
    imageV->raise();
    // The photo grows out of the tapped thumbnail to the whole stage.
    auto* grow = new QPropertyAnimation(imageV, "geometry", imageV);
    grow->setDuration(Pause::ms(kGrowSeconds));
    grow->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts as a 2 x 2 square around the tapped point. That point was mapped to the stage, the
    // parent of imageV, so both rectangles use the same coordinates.
    grow->setStartValue(QRect(tapped - QPoint(1, 1), QSize(2, 2)));
    grow->setEndValue(QRect(QPoint(0, 0), kPhotoStage));
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void MyWorkLogViewController::removeImage() {
    // Also reached with no photo open, as from the first showPhoto, so imageV can be null here.
    removeView(imageV);
}

void MyWorkLogViewController::canel() {
    // Photo and overlay are not children of this screen when it has a parent, so they would stay
    // behind it. They go first, while the screen is still in place to find its sibling.
    removeImage();
    removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
    removeView(this);
}
