/*
 * Lays five pages side by side on one wide widget in a scroll area and lets a mouse drag move
 * between them. The hidden horizontal scroll bar still reports its offset, which is turned into a
 * page number for the dots. The button on the last page runs the exit: the login form goes on top
 * of the guide, two halves of the last picture go on top of the form, and an animation moves them
 * apart before they are deleted. The guide itself stays, as the form's parent.
 */
#include "session/UserGuideViewController.h"

#include "core/SettingsKeys.h"
#include "platform/ImageResource.h"
#include "platform/SettingsStore.h"
#include "session/SplitImageIntoTwoParts.h"
#include "session/loginViewController.h"

#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>

#include <cmath>
#include <iterator>

namespace {
constexpr int kDotSpacing = 20;        // points
constexpr int kEnterButtonWidth = 200; // points
constexpr int kEnterButtonHeight = 56; // points
// The pages before the last one, which splits open.
constexpr const char* kPageNames[] = {"guide1.svg", "guide2.svg", "guide3.svg", "guide4.svg"};
} // namespace

GuidePageControl::GuidePageControl(QWidget* parent) : QWidget(parent) {}

void GuidePageControl::setNumberOfPages(int count) {
    pages = count;
    update();
}

void GuidePageControl::setCurrentPage(int page) {
    // Clamped to the known pages, so the count has to be set first: with 0 pages, any page becomes
    // 0.
    current = qBound(0, page, qMax(0, pages - 1));
    update();
}

void GuidePageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the row of dots: 5 pages in a width of 1024 span 80 points, so the first dot's
    // centre is at 472.
    const int start = (width() - (pages - 1) * kDotSpacing) / 2;
    for (int i = 0; i < pages; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == current ? QColor(Qt::white) : QColor(255, 255, 255, 100));
        painter.drawEllipse(QPointF(start + i * kDotSpacing, height() / 2.0), 4, 4);
    }
}

UserGuideViewController::UserGuideViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UserGuideViewController"));
    buildLayout();
    viewDidLoad();
}

