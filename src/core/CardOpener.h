#pragma once

// Where the cards of customers, subscribers and grids were opened from
// ("gridLoadingMode"): the function menu, a grid list or the map. A card opened
// from the map closes differently, and the customer and grid screens both ask.
namespace CardOpener {

enum class Opener { FunctionMenu, GridList, Map };
void store(Opener opener);
bool openedFromMap();

} // namespace CardOpener
