#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the level views of the area map report to the map panel. The area array is
// [area id, display name, the map's area id, the map's drill state].
class DrawSubstationDelegate {
public:
    virtual ~DrawSubstationDelegate() = default;
    // An area was tapped.
    virtual void backMap(const QStringList& areaArray) = 0;
};

class DrawProvinceDelegate {
public:
    virtual ~DrawProvinceDelegate() = default;
    // An area was tapped.
    virtual void backMap(const QStringList& areaArray) = 0;
    // An area was double-tapped: show the map one level down for it.
    virtual void backB(const QString& areaId) = 0;
};

class DrawCityDelegate : public DrawProvinceDelegate {
public:
    // How far the counties drawn reach, in outline units: [min x, max x, min y, max y].
    virtual void setscroller(const QList<int>& bounds) = 0;
};
