#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

// A fixture that holds a whole table answers only the rows the request's own parameters select.
// Beside the fixture <type>[@...][~variant].json, a rule file of the same name ending in .select.json
// says how (every part optional):
//     {
//       "equal":        {"gridId": "gridId"},          a parameter and the field it must equal; a
//                                                      request without it selects the rows without
//                                                      the field (an unknown id selects nothing)
//       "equalIfGiven": {"contractState": "state"},    the same, but a blank parameter selects all
//       "contains":     {"custName": ["custName"]},    rows holding the parameter's text in one of
//                                                      the fields; a blank parameter selects all
//       "oneOf":        {"projState": "state"},        rows whose field is one of the parameter's
//                                                      comma-separated values; a blank one selects all
//       "keep":         {"DOCID": ""},                 rows with these values (a page's summary) are
//                                                      answered first on every page, whatever the rest
//       "page":         {"number": "pageNum", "size": 10},   a page of the selected rows, from 1;
//                                                      a request without the number has them all
//       "counts":       {"disassemble": "JSONHomePage?QType=QServMsgIndexCT&fTag=F1X"}
//     }
// "counts" fills fields of every row with the number of rows another list answers, asked with this
// request's parameters and the named ones, without its page: a summary that agrees with its lists.
namespace RowSelection {

using Params = QMap<QString, QString>;
// The number of rows the server answers for this servlet and these parameters, all pages together.
using CountRows = std::function<int(const QString& servlet, const Params& params)>;

// The rule file that goes with a fixture file, e.g. "x/QGridP.json" -> "x/QGridP.select.json".
QString ruleFileFor(const QString& fixturePath);
bool isRuleFile(const QString& fileName);

// The rows of `table` (a JSON array) that `rule` selects for `params`, as a JSON array; a table that is
// no array is answered unchanged. `paged` false leaves out the page, for a count.
QByteArray select(const QByteArray& table, const QByteArray& rule, const Params& params,
                  const CountRows& countRows, bool paged = true);
// The same for a table read already (a server keeps its tables parsed: a large one costs more to read
// than to select from).
QByteArray select(const QJsonDocument& table, const QByteArray& rule, const Params& params,
                  const CountRows& countRows, bool paged = true);

// The parameters `rule` selects rows by: those of "equal", "equalIfGiven", "contains", "oneOf" and the page
// number (the lists "counts" asks select by their own rules).
QSet<QString> selectingParameters(const QByteArray& rule);

} // namespace RowSelection
