// House customization's shared state back to what it was at program start in one call: the
// client that starts over, and the tests between their cases.
#pragma once

// Ends the design in progress (the designer is deleted) and empties the design cache and
// the catalogs.
void ResetHousingState();
