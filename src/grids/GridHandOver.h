#pragma once

#include <QString>

// The values one screen hands to the grid screens it opens, kept under the
// settings keys those screens have always read. Written and read through these
// names only. Where a card was opened from is core/CardOpener.h.
namespace GridHandOver {

// The grid a card or wall opens on ("gridIdKey") and its name ("gridLabelName").
void storeGrid(const QString& gridId, const QString& name);
void storeGridId(const QString& gridId);
QString gridId();
QString gridName();

// The section of a grid's card whose list opens ("myGridKey").
void storeSection(const QString& key);
QString section();

} // namespace GridHandOver
