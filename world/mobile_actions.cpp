// Mobile actions, footsteps, notoriety and the mobiles' part of movement.
#include "world/mobile_actions.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "audio/audio_func.h"
#include "base/alias_tables.h"
#include "base/crt_random.h"
#include "base/data_files.h"
#include "base/tick.h"
#include "graphics/view_func.h"
#include "settings/options.h"
#include "world/death_links.h"
#include "world/game_clock.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"

uint32_t g_CombatantSerial = 0;
uint8_t g_CriminalWording = 1;

namespace {

constexpr uint32_t kIdleWait = 15000;

uint32_t Now() {
    return g_TickSource ? g_TickSource() : 0;
}

// Reading a notoriety of 100 or more changes the attack confirmation's wording for good.
int32_t NotorietyKind(int32_t notoriety) {
    if (notoriety >= 100) g_CriminalWording = 0;
    return notoriety % 100;
}

// No walk request awaits the server's answer and the last one is more than 3 seconds old.
bool WalkRequestsSettled() {
    return g_WalkRequestsInFlight == 0 && GetTickSeconds() - g_LastWalkRequestTime > 3;
}

void RequestTurn(int32_t direction) {
    RequestWalk(direction + 1, -1, 0);
}

int32_t PlayerRunning() {
    return g_StepRunning;
}

int32_t PlayerWalkCounter() {
    return g_PlayerWalkFrame;
}

} // namespace

int32_t CMobile::GetNotorietyIndex() const {
    return NotorietyKind(m_Notoriety);
}

bool CMobile::IsNotInnocent() const {
    return NotorietyKind(m_Notoriety) != 1;
}

bool CMobile::MayHelpFreely() const {
    const int32_t kind = NotorietyKind(m_Notoriety);
    return kind != 4 && kind != 5 && kind != 6;
}

void CMobile::EndActionAnimation() {
    if (!m_ActionPlaying) return;
    m_ActionPlaying = 0;
    RemoveAnimatingObject(this, 0);
}

void CMobile::SetGhost(uint8_t ghost) {
    m_Ghost = ghost;
    InvalidateSceneObject(this);
}

void CMobile::PlayAction(uint16_t action, uint16_t frameCount, uint16_t delay, uint16_t repeatCount,
                         uint16_t reverse, uint16_t repeat) {
    if (RecordMobileAction(GetSerial(), action, frameCount, delay, repeatCount, reverse, repeat)) return;
    // A repeat count of 0 plays once: it must not loop (nearly) forever.
    if (repeatCount == 0) repeatCount = 1;
    m_LastUpdate = Now();
    const bool linked = m_Linked != 0;
    if (linked) UnlinkFromCell();
    m_Action = action;
    m_ActionPlaying = 1;
    if (reverse) {
        m_ActionFrame = frameCount ? static_cast<uint16_t>(frameCount - 1) : 0;
        m_ActionRepeatsLeft = static_cast<uint16_t>(repeatCount - 1);
    } else {
        m_ActionFrame = 0;
        m_ActionRepeatsLeft = 0;
    }
    m_ActionReverse = reverse;
    m_ActionRepeatCount = repeatCount;
    m_ActionRepeat = repeat;
    m_ActionDelay = delay;
    m_ActionFrameCount = frameCount;
    m_ActionTimer = 0;
    AddAnimatingObject(this);
    if (linked) LinkIntoCell();
}

