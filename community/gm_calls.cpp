#include "community/gm_calls.h"

#include "community/link_func.h"

uint32_t g_GMCallSubjectSerial = 0;

uint32_t GetGMCallCustomerSerial() {
    return g_GMCallSubjectSerial;
}

void ShowGMCallMenu(CGump*, int32_t, int32_t) {
    // stand-in: the GM call page's popup menu (take, transfer, close the call)
}
