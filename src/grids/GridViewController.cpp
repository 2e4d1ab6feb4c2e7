/*
 * Shows one grid's details and opens sections and a building wall from it. The first show reads
 * the handed-over grid id and requests the record; the reply fills the six rows, reveals the
 * section buttons and opens the business section. Each later press takes the open section down and
 * builds another, passing its key through GridHandOver. The section lies inside the card, but the
 * wall is placed in the card's parent, so closing the card has to remove the wall separately.
 */
#include "grids/GridViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "grids/BuildingsViewController.h"
#include "grids/GridExpListController.h"
#include "grids/GridFraming.h"
#include "grids/GridHandOver.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/CustView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int kCardWidth = 664;        // points
constexpr int kCardHeight = 698;       // points
constexpr int kLongHallName = 30;      // characters: longer names are set smaller
constexpr int kSmallFontSize = 12;     // points
constexpr double kHandOverPause = 1.0; // seconds
constexpr int kFirstSectionTag = 30001;
// The buttons end at 272 + 36 = 308, so a section begins 7 points below them.
constexpr int kSectionTop = 315; // points, where a section opens in the card
const QSize kSectionSize(644, 395);

struct Section {
    const char* key;
    const char* face;
    const char* caption;
};
// The order matters: the index gives a button's place in the row, its objectName (button1 for
// index 0) and its tag (30001 for index 0), and buttonPress turns the tag back into this index.
const Section kSections[5] = {
    {"kBIZSection", "x_02.png", "业务信息"},       {"kProductSection", "x_03.png", "产品信息"},
    {"kArrearageSection", "x_04.png", "欠费信息"}, {"kClientSection", "x_05.png", "客户信息"},
    {"kIncomeSection", "x_06.png", "收入信息"},
};
} // namespace

GridViewController::GridViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // Loading waits for the first show, so the opener can still restyle the close button and place
    // the card after constructing it.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void GridViewController::buildLayout() {
    resize(kCardWidth, kCardHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("网格详情"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kCardWidth, 44);
    canel_button = new QPushButton(QStringLiteral("关闭"), this);
    canel_button->setObjectName(QStringLiteral("canel_button"));
    canel_button->setGeometry(595, 5, 55, 33);
    connect(canel_button, &QPushButton::clicked, this, &GridViewController::canel);
    buildingButton = new QPushButton(QStringLiteral("楼宇视图"), this);
    buildingButton->setObjectName(QStringLiteral("buildingView"));
    buildingButton->setGeometry(10, 5, 90, 33);
    connect(buildingButton, &QPushButton::clicked, this, &GridViewController::buildingView);
    for (int i = 0; i < 5; ++i) {
        buttons[i] = new QPushButton(QString::fromUtf8(kSections[i].caption), this);
        buttons[i]->setObjectName(QStringLiteral("button%1").arg(i + 1));
        buttons[i]->setGeometry(15 + 128 * i, 272, 120, 36);
        setViewTag(buttons[i], kFirstSectionTag + i);
        // Hidden until addInfo runs, so no section can be opened by hand before the reply is in.
        buttons[i]->hide();
        connect(buttons[i], &QPushButton::clicked, this, [this, i] { buttonPress(kFirstSectionTag + i); });
    }
}

// The card loads behind its busy layer and shows what came one second later.
void GridViewController::viewDidLoad() {
    // Read once; a grid id stored later does not change this card, and gridId() is empty until
    // this has run.
    value = GridHandOver::gridId();
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios&QType=QGridMsgById"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("gridId"), value);
    // The request is complete before the work starts and is captured by value, so the fetching
    // lambda touches nothing of the card; only the second lambda, which receives the reply, does.
    LoadRoad::start(
        this, QStringLiteral("grid"),
        [request] {
            QJsonValue reply = ApplicationGlobal().getInfo(request);
            Pause::sleepOnWorker(kHandOverPause);
            return reply;
        },
        [this](const QJsonValue& reply) { addInfo(reply); }, LoadRoad::Shield::BusyLayer);
}

CustView* GridViewController::addRow(const QPoint& origin, const QString& icon, const QString& title,
                                     const QString& text) {
    auto* row = new CustView(this);
    row->setGeometry(origin.x(), origin.y(), 330, 64);
    ImageResource::setImage(row->Custimage, icon);
    row->titleLabel->setText(title);
    row->nameLabel->setText(text);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    row->show();
    return row;
}

