#include "world/body_conversions.h"

#include <algorithm>
#include <iterator>

int32_t g_BodyConversions[kBodyConversionCount][3];

namespace {
// Every body starts in no extra set.
const bool g_BodyConversionsCleared = [] {
    for (auto& row : g_BodyConversions)
        std::fill(std::begin(row), std::end(row), -1);
    return true;
}();
} // namespace
