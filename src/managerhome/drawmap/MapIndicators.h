#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The statistics indicators of the area map and the panels beside it. Month statistics list all
// five; day statistics only those with a day flag. The code is what the indicator chart receives,
// the flag what the map request sends.
struct MapIndicator {
    QString name;
    QString code;
    QString flag;
};

namespace MapIndicators {

// In list order for the mode: five for month statistics, three for day statistics.
QList<MapIndicator> forMode(bool isMouth);
QStringList names(bool isMouth);

// A flag of one mode turned into the other's; a flag outside the pairs stays as it is.
QString monthToDay(const QString& flag);
QString dayToMonth(const QString& flag);

// Whether the indicator of this code has day statistics; the others become smartphones in day mode.
bool hasDayStatistics(const QString& code);
MapIndicator dayStandIn(); // 智能机, the indicator day mode starts with

} // namespace MapIndicators
