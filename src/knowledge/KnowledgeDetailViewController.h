#pragma once

#include "core/Request.h"
#include "platform/TableView.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QJsonValue;
class QLabel;
class QPushButton;
class TwoLabelsCell;

// One document of the knowledge base. Its opener writes the document's keys
// ("KnowledgeDeatil", "KnowledgeDeatilType", "KnowledgeDeatilTitle",
// "KDocumentType", "KPropertyLocation", and "knowcontent" for libraries "0" and
// "4"); the detail reads them when its view loads (first shown), asks the server
// for the document by its library and shows title and value rows whose height
// follows their text.
class KnowledgeDetailViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit KnowledgeDetailViewController(QWidget* parent = nullptr);

    QString documentId() const { return id; }
    QString libraryType() const { return library; }
    TableView* table() const { return tableView; }
    QWidget* loadingCover() const { return cover; }

    // The request for a document of a library; none for the simple search and
    // for an unknown library.
    static std::optional<Request> detailRequest(const QString& library, const QString& documentId);
    // The Id a library's request carries: the terminal library's whole id; of an
    // id made of ":"-separated parts, the second-to-last part.
    static QString documentKey(const QString& library, const QString& documentId);

    // JSON values as readable text: nothing (nullopt) for numbers, booleans,
    // null and missing values.
    static std::optional<QString> jsonStringWithObject(const QJsonValue& value);
    static QString jsonStringWithString(const QString& text);
    static QString jsonStringWithDictionary(const QJsonValue& dictionary);
    static QString jsonStringWithArray(const QJsonArray& array);
    // Markup tags and "&nbsp" taken out; with `trim`, outer blanks and line ends too.
    static QString flattenHTMLTrimWhiteSpace(const QString& html, bool trim);

    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView* table, const IndexPath& index) override;

public slots:
    void canel();

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();
    void takeReply(const QJsonValue& reply);
    void endLoad();
    // Fills a cell for a row: its caption, its value and, for the rows that
    // follow their text, its height.
    void configure(TwoLabelsCell* cell, int row) const;

    QLabel* titleBand = nullptr;
    QPushButton* closeButton = nullptr;
    TableView* tableView = nullptr;
    QWidget* cover = nullptr;

    QString id;
    QString library;
    QString title;
    QString documentType;
    QString location;
    QString content;
    QStringList paramValue = QStringList(6); // the row values, paramValue0 .. paramValue5
};
