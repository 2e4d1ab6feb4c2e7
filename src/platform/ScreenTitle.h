#pragma once

class QLabel;

// The title of a screen that slides in beside the function menu: every such
// screen wears the same band, so that their names read alike from one to the next.
namespace ScreenTitle {

// A light band with the name centred in bold dark blue; the label keeps its own frame.
void style(QLabel* title);

} // namespace ScreenTitle
