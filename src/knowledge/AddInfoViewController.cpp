#include "knowledge/AddInfoViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/PhotoChoice.h"
#include "core/PhotoUpload.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kTip = QStringLiteral("提示");
const QString kChoose = QStringLiteral("请选择");
const QString kCancel = QStringLiteral("取消");
const QString kFailed = QStringLiteral("提交失败！");
const QString kAccepted = QStringLiteral("提交成功！"); // an accepted item whose answer has no text
const QString kPhotoNotSent = QStringLiteral("信息已提交，但图片未能上传，照片已保留，可再次提交。");
const QString kPhotoNotSentFormGone = QStringLiteral("信息已提交，但图片未能上传。");
const QString kNoPhotoShown = QStringLiteral("信息已提交，但图片未能上传，请添加照片后再次提交。");
const QString kPhotoArrived = QStringLiteral("图片上传成功！");
const QString kAlreadySent = QStringLiteral("信息已提交，请勿重复提交。");
const QRect kPreview(180, 420, 300, 270);
constexpr int kPictureSheet = 50000;
constexpr int kTypeSheet = 50001;
constexpr int kAuditSheet = 50007;
constexpr int kNoPhotoQuestion = 20001;
constexpr int kResultWithPhoto = 20002;
constexpr int kResultWithoutPhoto = 20003;
constexpr double kLoadPause = 1.0;   // seconds the overlay stays after the first auditors came
constexpr double kEditSeconds = 0.3; // the form's move while the detail is edited
constexpr int kEditLift = 200;       // points
const QString kAuditKind = QStringLiteral("auditors");
const QString kSubmitKind = QStringLiteral("submit");

QList<AddInfoViewController::Option> withTitles(const QList<QPair<QString, QString>>& choices) {
    QList<AddInfoViewController::Option> options;
    for (const auto& [text, code] : choices) {
        options.append({text, code, AddInfoViewController::blanks() + text});
    }
    return options;
}

QString firstValue(const QJsonValue& reply, QLatin1StringView key) {
    return StringUtil::toNotNilString(reply.toArray().at(0).toObject().value(key));
}

// The press on the answer to an accepted item leaves the mark for the list.
AlertView::Callback leaveMark(bool accepted) {
    return [accepted](int) {
        if (accepted) {
            SettingsStore::setString(SettingsKey::myinfo, QStringLiteral("sumbit"));
        }
    };
}
} // namespace

struct AddInfoViewController::Fields {
    QString latnId, managerId, areaId, staffId, staffName;
    QString name, type, level, c56, c57, c58, c59, detail, n56, n57, n58, n59;
    QString auditArea, auditManager, auditStaff, photo;

    Request request(const QString& filePath) const {
        return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QInfoA"))
            .arg(QLatin1StringView("latnId"), latnId)
            .arg(QLatin1StringView("managerId"), managerId)
            .arg(QLatin1StringView("areaId"), areaId)
            .text(QLatin1StringView("infoName"), name)
            .arg(QLatin1StringView("typeId"), type)
            .arg(QLatin1StringView("levelId"), level)
            .arg(QLatin1StringView("cond56"), c56)
            .arg(QLatin1StringView("cond57"), c57)
            .arg(QLatin1StringView("cond58"), c58)
            .arg(QLatin1StringView("cond59"), c59)
            .text(QLatin1StringView("detail"), detail)
            .arg(QLatin1StringView("cond56Name"), n56)
            .arg(QLatin1StringView("cond57Name"), n57)
            .arg(QLatin1StringView("cond58Name"), n58)
            .arg(QLatin1StringView("cond59Name"), n59)
            .arg(QLatin1StringView("staffID"), staffId)
            .arg(QLatin1StringView("staffName"), staffName)
            .arg(QLatin1StringView("filePath"), filePath)
            .arg(QLatin1StringView("auditAreaId"), auditArea)
            .arg(QLatin1StringView("auditManagerId"), auditManager)
            .arg(QLatin1StringView("auditStaffId"), auditStaff);
    }
};

