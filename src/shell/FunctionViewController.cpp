/*
 * Runs a collapsible menu and the screens it opens. The constructor splits the section table into
 * parallel lists, builds one lasting header per section and then loads the table. A header tap
 * goes through selectedWith, which closes everything or makes that section the open one; a row tap
 * looks up its key, puts away the earlier screens, adds the overlay and lets openScreen place the
 * new screen from the placement table. The open flags on the headers decide the row counts, so
 * they must be set before reloadTable. The promotion page follows a path of its own through the
 * web view's load signals.
 */
#include "shell/FunctionViewController.h"

#include "core/ContainerTags.h"
#include "core/ServerConfig.h"
#include "core/SettingsKeys.h"
#include "customers/CustomerHandOver.h"
#include "customers/MyCustController.h"
#include "customers/MyServController.h"
#include "grids/MyGridViewController.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "knowledge/MyInfoViewController.h"
#include "knowledge/MyShareViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "platform/WebView.h"
#include "sales/ContractWarningViewController.h"
#include "sales/OpportunitiesToFollowUpViewController.h"
#include "sales/SalesPlanViewController.h"
#include "shell/MyWarningViewController.h"
#include "shell/QueryResultViewController.h"
#include "shell/ShellHandOver.h"
#include "shell/UserChangeViewController.h"
#include "widgets/tables/FunctionViewCell.h"
#include "work/MyWorkController.h"
#include "work/MyWorkLogViewController.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMenuWidth = 954;    // points
constexpr int kMenuHeight = 698;   // points
constexpr int kHeaderHeight = 80;  // points
constexpr int kRowHeight = 80;     // points, while the section is open
constexpr int kFooterHeight = 2;   // points, between one section and the next
constexpr int kOverlayWidth = 968; // points
constexpr double kOverlayAlpha = 0.2;
const QColor kHeaderIdle(Qt::lightGray);
const QColor kHeaderOpen(Qt::gray);

// How an entry's screen is placed: created, tagged, added at its start frame and
// slid to its target. A width of 0 takes the screen's own width.
struct Placement {
    QString slot; // the property that keeps the screen
    std::function<QWidget*()> create;
    // Each entry starts at 1090 or 1100, right of the 954-point menu, so the slide begins out of
    // view.
    int startX;
    int width;
    int tag;
    QPoint target;
    // True when openScreen is to take the overlay away before the screen slides in; myShare and
    // kmyProduct do so, while kmyGrid keeps it.
    bool overlayRemoved;
};

QWidget* knowledgePage(const QString& kind) {
    auto* page = new KnowledgeClassificationViewController;
    page->setType(kind);
    return page;
}

// Built once on the first call and then shared. Two keys may use one slot, as knowledgeSearch and
// knowledgeClassification do: opening the second releases the screen the first left there, and
// openedScreen gives the same widget for both. The key kAccepted is absent because selectedWith
// sends it to the promotion page.
const QMap<QString, Placement>& placements() {
    static const QMap<QString, Placement> table = {
        {"myCust", {"myCustView", [] { return new MyCustController; }, 1090, 300, 90001, {285, -1}, false}},
        {"mySer", {"myServ", [] { return new MyServController; }, 1090, 300, 90007, {285, -1}, false}},
        {"userChange",
         {"userchange", [] { return new UserChangeViewController; }, 1100, 300, 90021, {285, -1}, false}},
        {"warning",
         {"myWarning", [] { return new MyWarningViewController; }, 1100, 300, 90010, {285, -1}, false}},
        {"slaes", {"salesplan", [] { return new SalesPlanViewController; }, 1100, 0, 90015, {300, -1}, true}},
        {"contractWarning",
         {"ContractWarning",
          [] { return new ContractWarningViewController; },
          1100,
          0,
          90016,
          {300, -1},
          true}},
        {"business",
         {"Opportunities",
          [] { return new OpportunitiesToFollowUpViewController; },
          1100,
          0,
          90017,
          {300, -1},
          true}},
        {"knowledgeSearch",
         {"knowledgeClassification",
          [] { return knowledgePage(QStringLiteral("SEARCH")); },
          1090,
          0,
          90051,
          {285, -1},
          true}},
        {"knowledgeClassification",
         {"knowledgeClassification",
          [] { return knowledgePage(QStringLiteral("CLASSIFY")); },
          1090,
          0,
          90051,
          {285, -1},
          true}},
        {"myShare", {"myshare", [] { return new MyShareViewController; }, 1100, 0, 90018, {300, -1}, true}},
        {"myInfo", {"myinfo", [] { return new MyInfoViewController; }, 1100, 300, 90009, {285, -1}, false}},
        {"myWorkLog",
         {"myWorkLog", [] { return new MyWorkLogViewController; }, 1100, 654, 90005, {300, 0}, false}},
        {"myWorkOrder", {"myWork", [] { return new MyWorkController; }, 1100, 300, 90010, {285, -1}, false}},
        {"kmyGrid", {"myGrid", [] { return new MyGridViewController; }, 1090, 300, 90002, {285, -1}, false}},
        {"kmyProduct",
         {"knowledgeVideo",
          [] { return new KnowledgeVideoViewController; },
          1090,
          0,
          90051,
          {285, -1},
          true}},
    };
    return table;
}

} // namespace

