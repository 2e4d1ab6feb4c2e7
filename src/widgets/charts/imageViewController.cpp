#include "widgets/charts/imageViewController.h"

#include "widgets/charts/Gauge.h"
#include "widgets/charts/ViewController.h"

namespace {
// The page lies in the split view's detail, which shows its left 703 points: the chart area takes
// the upper part (the screen-sized sample chart shows its title, scale and columns there) and the
// gauge stands below it inside that width.
const QRect kPage(0, 0, 1024, 704);
const QRect kChartArea(0, 0, 1024, 450);
const QRect kGaugeArea(387, 452, 250, 250);
} // namespace

imageViewController::imageViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    viewDidLoad();
}

void imageViewController::buildLayout() {
    resize(kPage.size());
    m_ztview = new QWidget(this);
    m_ztview->setGeometry(kChartArea);
    m_gaugeview = new QWidget(this);
    m_gaugeview->setGeometry(kGaugeArea);
}

void imageViewController::viewDidLoad() {
    m_viewController = new ViewController(m_ztview);
    m_viewController->setGeometry(QRect(QPoint(0, 0), m_ztview->size()));
    m_gauge = new Gauge(QRect(0, 0, 250, 250), m_gaugeview);
}
