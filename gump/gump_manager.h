// The gump manager.
#pragma once

void InitGumpSystem();
void ShutdownGumpSystem();
