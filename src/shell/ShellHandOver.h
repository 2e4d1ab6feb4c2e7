#pragma once

#include <QString>

// What the shell's panels hand to the query list they open: the type of the
// query ("qType"), as the list reads it when it loads.
namespace ShellHandOver {

void storeQueryType(const QString& qType);
QString queryType();

} // namespace ShellHandOver
