#pragma once

#include <QString>
#include <QWidget>

// The knowledge web page (stand-in). Its kind, "SEARCH" or "CLASSIFY", is set
// before the view is first shown; the page's first load, when it is shown, sends
// that kind as "type".
class KnowledgeClassificationViewController : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeClassificationViewController(QWidget* parent = nullptr);

    void setType(const QString& kind);
    QString type() const { return pageKind; }
    // The kind the page's first load sent (empty until the view has loaded).
    QString loadedType() const { return sentKind; }

public slots:
    void canel();

private:
    QString pageKind;
    QString sentKind;
};
