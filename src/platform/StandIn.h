#pragma once

#include <QSize>
#include <QString>

class QWidget;

// Helpers for the screens that exist so far only as their outer contract: they
// take the size of their layout and show their title, nothing more.
namespace StandIn {

// Sizes the screen and lays a title label ("titleName") across its top.
void buildLayout(QWidget* screen, const QSize& size, const QString& title);

// A list screen removes its opener's darkening overlay (the sibling with the
// tag) once its data has loaded; with no data to load that is on the turn of
// the event loop after its view has loaded (first shown, platform/ViewDidLoad.h).
void removeOverlayWhenLoaded(QWidget* screen, int overlayTag);

} // namespace StandIn
