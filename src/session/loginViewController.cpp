#include "session/loginViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/SettingsKeys.h"
#include "core/ShellHost.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "session/LoginChangeController.h"
#include "session/SignInWarmUp.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {
constexpr int kPanelLeft = 332;   // points
constexpr int kPanelTop = 210;    // points
constexpr int kPanelWidth = 360;  // points
constexpr int kPanelHeight = 430; // points
constexpr int kFieldLeft = 382;   // points
constexpr int kFieldWidth = 260;  // points
constexpr int kFieldHeight = 40;  // points
constexpr int kUserNameTop = 300; // points
constexpr int kPasswordTop = 356; // points
constexpr int kLatnTop = 412;     // points
constexpr int kSwitchTop = 468;   // points
constexpr int kLoginTop = 524;    // points
constexpr int kSlideStart = 150;  // points: fields above this never move the form
constexpr int kSlideBase = 300;   // points
constexpr int kSlideMs = 300;
constexpr int kDialogMs = 500;
constexpr int kChooserWidth = 408;  // points
constexpr int kChooserHeight = 530; // points
constexpr int kChooserRadius = 10;  // points
constexpr int kPopoverWidth = 300;  // points
constexpr int kPopoverHeight = 500; // points

const QString kNoSecretStoreText = QStringLiteral("系统密钥环不可用，密码不会被记住");

const QString kFieldStyle = QStringLiteral(
    "QLineEdit { border: 1px solid #9dbde0; border-radius: 6px; padding: 0 10px; font-size: 17px;"
    " background: white; }");
} // namespace

loginViewController::loginViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loginViewController"));
    // A new session builds all its screens anew. The style's cached pixmaps carry
    // the palette of the widget they were drawn for in their keys, and every
    // widget with a palette or style sheet of its own has a palette of its own:
    // what the screens of an earlier session left there is never drawn again and
    // would only fill Qt's pixmap cache up to its limit, session by session.
    QPixmapCache::clear();
    buildLayout();
    viewDidLoad();
    // The home page comes next; on a first start the form follows the guide, not the welcome.
    ViewDidLoad::afterFirstFrame(this, [] { SignInWarmUp::start(); });
}

void loginViewController::buildLayout() {
    resize(kWidth, kHeight);
    auto* background = new StretchedImage(QStringLiteral("login_bg.png"), this);
    background->setGeometry(0, 0, kWidth, kHeight);
    // Clicks on the background reach the form, which takes the keyboard away.
    background->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Everything but the picture lies on one layer: lifting it for a low field leaves
    // the picture where it is, so no band opens at the bottom and nothing behind
    // the form shows through.
    content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setGeometry(0, 0, kWidth, kHeight);

    auto* panel = new QLabel(content);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setGeometry(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setStyleSheet(
        QStringLiteral("#panel { background: white; border: 2px solid #9dbde0; border-radius: 16px; }"));
    auto* title = new QLabel(QStringLiteral("员工登录"), panel);
    title->setGeometry(0, 36, kPanelWidth, 44);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #1c5fa8; font-size: 30px; border: none;"));

    userName = new QLineEdit(content);
    userName->setObjectName(QStringLiteral("userName"));
    userName->setGeometry(kFieldLeft, kUserNameTop, kFieldWidth, kFieldHeight);
    userName->setPlaceholderText(QStringLiteral("工号"));

    password = new QLineEdit(content);
    password->setObjectName(QStringLiteral("password"));
    password->setGeometry(kFieldLeft, kPasswordTop, kFieldWidth, kFieldHeight);
    password->setPlaceholderText(QStringLiteral("密码"));
    password->setEchoMode(QLineEdit::Password);

    for (QLineEdit* field : {userName, password}) {
        field->setStyleSheet(kFieldStyle);
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFiledReturnEditing(field); });
    }

    latnButton = new QPushButton(content);
    latnButton->setObjectName(QStringLiteral("latnButton"));
    latnButton->setGeometry(kFieldLeft, kLatnTop, kFieldWidth, kFieldHeight);
    latnButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #9dbde0; border-radius: 6px;"
                                             " background: white; }"));
    // Stands in for the chosen network's name until there is one, like the fields' placeholders.
    latnHint = new QLabel(QStringLiteral("本地网  ▾"), latnButton);
    latnHint->setObjectName(QStringLiteral("latnHint"));
    latnHint->setGeometry(12, 0, kFieldWidth - 24, kFieldHeight);
    latnHint->setStyleSheet(QStringLiteral("font-size: 17px; color: #8a8a8a;"));
    latnHint->setAttribute(Qt::WA_TransparentForMouseEvents);

    locationLabel = new QLabel(latnButton);
    locationLabel->setObjectName(QStringLiteral("locationLabel"));
    locationLabel->setGeometry(10, 0, kFieldWidth - 20, kFieldHeight);
    locationLabel->setStyleSheet(QStringLiteral("font-size: 17px; color: #1b1b1b;"));
    locationLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    AutoLogin = new QCheckBox(QStringLiteral("自动登录"), content);
    AutoLogin->setObjectName(QStringLiteral("AutoLogin"));
    AutoLogin->setGeometry(kFieldLeft, kSwitchTop, kFieldWidth / 2, kFieldHeight);

    recordpassword = new QCheckBox(QStringLiteral("记住密码"), content);
    recordpassword->setObjectName(QStringLiteral("recordpassword"));
    recordpassword->setGeometry(kFieldLeft + kFieldWidth / 2, kSwitchTop, kFieldWidth / 2, kFieldHeight);

    login_button = new QPushButton(QStringLiteral("登 录"), content);
    login_button->setObjectName(QStringLiteral("login_button"));
    login_button->setGeometry(kFieldLeft, kLoginTop, kFieldWidth, 44);
    login_button->setStyleSheet(
        QStringLiteral("QPushButton { background: #1c5fa8; color: white; font-size: 18px;"
                       " border: none; border-radius: 6px; }"
                       "QPushButton:pressed { background: #164c87; }"));

    // Buttons take no focus, as on the tablet: tapping one while a field is being
    // edited must not end the editing and slide the form away under the finger.
    for (QWidget* control : {static_cast<QWidget*>(login_button), static_cast<QWidget*>(latnButton),
                             static_cast<QWidget*>(AutoLogin), static_cast<QWidget*>(recordpassword)}) {
        control->setFocusPolicy(Qt::NoFocus);
    }

    connect(login_button, &QPushButton::clicked, this, &loginViewController::doLogin);
    connect(latnButton, &QPushButton::clicked, this, &loginViewController::getLatn);
    connect(AutoLogin, &QCheckBox::clicked, this, &loginViewController::swAutoLogin);
    connect(recordpassword, &QCheckBox::clicked, this, &loginViewController::swSavePwd);
}

