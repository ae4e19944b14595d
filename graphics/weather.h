// Weather particles.
#pragma once

void InitWeather();
void ShutdownWeather();
