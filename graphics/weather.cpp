#include "graphics/weather.h"

void InitWeather() {
    // stand-in: the weather starts clear
}
void ShutdownWeather() {
    // stand-in: open weather particle gumps are deleted
}