void loginViewController::viewDidLoad() {
    User user;
    latnID = user.getLatnId();

    if (StringUtil::isNilString(user.getManagerId())) {
        // No session yet: offer both conveniences from the start.
        AutoLogin->setChecked(true);
        recordpassword->setChecked(true);
    } else {
        AutoLogin->setChecked(SettingsStore::boolean(SettingsKey::isAutoLogin));
        recordpassword->setChecked(SettingsStore::boolean(SettingsKey::isSavePwd));
        userName->setText(SettingsStore::string(SettingsKey::userName));
        if (SettingsStore::boolean(SettingsKey::isSavePwd)) {
            recallPassword();
        }
    }

    latnHint->setVisible(true);
    loadLatnList(false);
}

void loginViewController::loadLatnList(bool thenShowPopover) {
    // The local networks of the province.
    LoadRoad::start(
        this, QStringLiteral("latn"), [] { return SessionRequests::localNetworkList(); },
        [this, thenShowPopover](const SessionRequests::LocalNetworks& networks) {
            latnListFailed = networks.failed;
            if (networks.failed) {
                // Not an empty province: the chooser asks again when it is opened.
                MessageStrip::flash(this, PagingState::failureText());
                return;
            }
            listName = networks.names;
            listId = networks.ids;
            for (int row = 0; row < listId.size() && row < listName.size(); ++row) {
                if (!latnID.isEmpty() && listId.at(row) == latnID) {
                    locationLabel->setText(listName.at(row));
                }
            }
            latnHint->setVisible(locationLabel->text().isEmpty());
            if (thenShowPopover) {
                showPopover();
            }
        },
        LoadRoad::Shield::BusyLayer);
}

// ---- local-network popover

void loginViewController::getLatn() {
    userName->clearFocus();
    password->clearFocus();
    if (LoadRoad::isLoading(this, QStringLiteral("latn"))) {
        return;
    }
    if (latnListFailed) {
        loadLatnList(true);
        return;
    }
    showPopover();
}

