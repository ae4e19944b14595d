#include "world/facets.h"

bool IsValidFacet(int facet) {
    return facet >= 0 && facet < kFacetCount;
}

void LoadBodyConversions() {}
