// Light shapes and the lighting pass.
#pragma once

void LoadLights();
void FreeLights();
