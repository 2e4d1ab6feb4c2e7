/*
 * Runs the search panel: it takes a kind and a text, opens the result list or the arrears query,
 * and turns a tapped hit into a detail screen. A search typed here goes through search() into
 * getTextSearchSymbol(), which can also be called directly with a text and a kind. Row taps from
 * the results, the arrears and the two choosers meet in tableViewDidSelectRowAtIndexPath(), which
 * tells them apart by view tag and table. The member type links the steps, since openHit() uses it
 * to choose the screen. Ids and texts reach that screen through SettingsStore and are written
 * before it is constructed.
 */
#include "shell/SearchViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustViewController.h"
#include "customers/ServViewController.h"
#include "grids/GridViewController.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "knowledge/KnowledgeDetailViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "shell/SearchCatalog.h"
#include "shell/SearchKinds.h"
#include "widgets/tables/CustLabelsCell.h"
#include "widgets/tables/FourLabelsCell.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/ThreeListCell.h"
#include "work/MyWorkLogViewController.h"
#include "work/MyWorkViewController.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <array>

namespace {

constexpr int kPanelWidth = 954;       // points
constexpr int kPanelHeight = 698;      // points
constexpr int kDetailX = 290;          // points: where an opened detail screen comes to rest
constexpr int kChooserRowHeight = 100; // points
// Button i gets tag 60001 + i, so the eight buttons run from 60001 to 60008 and the next two
// constants must match the seventh and eighth places.
constexpr int kFirstKindTag = 60001;
constexpr int kKnowledgeTag = 60007;
constexpr int kArrearsTag = 60008;
// These tags are all that separates the two chooser tables in the data source methods and in the
// tap handling.
constexpr int kLibraryTableTag = 30001;
constexpr int kRegionTableTag = 30002;

// The kind buttons in their order on the panel; the seventh selects the
// knowledge kind and the eighth the arrears.
const char* const kKindButtonTitles[] = {"客户", "用户", "全市客户", "网格",
                                         "日志", "工单", "知识库",   "实时欠费"};

// The first six buttons follow the numbering of the kinds, so tag 60004 gives 60004 - 60001 = 3.
// The last two are mapped by name and do not depend on that order. Moving a button among the first
// six changes what it searches for.
int kindForTag(int tag) {
    if (tag == kKnowledgeTag) {
        return SearchKind::kKnowledge;
    }
    if (tag == kArrearsTag) {
        return SearchKind::kArrears;
    }
    return tag - kFirstKindTag;
}

} // namespace

SearchViewController::SearchViewController(QWidget* parent) : QWidget(parent) {
    // Comes first, because the connections below need the buttons and the field to exist.
    buildLayout();
    results = new SearchResults(this);
    connect(results, &SearchResults::rowSelected, this,
            &SearchViewController::tableViewDidSelectRowAtIndexPath);
    arrears = new SearchArrears(this);
    connect(arrears, &SearchArrears::rowSelected, this,
            &SearchViewController::tableViewDidSelectRowAtIndexPath);
    for (int i = 0; i < kindButtons.size(); ++i) {
        QPushButton* button = kindButtons.at(i);
        // colourKindButtons() finds the button to redden by this tag.
        setViewTag(button, kFirstKindTag + i);
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time of the click.
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(kFirstKindTag + i); });
    }
    connect(searchButton, &QPushButton::clicked, this, &SearchViewController::search);
    connect(field, &QLineEdit::returnPressed, this, &SearchViewController::search);
    connect(typeChooser, &QPushButton::clicked, this, &SearchViewController::typeChoice);
    connect(regionChooser, &QPushButton::clicked, this, &SearchViewController::regionChoice);
    // The starting library and area code are set in viewDidLoad(), not here.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SearchViewController::buildLayout() {
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf9));
    setPalette(background);

    kindBar = new QWidget(this);
    kindBar->setObjectName(QStringLiteral("searchView"));
    kindBar->setGeometry(150, 40, 670, 110);
    for (int i = 0; i < int(std::size(kKindButtonTitles)); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kKindButtonTitles[i]), kindBar);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        // A step of 84 with a width of 80 leaves gaps of 4 points; the eighth button ends at 7 x
        // 84 + 80 = 668, inside the bar's 670.
        button->setGeometry(i * 84, 0, 80, 40);
        kindButtons.append(button);
    }
    field = new QLineEdit(kindBar);
    field->setObjectName(QStringLiteral("searchTextFiled"));
    field->setGeometry(0, 60, 560, 40);
    field->setPlaceholderText(QString::fromUtf8(SearchCatalog::kind(0).placeholder));
    searchButton = new QPushButton(QStringLiteral("搜索"), kindBar);
    searchButton->setObjectName(QStringLiteral("search"));
    searchButton->setGeometry(580, 60, 90, 40);

    typeLabel = new QLabel(QStringLiteral("知识库："), this);
    typeLabel->setGeometry(150, 160, 70, 30);
    typeChooser = new QPushButton(QString::fromUtf8(SearchCatalog::libraries()[0].name), this);
    typeChooser->setObjectName(QStringLiteral("typeButton"));
    typeChooser->setGeometry(220, 160, 160, 30);
    regionLabel = new QLabel(QStringLiteral("地域："), this);
    regionLabel->setGeometry(400, 160, 60, 30);
    // This caption is also data: its text is sent as the region name for libraries other than 0.
    // Changing the wording on the button therefore changes the request.
    regionChooser = new QPushButton(QString::fromUtf8(SearchCatalog::regions()[0].name), this);
    regionChooser->setObjectName(QStringLiteral("regionButton"));
    regionChooser->setGeometry(460, 160, 120, 30);
}

