/*
 * Checks how table cells lay out, shorten and reuse their contents, working from widget geometry
 * and from pixels of rendered labels. Most layout tests show a cell alone or in a one-row table,
 * fill its labels, and then compare frames or look for a drawn ellipsis, since the label's text()
 * stays whole when the drawing is cut. The two-record tests fill a cell twice, as a reused one
 * would be, and then click each half to see which record index is reported. Windows are exposed
 * before their labels are grabbed or clicked.
 */
#include "platform/TableView.h"
#include "platform/ViewTags.h"
#include "widgets/tables/CellParts.h"
#include "widgets/tables/CustExpFourListCell.h"
#include "widgets/tables/CustExpListCell.h"
#include "widgets/tables/CustExpTwoListCell.h"
#include "widgets/tables/CustLabelsCell.h"
#include "widgets/tables/CustView.h"
#include "widgets/tables/FourLabelsCell.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/FunctionViewCell.h"
#include "widgets/tables/ListBaseCell.h"
#include "widgets/tables/ThreeListCell.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Too long for one line in the cells tested here. Doubled, it also serves as the name that does
// not fit in two lines.
const QString kLongName =
    QStringLiteral("南京市玄武区中山东路三百零八号江苏省鸿联实业集团综合楼十七层客户服务部");

const QString kLongNumber = QStringLiteral("0251391234567801391234567801391234567801391234567801391234567");

