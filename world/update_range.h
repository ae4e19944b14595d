// The update range and the colouring of objects beyond it.
#pragma once

// Sets the option "ColorOutOfRange" (and marks what changed dirty).
void SetColorOutOfRange(bool on);
