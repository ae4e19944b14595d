/*
 * Defines the direct server's address and port, both starting at zero.
 */
#include "app/settings_file.h"

uint32_t g_EditServerAddress = 0;
uint16_t g_EditServerPort = 0;

void WriteConfigKey(const char*, const char*) {}
