// Path search.
#pragma once

void InitPathfinder();
void ShutdownPathfinder();
