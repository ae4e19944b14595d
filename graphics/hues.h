// The hue table from "hues.mul".
#pragma once

void LoadHues();
