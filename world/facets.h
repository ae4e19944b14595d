// Facets and body conversions.
#pragma once

inline constexpr int kFacetCount = 5;

bool IsValidFacet(int facet);
void LoadBodyConversions();
