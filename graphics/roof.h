// Roof cut-off state.
#pragma once

void ResetRoofState();