// The library and region choosers start at the first library and Nanjing and
// stay hidden: knowledge searches then use library 0 and "025".
void SearchViewController::viewDidLoad() {
    library = 0;
    // The code and the button's caption both come from region 0 and must name the same region,
    // because pageRequest() picks one or the other by library.
    areaCode = QString::fromLatin1(SearchCatalog::regions()[0].areaCode);
    typeChooser->hide();
    regionChooser->hide();
    typeLabel->hide();
    regionLabel->hide();
    field->setFocus();
}

// Running a search ---------------------------------------------------------------

void SearchViewController::getTextSearchSymbol(const QString& text, int kind) {
    // An unknown kind is dropped before anything changes, so the current list and type survive it.
    if (kind < 0 || kind >= int(SearchCatalog::kinds().size())) {
        return;
    }
    // Stored before the list opens, since openHit() later reads it to decide which screen a tapped
    // row gets.
    type = kind;
    // The customer card of the previous search goes with it; other cards stay
    // until the next hit is tapped.
    removeView(custCard);
    // Has to precede open(), which overwrites the pointer to the dialog and would leave the old
    // one on the panel.
    results->close();
    // The arrears of an earlier search no longer belong on the screen.
    arrears->cancel();
    searchText = text;
    if (kind == SearchKind::kArrears) {
        searchArrears();
    } else {
        // The values fill the query in the order its members are declared: kind, text, library,
        // area code, region name. The last three matter to knowledge searches only, and both forms
        // of the region go along because the library decides which is sent.
        results->open({type, searchText, library, areaCode, regionChooser->text()});
    }
}

// The arrears of one subscriber ------------------------------------------------

// The busy layer covers the panel and takes its input until the reply is in.
void SearchViewController::searchArrears() {
    // search() has hidden the bar by now, but an arrears query keeps it in view, with the searched
    // text and the red button. All three are set here because getTextSearchSymbol() may be called
    // without a click on the button.
    kindBar->show();
    field->setText(searchText);
    colourKindButtons(kArrearsTag);
    arrears->search(searchText);
}

void SearchViewController::removeArrearsTables() {
    arrears->removeTables();
}

// The library and region choosers ---------------------------------------------

void SearchViewController::typeChoice() {
    presentChooser(kLibraryTableTag, QRect(60, 20, 200, 500), QSize(200, 500), typeChooser, false);
}

void SearchViewController::regionChoice() {
    presentChooser(kRegionTableTag, QRect(60, 20, 200, 320), QSize(233, 500), regionChooser, true);
}

