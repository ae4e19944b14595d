#include "app/startup.h"

int WinMain(int argc, char** argv) { return 0; }
