#include "knowledge/KnowledgeVideoViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/ScreenTitle.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/ActivityIndicator.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QHideEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcKnowledgeVideo, "quendra.knowledge.video")

namespace {

constexpr int kWidth = 676;      // points
constexpr int kHeight = 698;     // points
constexpr int kTitleHeight = 31; // points
const QRect kPlayerFrame(7, 31, 662, 368);
const QRect kTitleTextFrame(7, 404, 662, 30);
const QRect kScrollerFrame(7, 440, 662, 250);
constexpr int kIndicatorSize = 20; // points
constexpr int kButtonsPerRow = 4;
constexpr int kButtonLeft = 20;   // points
constexpr int kButtonTop = 20;    // points
constexpr int kButtonStepX = 165; // points
constexpr int kButtonStepY = 45;  // points
constexpr int kButtonWidth = 140; // points
constexpr int kButtonHeight = 25; // points

const QString kListKind = QStringLiteral("videos");
const QString kChosenImage = QStringLiteral("06.png");
const QString kOtherImage = QStringLiteral("text.png");

} // namespace

KnowledgeVideoViewController::KnowledgeVideoViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void KnowledgeVideoViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    auto* band = new QLabel(QStringLiteral("产品演示"), this);
    band->setObjectName(QStringLiteral("titleName"));
    band->setGeometry(0, 0, kWidth, kTitleHeight);
    ScreenTitle::style(band);

    titleText = new QLabel(this);
    titleText->setObjectName(QStringLiteral("titleText"));
    titleText->setGeometry(kTitleTextFrame);
    titleText->setAlignment(Qt::AlignCenter);

    scroller = new ScrollView(this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setGeometry(kScrollerFrame);
}

// The player is made here, not with the screen: Qt Multimedia is loaded when the
// first video screen opens. The player says that the first video is on its way
// from the start, while the list loads, until the video's first frame.
void KnowledgeVideoViewController::viewDidLoad() {
    moviePlayer = new MoviePlayer(this);
    moviePlayer->setObjectName(QStringLiteral("moviePlayer"));
    moviePlayer->setGeometry(kPlayerFrame);
    moviePlayer->show();
    moviePlayer->setLoading(true);
    connect(moviePlayer, &MoviePlayer::willEnterFullscreen, this,
            &KnowledgeVideoViewController::willEnterFullscreen);
    connect(moviePlayer, &MoviePlayer::didEnterFullscreen, this,
            &KnowledgeVideoViewController::enteredFullscreen);
    connect(moviePlayer, &MoviePlayer::willExitFullscreen, this,
            &KnowledgeVideoViewController::willExitFullscreen);
    connect(moviePlayer, &MoviePlayer::didExitFullscreen, this,
            &KnowledgeVideoViewController::exitedFullscreen);
    connect(moviePlayer, &MoviePlayer::playbackFinished, this,
            &KnowledgeVideoViewController::playbackFinished);

    indicator = new ActivityIndicator;
    indicator->setObjectName(QStringLiteral("indicator"));
    scroller->addContentSubview(indicator, QRectF((scroller->width() - kIndicatorSize) / 2.0,
                                                  (scroller->height() - kIndicatorSize) / 2.0, kIndicatorSize,
                                                  kIndicatorSize));
    indicator->show();
    indicator->startAnimating();

    LoadRoad::start(
        this, kListKind, [request = listRequest()] { return ApplicationGlobal::getInfourl(request); },
        [this](const QJsonValue& reply) { requestFinished(reply); });
}

Request KnowledgeVideoViewController::listRequest() {
    return Request(QLatin1StringView("JSONSearch"),
                   QStringLiteral("QType=QTolvVideoInfo&state=A&videoType=IndustryPro&pageNum=1"));
}

