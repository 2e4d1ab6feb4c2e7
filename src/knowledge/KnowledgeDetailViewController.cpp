#include "knowledge/KnowledgeDetailViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "knowledge/KnowledgeHandOver.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/ScreenTitle.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/CellParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

constexpr int kWidth = 734;          // points
constexpr int kHeight = 698;         // points
constexpr int kTitleHeight = 42;     // points
constexpr int kCoverWidth = 669;     // points: the loading cover over the rows
constexpr int kCoverRadius = 15;     // points
constexpr int kPlainRowHeight = 44;  // points: a row that keeps the cell's own height
constexpr int kValueTop = 20;        // points: a sized value starts under its caption
constexpr int kValueWidthInset = 50; // points: a sized value is this much narrower than its cell
constexpr int kSizedRowExtra = 26;   // points: a sized row is its value's height and this
constexpr int kCaptionFont = 18;     // pixels
constexpr int kValueFont = 15;       // pixels
constexpr int kSlidBackTag = 90008;  // the list beside the detail, slid back when it closes
constexpr int kSlidBackX = 285;      // points
constexpr int kSlidBackWidth = 300;  // points
const QRect kTableFrame(9, 42, 669, 650);

const QString kDetailKind = QStringLiteral("detail");
const QString kCellIdentifier = QStringLiteral("TwoLabelsCell");

// Where a row's value comes from.
enum class Source {
    Param,        // paramValue at the row's index
    Location,     // "KPropertyLocation" as handed over
    DocumentType, // "KDocumentType" as handed over
    Content,      // "knowcontent" as handed over
    PackageText,  // paramValue3, or paramValue4 when that is empty
};

struct Row {
    const char* caption;
    Source source;
    int param;
    bool sized;
};

// The rows of each library; any other library shows three rows as the cell comes.
QList<Row> rowsOf(const QString& library) {
    static const QList<Row> terminal = {
        {"标题：", Source::Param, 0, true},     {"适用渠道：", Source::Param, 1, true},
        {"适用客户：", Source::Param, 2, true}, {"知识来源：", Source::Param, 3, true},
        {"适用地域：", Source::Param, 4, true}, {"信息：", Source::Param, 5, true},
    };
    static const QList<Row> package = {
        {"适应地域：", Source::Location, 0, false},
        {"知识库类型：", Source::DocumentType, 0, false},
        {"规格参数：", Source::Param, 2, true},
        {"套餐说明：", Source::PackageText, 0, true},
    };
    static const QList<Row> productOrService = package.mid(0, 3);
    static const QList<Row> simpleSearch = {
        {"适应地域：", Source::Location, 0, false},
        {"知识库类型：", Source::DocumentType, 0, false},
        {"详细内容：", Source::Content, 0, true},
    };
    if (library == QLatin1String("0")) {
        return terminal;
    }
    if (library == QLatin1String("1")) {
        return package;
    }
    if (library == QLatin1String("2") || library == QLatin1String("3")) {
        return productOrService;
    }
    if (library == QLatin1String("4")) {
        return simpleSearch;
    }
    return {};
}

// The caption over a sized value and the value under it.
class KnowledgeCell : public TwoLabelsCell {
public:
    KnowledgeCell() : TwoLabelsCell(kCellIdentifier) {
        setSelectionStyle(SelectionStyle::None);
        QFont captionFont = titleLabel->font();
        captionFont.setPixelSize(kCaptionFont);
        titleLabel->setFont(captionFont);
        QFont valueFont = nameLabel->font();
        valueFont.setPixelSize(kValueFont);
        nameLabel->setFont(valueFont);
    }

    // Lays the value under the caption at the cell's width, as tall as its text,
    // and makes the cell that height and kSizedRowExtra.
    void sizeToValue(int cellWidth) {
        sized = true;
        CellParts::wrapByWord(nameLabel);
        const int valueWidth = cellWidth - kValueWidthInset;
        const int valueHeight = nameLabel->text().isEmpty() ? 0 : nameLabel->heightForWidth(valueWidth);
        valueFrame = QRect(10, kValueTop, valueWidth, valueHeight);
        resize(cellWidth, valueHeight + kSizedRowExtra);
        placeLabels();
    }

    void keepOwnHeight(int cellWidth) {
        sized = false;
        nameLabel->setWordWrap(false);
        nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        resize(cellWidth, kPlainRowHeight);
        placeLabels();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        TwoLabelsCell::resizeEvent(event);
        placeLabels();
    }

private:
    void placeLabels() {
        if (sized) {
            titleLabel->setGeometry(10, 0, width() - 20, kValueTop);
            nameLabel->setGeometry(valueFrame);
        }
    }