FunctionViewController::FunctionViewController(QWidget* parent) : QWidget(parent) {
    resize(kMenuWidth, kMenuHeight);
    // The keys tie this table to the rest: an entry's key must match one in placements(), or
    // openScreen returns without opening anything, and selectedWith compares the keys of the
    // sections without entries by name.
    sections = {
        {"我的客户",
         "kmyCust",
         "customerInfo.png",
         {{"myCust", "    我的客户", "mycust_148.png"},
          {"mySer", "    我的用户", "myUser_148.png"},
          {"userChange", "    用户变动", "myUser_148.png"}}},
        {"我的网格", "kmyGrid", "mygrid_148.png", {}},
        {"我的任务",
         "kmyTask",
         "mytask_148.png",
         {{"warning", "    我的预警", "mywarning_148.png"},
          {"slaes", "    营销派单", "saleplan_148.png"},
          {"contractWarning", "    合同预警", "contractWaring_148.png"},
          {"business", "    商机跟进", "followBussiness_148.png"}}},
        {"产品演示", "kmyProduct", "vedio.png", {}},
        {"知识库",
         "kKnowledge",
         "myknowledge_book.png",
         {{"knowledgeSearch", "    知识库查询", "myknowledge_148.png"},
          {"knowledgeClassification", "    知识库分类", "Classification.png"}}},
        {"业务受理", "kAccepted", "admissibility_148.png", {}},
        {"我的发现",
         "kmyFind",
         "myfinder_148.png",
         {{"myShare", "    我的分享", "myshare_148.png"}, {"myInfo", "    我的信息", "myinfo_148.png"}}},
        {"我的助手",
         "kmyAssistant",
         "myassistant.png",
         {{"myWorkLog", "    我的日志", "mylog_148.png"}, {"myWorkOrder", "    我的工单", "mywork_148.png"}}},
    };
    // These lists gain one item per section in the same pass, so a section number indexes each of
    // them; a section without entries still adds empty lists to keep the numbers aligned.
    for (const Section& section : sections) {
        titleArray.append(section.title);
        sectionKeys.append(section.key);
        pictureArray.append(section.icon);
        QStringList titles;
        QStringList keys;
        for (const Entry& entry : section.entries) {
            titles.append(entry.title);
            keys.append(entry.key);
        }
        array.append(titles);
        entryKeys.append(keys);
    }
    // The order matters: buildLayout creates headerStore, which loadModel uses as the headers'
    // parent, and the table can show the headers only once both are done.
    buildLayout();
    loadModel();
    reloadTable();
}

// Screens put away by a later tap are kept detached until their function opens
// again; the menu releases those that are still waiting.
FunctionViewController::~FunctionViewController() {
    for (const QPointer<QWidget>& screen : std::as_const(screens)) {
        // A screen that still has a parent is left to that parent; the detached ones have no other
        // owner, and a screen destroyed earlier reads as null through its QPointer.
        if (screen && !screen->parentWidget()) {
            delete screen.data();
        }
    }
}