void CMobile::PlayDeath(uint32_t corpseSerial, uint8_t flag) {
    // The bit keeps a dying mobile's serial apart from a new object the server may make with
    // it while the death plays. The player keeps its serial whole: nothing new takes the
    // player's serial, its drawing never reads the bit, and its death never ends that bit
    // (only the main loop's periodic refresh would), so meanwhile every message naming the
    // player (paperdoll, worn items, status) would find no one, and what the client sends
    // naming itself would carry the bit.
    // Nor does the player's death tie its corpse to it: the end of the player's death animation
    // releases no link, so a link would hide the corpse (the one its ghost must find) for the
    // rest of the session, and every repeated death would leave one more.
    if (!IsPlayer()) {
        // A mobile whose death already shows is named by a serial no server gave: a second
        // death would only add a second link, which the end of the first would release.
        if (m_Serial & kDyingSerialBit) return;
        const uint32_t dyingSerial = m_Serial | kDyingSerialBit;
        // The server may give the serial again while the death of its last mobile still
        // shows, and that mobile may die too. The earlier death ends here (its corpse shows):
        // two objects with one serial could not be told apart, and the end of either death
        // would release both links and destroy whichever mobile the serial finds first.
        if (CItem* earlier = FindObjectBySerial(dyingSerial); earlier && earlier != this) {
            // The player's serial is never taken: this mobile shows no death and stays until
            // the server deletes it.
            if (earlier == g_Player || !earlier->IsMobile()) return;
            auto* mobile = static_cast<CMobile*>(earlier);
            RemoveAnimatingObject(mobile, 1); // its link goes, the mobile is kept for Destroy
            mobile->Destroy();
        }
        SetSerial(dyingSerial);
        // A corpse is an item: a serial of the mobiles' range, or the player's, would have
        // the end of the death turn a mobile or the player round and link it into its cell
        // as a corpse, and keep it from being deleted meanwhile.
        const bool corpseIsItem = (corpseSerial & kItemSerialBit) && corpseSerial != g_PlayerSerial;
        const CItem* corpse = corpseIsItem ? FindObjectBySerial(corpseSerial) : nullptr;
        if (corpseIsItem && !(corpse && corpse->IsMobile()))
            AddDeathLink(corpseSerial, m_Serial, m_Direction, flag);
    }
    switch (GetMobTypeTable()->GetType(m_Graphic)) {
    case kMobMonster:
        PlayAction(flag ? 2 : 3, 5, 0, 1, 0, 0);
        break;
    case kMobSeaMonster:
        PlayAction(8, 15, 0, 1, 0, 0);
        break;
    case kMobAnimal:
        PlayAction(flag ? 8 : 12, 5, 0, 1, 0, 0);
        break;
    default:
        PlayAction(flag ? 21 : 22, 5, 0, 1, 0, 0);
        break;
    }
    m_Dying = 1;
}

int32_t CMobile::GetStepFrames() const {
    // The frame table has 1000 rows: larger bodies read row 50, the body itself is kept.
    const int32_t row = m_Graphic >= kAnimInfoCount ? 50 : m_Graphic;
    const AnimInfoRecord& info = g_AnimInfo[row];
    if (m_Falling) return info.stepTiming + 2 * (m_FallHeight / 11);
    return m_Running ? info.otherStepTiming : info.stepTiming;
}

void PlayIdleAnimation(CMobile* mobile) {
    if (!mobile || mobile->GetLayer(kLayerMount) || g_MobileCount > 20) return;
    if (g_MultiPreview && g_MultiPreview->HasPreviewList()) return;
    if (Now() - mobile->m_LastUpdate <= kIdleWait) return;
    const int32_t r = CrtRandBelow(g_MobileCount * 4 + 120);
    if (r >= 2) return;
    int32_t body = mobile->m_Graphic;
    CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kBody);
    if (aliases && aliases->HasAlias(static_cast<uint16_t>(body)))
        body = aliases->ResolveAlias(static_cast<uint16_t>(body), 0);
    const CMobTypeTable& table = *GetMobTypeTable();
    switch (table.GetType(body)) {
    case kMobMonster: {
        const uint16_t repeat = body == 21 ? 1 : 0;
        mobile->PlayAction(r == 1 ? 17 : 18, 5, 0, 1, 0, repeat);
        break;
    }
    case kMobSeaMonster:
        if (r == 1)
            mobile->PlayAction(3, 15, 0, 1, 0, 0);
        else
            mobile->PlayAction(4, 20, 0, 1, 0, 0);
        break;
    case kMobAnimal:
        if (r == 1 || table.TestFlagBit1(body))
            mobile->PlayAction(9, 5, 0, 1, 0, 0);
        else
            mobile->PlayAction(10, 3, 0, 1, 0, 0);
        break;
    default:
        if (r == 1)
            mobile->PlayAction(5, 5, 0, 1, 0, 1);
        else
            mobile->PlayAction(6, 5, 0, 1, 0, 0);
        break;
    }
}

