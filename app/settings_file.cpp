#include "app/settings_file.h"

void WriteConfigKey(const char*, const char*) {}
