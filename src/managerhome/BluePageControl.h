#pragma once

#include "platform/PageControl.h"
#include "platform/PictureCache.h"

#include <QPixmap>

// Page dots drawn from two pictures: a blue dot for the current page, a white
// one for the others. The pictures are read once, when the control is made.
class BluePageControl : public PageControl {
    Q_OBJECT
public:
    explicit BluePageControl(const QRect& frame, QWidget* parent = nullptr);

    // The page control's own, then the dots' pictures.
    void setCurrentPage(int page) override;
    void updateDots();

    static QString activeImageName();
    static QString inactiveImageName();
    // The two dots' pictures.
    static QList<PictureCache::Picture> pictures();

private:
    QPixmap activeImage;
    QPixmap inactiveImage;
};
