#include "world/world_state.h"

#include "world/body_conversions.h"
#include "world/context_menu.h"
#include "world/death_links.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/filter_lists.h"
#include "world/game_state.h"
#include "world/game_tick.h"
#include "world/journal.h"
#include "world/macros.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/outgoing_speech.h"
#include "world/pathfinding.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/property_cache.h"
#include "world/speech_entry.h"
#include "world/tile_data.h"
#include "world/view_centre.h"

void ResetWorldState() {
    DestroyWorldObjects();
    g_PlayerSerial = 0;
    g_PersonalLightLevel = 0;
    ClearHighlightedObjects();
    FreeTiledata();
    ShutdownPathfinder();
    ResetViewCentre();
    g_CurrentFacet = 0;
    g_FeatureFlags = 1;
    g_CriminalWarningEverywhere = 0;
    g_ContextMenusEnabled = 0;
    g_ExtendedFeatures = 0;
    ResetPropertyCache();
    ResetContextMenu();
    ClearBodyConversions();
    FreeMacros();
    FreeFilterLists();
    FreeJournal();
    g_TargetMode = 0;
    g_PendingWarMode = -1;
    g_StepFrame = 0;
    g_FrameInterval = 50;
    ResetGameTick();
    ClearDeathLinks();
    g_HeldItem = HeldItem{};
    g_LastUsedObjectSerial = 0;
    g_SpeechHue = g_SpeechFont = g_EmoteHue = g_EmoteFont = 0;
    g_SpamCredit = 0;
    g_SpamDecayTime = 0;
    g_PartyChatHue = 144;
}
