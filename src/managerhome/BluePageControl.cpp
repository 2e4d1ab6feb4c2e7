/*
 * Draws the dots of a page control with two pictures, one for the current page and one for all
 * others. Both are loaded at construction and shared by the dots, and each page change assigns
 * them anew.
 */
#include "managerhome/BluePageControl.h"

#include "platform/ImageResource.h"

#include <QLabel>

namespace {
const char* const kActiveImage = "channel_pagecontrol_bluedot.png";
const char* const kInactiveImage = "channel_pagecontrol_whitedot.png";
} // namespace

BluePageControl::BluePageControl(const QRect& frame, QWidget* parent) : PageControl(parent) {
    setGeometry(frame);
    activeImage = ImageResource::pixmap(QLatin1String(kActiveImage), QSize(kDotSize, kDotSize));
    inactiveImage = ImageResource::pixmap(QLatin1String(kInactiveImage), QSize(kDotSize, kDotSize));
}

QList<PictureCache::Picture> BluePageControl::pictures() {
    const QSize dot(kDotSize, kDotSize);
    return {PictureCache::named(QLatin1String(kActiveImage), dot),
            PictureCache::named(QLatin1String(kInactiveImage), dot)};
}

QString BluePageControl::activeImageName() {
    return QLatin1String(kActiveImage);
}

QString BluePageControl::inactiveImageName() {
    return QLatin1String(kInactiveImage);
}

// The base class goes first, because updateDots compares each dot with currentPage().
void BluePageControl::setCurrentPage(int page) {
    PageControl::setCurrentPage(page);
    updateDots();
}

// Sets every dot, not just the two that changed, so it needs no memory of the previous page.
void BluePageControl::updateDots() {
    for (int i = 0; i < dots().size(); ++i) {
        dots()[i]->setPixmap(i == currentPage() ? activeImage : inactiveImage);
    }
}
