#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecreataryUserNumViewController.h"
#include "dashboards/operator/SecretaryIncomeViewController.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "managerhome/BluePageControl.h"
#include "managerhome/DrawGuange.h"
#include "managerhome/DrawInstrumentPanel.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "widgets/charts/Gauge.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

using namespace DashboardTestData;

namespace {

double luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// What the dashboards draw stands whole where it can be seen: titles, legends, dials, controls that
// a layout frame alone would let reach past their view or over each other.
class PanelsFitTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // The unselected bar titles are light grey: what lies behind them gives at least 4.5:1.
    void operatorBar_titlesStandOutFromTheirGround() {
        SecretaryViewController page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage image = page.grab().toImage();
        const QColor title(170, 170, 170);
        for (int number = 2; number <= 7; ++number) {
            const QRect frame = page.button(number)->geometry();
            const QColor ground = image.pixelColor(frame.topLeft() + QPoint(4, 4));
            QVERIFY2(contrast(title, ground) >= 4.5, qPrintable(ground.name()));
            bool titleDrawn = false;
            for (int x = frame.left(); x <= frame.right() && !titleDrawn; ++x) {
                const QColor pixel = image.pixelColor(x, frame.center().y());
                titleDrawn = contrast(pixel, ground) >= 3;
            }
            QVERIFY2(titleDrawn, qPrintable(page.button(number)->text()));
        }
    }

    // The income page's date button starts right of the 年/月 switch.
    void income_dateButtonClearOfThePeriodSwitch() {
        SecretaryIncomeViewController page;
        page.show();
        QVERIFY(page.segment() && page.dataBtn());
        QCOMPARE(page.segment()->parentWidget(), page.dataBtn()->parentWidget());
        QVERIFY2(!page.segment()->geometry().intersects(page.dataBtn()->geometry()),
                 qPrintable(QStringLiteral("%1 over %2")
                                .arg(page.dataBtn()->geometry().left())
                                .arg(page.segment()->geometry().right())));
    }

    // Every panel title shows all of its text, and each legend holds its backing, icon and names
    // inside its own frame (a child reaching past it is cut).
    void userNumbers_titlesAndLegendsWhole() {
        SecreataryUserNumViewController page;
        page.show();
        QTRY_COMPARE(page.findChildren<QLabel*>(QStringLiteral("title")).size(), 4);
        for (QLabel* title : page.findChildren<QLabel*>(QStringLiteral("title"))) {
            QVERIFY2(title->width() >= title->sizeHint().width(), qPrintable(title->text()));
            QVERIFY2(title->parentWidget()->rect().contains(title->geometry()), qPrintable(title->text()));
        }
        QTRY_VERIFY(!page.findChildren<QWidget*>(QStringLiteral("legend")).isEmpty());
        for (QWidget* legend : page.findChildren<QWidget*>(QStringLiteral("legend"))) {
            QVERIFY(legend->parentWidget()->rect().contains(legend->geometry()));
            for (QWidget* part : legend->findChildren<QWidget*>()) {
                QVERIFY2(legend->rect().contains(part->geometry()), qPrintable(part->objectName()));
            }
        }
    }

    // Each dial lies on its card, inside the pages that show it, and the page dots lie on no dial.
    void gauges_dialsOnTheirCardsDotsBesideThem() {
        DrawInstrumentPanel panel;
        panel.setAreaId(kAreaId);
        panel.setIsMouth(true);
        panel.show();
        QTRY_COMPARE(panel.gauges().size(), 5);
        ScrollView* pages = panel.helpScrView();
        QList<QRectF> cards;
        for (QLabel* label : pages->findChildren<QLabel*>()) {
            // The cards: the pictures among the pages' own labels (not the wrappers' inner ones).
            if (label->objectName() != QLatin1String("gaugeTitle") && label->text().isEmpty() &&
                !qobject_cast<DrawGuange*>(label->parentWidget())) {
                cards.append(pages->contentFrame(label));
            }
        }
        QCOMPARE(cards.size(), 5);
        const QRect dots = panel.pageCtrl()->geometry();
        for (const QPointer<DrawGuange>& wrapper : panel.gauges()) {
            const QRectF wrapperFrame = pages->contentFrame(wrapper);
            const QRectF dial = QRectF(wrapper->test->geometry()).translated(wrapperFrame.topLeft());
            bool onCard = false;
            for (const QRectF& card : cards) {
                onCard |= card.contains(dial);
            }
            QVERIFY2(onCard, qPrintable(QStringLiteral("dial at %1, %2").arg(dial.x()).arg(dial.y())));
            QVERIFY(dial.bottom() <= pages->height());
            // On the first page, as the panel shows it.
            const QRectF shown = dial.translated(pages->geometry().topLeft()).intersected(pages->geometry());
            QVERIFY(!shown.intersects(dots));
        }
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(PanelsFitTest)
#include "tst_panelsfit.moc"
