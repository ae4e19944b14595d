// Emptying the world model when the map under it changes: a facet change and a season change
// share this.
#pragma once

// The view's ring offset goes back to 0, the lights (the player's own too) go dark, the
// player leaves the world lists, every static object of the old map goes, the terrain window
// is forgotten, every cell loses its land tiles and the walk queue empties. Items and mobiles
// the server named stay for it to move or delete.
void ResetWorldForFacetChange();
