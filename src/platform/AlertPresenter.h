#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// One alert on screen: a rounded panel with a title, a message and its buttons,
// over a darkened layer that covers the window. It is not modal: the event loop
// keeps running, and tests can read it and press its buttons.
class AlertView : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(int)>;

    AlertView(QWidget* host, const QString& title, const QString& message, const QStringList& buttons,
              int tag, Callback callback);

    QString title() const { return titleText; }
    QString message() const { return messageText; }
    QStringList buttons() const { return buttonTexts; }
    int tag() const { return alertTag; }

    // Closes the alert, then calls the call-back with the pressed button's index.
    void press(int index);
    // Presses the button with this text; false when there is none.
    bool pressButton(const QString& text);

signals:
    void finished(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void fitToHost();

    QString titleText;
    QString messageText;
    QStringList buttonTexts;
    int alertTag = 0;
    Callback done;
    bool pressed = false;
};

class AlertPresenter {
public:
    struct Record {
        QString title;
        QString message;
        QStringList buttons;
        int tag = 0;
    };

    // Shows an alert over the window of `over` (the active window when null).
    // The call-back runs only while `over`, the screen that asked, still exists.
    static AlertView* show(QWidget* over, const QString& title, const QString& message,
                           const QStringList& buttons, int tag = 0, AlertView::Callback callback = {});

    // The common notice: title "提示", one button "知道了".
    static AlertView* tip(QWidget* over, const QString& message, AlertView::Callback callback = {});

    // Alerts still on screen, oldest first, and the newest of them.
    static QList<AlertView*> visible();
    static AlertView* current();

    // Everything shown since the last clear, for tests and the log.
    static QList<Record> history();
    static void clearHistory();
};
