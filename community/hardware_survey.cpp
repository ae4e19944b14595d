#include "community/hardware_survey.h"

void CollectSystemInfo() {}