void SearchViewController::presentChooser(int tag, const QRect& frame, const QSize& contentSize,
                                          QPushButton* anchor, bool scrolls) {
    // Shared by both choosers; the tag decides which rows the table shows and what a pick changes.
    field->clearFocus();
    if (results->table()) {
        results->table()->hide();
    }
    // An open chooser is dismissed first, so that popover and chooser refer to one table at a
    // time.
    if (popover) {
        popover->dismiss();
    }
    auto* table = new TableView;
    chooser = table;
    // Must be set before the table is loaded: numberOfRows() and cellForRow() take a table without
    // the region tag for the library list.
    setViewTag(table, tag);
    table->setGeometry(frame);
    table->setAlwaysBounceVertical(scrolls);
    roundCorners(table, 5);
    table->setDataSource(this);
    // The signal carries only the row, so the lambda adds the table whose tag the handler needs.
    connect(table, &TableView::didSelectRow, this,
            [this, table](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(table, index); });
    table->reloadData();
    popover = new Popover(table);
    popover->setContentSize(contentSize);
    popover->presentFromWidget(anchor, Popover::ArrowOnLeft);
}

void SearchViewController::chooserPicked(int tag, int row) {
    if (popover) {
        popover->dismiss();
    }
    const auto& libraries = SearchCatalog::libraries();
    const auto& regions = SearchCatalog::regions();
    // A row outside the catalogue changes neither caption nor value; the call at the end then just
    // repeats the current place.
    if (tag == kLibraryTableTag && row >= 0 && row < int(libraries.size())) {
        typeChooser->setText(QString::fromUtf8(libraries[size_t(row)].name));
        library = row;
    } else if (tag == kRegionTableTag && row >= 0 && row < int(regions.size())) {
        // Caption and code change together, since one serves as the region name and the other as
        // the area code.
        regionChooser->setText(QString::fromUtf8(regions[size_t(row)].name));
        areaCode = QString::fromLatin1(regions[size_t(row)].areaCode);
    }
    // Reaches the open list's later pages; the next search picks up the same values in
    // getTextSearchSymbol().
    results->setKnowledgePlace(library, areaCode, regionChooser->text());
}

// The panel's own tables: the two choosers ------------------------------------

int SearchViewController::numberOfRows(TableView* tableView, int) {
    // Anything not tagged as the region table counts as the library table.
    return viewTag(tableView) == kRegionTableTag ? int(SearchCatalog::regions().size())
                                                 : int(SearchCatalog::libraries().size());
}

double SearchViewController::heightForRow(TableView*, const IndexPath&) {
    return kChooserRowHeight;
}

TableViewCell* SearchViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    TableViewCell* cell = SearchCatalog::defaultCell(tableView, tableView->width(), kChooserRowHeight);
    // The row indexes the catalogue directly below, so it relies on numberOfRows() returning the
    // size of that same catalogue.
    const bool regions = viewTag(tableView) == kRegionTableTag;
    SearchCatalog::cellText(cell)->setText(
        regions ? QString::fromUtf8(SearchCatalog::regions()[size_t(index.row)].name)
                : QString::fromUtf8(SearchCatalog::libraries()[size_t(index.row)].name));
    if (regions) {
        SearchCatalog::cellText(cell)->setAlignment(Qt::AlignCenter);
    }
    return cell;
}

// Kind buttons, search button, keyboard ----------------------------------------

void SearchViewController::colourKindButtons(int redTag) {
    // Each button is given a colour, so the one that was red before turns black again. as_const
    // keeps the loop from detaching the shared list.
    for (QPushButton* button : std::as_const(kindButtons)) {
        button->setStyleSheet(viewTag(button) == redTag ? QStringLiteral("color: red;")
                                                        : QStringLiteral("color: black;"));
    }
}

void SearchViewController::setKindFromTag(int tag) {
    type = kindForTag(tag);
    field->setPlaceholderText(QString::fromUtf8(SearchCatalog::kind(type).placeholder));
    // These two kinds give up the keyboard; the others leave the focus as it is.
    if (tag == kKnowledgeTag || tag == kArrearsTag) {
        field->clearFocus();
    }
}