// The first video starts by itself; every video gets a button, the first marked as chosen.
void KnowledgeVideoViewController::requestFinished(const QJsonValue& reply) {
    if (indicator) {
        indicator->stopAnimating();
        scroller->removeContentSubview(indicator);
        delete indicator.data();
    }
    moviePlayer->setLoading(false); // play() below shows it again until the first frame
    // No reply, or a reply that is not a list (an object, a text): a failure.
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    const QJsonArray records = reply.toArray();
    if (!records.isEmpty()) {
        const QJsonObject first = records.at(0).toObject();
        const QString url = StringUtil::toNotNilString(first.value(QLatin1StringView("videoUrl")));
        if (!url.isEmpty()) {
            moviePlayer->setContentUrl(QUrl(url));
            titleText->setText(StringUtil::toNotNilString(first.value(QLatin1StringView("videoName"))));
            moviePlayer->play();
        }
    }

    qDeleteAll(buttonArray);
    urlArray.clear();
    titleArray.clear();
    buttonArray.clear();
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        urlArray.append(StringUtil::toNotNilString(record.value(QLatin1StringView("videoUrl"))));
        titleArray.append(StringUtil::toNotNilString(record.value(QLatin1StringView("videoName"))));
        auto* button = new QPushButton(titleArray.last());
        setViewTag(button, i);
        connect(button, &QPushButton::clicked, this, [this, button] { choiceIndex(button); });
        scroller->addContentSubview(button, QRectF(kButtonLeft + kButtonStepX * (i % kButtonsPerRow),
                                                   kButtonTop + kButtonStepY * (i / kButtonsPerRow),
                                                   kButtonWidth, kButtonHeight));
        button->show();
        buttonArray.append(button);
        if (i == 0) {
            ImageResource::setButtonBackgroundImage(button, kChosenImage);
            choiceindex = 0;
        } else {
            ImageResource::setButtonBackgroundImage(button, kOtherImage);
        }
    }
    // Every row of buttons can be scrolled to.
    const int rows = (int(records.size()) + kButtonsPerRow - 1) / kButtonsPerRow;
    scroller->setContentSize(QSizeF(scroller->width(), rows * kButtonStepY + kButtonTop));
}

// Actions -------------------------------------------------------------------------

void KnowledgeVideoViewController::choiceIndex(QPushButton* button) {
    moviePlayer->stop();
    if (choiceindex >= 0 && choiceindex < buttonArray.size()) {
        ImageResource::setButtonBackgroundImage(buttonArray.at(choiceindex), kOtherImage);
    }
    ImageResource::setButtonBackgroundImage(button, kChosenImage);
    choiceindex = viewTag(button);
    titleText->setText(titleArray.value(choiceindex));
    moviePlayer->setContentUrl(QUrl(urlArray.value(choiceindex)));
    moviePlayer->play();
}

void KnowledgeVideoViewController::willEnterFullscreen() {}

void KnowledgeVideoViewController::enteredFullscreen() {
    qCInfo(lcKnowledgeVideo) << "enteredFullscreen";
}

void KnowledgeVideoViewController::willExitFullscreen() {
    qCInfo(lcKnowledgeVideo) << "willExitFullscreen";
}

// Playback goes on in the embedded view.
void KnowledgeVideoViewController::exitedFullscreen() {
    qCInfo(lcKnowledgeVideo) << "exitedFullscreen";
    moviePlayer->play();
}

// A video that ended or failed in full screen comes back to the embedded view.
// A video that cannot be fetched or played leaves the player black, so the
// screen says so, as it does for a list that did not come; the player reports
// each failure once.
void KnowledgeVideoViewController::playbackFinished(MoviePlayer::FinishReason reason) {
    switch (reason) {
    case MoviePlayer::FinishReason::PlaybackEnded:
        qCInfo(lcKnowledgeVideo) << "playbackFinished. Reason: Playback Ended";
        break;
    case MoviePlayer::FinishReason::PlaybackError:
        qCInfo(lcKnowledgeVideo) << "playbackFinished. Reason: Playback Error";
        MessageStrip::flash(this, PagingState::failureText());
        break;
    }
    moviePlayer->setFullscreen(false, true);
}

// Leaving the screen stops the video, unless it plays in full screen.
void KnowledgeVideoViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && moviePlayer && !moviePlayer->isFullscreen()) {
        moviePlayer->stop();
    }
}

void KnowledgeVideoViewController::canel() {
    removeView(this);
}
