#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ServViewController;

// The subscriber list (stand-in). Opened by the menu's "mySer" entry and the
// "QMyServ" hand-over at tag 90007, and by the change panel in one of its modes.
class MyServController : public QWidget {
    Q_OBJECT
public:
    explicit MyServController(QWidget* parent = nullptr);

    // The list mode; set before the view is first shown. The change panel's modes are
    // "1", "2", "F1X" and "F0J"; everyone else gets "search".
    void setQType(const QString& mode) { qType = mode; }
    QString getQType() const { return qType; }

    ServViewController* servView() const;
    // The subscriber card the list opened (the real list sets it when it opens one).
    void setServView(ServViewController* card);

public slots:
    // Outside the search mode the change panel (90021, found from the superview's
    // superview) slides back into view; the card and the list go.
    void canel();

private:
    void viewDidLoad();

    QString qType;
    QPointer<ServViewController> servCard;
};
