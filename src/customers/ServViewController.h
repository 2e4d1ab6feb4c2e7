#pragma once

#include <QJsonArray>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustView;
class NavigationStack;
class QLabel;
class QPushButton;
class ServExpListController;

// The subscriber card. Its opener writes the subscriber id under "servIdKey"
// first; the card reads it back when its view loads (first shown), shows the
// subscriber in twelve rows and, below them, one of three sections (packages,
// income, arrears) in a list inside the card. A swipe up (mouse drag or touch)
// moves the rows up to show the section; a swipe down brings them back.
class ServViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 669;  // points
    static constexpr int kHeight = 698; // points

    explicit ServViewController(QWidget* parent = nullptr);

    QString servId() const { return subscriberId; }
    QLabel* backImage() const { return background; }
    QWidget* scrollview() const { return scroller; }
    // The content offset of the scroll view: 0 at the top position, 390 at the lower one.
    int contentOffset() const;
    ServExpListController* servSatelliteListView() const;
    NavigationStack* navC() const;
    QString requestTag() const { return sectionKey; }
    QString paramValue(int index) const { return values.value(index); }
    QString rowValue(const QString& caption) const;
    QPushButton* button(int tag) const;

public slots:
    void buttonPress(QPushButton* sender);
    // On the map the card drops below the screen; elsewhere it brings back the
    // subscriber list (90007) and, unless it was opened from a warning count, the
    // warning summary's list (90103), then slides out to the right.
    void canel();
    void swipeUp();
    void swipeDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();
    void showSubscriber(const QJsonValue& reply);
    void addInfo();
    void openSection(const QString& key);
    void scrollTo(int offset, double seconds);
    void swipeFrom(const QPointF& start, const QPointF& end);

    QString subscriberId;
    QJsonArray jsonArray;
    QStringList values; // paramValue0 .. paramValue14
    QString sectionKey;
    QLabel* background = nullptr;
    QWidget* scroller = nullptr;
    QWidget* content = nullptr;
    QList<QPushButton*> sectionButtons;
    QList<CustView*> rows;
    QPointer<ServExpListController> satellites;
    QPointer<NavigationStack> container;
    QPointF pressAt;
    bool pressed = false;
};
