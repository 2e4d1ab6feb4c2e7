#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QJsonValue;
class WebView;

// The knowledge web page. Its kind, "SEARCH" or "CLASSIFY", is set before the
// view is first shown; the first load, when it is shown, asks the server for the
// address of that kind's page and shows the page in a web view.
class KnowledgeClassificationViewController : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeClassificationViewController(QWidget* parent = nullptr);

    void setType(const QString& kind);
    QString type() const { return pageKind; }
    // The kind the page's request sent (empty until the view has loaded).
    QString loadedType() const { return sentKind; }

    // The page, once the server gave its address (null before, and when it gave none).
    WebView* webView() const;
    // The script run in the page after each load: the page's viewport is the web view's width.
    static QString viewportScript(double width);

public slots:
    void canel();

private:
    void buildLayout();
    void viewDidLoad();
    void showAddress(const QJsonValue& reply);
    void webViewDidFinishLoad();
    void webViewDidFailLoad();
    void removeCover();

    QString pageKind;
    QString sentKind;
    QPointer<WebView> page;
};