void loginViewController::showPopover() {
    if (popover) {
        popover->dismiss();
    }
    auto* table = new QListWidget;
    table->setObjectName(QStringLiteral("latnTable"));
    // The scroll bar is styled too: left to the popover's dark colours its thumb
    // would not stand out from its groove.
    table->setStyleSheet(QStringLiteral("QListWidget { background: white; font-size: 17px; border: none; }"
                                        "QListWidget::item { height: 44px; border-bottom: 1px solid #e0e0e0;"
                                        " padding-left: 12px; }"
                                        "QScrollBar:vertical { background: #f2f2f2; width: 8px; margin: 0;"
                                        " border: none; }"
                                        "QScrollBar::handle:vertical { background: #9a9a9a; min-height: 40px;"
                                        " border-radius: 3px; margin: 1px; }"
                                        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {"
                                        " height: 0; border: none; }"
                                        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
                                        " background: none; }"));
    for (const QString& name : std::as_const(listName)) {
        table->addItem(name);
    }
    connect(table, &QListWidget::itemClicked, this,
            [this, table](QListWidgetItem* item) { didSelectRow(table->row(item)); });
    latnTable = table;

    popover = new Popover(table);
    popover->setTintColor(Qt::black);
    popover->setContentSize(QSize(kPopoverWidth, kPopoverHeight));
    popover->presentFromWidget(latnButton, Popover::ArrowOnRight);
}

void loginViewController::didSelectRow(int row) {
    if (row < 0 || row >= listName.size() || row >= listId.size()) {
        return;
    }
    locationLabel->setText(listName.at(row));
    latnHint->setVisible(locationLabel->text().isEmpty());
    latnID = listId.at(row);
    if (popover) {
        popover->dismiss();
    }
}

// ---- login

void loginViewController::doLogin() {
    // The shield takes every tap, but a key can still press the login button while
    // a login runs; one login at a time.
    if (LoadRoad::isLoading(this, QStringLiteral("login"))) {
        return;
    }
    if (userName->text().isEmpty() || password->text().isEmpty() || latnID.isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("用户名、密码和本地网不能为空"));
        return;
    }
    // The switches reach the settings file with the login's outcome, in one write.
    if (!recordpassword->isChecked()) {
        SecretStore::remove(SettingsKey::password);
    }

    // The form stays as it is while the login runs (a lifted form stays lifted), so
    // the button just pressed does not move away under the pointer.
    const Request request = Request(QLatin1StringView("JSONLogin"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("staffCode"), userName->text())
                                .text(QLatin1StringView("pwd"), password->text())
                                .arg(QLatin1StringView("latnId"), latnID)
                                .arg(QLatin1StringView("sVersion"), AppInfo::bundleVersion())
                                .arg(QLatin1StringView("tType"), QStringLiteral("ipad"));
    LoadRoad::start(
        this, QStringLiteral("login"),
        [request] {
            const QJsonValue reply = ApplicationGlobal().getInfo(request);
            Pause::sleepOnWorker(1.0);
            return reply;
        },
        [this](const QJsonValue& reply) { endLoading(reply); }, LoadRoad::Shield::BusyLayer);
}

void loginViewController::addSwitches(SettingsStore::Batch& batch) const {
    batch.setBool(SettingsKey::isAutoLogin, AutoLogin->isChecked());
    batch.setBool(SettingsKey::isSavePwd, recordpassword->isChecked());
    if (recordpassword->isChecked()) {
        // The password itself is kept only once a login with it succeeded.
        batch.setString(SettingsKey::userName, userName->text());
    }
}

void loginViewController::endLoading(const QJsonValue& reply) {
    SettingsStore::Batch outcome;
    addSwitches(outcome);
    if (reply.isArray() && reply.toArray().isEmpty()) {
        outcome.commit();
        AlertPresenter::tip(this, QStringLiteral("用户名或密码不正确"));
        return;
    }
    if (!SessionRequests::isSessionReply(reply)) {
        // No answer, no JSON, or records that are no session: the server failed, not
        // the password; the stored session stays as it was.
        outcome.commit();
        AlertPresenter::tip(this, PagingState::failureText());
        return;
    }
    const QJsonArray records = reply.toArray();
    // Editing ends with a login that opens something over the form.
    backgroundTap();
    rememberPassword();
    User::addReply(outcome, records, {SettingsKey::userInfo, SettingsKey::userInfoApp});
    outcome.commit();
    if (records.size() == 1) {
        goToHomePage();
        return;
    }
    // The form stays darkened and takes no input while the person picks a role.
    content->setEnabled(false);
    shade = new QWidget(this);
    shade->setObjectName(QStringLiteral("shade"));
    shade->setAttribute(Qt::WA_StyledBackground, true);
    shade->setStyleSheet(QStringLiteral("#shade { background: rgba(0, 0, 0, 77); }"));
    shade->setGeometry(rect());
    shade->show();
    shade->raise();

    abort = new LoginChangeController(this);
    abort->setGeometry(306, kHeight, kChooserWidth, kChooserHeight);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, kChooserWidth, kChooserHeight), kChooserRadius, kChooserRadius);
    abort->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    abort->show();
    abort->raise();
    showDialogView(abort);
}

