// Facets and body conversions.
#pragma once

void LoadBodyConversions();
