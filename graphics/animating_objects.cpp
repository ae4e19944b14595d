/*
 * Runs the action animations of mobiles, and works out directions and mount rectangles for other
 * code. StepAnimations counts the timer of each listed mobile and, once its delay has passed, has
 * StepObjectAnimation move it by one frame, restart it, turn it round or take it off the list.
 * Leaving the list also finishes a death and moves on the effect sequence held by the mobile.
 */
#include "graphics/animating_objects.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

#include "graphics/effect_sequence.h"
#include "graphics/mobile_drawing.h"
#include "world/death_links.h"
#include "world/mobile.h"
#include "world/player.h"

std::list<CMobile*> g_AnimatingObjects;

namespace {

// Changes the frame while the mobile is out of its cell and restarts its delay timer. A mobile
// that was not linked stays unlinked.
template <typename Change> void Relinked(CMobile* mobile, Change&& change) {
    const bool linked = mobile->m_Linked != 0;
    if (linked) mobile->UnlinkFromCell();
    change();
    mobile->m_ActionTimer = 0;
    if (linked) mobile->LinkIntoCell();
}

} // namespace

void AddAnimatingObject(CMobile* mobile) {
    if (!mobile || mobile->m_AnimatingIndex != -1) return;
    g_AnimatingObjects.push_back(mobile);
    // The index is only a membership mark, not a position: -1 means not listed, and a mobile
    // already marked is not added twice.
    mobile->m_AnimatingIndex = 1;
}

// Returns 1 when the death of a mobile other than a player ended here, even if it was not listed.
// Unless flag is set, the mobile has then been destroyed and the caller must not touch it again.
int RemoveAnimatingObject(CMobile* mobile, uint8_t flag) {
    if (!mobile) return 0;
    if (mobile->m_AnimatingIndex != -1) {
        const bool linked = mobile->m_Linked != 0;
        if (linked) mobile->UnlinkFromCell();
        mobile->m_ActionPlaying = 0;
        if (linked) mobile->LinkIntoCell();
        // Detached before it is advanced, so that a sequence newly set on the mobile by that
        // advance is not wiped.
        CEffectSequence* sequence = std::exchange(mobile->m_EffectSequence, nullptr);
        g_AnimatingObjects.remove(mobile);
        mobile->m_AnimatingIndex = -1;
        // The sequence that started the action moves on once the mobile is out of the list,
        // as its next record may start another action on the same mobile.
        if (sequence) AdvanceEffectSequence(sequence);
    }
    if (mobile->m_Dying && !mobile->IsPlayer()) {
        mobile->m_Dying = 0;
        // The end of a death releases this mobile's own link and destroys this mobile, never
        // whatever else a lookup by its serial might find.
        RemoveDeathLink(0, mobile->GetSerial(), 1);
        if (!flag) mobile->Destroy();
        return 1;
    }
    mobile->m_Dying = 0;
    return 0;
}

// With 4 frames and a repeat count of 2 the frames run 0 to 3 twice. If m_ActionRepeat is set they
// then go back 2, 1, 0 and 3, 2, 1, 0, because m_ActionRepeatsLeft counts up going forward and
// down in reverse. Turning round clears m_ActionRepeat, so the action ends after that.
void StepObjectAnimation(CMobile* mobile) {
    if (!mobile->m_ActionReverse) {
        if (mobile->m_ActionFrame + 1 < mobile->m_ActionFrameCount) {
            Relinked(mobile, [&] { ++mobile->m_ActionFrame; });
        } else if (mobile->m_ActionRepeatsLeft + 1 < mobile->m_ActionRepeatCount) {
            // A repeat count of 0 counts as one play, never as 65535.
            Relinked(mobile, [&] {
                ++mobile->m_ActionRepeatsLeft;
                mobile->m_ActionFrame = 0;
            });
        } else if (mobile->m_ActionRepeat) {
            Relinked(mobile, [&] {
                mobile->m_ActionReverse = 1;
                mobile->m_ActionRepeat = 0;
                if (mobile->m_ActionFrame > 0) --mobile->m_ActionFrame;
            });
        } else {
            RemoveAnimatingObject(mobile, 0);
        }
        return;
    }
    if (mobile->m_ActionFrame != 0 && mobile->m_ActionFrame <= mobile->m_ActionFrameCount) {
        Relinked(mobile, [&] { --mobile->m_ActionFrame; });
    } else if (mobile->m_ActionRepeatsLeft != 0) {
        Relinked(mobile, [&] {
            --mobile->m_ActionRepeatsLeft;
            mobile->m_ActionFrame = mobile->m_ActionFrameCount ? mobile->m_ActionFrameCount - 1 : 0;
        });
    } else if (mobile->m_ActionRepeat) {
        Relinked(mobile, [&] {
            mobile->m_ActionReverse = 0;
            mobile->m_ActionRepeat = 0;
            ++mobile->m_ActionFrame;
        });
    } else {
        RemoveAnimatingObject(mobile, 0);
    }
}

void StepAnimations() {
    for (auto it = g_AnimatingObjects.begin(); it != g_AnimatingObjects.end();) {
        // Taken before the step, which may remove this mobile's node and destroy the mobile.
        auto next = std::next(it);
        CMobile* mobile = *it;
        const uint16_t before = mobile->m_ActionTimer++;
        // The value before the increment is compared, so a frame lasts m_ActionDelay + 2 calls:
        // with a delay of 0 the first call sees 0 and waits, the second sees 1 and steps.
        if (before > mobile->m_ActionDelay) StepObjectAnimation(mobile);
        it = next;
    }
}

void ClearAnimatingObjects() {
    // The marks are reset so that the mobiles can join again; deaths and effect sequences are not
    // finished here.
    for (CMobile* mobile : g_AnimatingObjects)
        mobile->m_AnimatingIndex = -1;
    g_AnimatingObjects.clear();
}

int32_t RadiansToAngle256(float radians) {
    return static_cast<int32_t>(std::trunc(radians * 128.0f / std::numbers::pi_v<float>));
}

int32_t PointAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double angle = std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1));
    // atan2 gives 0 toward positive x, so a quarter turn is added: toward negative x 128 + 64 is
    // 192. Up and left gives -96 + 64 = -32, which wraps to 224. Two equal points give 64.
    int32_t steps = RadiansToAngle256(static_cast<float>(angle)) + 64;
    if (steps < 0) steps += 256;
    return steps & 0xFF;
}

void CMobile::GetMountRect(uint16_t mountGraphic, int32_t x, int32_t y, Rect& rect) {
    const MountDrawRecord* record = FindMountDrawRecord(mountGraphic);
    // A graphic without a record takes the size of the table's first one.
    if (!record) record = &g_MountDrawTable[0];
    rect.left = x - record->width / 2;
    rect.top = y - record->height / 2;
    rect.right = rect.left + record->width;
    rect.bottom = rect.top + record->height;
}