void loginViewController::goToHomePage() {
    homepage = ShellHost::makeShell(this);
    homepage->setGeometry(0, 0, kWidth, kHeight);
    homepage->show();
    homepage->raise();
}

void loginViewController::showDialogView(QWidget* dialog) {
    auto* slideIn = new QPropertyAnimation(dialog, "pos", dialog);
    slideIn->setObjectName(QStringLiteral("Dialog"));
    slideIn->setDuration(kDialogMs);
    slideIn->setEasingCurve(QEasingCurve::InOutQuad);
    slideIn->setEndValue(QPoint(qRound(width() * 0.3), qRound(height() / 6.0)));
    slideIn->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- switches

void loginViewController::swAutoLogin() {
    SettingsStore::setBool(SettingsKey::isAutoLogin, AutoLogin->isChecked());
}

void loginViewController::swSavePwd() {
    SettingsStore::Batch choice;
    choice.setBool(SettingsKey::isSavePwd, recordpassword->isChecked());
    if (recordpassword->isChecked()) {
        choice.setString(SettingsKey::userName, userName->text());
    }
    choice.commit();
    if (!recordpassword->isChecked()) {
        SecretStore::remove(SettingsKey::password);
    }
}

// ---- remembered password (in the secret store, never in the settings file)

void loginViewController::recallPassword() {
    SecretStore::read(SettingsKey::password, this,
                      [this](SecretStore::Outcome outcome, const QString& secret) {
                          // What the person typed meanwhile stays.
                          if (outcome == SecretStore::Outcome::Done && password->text().isEmpty()) {
                              password->setText(secret);
                          } else if (outcome == SecretStore::Outcome::Unavailable) {
                              tellNoSecretStore();
                          }
                      });
}

void loginViewController::rememberPassword() {
    if (!recordpassword->isChecked()) {
        return;
    }
    SecretStore::write(SettingsKey::password, password->text(), this, [this](SecretStore::Outcome outcome) {
        if (outcome == SecretStore::Outcome::Unavailable) {
            tellNoSecretStore();
        }
    });
}

void loginViewController::tellNoSecretStore() {
    if (toldNoSecretStore) {
        return;
    }
    toldNoSecretStore = true;
    MessageStrip::flash(this, kNoSecretStoreText);
}

// ---- editing

int loginViewController::slideShift(double fieldTop) {
    const int y = static_cast<int>(fieldTop);
    return y <= kSlideStart ? 0 : y - kSlideBase;
}

void loginViewController::textFieldDidBeginEditing(QLineEdit* field) {
    actionText = field;
    slideFrame(field, true);
}

void loginViewController::textFieldDidEndEditing(QLineEdit* field) {
    slideFrame(field, false);
}

void loginViewController::slideFrame(QLineEdit* field, bool up) {
    const int shift = slideShift(field->y());
    if (shift != 0) {
        moveBy(up ? -shift : shift);
    }
}

QPoint loginViewController::slideTarget() const {
    return slide ? slide->endValue().toPoint() : content->pos();
}

void loginViewController::moveBy(int dy) {
    // A move counts from where the running slide is heading, not from where the
    // form is drawn halfway: leaving a field before its slide ends must bring the
    // form back to its place, not leave it offset.
    const QPoint target = slideTarget() + QPoint(0, dy);
    if (slide) {
        slide->stop();
    }
    auto* anim = new QPropertyAnimation(content, "pos", this);
    anim->setObjectName(QStringLiteral("anim"));
    anim->setDuration(kSlideMs);
    anim->setStartValue(content->pos());
    anim->setEndValue(target);
    slide = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void loginViewController::keyboardWillShow(const QSize& keyboardSize) {
    kbsize = keyboardSize;
    if (slideTarget().y() == 0) {
        moveBy(-kbsize.width() / 2);
    }
}

void loginViewController::keyboardWillHide() {
    moveBy(-slideTarget().y());
}

void loginViewController::backgroundTap() {
    userName->clearFocus();
    password->clearFocus();
}

void loginViewController::textFiledReturnEditing(QLineEdit* field) {
    field->clearFocus();
}

void loginViewController::transparendValue(const QString& value) {
    returnValue = value;
    userName->setText(value);
}

bool loginViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == userName || watched == password) {
        auto* field = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            textFieldDidBeginEditing(field);
        } else if (event->type() == QEvent::FocusOut) {
            textFieldDidEndEditing(field);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void loginViewController::mousePressEvent(QMouseEvent* event) {
    backgroundTap();
    QWidget::mousePressEvent(event);
}
