#include "community/gm_calls.h"

uint32_t g_GMCallSubjectSerial = 0;
