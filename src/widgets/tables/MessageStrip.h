#pragma once

#include <QLabel>
#include <QPointer>

class QSequentialAnimationGroup;

// The brown strip that tells the user that a list has no (more) data or that a
// step failed: 32 points high, it slides in across the top of a view, stays
// 1.2 s and slides out again, then goes away. A view has at most one strip; a
// second message while it shows reuses it with the new text and starts over.
//
//     MessageStrip::flash(listView, "没有数据加载..");
//
// Two more looks move the same way: the no-data banner, a brown bar as wide as
// the view that lies at a given height and moves down by its own height and
// back; and the floating notice, a dark grey label of 200 x 32 with white text,
// centred across the view, that moves from y 100 down to 132 and back. Each
// goes away when it is back; neither takes touches.
class MessageStrip : public QLabel {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;       // points
    static constexpr int kBannerTop = 100;   // points: where the banner and the notice start
    static constexpr int kNoticeWidth = 200; // points

    static MessageStrip* flash(QWidget* over, const QString& text);
    // The no-data banner at `top` (usually "没有相关信息！").
    static MessageStrip* banner(QWidget* over, const QString& text, int top = kBannerTop);
    // The floating notice.
    static MessageStrip* notice(QWidget* over, const QString& text);
    // The strip, banner or notice currently over `view`, or nullptr.
    static MessageStrip* current(QWidget* over);
    static MessageStrip* currentBanner(QWidget* over);
    static MessageStrip* currentNotice(QWidget* over);

private:
    enum class Look { Strip, Banner, Notice };
    MessageStrip(QWidget* over, Look look);
    static MessageStrip* show(QWidget* over, const QString& text, Look look, const QRect& start);
    void run(const QPoint& rest, const QPoint& shown);

    QPointer<QSequentialAnimationGroup> animation;
};
