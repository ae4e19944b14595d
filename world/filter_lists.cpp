#include "world/filter_lists.h"

void LoadFilterLists() {}
