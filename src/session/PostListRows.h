#pragma once

#include <QString>

class TableViewCell;

// The rows of the two post lists: the name on a background that tells the
// row's place (first, in between, last; a single row has a picture of its own).
namespace PostListRows {

QString backgroundFor(int row, int count);

// A row of identifier "Cell" (taken for reuse or made) showing `name`.
TableViewCell* cell(TableViewCell* reused, const QString& name, int row, int count);

} // namespace PostListRows