void FunctionViewController::buildLayout() {
    smile = new QWidget(this);
    smile->setGeometry(300, 200, 400, 300);
    smile->hide();

    columnView = new QWidget(this);
    columnView->setGeometry(0, 0, 295, kMenuHeight);
    columnView->setAutoFillBackground(true);
    QPalette palette = columnView->palette();
    palette.setColor(QPalette::Window, QColor(0xd3, 0xd3, 0xd3));
    columnView->setPalette(palette);
    auto* backPicture = new QLabel(columnView);
    backPicture->setGeometry(-14, 0, 308, kMenuHeight);
    ImageResource::setImage(backPicture, QStringLiteral("backpicture.png"));
    auto* tableBackground = new QLabel(columnView);
    tableBackground->setGeometry(10, 44, 260, 654);
    ImageResource::setImage(tableBackground, QStringLiteral("tableBackgroud.png"));

    list = new TableView(this);
    list->setGeometry(10, 44, 260, 645);
    roundCorners(list, 5);
    list->setDataSource(this);
    connect(list, &TableView::didSelectRow, this, [this](const IndexPath& index) {
        tableViewDidSelectRowAtIndexPath(list, index.section, index.row);
    });
    headerStore = new QWidget(this);
    headerStore->hide();
}

void FunctionViewController::loadModel() {
    for (int i = 0; i < sections.size(); ++i) {
        auto* header = new HeadView(headerStore);
        header->delegate = this;
        header->section = i;
        QFont font = header->backBtn()->font();
        font.setPointSize(24);
        header->backBtn()->setFont(font);
        header->backBtn()->setText(titleArray.at(i));
        ImageResource::setImage(header->imageView(), pictureArray.at(i));
        HeadView::setButtonColour(header->backBtn(), kHeaderIdle);
        ImageResource::setImage(header->promptImageView(), QStringLiteral("arrow1.png"));
        headers.append(header);
    }
}

int FunctionViewController::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= headers.size()) {
        return 0;
    }
    // The row count is how a section folds: a closed one reports 0 rows whatever its entries,
    // while an open one such as 我的客户 reports 3.
    return headers.at(section)->open() ? int(entryKeys.at(section).size()) : 0;
}

int FunctionViewController::heightForRowInSection(int section) const {
    return section >= 0 && section < headers.size() && headers.at(section)->open() ? kRowHeight : 0;
}

int FunctionViewController::numberOfSections(TableView*) {
    return int(headers.size());
}

int FunctionViewController::numberOfRows(TableView*, int section) {
    return numberOfRowsInSection(section);
}

double FunctionViewController::heightForRow(TableView*, const IndexPath& index) {
    return heightForRowInSection(index.section);
}

// Each section ends in a 2-point gap; it is laid above the next header, which
// looks the same.
double FunctionViewController::heightForHeader(TableView*, int section) {
    return section == 0 ? kHeaderHeight : kHeaderHeight + kFooterHeight;
}

// The table releases the header views it is given when it rebuilds, so each
// header is handed over inside a wrapper and taken back before the next rebuild.
QWidget* FunctionViewController::viewForHeader(TableView*, int section) {
    auto* wrapper = new QWidget;
    HeadView* header = headers.value(section);
    if (header) {
        header->setParent(wrapper);
        // From the second section on, the header sits 2 points down within a height of 82, which
        // leaves the gap above it; the first fills its 80 points exactly.
        header->setGeometry(0, section == 0 ? 0 : kFooterHeight, 260, kHeaderHeight);
        // setParent hides a widget, so a header moved into its wrapper has to be shown again.
        header->show();
    }
    return wrapper;
}

