#include "gump/gump_manager.h"

void InitGumpSystem() {}
void ShutdownGumpSystem() {}
