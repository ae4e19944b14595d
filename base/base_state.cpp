/*
 * Resets the shared state of the base modules in one pass, partly through the modules' own close
 * and reset calls and partly by writing globals directly.
 */
#include "base/base_state.h"

#include <algorithm>
#include <iterator>

#include "base/alias_tables.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/languages.h"
#include "base/patch_lists.h"
#include "base/text_utf16.h"

void ResetBaseState() {
    CloseDataFiles();
    g_AppExiting = 0;
    std::fill(std::begin(g_AnimInfo), std::end(g_AnimInfo), AnimInfoRecord{});
    ShutdownFileManager();
    ResetLanguages();
    g_AliasTables.FreeAll();
    FreeDiffLists();
    g_SpaceWidth = 8;
    g_UnicodeTextMode = 0;
}
