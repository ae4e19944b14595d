#include "community/help.h"

void InitHelp() {}
