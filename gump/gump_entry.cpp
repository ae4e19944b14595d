#include "gump/gump_entry.h"

#include <algorithm>
#include <vector>

#include "gump/gump.h"
#include "gump/gump_list.h"

namespace {

// The windows whose entry points run, outermost first; null for a mark without a window. A
// window here is never deleted (its deletion waits), so the pointers stay good.
std::vector<CGump*> g_Entries;

} // namespace

CGumpEntry::CGumpEntry(CGump* gump) {
    g_Entries.push_back(gump);
}

CGumpEntry::~CGumpEntry() {
    g_Entries.pop_back();
    if (g_Entries.empty()) RunDeferredGumpDeletes();
}

bool IsGumpInUse(const CGump* gump) {
    if (!gump) return false;
    return std::any_of(g_Entries.begin(), g_Entries.end(),
                       [gump](const CGump* entry) { return IsInside(entry, gump); });
}

bool IsInGumpEntry() {
    return !g_Entries.empty();
}