void SearchViewController::clickButton(int tag) {
    // Tags outside 60001 to 60008 are ignored, which keeps kindForTag() from producing a number
    // that belongs to no button.
    if (tag < kFirstKindTag || tag > kArrearsTag) {
        return;
    }
    colourKindButtons(tag);
    // Runs for every button, the arrears button included, so choosing a kind always starts with
    // the old arrears tables gone and the field empty.
    removeArrearsTables();
    field->clear();
    setKindFromTag(tag);
    typeChooser->hide();
    regionChooser->hide();
    typeLabel->hide();
    regionLabel->hide();
    // The knowledge page belongs to its own button. Other kinds hide it without destroying it, so
    // it is still there on the next visit.
    if (tag != kKnowledgeTag) {
        if (knowledgePage) {
            knowledgePage->hide();
        }
        return;
    }
    // A page made earlier is shown again at once, without sliding in a second time.
    if (knowledgePage) {
        knowledgePage->show();
        knowledgePage->raise();
        return;
    }
    knowledgePage = new KnowledgeClassificationViewController(this);
    knowledgePage->setType(QStringLiteral("SEARCH"));
    // It starts at y = 768, below the 698 point panel, and the call to showDialogView() brings it
    // to 150, 160 under the kind bar.
    knowledgePage->setGeometry(150, 768, 670, 540);
    knowledgePage->show();
    knowledgePage->raise();
    showDialogView(knowledgePage, QRect(0, 0, 670, 540), 150, 160);
}

// An empty text, or one of blanks and line ends only, is refused; otherwise the
// text goes to the shell's search box as well, so that the header shows what was searched.
void SearchViewController::search() {
    field->clearFocus();
    // Trimming serves this test only: "  " is refused, while " abc" is searched with its leading
    // blank.
    if (field->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("请输入查询信息"),
                             {QStringLiteral("确认")});
        return;
    }
    // A parent without such a box, or with another type of widget under that tag, is passed over
    // and the search still runs.
    if (auto* box = qobject_cast<QLineEdit*>(childWithTag(parentWidget(), ContainerTag::kSearchBox))) {
        box->setText(field->text());
    }
    // An arrears search brings the bar back in searchArrears(); for other kinds it stays hidden
    // while the results are listed.
    kindBar->hide();
    // The shell is told of the kind before the search starts; with no delegate set, the search
    // runs without it.
    if (SearchViewControllerDelegate* shell = delegate.get()) {
        shell->homeViewSearchWillChange(type);
    }
    getTextSearchSymbol(field->text(), type);
}

void SearchViewController::tapSearchView() {
    // Both text fields give up the focus: the shell's box, which lives under the parent widget,
    // and the panel's own.
    if (QWidget* box = childWithTag(parentWidget(), ContainerTag::kSearchBox)) {
        box->clearFocus();
    }
    field->clearFocus();
}

void SearchViewController::tapbackgroud() {
    tapSearchView();
}

void SearchViewController::mousePressEvent(QMouseEvent* event) {
    // Only presses that no child widget has accepted arrive here, so clicks on buttons do not pass
    // this way. The base handler leaves the press unaccepted and it travels on to the parent.
    tapbackgroud();
    QWidget::mousePressEvent(event);
}

// Tapping a hit ------------------------------------------------------------------

void SearchViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& index) {
    const int tag = viewTag(tableView);
    // Handled first, because picking a library or region must not close a detail screen that is
    // open.
    if (tag == kLibraryTableTag || tag == kRegionTableTag) {
        chooserPicked(tag, index.row);
        return;
    }
    if (popover) {
        popover->dismiss();
    }
    closeDetailScreens();
    // A tapped arrears row gets this far and closes the detail screens, but opens nothing, as its
    // table is not the result list.
    if (tableView && tableView == results->table()) {
        openHit(index.row);
    }
}

// Every detail screen opened from an earlier hit goes, with the screens the grid
// card opened from itself (its building wall and what that opened, the cards of its sections).
void SearchViewController::closeDetailScreens() {
    removeView(custCard);
    removeView(servCard);
    if (gridCard) {
        // Has to come before the card is removed, since its further dialogs are reached through
        // the card itself.
        gridCard->removeDialogs();
        removeView(gridCard);
    }
    removeView(logList);
    removeView(workDetail);
    removeView(knowledgeDetail);
}

