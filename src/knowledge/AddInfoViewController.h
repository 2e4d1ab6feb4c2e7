#pragma once

#include "core/Request.h"
#include "widgets/forms/FormSlide.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AlertView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form of a new market information item, beside the information list: a
// name, six classifications from fixed sheets (each button shows its choice
// behind blanks), the detail text, an auditor from the list the server gives for
// the chosen type, and an optional photo from the library or the camera. An item
// with a photo goes with its stored path and the photo pair is posted after it,
// whatever the answer; an accepted item whose pair did not arrive says so, and
// the next press sends only the photo the form shows then, under the name the
// item holds. One without goes on the road that keeps the blanks. An accepted
// item leaves "myinfo" = "sumbit" for the list; the form stays open and makes no
// second item. The outcome of a press is told even when the form went before it.
class AddInfoViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 678;  // points
    static constexpr int kHeight = 698; // points

    // One option of a sheet: what the sheet offers, its code, and the button's title for it.
    struct Option {
        QString text;
        QString code;
        QString title;
    };
    // The six classification sheets, by tag (50001 .. 50006), in the order of their buttons.
    static QList<Option> options(int sheetTag);
    static QString blanks() { return QStringLiteral("          "); }
    static QString auditPrompt() { return blanks() + QStringLiteral("请选择"); }

    explicit AddInfoViewController(QWidget* parent = nullptr);

    QLineEdit* infoName = nullptr;
    QPlainTextEdit* detail = nullptr;
    QPushButton* typeNameButton = nullptr;
    QPushButton* cond56Button = nullptr;
    QPushButton* levelNameButton = nullptr;
    QPushButton* cond57Button = nullptr;
    QPushButton* cond58Button = nullptr;
    QPushButton* cond59Button = nullptr;
    QPushButton* auditButton = nullptr;
    QPushButton* pictureButton = nullptr;
    QPushButton* submitButton = nullptr;
    QLabel* imageview = nullptr;

    QString typeString = QStringLiteral("2");
    QString cond56String = QStringLiteral("42");
    QString levelString = QStringLiteral("1");
    QString cond57String = QStringLiteral("4");
    QString cond58String = QStringLiteral("20");
    QString cond59String = QStringLiteral("10");
    QJsonArray auditArray;
    QString auditAreId, auditManagerId, auditStaffId;
    QString image_name; // the photo pair's name; empty while there is no photo

public slots:
    void infotype();
    void cond56();
    void infoLevel();
    void cond57();
    void cond58();
    void cond59();
    void addpicture();
    void Audit();
    void addPhoto();
    void takePhoto();
    void imagePickerDidFinishPicking(const QImage& picture, bool fromCamera);
    void Submit();
    void canel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Fields;
    // The pair an accepted item names: its file name and the local network's short name of its folder.
    struct PendingPhoto {
        QString name;
        QString shortLatn;
    };
    struct Submitted {
        QJsonValue reply;
        PendingPhoto photo;        // the pair sent with the item; empty without a photo
        bool photoArrived = false; // the upload service took the pair
    };
    void buildLayout();
    QPushButton* pickButton(const QString& caption, int top, void (AddInfoViewController::*open)());
    void openSheet(int tag);
    void chooseOption(int tag, int index);
    void auditInfo();
    void loadAuditors(double pauseSeconds, bool offer);
    void takeAuditors(const QJsonValue& reply);
    Fields fields() const;
    // What the alert of a submission says, and whether the item was accepted.
    struct Answer {
        QString message;
        QString button;
        int tag = 0;
        bool accepted = false;
    };
    static Answer answerTo(const Submitted& outcome, bool withPhoto, bool formThere);
    // Called by a write's work: `tell` runs on the GUI thread with the form while
    // it is still open and shown in `window` and that window shows (else with null), and
    // with the window while it is left and shows (else with null).
    using Tell = std::function<void(AddInfoViewController* form, QWidget* window)>;
    static void tellLater(const QPointer<AddInfoViewController>& form, const QPointer<QWidget>& window,
                          Tell tell);
    void send(bool withPhoto);
    void showResult(const Submitted& outcome, bool withPhoto);
    void sendPhotoAgain();
    void endEditing();

    QPointer<AlertView> confirmation; // the open "没有上传图片" question
    bool auditorsFailed = false;      // the last auditor load got no list
    bool accepted = false;            // the server took this form's item
    PendingPhoto pendingPhoto;        // the accepted item's pair that has not arrived yet
    bool closed = false;              // closed by the user: off screen for good
    FormSlide slide{this};
};
