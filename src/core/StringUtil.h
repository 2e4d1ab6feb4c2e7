#pragma once

#include <QJsonValue>
#include <QString>

// Turns reply values into what screens show and send on. A value is blank when
// it is nothing, JSON null, or a text that is empty or exactly "null" once white
// space and line breaks are trimmed from both ends. Numbers in a reply are taken
// as their text (whole numbers without a decimal part).
class StringUtil {
public:
    // The value as text, untrimmed: a null QString for nothing, JSON null, arrays and objects.
    static QString text(const QJsonValue& value);

    static QString toNotNilString(const QJsonValue& value);
    static QString toZeroString(const QJsonValue& value);
    static bool isNilString(const QJsonValue& value);
    static bool isNotNilString(const QJsonValue& value);

    // Shortened texts for table cells; lengths count UTF-16 units, except that a
    // surrogate pair at the cut stays whole (the text is then one unit longer).
    static QString toNotNilSubTitleStr(const QJsonValue& value);
    static QString toNotNilSubStr(const QJsonValue& value);
    static QString toNotNilSubStrIndex(const QJsonValue& value, int index);
    static QString toZeroSubStr(const QJsonValue& value);
    static QString toZeroSubStrIndex(const QJsonValue& value, int index);

    // Markup tags taken out of a text: each tag, from its "<" to its ">", goes
    // wherever it occurs; an unclosed "<" stays as text. With `trim`, blanks and
    // line ends go from both ends too.
    static QString flattenHTML(const QString& html, bool trim);
};
