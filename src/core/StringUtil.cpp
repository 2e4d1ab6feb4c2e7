/*
 * Turns JSON reply values into display text in three steps: text() converts by type,
 * trimmedOrBlank() trims and detects blanks, and cut() shortens to a limit. The public methods
 * combine these steps and differ in their replacement for a blank (empty text or "0"), in the
 * limit and in the closing full stop. Nothing is kept between calls.
 */
#include "core/StringUtil.h"

#include <cmath>

namespace {

const QString kFullStop = QStringLiteral(".");

QString numberText(double number) {
    double whole = 0;
    // Below 9.0e15 a double holds whole numbers exactly and fits a qint64, so 42.0 becomes "42".
    // Larger or fractional numbers take 15 significant digits: 2.5 gives "2.5" and 1e16 gives
    // "1e+16".
    if (std::modf(number, &whole) == 0.0 && std::fabs(number) < 9.0e15) {
        return QString::number(static_cast<qint64>(number));
    }
    return QString::number(number, 'g', 15);
}

// For the text "null" the returned string is still "null", so callers must look at `blank` before
// using it.
QString trimmedOrBlank(const QJsonValue& value, bool* blank) {
    const QString trimmed = StringUtil::text(value).trimmed();
    *blank = trimmed.isEmpty() || trimmed == QLatin1String("null");
    return trimmed;
}

// Cuts texts longer than `limit` UTF-16 units to `limit` units, with or without a
// full stop. A character outside the basic plane (a rare name character, an emoji)
// that the limit would split in two is kept whole; half of it would show as a
// replacement box.
QString cut(const QString& text, int limit, bool addFullStop) {
    if (text.size() <= limit) {
        return text;
    }
    qsizetype end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate()) {
        ++end;
    }
    // Keeping a pair whole can reach the end of the text: with limit 12 and 13 units ending in a
    // pair, nothing is left to cut and no full stop is added.
    if (end >= text.size()) {
        return text;
    }
    return addFullStop ? text.left(end) + kFullStop : text.left(end);
}

} // namespace

QString StringUtil::text(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString StringUtil::toNotNilString(const QJsonValue& value) {
    bool blank = false;
    const QString trimmed = trimmedOrBlank(value, &blank);
    return blank ? QString(QLatin1String("")) : trimmed;
}

QString StringUtil::toZeroString(const QJsonValue& value) {
    bool blank = false;
    const QString trimmed = trimmedOrBlank(value, &blank);
    return blank ? QStringLiteral("0") : trimmed;
}

bool StringUtil::isNilString(const QJsonValue& value) {
    bool blank = false;
    trimmedOrBlank(value, &blank);
    return blank;
}

bool StringUtil::isNotNilString(const QJsonValue& value) {
    return !isNilString(value);
}

QString StringUtil::toNotNilSubTitleStr(const QJsonValue& value) {
    return cut(toNotNilString(value), 12, true);
}

QString StringUtil::toNotNilSubStr(const QJsonValue& value) {
    return cut(toNotNilString(value), 14, true);
}

QString StringUtil::toNotNilSubStrIndex(const QJsonValue& value, int index) {
    // An index of zero or less means the default of 12 units.
    return cut(toNotNilString(value), index <= 0 ? 12 : index, true);
}

QString StringUtil::toZeroSubStr(const QJsonValue& value) {
    return cut(toZeroString(value), 10, false);
}

QString StringUtil::toZeroSubStrIndex(const QJsonValue& value, int index) {
    return cut(toZeroString(value), index <= 0 ? 10 : index, false);
}

QString StringUtil::flattenHTML(const QString& html, bool trim) {
    QString result = html;
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), at);
        if (open < 0) {
            break;
        }
        const qsizetype close = html.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            break; // an unclosed "<" is text
        }
        // Positions refer to `html`, which stays unchanged, while `result` shrinks; the tag is
        // therefore removed by its text. The first "<b>" takes out every "<b>", and meeting the
        // same tag again later removes nothing.
        result.remove(html.mid(open, close - open + 1));
        at = close + 1;
    }
    return trim ? result.trimmed() : result;
}