TableViewCell* FunctionViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueOrMake<FunctionViewCell>(QStringLiteral("FunctionViewCell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    const Entry entry = sections.value(index.section).entries.value(index.row);
    cell->labelName->setText(entry.title);
    ImageResource::setImage(cell->imageUrl, entry.icon);
    return cell;
}

void FunctionViewController::reloadTable() {
    // A tap runs this from inside a header's own click signal, so a header destroyed along with
    // its old wrapper would take away the object whose call is still running.
    for (HeadView* header : std::as_const(headers)) {
        header->setParent(headerStore);
    }
    list->reloadData();
}

// Works as a toggle on the open flag. Tapping the open section closes all of them and opens no
// screen; tapping a closed one makes it current, opens its screen at once if it has no entries,
// and then lets reset() redraw the headers. Screens already on the menu stay in place when a
// section with entries is tapped.
void FunctionViewController::selectedWith(HeadView* header) {
    if (!header) {
        return;
    }
    if (header->open()) {
        for (int s = 0; s < headers.size(); ++s) {
            headers.at(s)->setOpen(false);
            HeadView::setButtonColour(headers.at(s)->backBtn(), kHeaderIdle);
            // Headers without entries keep the arrow given by loadModel, as they have nothing to
            // unfold.
            if (!entryKeys.at(s).isEmpty()) {
                ImageResource::setImage(headers.at(s)->promptImageView(), QStringLiteral("arrow1.png"));
            }
        }
        reloadTable();
        return;
    }
    openSection = header->section;
    smile->hide();

    const QString key = sectionKeys.value(openSection);
    if (key == QLatin1String("kmyGrid") || key == QLatin1String("kmyProduct") ||
        key == QLatin1String("kAccepted")) {
        removeOpenedScreens();
        addOverlay();
        if (key == QLatin1String("kAccepted")) {
            openPromotionPage();
        } else {
            openScreen(key);
        }
    }
    // openSection is already set, so this opens the tapped section. The scroll has to come after
    // it, because numberOfRowsInSection gives 0 while the section is closed.
    reset();
    if (key == QLatin1String("kmyFind") || key == QLatin1String("kmyAssistant")) {
        scrollToLastEntry(openSection);
    }
}

// Derives each header's open flag from openSection and then reloads. Only one index can match, so
// at most one section is open afterwards, and a number outside the list closes all of them.
void FunctionViewController::reset() {
    for (int s = 0; s < headers.size(); ++s) {
        HeadView* header = headers.at(s);
        const bool hasEntries = !entryKeys.at(s).isEmpty();
        const bool current = s == openSection;
        header->setOpen(current);
        HeadView::setButtonColour(header->backBtn(), current ? kHeaderOpen : kHeaderIdle);
        if (hasEntries) {
            ImageResource::setImage(header->promptImageView(),
                                    current ? QStringLiteral("arrow2.png") : QStringLiteral("arrow1.png"));
        }
    }
    reloadTable();
}

void FunctionViewController::scrollToLastEntry(int section) {
    const int rows = numberOfRowsInSection(section);
    if (rows == 0) {
        return;
    }
    const QRectF last = list->rectForRow({section, rows - 1});
    // Brings the last row's bottom edge to the bottom of the 645-point list. With 我的助手 open, eight
    // headers take 80 + 7 × 82 = 654 points and two rows take 160, so the last row ends at 814 and
    // the offset is 169. A row that already fits gives a negative difference, which is held at 0.
    const double top = qMax(0.0, last.bottom() - list->height());
    list->setContentOffsetAnimated(QPointF(0, top));
}

void FunctionViewController::tableViewDidSelectRowAtIndexPath(TableView*, int section, int row) {
    if (section < 0 || section >= entryKeys.size() || row < 0 || row >= entryKeys.at(section).size()) {
        return;
    }
    smile->hide();
    // The order sets the stacking: earlier screens go first, then the overlay is raised over the
    // menu, and openScreen raises its screen above the overlay.
    removeOpenedScreens();
    addOverlay();
    openScreen(entryKeys.at(section).at(row));
}

void FunctionViewController::selectRowAtIndexPath(int section, int row) {
    list->selectRow({section, row});
    // This pair is written here alone and starts at -1, -1. A tap handled by
    // tableViewDidSelectRowAtIndexPath does not change it, so selectedSection() and selectedRow()
    // tell the last row set through this call.
    selected = {section, row};
}

void FunctionViewController::addOverlay() {
    overlay =
        new DimView(this, QRect(0, 0, kOverlayWidth, kMenuHeight), kOverlayAlpha, ContainerTag::kMenuOverlay);
    overlay->raise();
}

void FunctionViewController::removeOverlay() {
    removeView(overlay);
    overlay = nullptr;
}

QWidget* FunctionViewController::viewBack() const {
    // An overlay taken off the menu but not yet destroyed still has a live pointer, so the parent
    // is tested too.
    return overlay && overlay->parentWidget() == this ? overlay.data() : nullptr;
}

void FunctionViewController::removeOpenedScreens() {
    // Detaches instead of deleting: the widget stays in its slot, so openedScreen still returns
    // it, and it has no parent until openScreen or the destructor releases it.
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        if (it.value() && it.value()->parentWidget()) {
            it.value()->hide();
            it.value()->setParent(nullptr);
        }
    }
}