QList<AddInfoViewController::Option> AddInfoViewController::options(int sheetTag) {
    switch (sheetTag) {
    case 50001:
        return {
            {QStringLiteral("竞争动态"), QStringLiteral("2"), blanks() + QStringLiteral("竞争动态")},
            {QStringLiteral("他网客户信息"), QStringLiteral("22"), blanks() + QStringLiteral("他网客户信息")},
            {QStringLiteral("政企专用竞争信息"), QStringLiteral("10"), QStringLiteral("  政企专用竞争信息")}};
    case 50002:
        return withTitles({{QStringLiteral("营销政策"), QStringLiteral("42")},
                           {QStringLiteral("资源增补"), QStringLiteral("43")}});
    case 50003:
        return withTitles({{QStringLiteral("一般"), QStringLiteral("1")},
                           {QStringLiteral("重要"), QStringLiteral("2")},
                           {QStringLiteral("紧急"), QStringLiteral("3")}});
    case 50004:
        return withTitles({{QStringLiteral("北辰通信"), QStringLiteral("4")},
                           {QStringLiteral("东岳通信"), QStringLiteral("5")},
                           {QStringLiteral("南屏通信"), QStringLiteral("6")},
                           {QStringLiteral("西岭通信"), QStringLiteral("7")},
                           {QStringLiteral("中川通信"), QStringLiteral("8")},
                           {QStringLiteral("其他"), QStringLiteral("9")}});
    case 50005:
        return withTitles({{QStringLiteral("主营业务"), QStringLiteral("20")},
                           {QStringLiteral("业务"), QStringLiteral("21")},
                           {QStringLiteral("Pellumi业务"), QStringLiteral("22")}});
    case 50006: {
        QList<Option> products = withTitles({{QStringLiteral("电话业务"), QStringLiteral("10")},
                                             {QStringLiteral("互联网接入"), QStringLiteral("11")},
                                             {QStringLiteral("资源出租"), QStringLiteral("12")},
                                             {QStringLiteral("增值业务"), QStringLiteral("13")},
                                             {QStringLiteral("Pellumiro"), QStringLiteral("14")},
                                             {QStringLiteral("ICT"), QStringLiteral("15")},
                                             {QStringLiteral("信息化标准应用"), QStringLiteral("16")},
                                             {QStringLiteral("行业信息化"), QStringLiteral("17")},
                                             {QStringLiteral("移动电话"), QStringLiteral("18")},
                                             {QStringLiteral("其他"), QStringLiteral("19")}});
        products[6].title = QStringLiteral("     信息化标准应用"); // the long one has five blanks only
        return products;
    }
    default:
        return {};
    }
}

AddInfoViewController::AddInfoViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The first auditors are those of the default type; the busy layer stays a
    // second after they came.
    loadAuditors(kLoadPause, false);
}

QPushButton* AddInfoViewController::pickButton(const QString& caption, int top,
                                               void (AddInfoViewController::*open)()) {
    auto* label = new QLabel(caption, this);
    label->setGeometry(40, top, 110, 34);
    auto* button = new QPushButton(this);
    button->setGeometry(160, top, 300, 34);
    button->setStyleSheet(QStringLiteral("text-align: left;"));
    connect(button, &QPushButton::clicked, this, open);
    return button;
}

void AddInfoViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("新增信息"), this);
    title->setGeometry(0, 6, kWidth, 36);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(kCancel, this);
    close->setGeometry(16, 8, 64, 32);
    connect(close, &QPushButton::clicked, this, &AddInfoViewController::canel);
    submitButton = new QPushButton(QStringLiteral("提交"), this);
    submitButton->setGeometry(kWidth - 90, 8, 64, 32);
    connect(submitButton, &QPushButton::clicked, this, &AddInfoViewController::Submit);

    auto* nameCaption = new QLabel(QStringLiteral("信息名称"), this);
    nameCaption->setGeometry(40, 52, 110, 34);
    infoName = new QLineEdit(this);
    infoName->setGeometry(160, 52, 300, 34);
    connect(infoName, &QLineEdit::returnPressed, infoName, &QWidget::clearFocus);
    typeNameButton = pickButton(QStringLiteral("信息类别"), 92, &AddInfoViewController::infotype);
    cond56Button = pickButton(QStringLiteral("信息类型"), 132, &AddInfoViewController::cond56);
    levelNameButton = pickButton(QStringLiteral("信息等级"), 172, &AddInfoViewController::infoLevel);
    cond57Button = pickButton(QStringLiteral("运营商"), 212, &AddInfoViewController::cond57);
    cond58Button = pickButton(QStringLiteral("业务类别"), 252, &AddInfoViewController::cond58);
    cond59Button = pickButton(QStringLiteral("竞争产品"), 292, &AddInfoViewController::cond59);
    auditButton = pickButton(QStringLiteral("审核人"), 332, &AddInfoViewController::Audit);
    // Every button starts with the first option of its sheet, the code it sends.
    const QList<QPushButton*> buttons{typeNameButton, cond56Button, levelNameButton,
                                      cond57Button,   cond58Button, cond59Button};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setText(options(kTypeSheet + i).first().title);
    }
    auditButton->setText(auditPrompt());

    auto* detailCaption = new QLabel(QStringLiteral("信息明细"), this);
    detailCaption->setGeometry(480, 52, 100, 30);
    detail = new QPlainTextEdit(this);
    detail->setGeometry(480, 86, 180, 280);
    detail->installEventFilter(this);
    pictureButton = new QPushButton(QStringLiteral("添加照片"), this);
    pictureButton->setGeometry(40, 420, 110, 34);
    connect(pictureButton, &QPushButton::clicked, this, &AddInfoViewController::addpicture);
    imageview = new QLabel(this);
    imageview->setGeometry(kPreview);
    imageview->setAlignment(Qt::AlignCenter);
}

// ---- the detail text: the form rises while it is edited, and a newline ends the editing

