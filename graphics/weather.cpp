#include "graphics/weather.h"

void InitWeather() {}
void ShutdownWeather() {}
