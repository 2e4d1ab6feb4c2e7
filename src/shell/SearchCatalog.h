#pragma once

#include <QJsonObject>
#include <QString>

#include <array>

class QLabel;
class TableView;
class TableViewCell;

// What the search panel offers: its kinds, the knowledge libraries and the
// regions, and the plain cell its choosers, documents and arrears headers share.
namespace SearchCatalog {

// One search kind: the panel's placeholder, the dialog title, the query type and
// the name under which the searched text travels.
struct Kind {
    const char* placeholder;
    const char* title;
    const char* forStr;
    const char* forStrName;
};

struct Library {
    const char* name;
    const char* queryType;
};

struct Region {
    const char* name;
    const char* areaCode;
};

// Indexed by SearchKind.
const std::array<Kind, 8>& kinds();
const Kind& kind(int searchKind);
const std::array<Library, 5>& libraries();
const std::array<Region, 13>& regions();

// A record's value as text.
QString plain(const QJsonObject& record, const char* key);

// A plain cell with an image at its left and one line of text.
TableViewCell* defaultCell(TableView* table, int width, int height);
QLabel* cellText(TableViewCell* cell);
void setCellImage(TableViewCell* cell, const QString& name);

} // namespace SearchCatalog
