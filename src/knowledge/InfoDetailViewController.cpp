/*
 * Shows one item in a table of nine rows: seven plain lines, a text of measured height and a
 * picture. viewWillAppear reads the item's id from the settings, and a worker fetches the record
 * and then its picture; endLoading copies both into paramValues and image and reloads the table.
 * Row heights and cell frames come from the same functions, measure and pictureFrame, so that text
 * and picture fit their rows. Cells are reused, so cellForRow sets text, frame and picture anew
 * each time.
 */
#include "knowledge/InfoDetailViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/PhotoUpload.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/CellParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QFontMetrics>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

namespace {
constexpr int kValueLeft = 14;           // points
constexpr int kValueTop = 26;            // points
constexpr int kTextRowExtra = 29;        // points below a measured text
constexpr int kPictureRowExtra = 40;     // points below a picture
constexpr QPoint kPictureOrigin(50, 30); // points
constexpr int kCaptionHeight = 24;       // points: a caption above its value
constexpr int kTextRow = 7;
constexpr int kPictureRow = 8;
constexpr double kLoadPause = 1.0; // seconds between the reply and its showing
const QColor kPlainText(50, 79, 133, 230);
const QString kPlainIdentifier = QStringLiteral("cellID");

// The plain rows' titles; the two last rows carry their own.
const QStringList kTitles{QStringLiteral(" 信息名称：%1"), QStringLiteral(" 信息类别：%1"),
                          QStringLiteral(" 信息类型：%1"), QStringLiteral(" 信息等级：%1"),
                          QStringLiteral(" 运营商：%1"),   QStringLiteral(" 业务类别：%1"),
                          QStringLiteral(" 竞争产品：%1")};
// The index is the row: kKeys[i] fills paramValues[i], which row i shows. The first seven must
// keep the order of kTitles, and detail must stay at kTextRow, 7.
const char* const kKeys[] = {"infoName", "typeName", "cond56", "levelName",
                             "cond57",   "cond58",   "cond59", "detail"};

class PlainCell : public TableViewCell {
public:
    explicit PlainCell(const QString& reuse) : TableViewCell(reuse) {
        text = CellParts::label(contentView(), 18, kPlainText, true);
        setSelectionStyle(SelectionStyle::None);
    }
    QLabel* text;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TableViewCell::resizeEvent(event);
        text->setGeometry(10, 0, contentView()->width() - 20, contentView()->height());
    }
};
} // namespace

// ---- the value cell

InfoDetailCell::InfoDetailCell(const QString& reuseIdentifier, QWidget* parent)
    : TwoLabelsCell(reuseIdentifier, parent) {
    setSelectionStyle(SelectionStyle::None);
    QFont title = titleLabel->font();
    title.setPixelSize(18);
    titleLabel->setFont(title);
    // measure uses the same font; a different one here would make the row height miss the drawn
    // text.
    nameLabel->setFont(valueFont());
    pictureView = CellParts::imageView(contentView());
    pictureView->hide();
}

QFont InfoDetailCell::valueFont() {
    QFont font;
    font.setPixelSize(15);
    return font;
}

QSize InfoDetailCell::measure(const QString& text, int width) {
    if (text.isEmpty()) {
        return QSize(0, 0);
    }
    return QFontMetrics(valueFont()).boundingRect(QRect(0, 0, width, 20000), Qt::TextWordWrap, text).size();
}

void InfoDetailCell::setValueFrame(const QRect& frame) {
    valueFrame = frame;
    // An empty detail is measured as 0 by 0, and a QRect of that size is not valid, so the cell
    // takes the one-line layout, matching the kRowHeight that detailRowHeight returns.
    if (frame.isValid()) {
        CellParts::wrapByWord(nameLabel);
    } else {
        nameLabel->setWordWrap(false);
    }
    placeViews();
}

void InfoDetailCell::setPicture(const QImage& picture, const QRect& frame) {
    // Name and picture take turns, and both flags are set in both cases because a reused cell may
    // come from the other kind of row.
    nameLabel->setVisible(picture.isNull());
    pictureView->setVisible(!picture.isNull());
    if (!picture.isNull()) {
        pictureView->setGeometry(frame);
        pictureView->setPixmap(QPixmap::fromImage(picture));
    }
    placeViews();
}

void InfoDetailCell::resizeEvent(QResizeEvent* event) {
    TwoLabelsCell::resizeEvent(event);
    placeViews();
}

// The caption beside a one-line value, or above a measured text or a picture;
// also when the table keeps the cell's size.
void InfoDetailCell::placeViews() {
    // The layout must run even when the size has not changed, so the base class gets an event with
    // equal sizes. The qualified call avoids the override, which would call placeViews again.
    QResizeEvent relayout(size(), size());
    TwoLabelsCell::resizeEvent(&relayout);
    // isHidden reads the picture's own flag; isVisible would also be false while the cell is not
    // yet on screen.
    if (!valueFrame.isValid() && pictureView->isHidden()) {
        return;
    }
    titleLabel->setGeometry(10, 2, contentView()->width() - 20, kCaptionHeight);
    if (valueFrame.isValid()) {
        nameLabel->setGeometry(valueFrame);
    }
}

// ---- the screen

QRect InfoDetailViewController::pictureFrame(const QSize& size) {
    if (size.width() > kPictureWidth) {
        // Multiplying before dividing keeps the ratio in whole numbers: a picture twice as wide as
        // kPictureWidth gets half its height. Dividing first would round a landscape picture's
        // height down to 0.
        return QRect(kPictureOrigin, QSize(kPictureWidth, size.height() * kPictureWidth / size.width()));
    }
    return QRect(kPictureOrigin, size);
}

