#pragma once

#include <QString>
#include <QWidget>

// The knowledge document detail (stand-in). Its opener writes the document's
// keys ("KnowledgeDeatil", "KnowledgeDeatilType", "KnowledgeDeatilTitle",
// "KDocumentType", "KPropertyLocation", and "knowcontent" for libraries "0" and
// "4"); the detail reads them when its view loads (first shown).
class KnowledgeDetailViewController : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeDetailViewController(QWidget* parent = nullptr);

    QString documentId() const { return id; }
    QString libraryType() const { return library; }

public slots:
    void canel();

private:
    QString id;
    QString library;
};
