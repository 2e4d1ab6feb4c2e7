#pragma once

#include "core/Request.h"
#include "platform/MoviePlayer.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class ActivityIndicator;
class QJsonValue;
class QLabel;
class QPushButton;
class ScrollView;

// The product videos, the menu's "kmyProduct" section at tag 90051: the list of
// industry product videos as buttons in rows of four under an embedded player,
// which plays the first video by itself and any other when its button is tapped.
class KnowledgeVideoViewController : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeVideoViewController(QWidget* parent = nullptr);

    // The player, made when the view loads (null before).
    MoviePlayer* player() const { return moviePlayer; }
    ScrollView* scrollView() const { return scroller; }
    QLabel* titleLabel() const { return titleText; }
    QList<QPushButton*> buttons() const { return buttonArray; }
    int chosenIndex() const { return choiceindex; }

    static Request listRequest();

public slots:
    void canel();
    // A video button was tapped: that video plays from its start.
    void choiceIndex(QPushButton* button);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void requestFinished(const QJsonValue& reply);
    void willEnterFullscreen();
    void enteredFullscreen();
    void willExitFullscreen();
    void exitedFullscreen();
    void playbackFinished(MoviePlayer::FinishReason reason);

    ScrollView* scroller = nullptr;
    QLabel* titleText = nullptr;
    QPointer<MoviePlayer> moviePlayer;
    QPointer<ActivityIndicator> indicator;
    QStringList urlArray;
    QStringList titleArray;
    QList<QPushButton*> buttonArray;
    int choiceindex = 0;
};
