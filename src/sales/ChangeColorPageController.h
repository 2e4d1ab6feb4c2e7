#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A row of page dots whose current dot and other dots take colours of their
// own. The opportunity form uses a one-dot control beside each customer mode
// as that mode's marker.
class ChangeColorPageController : public QWidget {
    Q_OBJECT
public:
    // Made from a frame: a blue current dot and white others.
    explicit ChangeColorPageController(const QRect& frame, QWidget* parent = nullptr);

    void setNumberOfPages(int pages);
    int numberOfPages() const { return pageCount; }
    void setCurrentPage(int page);
    int currentPage() const { return page; }
    void setCurrentPageIndicatorTintColor(const QColor& colour);
    void setPageIndicatorTintColor(const QColor& colour);
    QColor selectedColor() const { return selected; }
    QColor noSelectedColor() const { return notSelected; }

    // A filled circle of the colour, as wide as the image.
    static QImage imageWithColorAndSize(const QColor& colour, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kDot = 8;     // points
    static constexpr int kSpacing = 8; // points between dots

    int pageCount = 1;
    int page = 0;
    QColor selected{Qt::blue};
    QColor notSelected{Qt::white};
};