    bool sized = false;
    QRect valueFrame;
};

} // namespace

KnowledgeDetailViewController::KnowledgeDetailViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    connect(closeButton, &QPushButton::clicked, this, &KnowledgeDetailViewController::canel);
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void KnowledgeDetailViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    titleBand = new QLabel(QStringLiteral("知识详情"), this);
    titleBand->setObjectName(QStringLiteral("titleName"));
    titleBand->setGeometry(0, 0, kWidth, kTitleHeight);
    ScreenTitle::style(titleBand);
    // Right of the loading cover, so that the detail can be closed while it loads.
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("canel"));
    closeButton->setGeometry(kCoverWidth + 6, 4, kWidth - kCoverWidth - 12, 34);

    tableView = new TableView(this);
    tableView->setObjectName(QStringLiteral("table"));
    tableView->setGeometry(kTableFrame);
    tableView->setAllowsSelection(false);
    tableView->setDataSource(this);

    cover = new QWidget(this);
    cover->setObjectName(QStringLiteral("loadingCover"));
    cover->setGeometry(0, 0, kCoverWidth, kHeight);
    roundCorners(cover, kCoverRadius);
    cover->hide();
}

void KnowledgeDetailViewController::viewDidLoad() {
    cover->show();
    cover->raise();
    BusyLayer::showOver(cover);
    dataOnLoad();
}

// Loaders -------------------------------------------------------------------------

void KnowledgeDetailViewController::dataOnLoad() {
    const KnowledgeHandOver::Document document = KnowledgeHandOver::read();
    id = document.id;
    library = document.library;
    title = document.title;
    documentType = document.documentType;
    location = document.location;
    content = document.content;
    if (!title.isEmpty()) {
        titleBand->setText(title);
    }
    tableView->reloadData(); // the library's captions, and what was handed over, at once
    const std::optional<Request> request = detailRequest(library, id);
    if (!request) { // the simple search shows what it was handed
        endLoad();
        return;
    }
    LoadRoad::start(
        this, kDetailKind, [send = *request] { return ApplicationGlobal().getInfo(send); },
        [this](const QJsonValue& reply) {
            takeReply(reply);
            endLoad();
        });
}

std::optional<Request> KnowledgeDetailViewController::detailRequest(const QString& library,
                                                                    const QString& documentId) {
    static const QHash<QString, QString> types = {
        {QStringLiteral("0"), QStringLiteral("QKnowTD")},
        {QStringLiteral("1"), QStringLiteral("QKnowCPD")},
        {QStringLiteral("2"), QStringLiteral("QKnowPD")},
        {QStringLiteral("3"), QStringLiteral("QKnowSD")},
    };
    const auto type = types.constFind(library);
    if (type == types.cend()) {
        return std::nullopt;
    }
    return Request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios&QType=") + *type)
        .arg(QLatin1StringView("Id"), documentKey(library, documentId));
}

// An id of the package, product and service libraries is made of parts joined by
// ":" and the server knows the document by the one before the last. An id with
// fewer parts than two is sent whole rather than as nothing.
QString KnowledgeDetailViewController::documentKey(const QString& library, const QString& documentId) {
    if (library == QLatin1String("0")) {
        return documentId;
    }
    const QStringList parts = documentId.split(QLatin1Char(':'));
    return parts.size() < 2 ? documentId : parts.at(parts.size() - 2);
}

// Hand-over ------------------------------------------------------------------------

// Anything but a list (nothing, or an object where the records belong) is a failure.
void KnowledgeDetailViewController::takeReply(const QJsonValue& reply) {
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    const QJsonArray records = reply.toArray();
    if (records.isEmpty()) {
        return;
    }
    const QJsonObject record = records.at(0).toObject();
    auto rendered = [](const QJsonValue& value) {
        return StringUtil::toNotNilString(jsonStringWithDictionary(value));
    };
    if (library == QLatin1String("0")) {
        paramValue[0] = title;
        paramValue[1] = StringUtil::toNotNilString(record.value(QStringLiteral("适用渠道")));
        paramValue[2] = StringUtil::toNotNilString(record.value(QStringLiteral("适用客户")));
        paramValue[3] = StringUtil::toNotNilString(record.value(QStringLiteral("知识来源")));
        paramValue[4] = StringUtil::toNotNilString(record.value(QStringLiteral("适用地域")));
        paramValue[5] = content;
    } else if (library == QLatin1String("1")) {
        paramValue[2] = rendered(record.value(QStringLiteral("知识属性")));
        paramValue[3] =
            flattenHTMLTrimWhiteSpace(rendered(record.value(QStringLiteral("套餐基本构成及资费说明"))), true);
        paramValue[4] = flattenHTMLTrimWhiteSpace(rendered(record.value(QStringLiteral("业务资费"))), true);
    } else {
        paramValue[2] = rendered(record.value(QStringLiteral("知识属性")));
    }
    tableView->reloadData();
}

