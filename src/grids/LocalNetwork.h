#pragma once

#include <QString>

// A local network's code as the map screens compare it.
//
// The business server and the GIS interface spell one network two ways: by its
// telephone area code with the leading zero ("025", "0516"), which is what the
// city chooser lists and what the sample server's logins carry, and as the
// GIS interface and its city judge write it, without the zero and three digits
// long ("250", "516"; an area code of two digits gains a trailing zero). The
// sample server's city judge answers 250, its grid lookup the number 25. Every
// comparison of codes goes through here so that both spellings meet; codes sent
// to a server keep the spelling they came in.
namespace LocalNetwork {

// The three-digit spelling: "025" and "250" give "250", "0516" and "516" give
// "516", the province's "8" stays "8". Blanks around the code are dropped.
QString canonical(const QString& code);
bool same(const QString& a, const QString& b);

} // namespace LocalNetwork
