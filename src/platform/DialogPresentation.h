#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// How every screen places the screens it opens: the opener sets the new view's
// start frame, adds it to its own view, then slides it to its target with
// showDialogView(). The slide is an ease-in-out animation of the frame; the
// rectangle gives the target size only, x and y the target origin.
//
// Durations belong to the presenting class. Tests run them at zero (they follow
// the pause scale), which puts the view at its target at once.
namespace DialogDuration {
constexpr double kDefault = 0.5;   // the shell, the menu, the lists and cards: seconds
constexpr double kMap = 0.8;       // the map screen and the work-log list: seconds
constexpr double kBuildings = 1.0; // the building, room, room-list and claim screens: seconds
constexpr double kAddLog = 1.5;    // the two work-log forms: seconds
} // namespace DialogDuration

// Slides `view` to (x, y) at rect's size. A slide still running on the same view
// is stopped first, so the last call decides where the view ends. `done` runs
// once the view has arrived (at once at zero duration), and not at all when a
// later slide stopped this one or the view went first.
void showDialogView(QWidget* view, const QRect& rect, int x, int y, double seconds = DialogDuration::kDefault,
                    std::function<void()> done = {});

// The closing of a screen that goes without a slide back: the view shrinks
// towards the frame (1024, 0, 0, 0) of its parent, to nothing, and is then
// taken off and released (removeView). 1.0 s unless the screen says otherwise.
constexpr double kCloseToCornerSeconds = 1.0;
void closeToCorner(QWidget* view, double seconds = kCloseToCornerSeconds);

// The one-argument variant of the shell: keeps the view's size and moves its
// origin to three tenths of the host's width and one sixth of its height.
void showDialogViewCentred(QWidget* view, const QWidget* host, double seconds = DialogDuration::kDefault);

// Clips a view to rounded corners of the given radius, following its size.
void roundCorners(QWidget* view, int radius);

// A darkened background: a plain black view at a uniform opacity, laid between the
// content and a dialog. It takes the touches that fall on it.
class DimView : public QWidget {
    Q_OBJECT
public:
    DimView(QWidget* parent, const QRect& frame, double alpha, int tag = 0);
    double alpha() const { return opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double opacity;
};

// A dialog's navigation stack: a bar across its top shows the title of the screen on
// top (its window title) and, from the second screen on, a back button named after
// the screen below, which pops the top screen. The screens fill the space under the bar.
class NavigationStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44; // points

    explicit NavigationStack(QWidget* parent = nullptr);

    // Lays `screen` under the bar on top of the others; animated, it slides in from the right.
    void pushViewController(QWidget* screen, bool animated);
    // Takes the top screen off and releases it; the first screen always stays.
    void popViewControllerAnimated(bool animated);

    QWidget* topViewController() const;
    QList<QWidget*> viewControllers() const;
    // A stack whose bar is hidden gives its screens its whole height.
    void setNavigationBarHidden(bool hidden);
    bool isNavigationBarHidden() const { return barHidden; }

    QLabel* navigationTitle() const { return titleLabel; }
    QPushButton* backButton() const { return back; }

    // The stack a screen lies in (its nearest ancestor stack); nullptr when none.
    static NavigationStack* of(const QWidget* screen);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void layoutBar();
    void updateBar();
    QRect contentFrame() const;

    QWidget* bar;
    QLabel* titleLabel;
    QPushButton* back;
    QList<QPointer<QWidget>> screens;
    bool barHidden = false;
};

// The direct child of `parent` carrying the tag (not searched deeper); nullptr when none.
QWidget* childWithTag(const QWidget* parent, int tag);
// The same among the siblings of `view` (the children of its parent, itself excluded).
QWidget* siblingWithTag(const QWidget* view, int tag);

// Takes a screen's view off the screen and releases it: it is hidden and
// detached at once and deleted when control returns to the event loop, so a
// screen may remove itself from its own handler. Null is ignored.
void removeView(QWidget* view);

// The look of a screen shown over the map: it rises from below the screen to
// (150, 20) at 0.9 of its height (and, for the widest screens, a narrower width),
// clipped to corners of radius 15 with a 5-point border of black at 40 %; it
// closes by sliding back down below the screen.
namespace MapFraming {
constexpr int kX = 150;       // points
constexpr int kShownY = 20;   // points
constexpr int kHiddenY = 768; // points: just below the screen
constexpr double kHeightScale = 0.9;
constexpr int kCornerRadius = 15; // points
constexpr int kBorderWidth = 5;   // points
} // namespace MapFraming

// Frames `view` for the map inside `host` (at its start below the screen) and slides it up.
void presentOverMap(QWidget* view, QWidget* host, double seconds = DialogDuration::kDefault,
                    double widthScale = 1.0);
// Slides a screen shown over the map back down below the screen; it stays in its parent.
void dismissBelowMap(QWidget* view, double seconds = DialogDuration::kDefault);
// Whether `view` carries the map framing.
bool hasMapFraming(const QWidget* view);
