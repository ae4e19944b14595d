#include "community/gm_service.h"

CGMSSock* g_GMSSock = nullptr;

void CGMSSock::Poll() {}