void SearchViewController::openHit(int row) {
    // The row comes from the table and is checked against the columns, so an outdated index
    // neither writes settings nor opens a screen.
    if (row < 0 || row >= results->rowCount()) {
        return;
    }
    // Column 0 holds the id whatever the kind; each case stores it under the key that belongs to
    // its own screen.
    const QString id = results->column(row, 0);
    QWidget* screen = nullptr;
    switch (type) {
    case SearchKind::kCustomers:
        // The constructor is given only the parent, so the id goes by way of the settings and is
        // stored first. The other cases keep the same order.
        SettingsStore::setString(SettingsKey::custIdKey, id);
        custCard = new CustViewController(this);
        screen = custCard;
        break;
    case SearchKind::kSubscribers:
        SettingsStore::setString(SettingsKey::servIdKey, id);
        servCard = new ServViewController(this);
        screen = servCard;
        break;
    case SearchKind::kGrids:
        // The building and room screens title themselves with the grid's full name.
        SettingsStore::setString(SettingsKey::gridIdKey, id);
        SettingsStore::setString(SettingsKey::gridLabelName, results->gridName(row));
        gridCard = new GridViewController(this);
        screen = gridCard;
        break;
    case SearchKind::kWorkLogs:
        SettingsStore::setString(SettingsKey::serialIdKey, id);
        logList = new MyWorkLogViewController(this);
        screen = logList;
        break;
    case SearchKind::kWorkOrders:
        // The detail also reads the hand-on flag of an order; a flag left by
        // another screen must not be applied to this order.
        SettingsStore::remove(SettingsKey::WorkFlag);
        SettingsStore::remove(SettingsKey::WorkFlagId);
        SettingsStore::setString(SettingsKey::workIdKey, id);
        workDetail = new MyWorkViewController(this);
        screen = workDetail;
        break;
    case SearchKind::kKnowledge:
        SettingsStore::setString(SettingsKey::KnowledgeDeatil, id);
        // Only the terminal library and the simple search carry the text itself;
        // for the others the detail asks the server.
        if (library == 0 || library == 4) {
            SettingsStore::setString(SettingsKey::knowcontent, results->rowContent(row));
        }
        SettingsStore::setString(SettingsKey::KnowledgeDeatilType, QString::number(library));
        // For a document, column 2 is its type, column 4 its region and column 1 its title without
        // markup.
        SettingsStore::setString(SettingsKey::KDocumentType, results->column(row, 2));
        SettingsStore::setString(SettingsKey::KPropertyLocation, results->column(row, 4));
        SettingsStore::setString(SettingsKey::KnowledgeDeatilTitle, results->column(row, 1));
        knowledgeDetail = new KnowledgeDetailViewController(this);
        screen = knowledgeDetail;
        break;
    default:
        return; // the city-wide customers open nothing
    }
    // Reached only with a screen in hand, because the kinds that open nothing have already
    // returned.
    placeDetailScreen(screen);
}

void SearchViewController::placeDetailScreen(QWidget* screen) {
    // Taken before the move, so the screen keeps the size its constructor gave it.
    const QSize own = screen->size();
    // x = 1024 lies to the right of the 954 point panel, so the screen starts out of view and
    // comes to rest at 290. That is 10 points short of the result dialog's 300, and as the screen
    // is raised it covers the dialog's right edge.
    screen->setGeometry(1024, 0, own.width(), own.height());
    screen->show();
    screen->raise();
    showDialogView(screen, QRect(QPoint(0, 0), own), kDetailX, 0);
}

KnowledgeClassificationViewController* SearchViewController::knowledgeClassification() const {
    // Set by the first click on the knowledge button and kept from then on, unlike the detail
    // screens below, which go with the next tapped hit.
    return knowledgePage;
}
CustViewController* SearchViewController::myUserView() const {
    return custCard;
}
ServViewController* SearchViewController::myServView() const {
    return servCard;
}
GridViewController* SearchViewController::myGridView() const {
    return gridCard;
}
MyWorkLogViewController* SearchViewController::myLogView() const {
    return logList;
}
MyWorkViewController* SearchViewController::workView() const {
    return workDetail;
}
KnowledgeDetailViewController* SearchViewController::details() const {
    return knowledgeDetail;
}
