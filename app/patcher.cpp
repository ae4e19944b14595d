#include "app/patcher.h"

bool RunPatchHandOver() { return false; }
