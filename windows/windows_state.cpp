/*
 * Puts the shared globals of the game windows back to their starting values, deleting gumps and
 * calling the reset functions of the other window modules. ResetWindowsState does the deleting;
 * ResetWindowSystem deletes nothing itself and only clears flags, pointers and layout state. Both
 * reset the status bars.
 */
#include "windows/windows_state.h"

#include "windows/bark_gump.h"
#include "windows/container_gump.h"
#include "windows/context_menu.h"
#include "windows/desktop_layout.h"
#include "windows/game_area.h"
#include "windows/gump_factory.h"
#include "windows/incoming_speech.h"
#include "windows/item_props.h"
#include "windows/macros.h"
#include "windows/menubar.h"
#include "windows/name_label.h"
#include "windows/path_walk.h"
#include "windows/pointer_gump.h"
#include "windows/radar.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "windows/window_func.h"

void ResetWindowsState() {
    // Deleting a null pointer does nothing, so this also works with no window open; nulling the
    // pointer afterwards makes a second call harmless.
    delete g_GameAreaGump;
    g_GameAreaGump = nullptr;
    delete g_RadarGump;
    g_RadarGump = nullptr;
    // Their destructors forget them.
    delete g_MenubarGump;
    delete g_PointerGump;
    g_GameAreaEdgeLayouts = 0;
    g_PathWalkActive = 0;
    FreePathNodes();
    g_ItemPropsMode = 2;
    g_ItemPropsObject = 0;
    g_BarkPrefixMode = 1;
    g_BarkSpeakerName.clear();
    g_DeletingOverheadTexts = 0;
    g_ContainerBatchUpdate = 0;
    ResetContainerAnimation();
    ResetContextMenu();
    FreeMacros();
    ResetIncomingSpeech();
    ResetSpeechEntryState();
    g_PartyChatHue = 144;
    ResetStatusBars();
}

void ResetWindowSystem() {
    g_AllNamesShown = false;
    g_RadarGump = nullptr;
    ResetContainerCascade();
    ResetDesktopState();
    ResetStatusBars();
}
