#pragma once

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QWidget>

class MyServController;
class QLabel;
class QPushButton;

// The subscriber change panel: yesterday's added, removed, torn-down and
// suspended subscribers of the signed-in manager. A counter opens the
// subscriber list filtered to that change beside the panel.
class UserChangeViewController : public QWidget {
    Q_OBJECT
public:
    explicit UserChangeViewController(QWidget* parent = nullptr);

    QPushButton* button(int index) const; // 1 to 4
    QLabel* label(int index) const;       // 1 to 4
    MyServController* servlist() const;

    void buttonState();
    void ToUserChangerDetail(QPushButton* sender);

    // Loads the counters (the view's first show does); a later load drops the
    // reply of one still under way.
    void dataOnLoad();

public slots:
    void canel();

private:
    void buildLayout();
    void endLoading(const QJsonValue& reply);

    QList<QPushButton*> buttons;
    QList<QLabel*> labels;
    QPointer<MyServController> list;
};
