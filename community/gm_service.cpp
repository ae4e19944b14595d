#include "community/gm_service.h"

#include "base/reports.h"
#include "community/link_func.h"

CGMSSock* g_GMSSock = nullptr;
CGMSSock::CGMSSock() {
    ReportMessage("CGMSSock::CGMSSock(): begin.\n");
}

void CGMSSock::Poll() {
    // stand-in: the GM-service socket is polled
}

void SendGMServiceWideText(int32_t, const char16_t*) {
    // stand-in: the GM-service connection sends the text with its command
}