void FunctionViewController::openScreen(const QString& key) {
    const auto found = placements().constFind(key);
    if (found == placements().constEnd()) {
        return;
    }
    const Placement& placement = found.value();
    if (placement.overlayRemoved) {
        removeOverlay();
    }
    // The previous screen of the same function is released when its slot is replaced.
    if (QWidget* previous = screens.value(placement.slot)) {
        removeView(previous);
    }
    QWidget* screen = placement.create();
    screens.insert(placement.slot, screen);
    const int width = placement.width > 0 ? placement.width : screen->width();
    setViewTag(screen, placement.tag);
    screen->setParent(this);
    // Placed at its start frame first, so that showDialogView has somewhere to slide it from:
    // kmyGrid goes from x 1090 to 285 at a width of 300.
    screen->setGeometry(placement.startX, 0, width, kMenuHeight);
    screen->show();
    screen->raise();
    showDialogView(screen, QRect(0, 0, width, kMenuHeight), placement.target.x(), placement.target.y());
}

QWidget* FunctionViewController::openedScreen(const QString& key) const {
    const auto found = placements().constFind(key);
    return found == placements().constEnd() ? nullptr : screens.value(found.value().slot).data();
}

void FunctionViewController::tableViewDidSelectqType(TableView*, const QString& qType) {
    removeView(queryList);
    // The column and the table are only hidden, so the headers and the open section keep their
    // state behind the result list.
    columnView->hide();
    list->hide();

    // Both values are stored before the list is created, so they are in place for whatever it
    // reads while being built or shown.
    ShellHandOver::storeQueryType(qType);
    CustomerHandOver::storeWarningMark(QString());
    queryList = new QueryResultViewController(this);
    queryList->setGeometry(1090, 0, 300, 699);
    queryList->show();
    queryList->raise();
    showDialogView(queryList, QRect(0, 0, 300, 699), 0, -1);
}

QueryResultViewController* FunctionViewController::queryView() const {
    return queryList;
}

WebView* FunctionViewController::web() const {
    return webPage;
}

void FunctionViewController::openPromotionPage() {
    // Limits the spinner to the first load of a page: a finish or a failure clears the flag, so
    // later navigation inside the page shows no cover.
    isFirstLoad = true;
    removeView(webPage);
    webPage = new WebView(this);
    webPage->setGeometry(0, 0, width(), kMenuHeight);
    webPage->setZoomFactor(1.0);
    connect(webPage, &WebView::loadStarted, this, &FunctionViewController::webViewDidStartLoad);
    connect(webPage, &WebView::loadFinished, this, [this](bool ok) {
        if (ok) {
            webViewDidFinishLoad();
        } else {
            webViewDidFailLoad();
        }
    });
    webPage->show();
    webPage->raise();
    // The load starts last, so no start or finish signal can come before its handler is connected.
    webPage->load(QUrl(ServerConfig::promotionUrl()));
}

void FunctionViewController::webViewDidStartLoad() {
    if (isFirstLoad && webPage) {
        BusyLayer::showOver(webPage);
    }
}

void FunctionViewController::webViewDidFinishLoad() {
    if (isFirstLoad && webPage) {
        BusyLayer::hideOver(webPage);
        isFirstLoad = false;
    }
}

// A page that cannot load leaves nothing over the menu that would take its
// touches: after the notice the cover, its spinner and the dark overlay go.
void FunctionViewController::webViewDidFailLoad() {
    AlertPresenter::tip(this, QStringLiteral("页面加载失败！"));
    if (webPage) {
        BusyLayer::hideOver(webPage);
    }
    removeOverlay();
    isFirstLoad = false;
}

QWidget* FunctionViewController::webCover() const {
    return webPage ? BusyLayer::over(webPage) : nullptr;
}