int32_t DirectionOfSigns(int32_t dx, int32_t dy) {
    static constexpr int32_t kStepX[] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int32_t kStepY[] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    for (int32_t d = 0; d < 7; ++d)
        if (kStepX[d] == sx && kStepY[d] == sy) return d;
    return 7;
}

void FaceCombatant() {
    if (!g_Player || !WalkRequestsSettled()) return;
    CItem* object =
        g_CombatantSerial == g_Player->GetSerial() ? g_Player : FindObjectBySerial(g_CombatantSerial);
    if (!object || !object->IsMobile()) return;
    const int32_t direction = DirectionOfSigns(object->m_X - g_Player->m_X, object->m_Y - g_Player->m_Y);
    if (direction != (g_Player->m_Direction & 7)) RequestTurn(direction);
}

int32_t FootstepSoundFor(int32_t action, int32_t frame) {
    if ((action >= 0 && action <= 7) || action == 23) {
        if (frame == 1) return 299;
        if (frame == 6) return 300;
    } else if (action == 24) {
        if (frame == 1) return 297;
        if (frame == 3) return 298;
    }
    return 0;
}

void CMobile::UpdateFootstepSound() {
    if (m_Graphic >= 1000 || IsGhost() || m_Idle || (m_StatusFlags & kStatusHidden)) return;
    if (!GetMobTypeTable()->IsHuman(m_Graphic) || !g_OptionFootsteps) return;
    int32_t action = 0, frame = 0;
    if (GetActionAnimation() != -1) {
        action = m_Action + m_ActionRepeatsLeft;
        frame = m_ActionFrame;
    } else {
        const bool player = IsPlayer();
        const int32_t running = player ? PlayerRunning() : m_Running;
        const int32_t counter = player ? PlayerWalkCounter() : m_FrameCounter;
        int32_t frames = 10;
        if (GetLayer(kLayerMount)) {
            action = running ? 24 : 23;
            frames = 5;
        } else {
            action = running ? 2 : 0;
        }
        frame = counter % (frames - 1);
        if (frame < 0) frame += frames - 1;
    }
    const int32_t sound = FootstepSoundFor(action, frame);
    if (!sound) return;
    if (IsPlayer()) {
        PlaySoundEffect(sound, 0, -1000, 0, 14, 1);
    } else {
        const SoundPosition position{m_X, m_Y, m_Z};
        PlayPositionalSound(sound, &position, 1.0f, 0, 14, 1);
    }
}

// The drawn height during a step (the pixel offset along the step comes with the step's frame,
// ComputeStepOffset). The first half is measured on the cell the step leaves, the second on
// the cell it enters, walked backwards so that a stair rises or falls the right way; off a
// stair the figure keeps the height of that cell, so a slope is climbed at the step's middle.
// A fall holds the old height for two frames and then sinks evenly.
void CMobile::GetStepOffset() {
    const int32_t frames = std::max(1, GetStepFrames());
    TilePoint at{m_X, m_Y, m_Z};
    int32_t direction = m_Direction & 7;
    int32_t phase = 0;
    if (m_StepFramesLeft > (frames >> 1)) {
        at = m_StepFrom;
        phase = frames - m_StepFramesLeft;
    } else if (m_StepFramesLeft > 0) {
        direction ^= 4;
        phase = m_StepFramesLeft;
    }
    if (const std::optional<int32_t> onStair = StairStepZ(at.x, at.y, at.z, direction, phase)) {
        m_DrawZ = *onStair;
        return;
    }
    m_DrawZ = at.z;
    if (!m_Falling) return;
    const int32_t passed = frames - m_StepFramesLeft;
    if (passed < 2)
        m_DrawZ = m_Z + m_FallHeight;
    else if (frames > 2)
        m_DrawZ = m_Z + m_FallHeight - m_FallHeight * (passed - 2) / (frames - 2);
}
