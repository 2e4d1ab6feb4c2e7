#pragma once

#include <QString>
#include <QStringList>

// What the drawn area map reports to its host. `typeArray` carries the panels'
// area, the indicator name, the map's area, the drill state and the indicator
// code; the area array the tapped area's id and name, the map's area and the
// drill state. `isMouth` is true for month statistics, false for day ones.
class DrawMapControllerDelegate {
public:
    virtual ~DrawMapControllerDelegate() = default;
    // Indicator or period changed: re-create the gauges.
    virtual void reloadInstrumnet(const QStringList& typeArray, bool isMouth) = 0;
    // Indicator or period changed: re-create the indicator chart.
    virtual void reloadBarGraph(const QStringList& typeArray, bool isMouth) = 0;
    // An area of the map was tapped.
    virtual void reloadMap(const QStringList& areaArray, bool isMouth) = 0;
    // The map drilled down; "0" is the user's own area map.
    virtual void reloadIsFirst(const QString& isFirst) = 0;
    // The day (yyyyMMdd) the map now uses in day mode.
    virtual void reloadDate(const QString& day) = 0;
};
