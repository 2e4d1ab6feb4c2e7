#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class loginViewController;

// The guide's page dots. The guide keeps them hidden but tracks the page on them.
class GuidePageControl : public QWidget {
    Q_OBJECT
public:
    explicit GuidePageControl(QWidget* parent = nullptr);

    void setNumberOfPages(int pages);
    int numberOfPages() const { return pages; }
    void setCurrentPage(int page);
    int currentPage() const { return current; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int pages = 0;
    int current = 0;
};

// The first-launch guide: five pages side by side, the last with the button that
// closes the guide. Closing lays the login form into the guide and splits the
// last page's picture open over it.
class UserGuideViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 5;
    static constexpr int kPageWidth = 1024;    // points
    static constexpr int kPageHeight = 748;    // points
    static constexpr int kSplitDistance = 160; // points each half moves aside
    static constexpr int kSplitDurationMs = 1000;

    explicit UserGuideViewController(QWidget* parent = nullptr);

    // The close action.
    void gotoMainView();
    // Page tracking for a horizontal content offset.
    void scrollViewDidScroll(int horizontalOffset);
    // End of an animation: the "split" animation, finished, removes the two halves.
    void animationDidStopFinishedContext(const QString& animationId, bool finished);

    static int pageForOffset(int horizontalOffset);

    QScrollArea* pageScroll = nullptr;
    GuidePageControl* pageControl = nullptr;
    QLabel* imageView = nullptr;
    QPushButton* gotoMainViewBtn = nullptr;

    QPointer<loginViewController> loginView;
    QPointer<QLabel> left;
    QPointer<QLabel> right;

private:
    void buildLayout();
    void viewDidLoad();
};
