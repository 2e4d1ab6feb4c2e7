#pragma once

#include "core/Request.h"
#include "widgets/forms/FormSlide.h"

#include <QJsonValue>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class AlertView;
class CalendarPopup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form of a new work log ("新建普通日志"): day and part of the day, the
// subscriber number (a lookup fills the customer and contact), the text and an
// optional photo. An accepted log closes the form and then posts its photo pair;
// the work-log list slides the form in and makes a fresh one after a submit.
// While a field is edited the form moves up out of the keyboard's way; a right
// swipe on its background (mouse drag or touch) closes it like "取消".
class AddWorkLogViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;
    static constexpr int kHeight = 698;
    static QString dayPartPrefix() { return QStringLiteral("          "); }

    explicit AddWorkLogViewController(QWidget* parent = nullptr);

    QLineEdit* time = nullptr;
    QPushButton* button_sx = nullptr;
    QLineEdit* user_number = nullptr;
    QPushButton* Inquiry = nullptr;
    QLineEdit* user_name = nullptr;
    QLineEdit* Contact = nullptr;
    QLineEdit* Contact_number = nullptr;
    QPlainTextEdit* Details = nullptr;
    QPushButton* pictures = nullptr;
    QLabel* imageview = nullptr;
    QPushButton* dateButton = nullptr;
    QPushButton* submitButton = nullptr;
    QString image_name; // the photo pair's name; empty while no photo is chosen

public slots:
    void Submit();
    void canel();
    void datepickershow();
    void xuanzhe();
    void Inquiryuser();
    void addpicture();
    void addPhoto();
    void takePhoto();
    // The image picker's finishing call: the picture chosen from the library or
    // taken by the camera (whose picture is also kept in the album).
    void imagePickerDidFinishPicking(const QImage& picture, bool fromCamera);

signals:
    // The log was stored and the form's view is about to go.
    void submitted();

protected:
    // The fields of the log request, read on the GUI thread.
    struct LogFields {
        QString dayPart, detail, number, custName, contact, contactNumber, latnId, managerId, day;
        Request request(const QString& filePath) const;
    };
    LogFields fields() const;
    // Watches the fields for the begin and end of their editing.
    void watchEditing(QWidget* field);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Sends the log with a stored path and answers the reply; runs on a worker. The
    // visit form adds its position and check-in result.
    using LogRequest = std::function<QJsonValue(const QString& filePath)>;
    virtual LogRequest logRequest(bool withPhoto) const;
    QLabel* titleLabel = nullptr;

private:
    struct Sent {
        QJsonValue reply;
        bool photo = false;
        bool uploaded = false;
    };
    void buildLayout();
    void send(bool withPhoto);
    void showResult(const Sent& sent);
    void swipeFrom(const QPointF& start, const QPointF& end);

    QPointer<CalendarPopup> picker;
    QPointer<AlertView> confirmation; // the open "没有上传图片" question
    int i = 0;
    FormSlide slide{this};
    KeyboardLift* lift = nullptr;
    QPointer<QWidget> editing; // the field being edited, if any
    QPointF pressAt;           // where the last press on the background began
    bool pressed = false;
};
