#pragma once

#include <QString>
#include <QWidget>

// The knowledge web page (stand-in). Its kind, "SEARCH" or "CLASSIFY", is set
// before the view is used and is what the page sends as "type".
class KnowledgeClassificationViewController : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeClassificationViewController(QWidget* parent = nullptr);

    void setType(const QString& kind);
    QString type() const { return pageKind; }

public slots:
    void canel();

private:
    QString pageKind;
};
