/*
 * Keeps a one-way exit mark: it starts false, and nothing here clears it.
 */
#include "app/app_exiting.h"

bool g_AppExiting = false;

void MarkAppExiting() { g_AppExiting = true; }
