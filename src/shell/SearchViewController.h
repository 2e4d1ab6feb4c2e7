#pragma once

#include "platform/GuardedDelegate.h"
#include "shell/SearchViewControllerDelegate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;

// The unified search panel (stand-in). The shell hands it a text and a search
// kind; `table` exists once a search has run, `searchView` holds the panel's own
// kind buttons and field.
class SearchViewController : public QWidget {
    Q_OBJECT
public:
    explicit SearchViewController(QWidget* parent = nullptr);

    void setDelegate(SearchViewControllerDelegate* shell) { delegate = shell; }
    SearchViewControllerDelegate* getDelegate() const { return delegate.get(); }

    QWidget* table() const { return resultTable; }
    QWidget* searchView() const { return kindBar; }
    QLineEdit* searchTextFiled() const { return field; }

    // Runs a search of the kind for the text.
    void getTextSearchSymbol(const QString& text, int kind);
    QString lastText() const { return searchedText; }
    int lastKind() const { return searchedKind; }

private:
    GuardedDelegate<SearchViewControllerDelegate> delegate;
    QWidget* kindBar = nullptr;
    QLineEdit* field = nullptr;
    QPointer<QWidget> resultTable;
    QString searchedText;
    int searchedKind = -1;
};
