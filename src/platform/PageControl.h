#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// The platform's page dots: one small dot view per page, in a row centred in
// the control, the current page's dot opaque and the others faint. Subclasses
// give the dots another look by setting their pictures after the control has
// set the current page.
class PageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSize = 10;    // points
    static constexpr int kDotSpacing = 20; // points, centre to centre

    explicit PageControl(QWidget* parent = nullptr);

    // Makes the dots afresh, in the control's own look.
    void setNumberOfPages(int pages);
    int numberOfPages() const { return dotViews.size(); }
    virtual void setCurrentPage(int page);
    int currentPage() const { return current; }

    // The dot views, page 0 first.
    const QList<QLabel*>& dots() const { return dotViews; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutDots();
    void paintDefaultLook();

    QList<QLabel*> dotViews;
    int current = 0;
};