// Whether the last glyph drawn on a line of a rendered label is an ellipsis: the
// ink of its right end is a row of dots, a band much lower than the line's
// glyphs, where a glyph cut at the label's edge would reach their full height.
bool endsInEllipsis(const QImage& line, const QFontMetrics& metrics) {
    // The top left pixel is taken as the background, so no glyph may cover that corner.
    const int ground = qGray(line.pixel(0, 0));
    // A pixel counts as ink when it is more than 60 grey levels darker than the ground, which
    // leaves out faint antialiasing. Text lighter than its ground would never count.
    auto ink = [&line, ground](int x, int y) { return ground - qGray(line.pixel(x, y)) > 60; };
    int right = -1;
    int top = line.height();
    int bottom = -1;
    for (int x = 0; x < line.width(); ++x) {
        for (int y = 0; y < line.height(); ++y) {
            if (ink(x, y)) {
                right = x;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No ink at all, as with an empty label, is not an ellipsis. It also keeps the -1 in `right`
    // out of the column arithmetic below.
    if (right < 0) {
        return false;
    }
    int endTop = line.height();
    int endBottom = -1;
    // Only the last third of an ellipsis's width is scanned, roughly its final dot. With an
    // advance of 12 the scan starts 4 columns left of the last inked one; the lower bound of 0
    // covers text that ends near the left edge.
    for (int x = std::max(0, right - metrics.horizontalAdvance(QStringLiteral("\u2026")) / 3); x <= right;
         ++x) {
        for (int y = 0; y < line.height(); ++y) {
            if (ink(x, y)) {
                endTop = std::min(endTop, y);
                endBottom = std::max(endBottom, y);
            }
        }
    }
    // The band at the end may be at most a third of the full ink height. With ink 12 rows high, a
    // dot of 2 rows gives 6 <= 12 and passes, while a cut digit of 12 rows gives 36 and fails.
    return (endBottom - endTop + 1) * 3 <= bottom - top + 1;
}

// A label as drawn on the window's ground; `lastLine` keeps only its last line of text.
QImage rendered(QLabel* label, int lastLine = 0) {
    QImage image = label->grab().toImage();
    if (lastLine > 0) {
        // Counts from the bottom of the label: at a height of 40 and a last line of 20, rows 20 to
        // 39 remain.
        image = image.copy(0, label->height() - lastLine, label->width(), lastLine);
    }
    return image;
}

// Kinds are matched by exact text and whatever is not listed becomes a CustExpFourListCell, so a
// new kind needs its own branch before a data row may name it.
std::unique_ptr<QWidget> makeCell(const QString& kind) {
    if (kind == "ListBaseCell") {
        return std::make_unique<ListBaseCell>();
    }
    if (kind == "FourLabelsCell") {
        return std::make_unique<FourLabelsCell>();
    }
    if (kind == "CustLabelsCell") {
        return std::make_unique<CustLabelsCell>();
    }
    if (kind == "CustView") {
        return std::make_unique<CustView>();
    }
    if (kind == "TwoLabelsCell") {
        return std::make_unique<TwoLabelsCell>();
    }
    if (kind == "ThreeListCell") {
        return std::make_unique<ThreeListCell>();
    }
    if (kind == "FourListCell") {
        return std::make_unique<FourListCell>();
    }
    if (kind == "FunctionViewCell") {
        return std::make_unique<FunctionViewCell>();
    }
    if (kind == "CustExpListCell") {
        return std::make_unique<CustExpListCell>();
    }
    if (kind == "CustExpTwoListCell") {
        return std::make_unique<CustExpTwoListCell>();
    }
    return std::make_unique<CustExpFourListCell>();
}

// A table of one row showing whatever cell it is given.
class OneRow : public TableViewDataSource {
public:
    // Has to be set before reloadData(), since cellForRow hands out this pointer as it is and
    // makes no cell of its own.
    TableViewCell* cell = nullptr;
    int numberOfRows(TableView*, int) override { return 1; }
    double heightForRow(TableView*, const IndexPath&) override { return 64; }
    TableViewCell* cellForRow(TableView*, const IndexPath&) override { return cell; }
};

// Passes identifiers with a trailing blank, unlike makeCell, which uses the default constructors.
// The last class again serves for whatever kind is not matched above.
std::unique_ptr<TwoRecordCell> makeTwoRecordCell(const QString& kind) {
    if (kind == "CustExpListCell") {
        return std::make_unique<CustExpListCell>(QStringLiteral("CustExpListCell "));
    }
    if (kind == "CustExpTwoListCell") {
        return std::make_unique<CustExpTwoListCell>(QStringLiteral("CustExpTwoListCell "));
    }
    return std::make_unique<CustExpFourListCell>(QStringLiteral("CustExpFourListCell "));
}

// Fills row r the way the section lists do: record 2r on the left, 2r + 1 on the right.
void fillRow(TwoRecordCell* cell, const QStringList& records, int row) {
    for (TwoRecordCell::Side side : {TwoRecordCell::Left, TwoRecordCell::Right}) {
        // Left counts as 0 and Right as 1, so row 2 holds records 4 and 5.
        const int record = 2 * row + side;
        // With five records, row 2 has record 4 but no record 5. The missing half must be cleared
        // and not just skipped, because a reused cell still carries the texts of its previous row.
        if (record >= records.size()) {
            cell->clearHalf(side);
            continue;
        }
        // Every value label of the half gets the same text, so a test can tell from any one of
        // them which record it shows.
        for (QLabel* value : cell->values(side)) {
            value->setText(records[record]);
        }
        // The index given here is the one that recordIndex() returns and that a touch on this half
        // reports.
        cell->showRecord(side, record);
    }
}

} // namespace

class TableCellsTest : public QObject {
    Q_OBJECT

private slots:
    void longNames_wrap_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("ListBaseCell") << "ListBaseCell";
        QTest::newRow("CustLabelsCell") << "CustLabelsCell";
    }

    void longNames_wrap() {
        QFETCH(QString, kind);
        OneRow source;
        QLabel* name = nullptr;
        // The two classes each declare their own nameLabel, so the pointer is taken while the
        // concrete type is still known.
        if (kind == "ListBaseCell") {
            auto* cell = new ListBaseCell(QStringLiteral("ListBaseCell "));
            name = cell->nameLabel;
            source.cell = cell;
        } else {
            auto* cell = new CustLabelsCell;
            name = cell->nameLabel;
            source.cell = cell;
        }
        name->setText(kLongName);
        TableView table;
        table.resize(330, 300);
        table.setDataSource(&source);
        table.reloadData();
        // Shows that the table took the source's own cell into the row, so the label width
        // measured below comes from the table's layout.
        QCOMPARE(table.cellForRow({0, 0}), source.cell);
        QVERIFY(name->wordWrap());
        const int oneLine = name->fontMetrics().height();
        // The height needed at the label's real width exceeds one line, so the text truly breaks;
        // wordWrap() alone would not prove that.
        QVERIFY(name->heightForWidth(name->width()) > oneLine);
    }

    void listBaseCell_showsNameWholeAboveAddress_data() {
        QTest::addColumn<QString>("name");
        // The number of lines the name's frame must be high, which for the cut name is fewer than
        // its text would need.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("one line") << QStringLiteral("鼓楼区宽带装机") << 1 << false;
        QTest::newRow("two lines") << QStringLiteral("南京市玄武区中山东路三百零八号江苏省鸿联实业集团") << 2
                                   << false;
        // Twice the long name still gets two lines, because the row has to keep room for the
        // address and contact lines; the rest gives way to an ellipsis.
        QTest::newRow("more than the row holds") << kLongName + kLongName << 2 << true;
    }

    // A work-order row (64 points, with the disclosure arrow): the name shows
    // whole where it can, the address and contact lines stay below it in the row.
    void listBaseCell_showsNameWholeAboveAddress() {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        OneRow source;
        auto* cell = new ListBaseCell(QStringLiteral("ListBaseCell "));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        cell->nameLabel->setText(name);
        cell->adressLabel->setText(QStringLiteral("中山东路308号"));
        cell->linkManLabel->setText(QStringLiteral("王晓明 13912345678"));
        source.cell = cell;
        TableView table;
        table.resize(330, 300);
        table.setDataSource(&source);
        table.reloadData();
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        const QRect nameFrame = cell->nameLabel->geometry();
        const QRect address = cell->adressLabel->geometry();
        const QRect linkMan = cell->linkManLabel->geometry();
        const QFontMetrics nameMetrics = cell->nameLabel->fontMetrics();
        // An exact match: a short name may not reserve a second line, and a long one may not take
        // a third.
        QCOMPARE(nameFrame.height(), lines * nameMetrics.lineSpacing());
        // QRect::bottom() is the last row of pixels inside the frame, so a name covering 0 to 39
        // and an address starting at 40 touch without overlapping.
        QVERIFY(nameFrame.bottom() < address.top());
        QVERIFY(address.bottom() < linkMan.top());
        QVERIFY(nameFrame.top() >= 0);
        QVERIFY(linkMan.bottom() < cell->contentView()->height());
        QVERIFY(address.height() >= cell->adressLabel->fontMetrics().height());
        QVERIFY(linkMan.height() >= cell->linkManLabel->fontMetrics().height());
        // The ellipsis exists only in the drawing; the label still returns the name it was given.
        QCOMPARE(cell->nameLabel->text(), name);
        // Only the last line is examined. With two lines in the image, the ink of the upper one
        // would stretch the full height and could fill the columns at the right end.
        QCOMPARE(endsInEllipsis(rendered(cell->nameLabel, nameMetrics.lineSpacing()), nameMetrics), ellipsis);
    }

    void singleLineLabels_endInEllipsis_data() {
        QTest::addColumn<QString>("kind");
        // A card row (CustView) wraps both its labels.
        for (const char* kind : {"ListBaseCell", "FourLabelsCell", "CustLabelsCell", "TwoLabelsCell",
                                 "ThreeListCell", "FourListCell", "FunctionViewCell", "CustExpListCell",
                                 "CustExpTwoListCell", "CustExpFourListCell"}) {
            QTest::newRow(kind) << kind;
        }
    }

    // A number longer than its line ends in an ellipsis, not in a digit cut at the label's edge.
    void singleLineLabels_endInEllipsis() {
        QFETCH(QString, kind);
        std::unique_ptr<QWidget> cell = makeCell(kind);
        cell->resize(330, 90);
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        int checked = 0;
        // The search is recursive, so labels nested in the content view are found as well.
        for (QLabel* label : cell->findChildren<QLabel*>()) {
            // Leaves out plain labels, which are not the cells' own text type, and wrapping ones,
            // which break the text instead of cutting it.
            if (!dynamic_cast<CellParts::TextLabel*>(label) || label->wordWrap()) {
                continue;
            }
            label->setText(kLongNumber);
            QVERIFY2(endsInEllipsis(rendered(label), label->fontMetrics()), qPrintable(label->objectName()));
            QCOMPARE(label->text(), kLongNumber);
            // The counterpart on the same label: a text that fits must show no ellipsis, so a
            // check that always answered yes would fail here.
            label->setText(QStringLiteral("025"));
            QVERIFY(!endsInEllipsis(rendered(label), label->fontMetrics()));
            ++checked;
        }
        // Without this, a cell whose labels were all skipped above would pass with nothing
        // checked.
        QVERIFY(checked > 0);
    }

    // The result lists cut names to twelve characters; a cut name must not be cut again by its label.
    void listCells_showATwelveCharacterName() {
        const QString name = QStringLiteral("江苏汇通物流股份有限公司");
        ThreeListCell three(QStringLiteral("ThreeListCell "));
        FourListCell four(QStringLiteral("FourListCell "));
        // The casts give both pointers one type, which the braced list needs before the loop can
        // run over it.
        for (TableViewCell* cell :
             {static_cast<TableViewCell*>(&three), static_cast<TableViewCell*>(&four)}) {
            cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
            cell->resize(295, 100); // the width of the result lists
            cell->show();
            QVERIFY(QTest::qWaitForWindowExposed(cell));
            // firstValue is a separate member in each class, so it is reached through the concrete
            // objects and not through the base pointer.
            QLabel* first = cell == &three ? three.firstValue : four.firstValue;
            first->setText(name);
            // Measured against the contents rectangle, because margins or a frame take part of the
            // label's width away from the text.
            QVERIFY2(first->fontMetrics().horizontalAdvance(name) <= first->contentsRect().width(),
                     qPrintable(cell->reuseIdentifier()));
        }
    }

    void custView_wrapsFromTheStart() {
        CustView view;
        view.resize(330, 64);
        view.nameLabel->setText(kLongName);
        QVERIFY(view.nameLabel->wordWrap());
        // No table is involved here: the view's own layout at 330 points must already leave the
        // label a width at which the name breaks.
        QVERIFY(view.nameLabel->heightForWidth(view.nameLabel->width()) >
                view.nameLabel->fontMetrics().height());
        QVERIFY(CustView::shouldAutorotateToInterfaceOrientation(Qt::PortraitOrientation));
        QVERIFY(!CustView::shouldAutorotateToInterfaceOrientation(Qt::LandscapeOrientation));
    }

    void custView_showsLongCaptionsWhole_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("customer card") << QStringLiteral("是否清单级客户");
        QTest::newRow("customer card, longest") << QStringLiteral("是否规模企业行业客户");
        QTest::newRow("grid card") << QStringLiteral("产品落房间比例");
    }

    // The longest captions of the cards take two lines in the row's height, none of them cut short.
    void custView_showsLongCaptionsWhole() {
        QFETCH(QString, caption);
        CustView view;
        view.resize(330, 64);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.titleLabel->setText(caption);
        // The caption may wrap as long as the height it needs at this width fits in the label.
        QVERIFY(view.titleLabel->heightForWidth(view.titleLabel->width()) <= view.titleLabel->height());
        QVERIFY(!endsInEllipsis(rendered(view.titleLabel), view.titleLabel->fontMetrics()));
        // The caption's last column lies left of the value's first one, so the two never share a
        // pixel column.
        QVERIFY(view.titleLabel->geometry().right() < view.nameLabel->geometry().left());
    }

    void twoRecordRows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right"); // -1: the right half is empty
        // The numbers after the kind are record count, row, left index and right index. Row 2
        // starts at record 4, so five records leave its right half empty and six fill it with
        // record 5.
        for (const char* kind : {"CustExpListCell", "CustExpTwoListCell", "CustExpFourListCell"}) {
            QTest::addRow("%s one record", kind) << kind << 1 << 0 << 0 << -1;
            QTest::addRow("%s two records", kind) << kind << 2 << 0 << 0 << 1;
            QTest::addRow("%s odd count, last row", kind) << kind << 5 << 2 << 4 << -1;
            QTest::addRow("%s even count, last row", kind) << kind << 6 << 2 << 4 << 5;
        }
    }

    void twoRecordRows() {
        QFETCH(QString, kind);
        QFETCH(int, records);
        QFETCH(int, row);
        QFETCH(int, left);
        QFETCH(int, right);
        QStringList names;
        for (int i = 0; i < records; ++i) {
            names.append(QStringLiteral("鼓楼区网格%1").arg(i + 1));
        }
        std::unique_ptr<TwoRecordCell> cell = makeTwoRecordCell(kind);
        cell->resize(660, 84);
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        // The cell comes from the reuse pool after showing a full row.
        fillRow(cell.get(), {"甲", "乙"}, 0);
        // The first fill put a text and an index on both halves, so anything clearHalf() leaves
        // behind shows up in the checks on the right half.
        fillRow(cell.get(), names, row);

        // A touch anywhere on a half, its texts included, reaches the half's button.
        auto touch = [&cell](TwoRecordCell::Side side) {
            QLabel* value = cell->values(side).first();
            QTest::mouseClick(cell->windowHandle(), Qt::LeftButton, {},
                              value->mapTo(cell.get(), value->rect().center()));
        };
        // Created after both fills, so it records only what the touches below cause.
        QSignalSpy touched(cell.get(), &TwoRecordCell::recordTouched);
        QCOMPARE(cell->recordIndex(TwoRecordCell::Left), left);
        QCOMPARE(cell->values(TwoRecordCell::Left).first()->text(), names[left]);
        QVERIFY(!cell->image(TwoRecordCell::Left)->isHidden());
        QVERIFY(cell->button(TwoRecordCell::Left)->property("armed").toBool());
        touch(TwoRecordCell::Left);
        // The button carries the record index as its tag, the same number as recordIndex().
        QCOMPARE(viewTag(cell->button(TwoRecordCell::Left)), left);

        QCOMPARE(cell->recordIndex(TwoRecordCell::Right), right);
        QCOMPARE(cell->image(TwoRecordCell::Right)->isHidden(), right < 0);
        QCOMPARE(cell->button(TwoRecordCell::Right)->isEnabled(), right >= 0);
        // An empty half draws no card.
        QCOMPARE(cell->button(TwoRecordCell::Right)->property("armed").toBool(), right >= 0);
        for (QLabel* value : cell->values(TwoRecordCell::Right)) {
            QCOMPARE(value->text(), right < 0 ? QString() : names[right]);
        }
        // Made for an empty half too: its button is disabled, and the count below proves that the
        // touch reports nothing.
        touch(TwoRecordCell::Right);
        // In the order of the touches, left before right. For five records and row 2 this is just
        // 4, for six records 4 and then 5.
        QList<int> expected{left};
        if (right >= 0) {
            expected.append(right);
        }
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
        // indexing below in range.
        QCOMPARE(touched.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(touched.at(i).at(0).toInt(), expected[i]);
        }
    }

    void twoRecordOutlets_belongToTheirHalves() {
        CustExpFourListCell four;
        // The lists are compared in order, so values() must return the outlets from first to
        // fourth and not merely the right set.
        QCOMPARE(four.values(TwoRecordCell::Left), QList<QLabel*>({four.oneFirstValue, four.oneSecondValue,
                                                                   four.oneThirdValue, four.oneFourValue}));
        QCOMPARE(four.values(TwoRecordCell::Right), QList<QLabel*>({four.twoFirstValue, four.twoSecondValue,
                                                                    four.twoThirdValue, four.twoFourValue}));
        QCOMPARE(four.oneB, four.button(TwoRecordCell::Left));
        QCOMPARE(four.twoImage, four.image(TwoRecordCell::Right));
        // The identifier asked for may differ from the layout's own name (a trailing blank).
        QCOMPARE(four.reuseIdentifier(), QStringLiteral("CustExpFourListCell"));
        // An identifier passed in is kept to the letter, blank included, while the default
        // constructor above gives the name without it.
        QCOMPARE(CustExpListCell(QStringLiteral("CustExpListCell ")).reuseIdentifier(),
                 QStringLiteral("CustExpListCell "));
    }
};

// The tests need an application object for their widgets, which this main() sets up before running
// the slots.
QTEST_MAIN(TableCellsTest)
#include "tst_tablecells.moc"
