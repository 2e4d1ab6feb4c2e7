#include "shell/SearchViewController.h"

#include "platform/StandIn.h"

#include <QLineEdit>

SearchViewController::SearchViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(954, 698), QStringLiteral("搜索"));
    kindBar = new QWidget(this);
    kindBar->setGeometry(0, 44, 954, 60);
    field = new QLineEdit(kindBar);
    field->setGeometry(20, 10, 600, 40);
}

void SearchViewController::getTextSearchSymbol(const QString& text, int kind) {
    searchedText = text;
    searchedKind = kind;
    if (!resultTable) {
        resultTable = new QWidget(this);
        resultTable->setGeometry(0, 104, 954, 594);
        resultTable->show();
    }
}
