#include "community/hardware_survey.h"

void CollectSystemInfo() {
    // stand-in: the hardware survey records the system and writes the metrics file
}
