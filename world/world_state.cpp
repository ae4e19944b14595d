/*
 * Puts the world model's globals back to their starting values in one straight pass, with no
 * branches and no result to check. State that sits behind another module is cleared through that
 * module's own reset or free call, while plain globals are assigned here, so a new global needs
 * its own line in this function.
 */
#include "world/world_state.h"

#include "graphics/view_func.h"
#include "windows/window_func.h"
#include "world/body_conversions.h"
#include "world/death_links.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/filter_lists.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/outgoing_speech.h"
#include "world/pathfinding.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/property_cache.h"
#include "world/saved_overhead_texts.h"
#include "world/seasons.h"
#include "world/server_prompt.h"
#include "world/skill_use.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/update_range.h"
#include "world/view_centre.h"
#include "world/weapon_abilities.h"

void ResetWorldState() {
    // Objects go first, while the player serial, tile data and death links they may refer to are
    // still in place.
    DestroyWorldObjects();
    g_PlayerSerial = 0;
    g_PersonalLightLevel = 0;
    ResetEffectSequencing();
    ClearHighlightList();
    FreeMultiPreview();
    FreeTiledata();
    ShutdownPathfinder();
    ResetViewCentre();
    g_CurrentFacet = 0;
    g_Season = 0;
    ResetFeatureFlags();
    ResetPropertyCache();
    // Assigning a fresh value resets the whole struct, including fields added to it later.
    g_ServerPrompt = ServerPrompt{};
    ClearBodyConversions();
    ResetSpellState();
    ResetWeaponAbilities();
    // Not every start value is zero: this one and the pending war mode start at -1, the fighting
    // style at 4.
    g_LastUsedSkill = -1;
    FreeFilterLists();
    FreeJournal();
    ClearTargetRequest();
    g_LastTargetSerial = kNoLastTarget;
    g_LastTargetKind = 0;
    g_LastTargetX = g_LastTargetY = g_LastTargetZ = 0;
    g_LastTargetGraphic = 0;
    g_PendingWarMode = -1;
    g_FightingStyle = 4;
    g_FightingStyleValueA = g_FightingStyleValueB = 0;
    // Emptying the queue is not enough, as the resync flag, request time and step offsets are
    // separate globals that would carry over.
    ResetWalkQueue();
    g_WalkResyncSent = 0;
    g_LastWalkRequestTime = 0;
    g_StepFrames = 0;
    g_StepOffsetX = g_StepOffsetY = 0;
    g_BigDropActive = g_BigDropFromZ = g_BigDropToZ = 0;
    g_PathfindCountdown = 20;
    g_PathWalkActive = 0;
    ResetUpdateRange();
    g_FrameInterval = 50;
    ResetGameClock();
    ClearDeathLinks();
    // The drag of a held item ends with the world it came from.
    DeleteDragGump();
    // Cleared only after the drag gump is deleted, so the item's data is still there during that
    // call.
    g_HeldItem = HeldItem{};
    g_LastUsedObjectSerial = 0;
    g_SpeechHue = g_SpeechFont = g_EmoteHue = g_EmoteFont = 0;
    ResetOutgoingSpeech();
    FreeSpeechKeywords();
    ClearSavedOverheadTexts();
}