void UserGuideViewController::buildLayout() {
    resize(kPageWidth, kPageHeight);
    setAutoFillBackground(true);

    pageScroll = new QScrollArea(this);
    pageScroll->setObjectName(QStringLiteral("pageScroll"));
    pageScroll->setGeometry(0, 0, kPageWidth, kPageHeight);
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The last page is imageView, placed separately after the loop, so a change of kPages needs a
    // matching change of the names.
    static_assert(std::size(kPageNames) == kPages - 1);
    auto* pages = new QWidget;
    for (int i = 0; i < kPages - 1; ++i) {
        auto* page = new QLabel(pages);
        page->setGeometry(i * kPageWidth, 0, kPageWidth, kPageHeight);
        page->setPixmap(ImageResource::pixmap(QString::fromLatin1(kPageNames[i])));
    }
    // The last page is the picture that splits open; it is drawn on the whole
    // landscape canvas so that the halves line up with it.
    imageView = new QLabel(pages);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setGeometry((kPages - 1) * kPageWidth, 0, kPageWidth, kPageHeight);
    imageView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageView->setPixmap(ImageResource::pixmap(QStringLiteral("guide5.svg")));

    gotoMainViewBtn = new QPushButton(pages);
    gotoMainViewBtn->setObjectName(QStringLiteral("gotoMainViewBtn"));
    // x counts from the left edge of the first page: 4096 for the last page plus 412 to centre the
    // button, which therefore scrolls with its page.
    gotoMainViewBtn->setGeometry((kPages - 1) * kPageWidth + (kPageWidth - kEnterButtonWidth) / 2, 560,
                                 kEnterButtonWidth, kEnterButtonHeight);
    gotoMainViewBtn->setFlat(true);
    gotoMainViewBtn->setIcon(QIcon(ImageResource::pixmap(QStringLiteral("button_enter.svg"))));
    gotoMainViewBtn->setIconSize(QSize(kEnterButtonWidth, kEnterButtonHeight));
    gotoMainViewBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    pages->resize(kPages * kPageWidth, kPageHeight);
    // The scroll area takes ownership of the widget here and keeps its size, 5120 points wide,
    // which gives offsets from 0 to 4096.
    pageScroll->setWidget(pages);

    pageControl = new GuidePageControl(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    pageControl->setGeometry(0, kPageHeight - 40, kPageWidth, 20);

    connect(gotoMainViewBtn, &QPushButton::clicked, this, &UserGuideViewController::gotoMainView);
    connect(pageScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &UserGuideViewController::scrollViewDidScroll);
}

void UserGuideViewController::viewDidLoad() {
    pageControl->setNumberOfPages(kPages);
    pageControl->setCurrentPage(0);
    pageControl->hide();

    // Paging: a drag snaps to whole pages.
    QScroller::grabGesture(pageScroll->viewport(), QScroller::LeftMouseButtonGesture);
    QList<qreal> snaps;
    for (int i = 0; i < kPages; ++i) {
        snaps.append(i * kPageWidth);
    }
    QScroller::scroller(pageScroll->viewport())->setSnapPositionsX(snaps);
}

int UserGuideViewController::pageForOffset(int horizontalOffset) {
    // The page changes at the halfway point: offset 511 gives 0 and 512 gives 1. floor() is needed
    // for the first half page: offset 0 gives -0.5, which a plain cast would turn into 0 and so
    // report page 1.
    return static_cast<int>(std::floor((horizontalOffset - kPageWidth / 2.0) / kPageWidth)) + 1;
}

void UserGuideViewController::scrollViewDidScroll(int horizontalOffset) {
    pageControl->setCurrentPage(pageForOffset(horizontalOffset));
}

void UserGuideViewController::gotoMainView() {
    loginView = new loginViewController(this);
    loginView->setGeometry(0, 0, kPageWidth, kPageHeight);
    loginView->show();
    loginView->raise();

    // Stored before the split starts, not when it ends, so a guide destroyed during the animation
    // has already recorded it.
    SettingsStore::setBool(SettingsKey::firstLaunch, false);
    gotoMainViewBtn->hide();

    const QList<QImage> halves =
        SplitImageIntoTwoParts::splitImageIntoTwoParts(imageView->pixmap().toImage());
    left = new QLabel(this);
    right = new QLabel(this);
    for (QLabel* half : {left.data(), right.data()}) {
        const QImage& image = (half == left) ? halves.at(0) : halves.at(1);
        half->setPixmap(QPixmap::fromImage(image));
        // Converts pixels back to points: at a ratio of 2 the image has 2048 by 1536 pixels and
        // the label 1024 by 768 points.
        half->setGeometry(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()));
        half->show();
        half->raise();
    }

    pageScroll->hide();
    pageControl->hide();

    auto* split = new QParallelAnimationGroup(this);
    split->setObjectName(QStringLiteral("split"));
    // In the order of the loop below: the left half ends at x = -160, the right one at 160.
    const int distances[] = {-kSplitDistance, kSplitDistance};
    int i = 0;
    for (QLabel* half : {left.data(), right.data()}) {
        // With the group as parent, the move joins it, runs together with the other one and is
        // deleted with it.
        auto* move = new QPropertyAnimation(half, "pos", split);
        move->setDuration(kSplitDurationMs);
        move->setStartValue(QPoint(0, 0));
        move->setEndValue(QPoint(distances[i++], 0));
    }
    connect(split, &QAbstractAnimation::finished, this,
            [this] { animationDidStopFinishedContext(QStringLiteral("split"), true); });
    split->start(QAbstractAnimation::DeleteWhenStopped);
}

void UserGuideViewController::animationDidStopFinishedContext(const QString& animationId, bool finished) {
    if (animationId != QLatin1String("split") || !finished) {
        return;
    }
    // Deleting a label clears its QPointer, so a repeated call deletes null, which does nothing.
    delete left.data();
    delete right.data();
}
