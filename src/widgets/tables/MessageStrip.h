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
class MessageStrip : public QLabel {
    Q_OBJECT
public:
    static constexpr int kHeight = 32; // points

    static MessageStrip* flash(QWidget* over, const QString& text);
    // The strip currently over `view`, or nullptr.
    static MessageStrip* current(QWidget* over);

private:
    explicit MessageStrip(QWidget* over);
    void run();

    QPointer<QSequentialAnimationGroup> animation;
};
