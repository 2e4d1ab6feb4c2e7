#pragma once

#include <QJsonValue>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

// The feedback form of the settings dialog: the device and the application's
// version, a text, and "提交", which sends the text with the "AProblem"
// request. An accepted submission returns to the settings list.
class DoFeedbackController : public QWidget {
    Q_OBJECT
public:
    explicit DoFeedbackController(QWidget* parent = nullptr);

    // The device model as the operating system names its product.
    static QString deviceModel();
    // Tests pretend to run on another device; an empty name restores the system's.
    static void setDeviceModel(const QString& model);

    void storeAction();

    QLabel* typeName = nullptr;
    QLabel* versionName = nullptr;
    QTextEdit* desc = nullptr;
    QPushButton* submitButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void submitted(const QJsonValue& reply);
};