// A failed load flashes a message and then carries on: an undefined reply becomes an empty array
// and an empty record, so the rows, the buttons and the first section still appear.
void GridViewController::addInfo(const QJsonValue& reply) {
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
    }
    // Only the first record counts; an empty array or a reply of another type gives an empty
    // object here.
    const QJsonObject record = reply.toArray().at(0).toObject();
    auto field = [&record](const char* key) {
        return StringUtil::toNotNilString(record.value(QLatin1String(key)));
    };
    paramValue1 = field("gridCode");
    paramValue2 = field("gridName");
    paramValue3 = field("gridTypeName");
    paramValue4 = field("gridAddr");
    paramValue5 = field("gridManager");
    paramValue6 = field("branchName");

    tableIDCell = addRow({20, 60}, QStringLiteral("writing.png"), QStringLiteral("网格编码"), paramValue1);
    tableNameCell = addRow({280, 60}, QStringLiteral("pic_3.png"), QStringLiteral("网格名称"), paramValue2);
    tableTypeCell = addRow({20, 130}, QStringLiteral("pic_15.png"), QStringLiteral("网格类型"), paramValue3);
    tableAddressCell =
        addRow({280, 130}, QStringLiteral("home_1.png"), QStringLiteral("网格地址"), paramValue4);
    tableManagerCell =
        addRow({20, 200}, QStringLiteral("pic_20.png"), QStringLiteral("网格经理"), paramValue5);
    tableRelateCell =
        addRow({280, 200}, QStringLiteral("pic_19.png"), QStringLiteral("关联营业厅"), paramValue6);
    // A long business-hall name gets a smaller face so that two lines hold it.
    tableRelateCell->nameLabel->setWordWrap(true);
    // Exactly 30 characters keep the normal face; 31 get the small one.
    if (paramValue6.size() > kLongHallName) {
        QFont font = tableRelateCell->nameLabel->font();
        font.setPointSize(kSmallFontSize);
        tableRelateCell->nameLabel->setFont(font);
    }
    for (int i = 0; i < 5; ++i) {
        ImageResource::setButtonBackgroundImage(buttons[i], QString::fromUtf8(kSections[i].face));
        // The caption colour joins the background rule; replacing the sheet would drop the face.
        buttons[i]->setStyleSheet(buttons[i]->styleSheet() +
                                  QStringLiteral(" QPushButton { color: white; }"));
        buttons[i]->show();
    }
    openSection(QStringLiteral("kBIZSection"));
}

QPushButton* GridViewController::sectionButton(int index) const {
    return index >= 0 && index < 5 ? buttons[index] : nullptr;
}

// Tag 30003 gives index 2, the arrears section. A tag outside 30001 to 30005 reopens the current
// section.
void GridViewController::buttonPress(int tag) {
    const int index = tag - kFirstSectionTag;
    const QString key = index >= 0 && index < 5 ? QString::fromUtf8(kSections[index].key) : currentSection;
    // The section list is a child of navC, so its cards are removed first, while the list can
    // still be reached.
    if (sections) {
        sections->removeCards();
    }
    removeView(navC);
    openSection(key);
}

// Every press opens the section anew, also the one shown now.
void GridViewController::openSection(const QString& key) {
    currentSection = key;
    // The list's constructor is given no key, so the key is stored before the list is made.
    GridHandOver::storeSection(key);
    navC = new QWidget(this);
    navC->setObjectName(QStringLiteral("navC"));
    // Starts at y 700, below the card's 698 points and so out of sight, until showDialogView
    // brings it to its place under the buttons.
    navC->setGeometry(10, 700, 614, 418);
    // Over the map the card is shorter than its layout: the section takes the
    // height left below the buttons and lays its rows out in it.
    const QSize size(kSectionSize.width(), std::min(kSectionSize.height(), height() - kSectionTop));
    sections = new GridExpListController(navC);
    sections->setGeometry(QRect(QPoint(0, 0), size));
    navC->show();
    sections->show();
    showDialogView(navC, QRect(QPoint(0, 0), size), 5, kSectionTop);
}

// The open section itself stays; only the cards opened from it go. The wall drops its own dialogs
// before it is removed, while it can still be asked to.
void GridViewController::removeDialogs() {
    if (sections) {
        sections->removeCards();
    }
    if (buildings) {
        buildings->removeDialogs();
    }
    removeView(buildings);
}

// A second wall replaces the first with all that was opened from it.
void GridViewController::buildingView() {
    // The wall is presented in the card's parent, so a card without one has nowhere to put it.
    if (!parentWidget()) {
        return;
    }
    removeDialogs();
    buildings = new BuildingsViewController;
    // The loaded name; a card opened from the drill-down list has no stored name of its own.
    const QString name = paramValue2.isEmpty() ? GridHandOver::gridName() : paramValue2;
    buildings->titleLabel->setText(QStringLiteral("%1  楼宇视图").arg(name));
    if (GridFraming::isMapMode()) {
        GridFraming::presentOnMap(buildings, parentWidget(), DialogDuration::kDefault, buildings->canelButton,
                                  GridFraming::mapCancelFrame(false));
    } else {
        GridFraming::presentPlain(buildings, parentWidget(), 290, DialogDuration::kDefault);
    }
}

// The list is looked up among the siblings while the card is still in its parent, and it takes the
// card's height. The wall is no child of the card, so removeDialogs must run before the card goes.
void GridViewController::canel() {
    if (QWidget* list = siblingWithTag(this, ContainerTag::kGridList)) {
        showDialogView(list, QRect(0, 0, 300, height()), 285, -1);
    }
    removeDialogs();
    removeView(this);
}

BuildingsViewController* GridViewController::build() const {
    return buildings;
}

// Only records the wall that removeDialogs will act on; it neither presents it nor takes down the
// one held before.
void GridViewController::setBuild(BuildingsViewController* screen) {
    buildings = screen;
}

// Null until the first section opens. Every press makes a new list, so callers should ask again
// and not keep the pointer.
GridExpListController* GridViewController::gridSatelliteListView() const {
    return sections;
}