void KnowledgeDetailViewController::endLoad() {
    BusyLayer::hideOver(cover);
    cover->hide();
}

// Rendering -----------------------------------------------------------------------

std::optional<QString> KnowledgeDetailViewController::jsonStringWithObject(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return jsonStringWithString(value.toString());
    case QJsonValue::Object:
        return jsonStringWithDictionary(value);
    case QJsonValue::Array:
        return jsonStringWithArray(value.toArray());
    default:
        return std::nullopt;
    }
}

// Line breaks become the two characters "\n" and quotes are escaped, as the
// documents have always been shown.
QString KnowledgeDetailViewController::jsonStringWithString(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return escaped;
}

// One "key:value" line per key, in the order the parsed object gives its keys.
// A value that is not an object (a plain text, say) is shown as that value.
QString KnowledgeDetailViewController::jsonStringWithDictionary(const QJsonValue& dictionary) {
    if (!dictionary.isObject()) {
        return jsonStringWithObject(dictionary).value_or(QString());
    }
    const QJsonObject object = dictionary.toObject();
    QStringList entries;
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        if (const std::optional<QString> text = jsonStringWithObject(entry.value())) {
            entries.append(entry.key() + QLatin1Char(':') + *text);
        }
    }
    return entries.join(QLatin1Char('\n'));
}

QString KnowledgeDetailViewController::jsonStringWithArray(const QJsonArray& array) {
    QStringList elements;
    for (const QJsonValue& element : array) {
        if (const std::optional<QString> text = jsonStringWithObject(element)) {
            elements.append(*text);
        }
    }
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString KnowledgeDetailViewController::flattenHTMLTrimWhiteSpace(const QString& html, bool trim) {
    QString flat = StringUtil::flattenHTML(html, false);
    flat.remove(QLatin1String("&nbsp"));
    return trim ? flat.trimmed() : flat;
}

// Rows ----------------------------------------------------------------------------

int KnowledgeDetailViewController::numberOfRows(TableView*, int) {
    const qsizetype rows = rowsOf(library).size();
    return rows > 0 ? int(rows) : 3;
}

void KnowledgeDetailViewController::configure(TwoLabelsCell* cell, int row) const {
    auto* knowledgeCell = static_cast<KnowledgeCell*>(cell);
    const QList<Row> rows = rowsOf(library);
    const int width = tableView->width();
    if (row < 0 || row >= rows.size()) { // a row of an unknown library, as the cell comes
        knowledgeCell->titleLabel->clear();
        knowledgeCell->nameLabel->clear();
        knowledgeCell->keepOwnHeight(width);
        return;
    }
    const Row& shown = rows.at(row);
    QString value;
    switch (shown.source) {
    case Source::Param:
        value = paramValue.at(shown.param);
        break;
    case Source::Location:
        value = location;
        break;
    case Source::DocumentType:
        value = documentType;
        break;
    case Source::Content:
        value = content;
        break;
    case Source::PackageText:
        value = paramValue.at(3).isEmpty() ? paramValue.at(4) : paramValue.at(3);
        break;
    }
    knowledgeCell->titleLabel->setText(QString::fromUtf8(shown.caption));
    knowledgeCell->nameLabel->setText(value);
    if (shown.sized) {
        knowledgeCell->sizeToValue(width);
    } else {
        knowledgeCell->keepOwnHeight(width);
    }
}

TableViewCell* KnowledgeDetailViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = static_cast<KnowledgeCell*>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = new KnowledgeCell;
    }
    configure(cell, index.row);
    return cell;
}

// A row is as tall as its cell comes out once filled: the cell is made and
// measured for each query (six rows at most, so nothing is kept).
double KnowledgeDetailViewController::heightForRow(TableView*, const IndexPath& index) {
    KnowledgeCell measured;
    configure(&measured, index.row);
    return measured.height();
}

// Closing -------------------------------------------------------------------------

void KnowledgeDetailViewController::canel() {
    if (QWidget* beside = siblingWithTag(this, kSlidBackTag)) {
        showDialogView(beside, QRect(0, 0, kSlidBackWidth, height()), kSlidBackX, -1);
    }
    removeView(this);
}
