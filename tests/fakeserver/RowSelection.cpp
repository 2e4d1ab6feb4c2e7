/*
 * Picks out of a JSON table the rows that a request's parameters select, as the table's rule says.
 * select() sets the kept rows aside, runs the others through four filters, cuts the page, puts the
 * kept rows back in front and last fills in the counts. The order matters: the page must be cut
 * from filtered rows only, and counts are worked out just for the rows that are answered. A rule
 * part that is absent restricts nothing, and no state is held between calls.
 */
#include "RowSelection.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QLatin1String kRuleSuffix(".select.json");

// A field as the screens read it: a number or a string alike.
QString text(const QJsonValue& value) {
    if (value.isString()) {
        return value.toString();
    }
    // Seventeen digits keep whole numbers such as ids as they are written: 1086279 stays 1086279,
    // where the default of six digits would give 1.08628e+06.
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    return value.isBool() ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : QString();
}

bool equalFields(const QJsonObject& fields, const RowSelection::Params& params, const QJsonObject& row,
                 bool blankSelectsAll) {
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QString wanted = params.value(it.key());
        if (blankSelectsAll && wanted.trimmed().isEmpty()) {
            continue;
        }
        // A missing parameter and a missing field both read as empty text and so are equal; that
        // is how a request without the parameter selects the rows without the field.
        if (text(row.value(it.value().toString())) != wanted) {
            return false;
        }
    }
    return true;
}

bool containsTerms(const QJsonObject& fields, const RowSelection::Params& params, const QJsonObject& row) {
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QString term = params.value(it.key()).trimmed();
        if (term.isEmpty()) {
            continue;
        }
        // The rule must give the fields as a list: a plain string makes an empty one here, and a
        // term that is not blank then selects nothing.
        const QJsonArray names = it.value().toArray();
        const bool held = std::any_of(names.begin(), names.end(), [&](const QJsonValue& name) {
            return text(row.value(name.toString())).contains(term, Qt::CaseInsensitive);
        });
        if (!held) {
            return false;
        }
    }
    return true;
}

bool oneOfValues(const QJsonObject& fields, const RowSelection::Params& params, const QJsonObject& row) {
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // Empty parts are dropped, so "1,,2" asks for 1 and 2 and a lone comma selects all; blanks
        // beside an inner comma stay part of the value.
        const QStringList wanted =
            params.value(it.key()).trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (wanted.isEmpty()) {
            continue;
        }
        if (!wanted.contains(text(row.value(it.value().toString())))) {
            return false;
        }
    }
    return true;
}

} // namespace

QString RowSelection::ruleFileFor(const QString& fixturePath) {
    // Takes off the five characters of ".json" without looking at them, so the path must end that
    // way.
    return fixturePath.chopped(5) + kRuleSuffix;
}

bool RowSelection::isRuleFile(const QString& fileName) {
    return fileName.endsWith(kRuleSuffix);
}

QByteArray RowSelection::select(const QByteArray& table, const QByteArray& ruleText, const Params& params,
                                const CountRows& countRows, bool paged) {
    const QJsonDocument document = QJsonDocument::fromJson(table);
    return document.isArray() ? select(document, ruleText, params, countRows, paged) : table;
}

QByteArray RowSelection::select(const QJsonDocument& document, const QByteArray& ruleText,
                                const Params& params, const CountRows& countRows, bool paged) {
    if (!document.isArray()) {
        return document.toJson(QJsonDocument::Compact);
    }
    QJsonParseError error{};
    const QJsonObject rule = QJsonDocument::fromJson(ruleText, &error).object();
    // A rule that does not parse becomes an empty object, so after the warning every row is
    // answered.
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "sample server: a rule file is no JSON object:" << error.errorString();
    }
    const QJsonObject keep = rule.value(QLatin1String("keep")).toObject();
    QJsonArray kept;
    QJsonArray selected;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject row = value.toObject();
        bool summary = !keep.isEmpty();
        for (auto it = keep.constBegin(); summary && it != keep.constEnd(); ++it) {
            // The field must be present: a missing one would read as empty text and match a keep
            // value of "".
            summary = row.contains(it.key()) && text(row.value(it.key())) == text(it.value());
        }
        if (summary) {
            kept.append(value);
            continue;
        }
        if (equalFields(rule.value(QLatin1String("equal")).toObject(), params, row, false) &&
            equalFields(rule.value(QLatin1String("equalIfGiven")).toObject(), params, row, true) &&
            containsTerms(rule.value(QLatin1String("contains")).toObject(), params, row) &&
            oneOfValues(rule.value(QLatin1String("oneOf")).toObject(), params, row)) {
            selected.append(value);
        }
    }

    const QJsonObject page = rule.value(QLatin1String("page")).toObject();
    const QString numberName = page.value(QLatin1String("number")).toString();
    if (paged && !numberName.isEmpty() && params.contains(numberName)) {
        bool ok = false;
        const int number = params.value(numberName).toInt(&ok);
        const int size = std::max(1, page.value(QLatin1String("size")).toInt(10));
        QJsonArray slice;
        // A number that is none, below 1 or past the rows has no page; the first row's place is reckoned
        // in 64 bits, which hold the largest page of the largest size.
        if (ok && number >= 1) {
            // Page 3 of size 10 over 23 rows starts at 20 and takes three; page 4 starts at 30 and
            // stays empty.
            const qint64 first = (qint64(number) - 1) * size;
            for (qint64 i = first; i < selected.size() && i < first + size; ++i) {
                slice.append(selected.at(i));
            }
        }
        selected = slice;
    }

    // Goes backwards because each row is put in front of the one before, which leaves them in
    // table order.
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        selected.prepend(kept.at(i));
    }

    const QJsonObject counts = rule.value(QLatin1String("counts")).toObject();
    if (!counts.isEmpty() && countRows) {
        QJsonArray counted;
        for (const QJsonValue& value : std::as_const(selected)) {
            QJsonObject row = value.toObject();
            for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
                const QString list = it.value().toString();
                Params asked = params;
                // For "JSONHomePage?QType=B" the servlet is JSONHomePage, and QType=B replaces the
                // request's own value. Nothing of the row goes into the question, only the
                // request's parameters and the named ones.
                const QUrlQuery query(list.section(QLatin1Char('?'), 1));
                for (const auto& [name, item] : query.queryItems(QUrl::FullyDecoded)) {
                    asked.insert(name, item);
                }
                // The other list's own type names stand for this request's.
                for (const char* type : {"queryType", "QType", "qType"}) {
                    if (!query.hasQueryItem(QLatin1String(type))) {
                        asked.remove(QLatin1String(type));
                    }
                }
                row.insert(it.key(), QString::number(countRows(list.section(QLatin1Char('?'), 0, 0), asked)));
            }
            counted.append(row);
        }
        selected = counted;
    }
    return QJsonDocument(selected).toJson(QJsonDocument::Compact);
}

QSet<QString> RowSelection::selectingParameters(const QByteArray& ruleText) {
    const QJsonObject rule = QJsonDocument::fromJson(ruleText).object();
    QSet<QString> names;
    // These names must stay in step with the filters in select(). A rule that does not parse gives
    // an empty set here, without a warning.
    for (const char* part : {"equal", "equalIfGiven", "contains", "oneOf"}) {
        const QJsonObject fields = rule.value(QLatin1String(part)).toObject();
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            names.insert(it.key());
        }
    }
    const QString number =
        rule.value(QLatin1String("page")).toObject().value(QLatin1String("number")).toString();
    if (!number.isEmpty()) {
        names.insert(number);
    }
    return names;
}
