#include "community/gm_service.h"

#include "base/reports.h"

CGMSSock* g_GMSSock = nullptr;
CGMSSock::CGMSSock() {
    ReportMessage("CGMSSock::CGMSSock(): begin.\n");
}

void CGMSSock::Poll() {
    // stand-in: the GM-service socket is polled
}
