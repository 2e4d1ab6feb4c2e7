/*
 * Answers lookups on one constant table that pairs an indicator's month flag with its day flag,
 * where it has one. forMode and names list the table in order for a mode, monthToDay and
 * dayToMonth swap a flag for its partner, and hasDayStatistics with dayStandIn let a caller
 * replace an indicator that day mode lacks.
 */
#include "managerhome/drawmap/MapIndicators.h"

#include <array>

namespace MapIndicators {
namespace {

struct Row {
    const char* name;
    const char* code;
    const char* monthFlag;
    const char* dayFlag; // nullptr: no day statistics
};

// The indicator table; the trailing blank of the second name is part of the name.
constexpr std::array<Row, 5> kTable{{
    {"收入", "1", "115", nullptr},
    {"Orvid ", "2", "244", "743"},
    {"宽带", "3", "234", "733"},
    {"Corvex", "4", "214", nullptr},
    {"智能机", "5", "227", "723"},
}};

} // namespace

QList<MapIndicator> forMode(bool isMouth) {
    QList<MapIndicator> list;
    for (const Row& row : kTable) {
        if (isMouth) {
            list.append({QString::fromUtf8(row.name), QLatin1String(row.code), QLatin1String(row.monthFlag)});
        } else if (row.dayFlag) {
            list.append({QString::fromUtf8(row.name), QLatin1String(row.code), QLatin1String(row.dayFlag)});
        }
    }
    return list;
}

QStringList names(bool isMouth) {
    QStringList list;
    for (const MapIndicator& indicator : forMode(isMouth)) {
        list.append(indicator.name);
    }
    return list;
}

// "244" becomes "743"; "115" has no day partner and comes back unchanged, as does a flag that is
// already a day flag.
QString monthToDay(const QString& flag) {
    for (const Row& row : kTable) {
        if (row.dayFlag && flag == QLatin1String(row.monthFlag)) {
            return QLatin1String(row.dayFlag);
        }
    }
    return flag;
}

QString dayToMonth(const QString& flag) {
    for (const Row& row : kTable) {
        if (row.dayFlag && flag == QLatin1String(row.dayFlag)) {
            return QLatin1String(row.monthFlag);
        }
    }
    return flag;
}

bool hasDayStatistics(const QString& code) {
    for (const Row& row : kTable) {
        if (code == QLatin1String(row.code)) {
            return row.dayFlag != nullptr;
        }
    }
    return true; // an unknown code is left alone
}

MapIndicator dayStandIn() {
    // Index 4 must stay a row with a day flag, and reordering the table changes which indicator
    // this returns.
    const Row& row = kTable[4];
    return {QString::fromUtf8(row.name), QLatin1String(row.code), QLatin1String(row.dayFlag)};
}

} // namespace MapIndicators