bool AddInfoViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == detail) {
        if (event->type() == QEvent::FocusIn) {
            slide.moveTo(QPoint(pos().x(), -kEditLift), kEditSeconds, QEasingCurve::InOutQuad);
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                slide.moveBy(kEditLift, kEditSeconds, QEasingCurve::InOutQuad);
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                detail->clearFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddInfoViewController::mousePressEvent(QMouseEvent* event) {
    endEditing();
    QWidget::mousePressEvent(event);
}

void AddInfoViewController::endEditing() {
    infoName->clearFocus();
    detail->clearFocus();
}

// ---- sheets

void AddInfoViewController::infotype() {
    openSheet(50001);
}
void AddInfoViewController::cond56() {
    openSheet(50002);
}
void AddInfoViewController::infoLevel() {
    openSheet(50003);
}
void AddInfoViewController::cond57() {
    openSheet(50004);
}
void AddInfoViewController::cond58() {
    openSheet(50005);
}
void AddInfoViewController::cond59() {
    openSheet(50006);
}

void AddInfoViewController::openSheet(int tag) {
    infoName->clearFocus();
    QStringList texts;
    for (const Option& option : options(tag)) {
        texts.append(option.text);
    }
    AlertPresenter::show(this, kChoose, QString(), texts << kCancel, tag,
                         [this, tag](int index) { chooseOption(tag, index); });
}

void AddInfoViewController::chooseOption(int tag, int index) {
    const QList<Option> choices = options(tag);
    if (index < 0 || index >= choices.size()) {
        return; // the cancel button
    }
    QString* codes[] = {&typeString,   &cond56String, &levelString,
                        &cond57String, &cond58String, &cond59String};
    QPushButton* buttons[] = {typeNameButton, cond56Button, levelNameButton,
                              cond57Button,   cond58Button, cond59Button};
    *codes[tag - kTypeSheet] = choices.at(index).code;
    buttons[tag - kTypeSheet]->setText(choices.at(index).title);
    if (tag == kTypeSheet) {
        auditInfo();
    }
}

// The auditors depend on the type: the industry managers for the first two,
// the network's auditors for the others. The choice starts over.
void AddInfoViewController::auditInfo() {
    auditButton->setText(auditPrompt());
    loadAuditors(0, false);
}

// A newer load replaces the auditors of an older one, and a late reply of an
// older type is dropped. `offer` opens the auditor sheet once they came (the
// user asked for them again after a failure).
void AddInfoViewController::loadAuditors(double pauseSeconds, bool offer) {
    User user;
    user.userInfo(User::storedReply());
    Request request(QLatin1StringView("JSONArchive"), QStringLiteral("QType=QChecker"));
    if (typeString == QLatin1String("2") || typeString == QLatin1String("22")) {
        request.arg(QLatin1StringView("isManager"), QStringLiteral("industryManager"))
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("areaId"), user.areaID)
            .arg(QLatin1StringView("sumAreaId"), user.sumAreaId);
    } else {
        request.arg(QLatin1StringView("latnId"), user.latnId);
    }
    LoadRoad::start(
        this, kAuditKind,
        [request, pauseSeconds] {
            QJsonValue reply = ApplicationGlobal().getInfo(request);
            if (pauseSeconds > 0) {
                Pause::sleepOnWorker(pauseSeconds);
            }
            return reply;
        },
        [this, offer](const QJsonValue& reply) {
            takeAuditors(reply);
            if (offer && !auditorsFailed) {
                Audit();
            }
        },
        LoadRoad::Shield::BusyLayer);
}

// The ids of the first auditor are kept ready; they are sent once an auditor is
// chosen. Auditors that did not come are a failure, not an empty list: the
// form says so, and the auditor button asks for them again.
void AddInfoViewController::takeAuditors(const QJsonValue& reply) {
    auditorsFailed = !reply.isArray();
    if (auditorsFailed) {
        auditArray = QJsonArray();
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    auditArray = reply.toArray();
    if (!auditArray.isEmpty()) {
        auditAreId = firstValue(reply, QLatin1StringView("areaId"));
        auditManagerId = firstValue(reply, QLatin1StringView("managerId"));
        auditStaffId = firstValue(reply, QLatin1StringView("staffId"));
    }
}

void AddInfoViewController::Audit() {
    infoName->clearFocus();
    if (auditorsFailed) {
        loadAuditors(0, true);
        return;
    }
    QStringList names;
    for (const QJsonValue& auditor : std::as_const(auditArray)) {
        names.append(StringUtil::toNotNilString(auditor.toObject().value(QLatin1StringView("staffName"))));
    }
    const QJsonArray offered = auditArray;
    AlertPresenter::show(this, kChoose, QString(), names << kCancel, kAuditSheet, [this, offered](int index) {
        if (index < 0 || index >= offered.size()) {
            return;
        }
        const QJsonObject auditor = offered.at(index).toObject();
        auditButton->setText(blanks() +
                             StringUtil::toNotNilString(auditor.value(QLatin1StringView("staffName"))));
        auditAreId = StringUtil::toNotNilString(auditor.value(QLatin1StringView("areaId")));
        auditManagerId = StringUtil::toNotNilString(auditor.value(QLatin1StringView("managerId")));
        auditStaffId = StringUtil::toNotNilString(auditor.value(QLatin1StringView("staffId")));
    });
}

// ---- the photo

void AddInfoViewController::addpicture() {
    PhotoChoice::ask(
        this, kPictureSheet, [this] { addPhoto(); }, [this] { takePhoto(); });
}

// The current photo stays until another is chosen.
void AddInfoViewController::addPhoto() {
    PhotoChoice::fromLibrary(this, [this](const QImage& picture, bool fromCamera) {
        imagePickerDidFinishPicking(picture, fromCamera);
    });
}

void AddInfoViewController::takePhoto() {
    imageview->clear();
    image_name.clear();
    PhotoChoice::fromCamera(this, [this](const QImage& picture, bool fromCamera) {
        imagePickerDidFinishPicking(picture, fromCamera);
    });
}

void AddInfoViewController::imagePickerDidFinishPicking(const QImage& picture, bool fromCamera) {
    PhotoChoice::accept(this, picture, fromCamera, [this, picture](const QString& name) {
        image_name = name;
        imageview->setPixmap(QPixmap::fromImage(
            picture.scaled(imageview->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
    });
}

// ---- submitting

AddInfoViewController::Fields AddInfoViewController::fields() const {
    User user;
    user.userInfo(User::storedReply());
    Fields values;
    values.latnId = user.latnId;
    values.managerId = user.managerID;
    values.areaId = user.areaID;
    values.staffId = user.staffID;
    values.staffName = user.staffName;
    values.name = infoName->text();
    values.type = typeString;
    values.level = levelString;
    values.c56 = cond56String;
    values.c57 = cond57String;
    values.c58 = cond58String;
    values.c59 = cond59String;
    values.detail = detail->toPlainText();
    values.n56 = cond56Button->text();
    values.n57 = cond57Button->text();
    values.n58 = cond58Button->text();
    values.n59 = cond59Button->text();
    values.auditArea = auditAreId;
    values.auditManager = auditManagerId;
    values.auditStaff = auditStaffId;
    values.photo = image_name;
    return values;
}

// One item per press: while an item is on its way or the photo question is
// open, another press does nothing. One form makes one item on the server: once
// an item is accepted, a press sends only the photo the form shows when the
// item's photo did not arrive, and nothing otherwise.
void AddInfoViewController::Submit() {
    if (LoadRoad::isLoading(this, kSubmitKind) || confirmation) {
        return;
    }
    endEditing();
    if (accepted) {
        if (pendingPhoto.name.isEmpty()) {
            AlertPresenter::tip(this, kAlreadySent);
        } else if (image_name.isEmpty()) {
            AlertPresenter::tip(this, kNoPhotoShown); // the camera was started and gave none
        } else {
            sendPhotoAgain();
        }
        return;
    }
    if (infoName->text().trimmed().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("信息名称不能为空！"));
        return;
    }
    if (auditButton->text() == auditPrompt()) {
        AlertPresenter::tip(this, QStringLiteral("请选择审核人！"));
        return;
    }
    if (!image_name.isEmpty()) {
        send(true);
        return;
    }
    confirmation = AlertPresenter::show(this, kTip, QStringLiteral("没有上传图片，是否继续？"),
                                        {QStringLiteral("否"), QStringLiteral("是")}, kNoPhotoQuestion,
                                        [this](int index) {
                                            confirmation = nullptr;
                                            if (index == 1) {
                                                send(false);
                                            }
                                        });
}

// The outcome of a press is told whatever became of the form meanwhile: the
// load road drops the result of a screen that went, so the work hands it to the
// GUI thread itself. The form tells it while it is still open and shown in the
// window it was sent from; a form that went (closed, another form took its
// place, the list was replaced) or was put out of sight with its screens (a
// log-out hides the session's screens under the login form, and the next login
// releases them) has it told over that window, and one whose window was hidden
// over whatever window shows, in words that do not offer the form's own retry:
// an alert on a hidden window is never seen, and a hidden form is not pressed
// again.
void AddInfoViewController::tellLater(const QPointer<AddInfoViewController>& form,
                                      const QPointer<QWidget>& window, Tell tell) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [form, window, tell = std::move(tell)] {
            QWidget* const shown = window && window->isVisible() ? window.data() : nullptr;
            const bool there = form && !form->closed && shown && form->window() == shown && form->isVisible();
            tell(there ? form.data() : nullptr, shown);
        },
        Qt::QueuedConnection);
}

// With a photo the item goes with the stored path of the pair on the road that
// drops blanks, and the pair is posted after it whatever the answer; the
// answer is shown once the pair's outcome is known too, so that it tells the
// whole truth (an item accepted without its picture is not a success). Without
// a photo the item goes with an empty path on the road that keeps the blanks.
void AddInfoViewController::send(bool withPhoto) {
    const Fields values = fields();
    submitButton->setEnabled(false);
    const QPointer<AddInfoViewController> form(this);
    const QPointer<QWidget> shownIn(window());
    LoadRoad::send(
        this, kSubmitKind,
        [values, withPhoto, form, shownIn] {
            Submitted outcome;
            if (withPhoto) {
                const QString shortLatn = ApplicationGlobal().getShortLatntmp(values.latnId);
                outcome.reply = ApplicationGlobal().getInfo(
                    values.request(PhotoUpload::storedPath(shortLatn, values.photo)));
                outcome.photo = {values.photo, shortLatn};
                outcome.photoArrived = PhotoUpload::post(values.photo, shortLatn).ok;
            } else {
                outcome.reply = ApplicationGlobal::getInfourl(values.request(QString()));
            }
            tellLater(form, shownIn, [outcome, withPhoto](AddInfoViewController* there, QWidget* window) {
                if (there) {
                    there->showResult(outcome, withPhoto);
                    return;
                }
                const Answer answer = answerTo(outcome, withPhoto, false);
                AlertPresenter::show(window, kTip, answer.message, {answer.button}, answer.tag,
                                     leaveMark(answer.accepted));
            });
            return true;
        },
        [](bool) {}, LoadRoad::Shield::BusyLayer);
}

// The server's own text is shown; nothing or no record is a failure, and only
// an accepted item leaves the mark for the list. An accepted item whose pair
// did not reach the upload service (no answer in time, an error, a broken
// connection) says so instead, as the only word on that submission.
AddInfoViewController::Answer AddInfoViewController::answerTo(const Submitted& outcome, bool withPhoto,
                                                              bool formThere) {
    Answer answer;
    answer.tag = withPhoto ? kResultWithPhoto : kResultWithoutPhoto;
    answer.button = withPhoto ? QStringLiteral("确定") : kCancel;
    const QJsonObject record = outcome.reply.toArray().at(0).toObject();
    if (record.isEmpty()) {
        answer.message = kFailed;
        return answer;
    }
    answer.accepted =
        StringUtil::toNotNilString(record.value(QLatin1StringView("ResultNum"))) == QLatin1String("1");
    answer.message = StringUtil::toNotNilString(record.value(QLatin1StringView("ResultDesc")));
    if (answer.message.isEmpty()) { // never an alert without a message
        answer.message = answer.accepted ? kAccepted : kFailed;
    }
    if (answer.accepted && withPhoto && !outcome.photoArrived) {
        answer.message = formThere ? kPhotoNotSent : kPhotoNotSentFormGone;
    }
    return answer;
}

// On the form: the photo stays on it and in the documents folder when its pair
// did not arrive, and the next press sends the photo then shown to the name and
// folder the item already names.
void AddInfoViewController::showResult(const Submitted& outcome, bool withPhoto) {
    submitButton->setEnabled(true);
    const Answer answer = answerTo(outcome, withPhoto, true);
    accepted = answer.accepted;
    if (accepted && withPhoto && !outcome.photoArrived) {
        pendingPhoto = outcome.photo;
    }
    AlertPresenter::show(this, kTip, answer.message, {answer.button}, answer.tag, leaveMark(accepted));
}

// The photo the form shows now goes under the name and into the folder that
// the accepted item names, so the item gets the picture the user sees.
void AddInfoViewController::sendPhotoAgain() {
    submitButton->setEnabled(false);
    const PendingPhoto photo = pendingPhoto;
    const QString shown = image_name;
    const QPointer<AddInfoViewController> form(this);
    const QPointer<QWidget> shownIn(window());
    LoadRoad::send(
        this, kSubmitKind,
        [photo, shown, form, shownIn] {
            const bool arrived = PhotoUpload::post(photo.name, photo.shortLatn, shown).ok;
            tellLater(form, shownIn, [arrived](AddInfoViewController* there, QWidget* window) {
                if (!there) {
                    AlertPresenter::show(window, kTip, arrived ? kPhotoArrived : kPhotoNotSentFormGone,
                                         {QStringLiteral("确定")});
                    return;
                }
                there->submitButton->setEnabled(true);
                if (arrived) {
                    there->pendingPhoto = PendingPhoto();
                }
                AlertPresenter::show(there, kTip, arrived ? kPhotoArrived : kPhotoNotSent,
                                     {QStringLiteral("确定")});
            });
            return arrived;
        },
        [](bool) {}, LoadRoad::Shield::BusyLayer);
}

// ---- closing: the list comes back to its place, the form waits off screen

void AddInfoViewController::canel() {
    closed = true;
    endEditing();
    slide.stop();
    if (QWidget* list = siblingWithTag(this, ContainerTag::kInfoList)) {
        showDialogView(list, QRect(0, 0, 300, height()), 285, -1);
    }
    showDialogView(this, rect(), 1024, -1);
}
