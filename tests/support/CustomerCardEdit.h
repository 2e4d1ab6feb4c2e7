#pragma once

#include "customers/CustViewController.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QTest>

// Edits one part of the customer card as a user does: taps its edit button
// (30011 name, 30012 address, else contact), types each field's text into the
// editor that opens and confirms it.
inline void editCustomerCard(CustViewController* card, int tag, const QList<QPair<QString, QString>>& typed) {
    card->button(tag)->click();
    QWidget* editor = card->editor();
    QVERIFY(editor);
    for (const auto& [name, text] : typed) {
        auto* field = editor->findChild<QLineEdit*>(name);
        QVERIFY(field);
        field->clear();
        field->insert(text);
    }
    const char* confirm = tag == 30011 ? "nameAdress" : tag == 30012 ? "addressButton" : "contactButton";
    editor->findChild<QPushButton*>(QLatin1String(confirm))->click();
}