int InfoDetailViewController::pictureRowHeight(const QSize& size) {
    // A missing picture has an empty size, and a very flat, wide one can shrink to height 0; both
    // get the plain row height. A shown height of 200 gives 240: 30 above the picture and 10
    // below.
    const int shown = size.isEmpty() ? 0 : pictureFrame(size).height();
    return shown != 0 ? shown + kPictureRowExtra : kRowHeight;
}

int InfoDetailViewController::detailRowHeight(const QString& text) {
    if (text.isEmpty()) {
        return kRowHeight;
    }
    // A text measured at 36 points gives 36 + 29 = 65: it starts at kValueTop, 26, ends at 62 and
    // leaves 3 points free.
    return InfoDetailCell::measure(text, kValueWidth).height() + kTextRowExtra;
}

InfoDetailViewController::InfoDetailViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The entries exist from the start because the table can ask for heights before the reply, and
    // heightForRow uses at(), which needs the entry to be there.
    for (int i = 0; i < 8; ++i) {
        paramValues.append(QString());
    }
}

void InfoDetailViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("信息详情"), this);
    title->setGeometry(0, 4, kWidth, 36);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setGeometry(kWidth - 80, 6, 64, 32);
    connect(close, &QPushButton::clicked, this, &InfoDetailViewController::canel);
    table = new TableView(this);
    table->setGeometry(9, 42, 669, 650);
    table->setRowHeight(kRowHeight);
    table->setAllowsSelection(false);
    table->setDataSource(this);
}

void InfoDetailViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewWillAppear();
}

// The item loads once: a detail that has its record does not ask again.
void InfoDetailViewController::viewWillAppear() {
    if (!jsonArray.isEmpty() || LoadRoad::isLoading(this, QStringLiteral("detail"))) {
        return;
    }
    // The item is chosen through this setting, so its id has to be stored before the view is first
    // shown.
    value = SettingsStore::string(SettingsKey::myInfoID);
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QInfoV"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("areaId"), user.areaID)
            .arg(QLatin1StringView("infoId"), value);
    LoadRoad::start(
        this, QStringLiteral("detail"),
        [request] {
            // Runs on a worker, as the pause and the picture read would freeze the screen on the
            // UI thread. The picture stays a QImage here and becomes a QPixmap later, in
            // setPicture.
            Loaded loaded;
            loaded.reply = ApplicationGlobal().getInfo(request);
            Pause::sleepOnWorker(kLoadPause);
            const QJsonObject record = loaded.reply.toArray().at(0).toObject();
            const QString stored = StringUtil::toNotNilString(record.value(QLatin1StringView("attachUrl")));
            if (!stored.isEmpty()) { // an item without a picture fetches nothing
                loaded.picture = PhotoUpload::readPicture(stored);
            }
            return loaded;
        },
        [this](const Loaded& result) { endLoading(result); }, LoadRoad::Shield::BusyLayer);
}

void InfoDetailViewController::endLoading(const Loaded& result) {
    // toArray turns a failed reply into an empty array as well, so isArray has to tell the two
    // cases apart first. Either way jsonArray stays empty and the next showing asks again.
    if (!result.reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
    } else if (result.reply.toArray().isEmpty()) {
        MessageStrip::banner(this, QStringLiteral("没有相关信息！")); // an item the server does not know
    }
    jsonArray = result.reply.toArray();
    if (!jsonArray.isEmpty()) {
        const QJsonObject record = jsonArray.first().toObject();
        for (int i = 0; i < 8; ++i) {
            paramValues[i] = StringUtil::toNotNilString(record.value(QLatin1StringView(kKeys[i])));
        }
        image = result.picture;
    }
    table->reloadData();
}

// ---- rows

int InfoDetailViewController::numberOfRows(TableView*, int) {
    return 9;
}

double InfoDetailViewController::heightForRow(TableView*, const IndexPath& index) {
    if (index.row == kTextRow) {
        return detailRowHeight(paramValues.at(kTextRow));
    }
    if (index.row == kPictureRow) {
        return pictureRowHeight(image.size());
    }
    return kRowHeight;
}

TableViewCell* InfoDetailViewController::cellForRow(TableView* view, const IndexPath& index) {
    const int row = index.row;
    if (row < kTextRow) {
        auto* cell = view->dequeueOrMake<PlainCell>(kPlainIdentifier);
        cell->text->setText(kTitles.value(row).arg(paramValues.value(row)));
        return cell;
    }
    auto* cell = view->dequeueOrMake<InfoDetailCell>(QStringLiteral("TwoLabelsCell"));
    if (row == kTextRow) {
        const QString detail = paramValues.value(kTextRow);
        cell->titleLabel->setText(QStringLiteral("信息明细："));
        cell->nameLabel->setText(detail);
        cell->setPicture(QImage(), QRect());
        cell->setValueFrame(
            QRect(QPoint(kValueLeft, kValueTop), InfoDetailCell::measure(detail, kValueWidth)));
    } else {
        cell->titleLabel->setText(QStringLiteral("信息图片："));
        cell->nameLabel->clear();
        cell->setValueFrame(QRect());
        // scaled stretches to exactly the given size by default; the ratio is kept because
        // pictureFrame has worked it out.
        cell->setPicture(image.isNull() ? image : image.scaled(pictureFrame(image.size()).size()),
                         pictureFrame(image.size()));
        // setPicture shows the name label when there is no picture, so it is hidden after that
        // call.
        cell->nameLabel->hide();
    }
    return cell;
}

// ---- closing

void InfoDetailViewController::canel() {
    // The list is found among this view's siblings and takes its height from this view, so it is
    // dealt with before this view is removed.
    if (QWidget* list = siblingWithTag(this, ContainerTag::kInfoList)) {
        showDialogView(list, QRect(0, 0, 300, height()), 285, -1);
    }
    removeView(this);
}
