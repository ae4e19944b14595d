/*
 * Collects effect, sound and action records into one sequence and later replays them, each step
 * waiting for the one before. StartEffectSequence opens the recording, Append fills it, and
 * EndEffectSequence detaches it and hands it to PlayEffectSequence. The player walks the nodes
 * until one starts an effect or action, which then holds a pointer to the sequence;
 * AdvanceEffectSequence resumes at the node after m_Current. A playing sequence has no other
 * owner: it deletes itself after its last pass, or DropEffectSequence does.
 */
#include "graphics/effect_sequence.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "audio/sound.h"
#include "graphics/animating_objects.h"
#include "graphics/missile_effects.h"
#include "gump/gump_manager.h"
#include "world/mobile.h"
#include "world/object_lists.h"

int32_t g_EffectSequencing = 0;
CEffectSequence* g_EffectSequence = nullptr;

namespace {

// A recorded mobile that is still in the world, found by its serial.
CMobile* FindRecordedMobile(uint32_t serial) {
    // Serial 0 stands for no mobile, so tile-only records get null without a walk through the
    // list.
    if (serial == 0) return nullptr;
    for (CMobile* mobile = g_Mobiles.Head(); mobile; mobile = mobile->m_MobileNext)
        if (mobile->GetSerial() == serial) return mobile;
    return nullptr;
}

// Copies the bytes into a default-initialised record: short data leaves the trailing fields at 0,
// and extra data is ignored.
template <class T> T ReadRecord(const CEffectSequence::Node& node) {
    T record{};
    std::memcpy(&record, node.data.data(), std::min(sizeof record, node.data.size()));
    return record;
}

bool NeedsSource(int32_t kind) {
    return kind == kRecordStationaryOnMobile || kind == kRecordLightningOnMobile ||
           kind == kRecordMobileToTile || kind == kRecordMobileToMobile;
}

bool NeedsTarget(int32_t kind) {
    return kind == kRecordTileToMobile || kind == kRecordMobileToMobile;
}

// Starts the node's effect; false when it cannot (a mobile is gone).
bool StartEffectRecord(CEffectSequence* sequence, const CEffectSequence::Node& node) {
    // Hued kinds fold onto the plain ones: 12 becomes 12 - 9 = 3, tile to tile.
    const int32_t kind = node.kind >= kRecordHuedOffset ? node.kind - kRecordHuedOffset : node.kind;
    const EffectRecord record = ReadRecord<EffectRecord>(node);
    CMobile* source = FindRecordedMobile(record.sourceSerial);
    CMobile* target = FindRecordedMobile(record.targetSerial);
    // A missing mobile matters only to kinds that use it; a tile-to-tile record passes with both
    // null.
    if ((NeedsSource(kind) && !source) || (NeedsTarget(kind) && !target)) return false;
    EffectRecord shown = record;
    if (node.kind < kRecordHuedOffset) shown.hue = shown.renderMode = 0;
    CMissileGump* effect = MakeRecordedEffect(kind, shown, source, target);
    if (!effect) return false;
    effect->m_Sequence = sequence;
    return true;
}

bool StartActionRecord(CEffectSequence* sequence, const CEffectSequence::Node& node) {
    const ActionRecord record = ReadRecord<ActionRecord>(node);
    CMobile* mobile = FindRecordedMobile(record.serial);
    if (!mobile) return false;
    // A sequence still waiting on this mobile would never hear of its action's end.
    if (mobile->m_EffectSequence && mobile->m_EffectSequence != sequence)
        DropEffectSequence(std::exchange(mobile->m_EffectSequence, nullptr));
    // Remembers the link state, so a mobile that was in no cell is not put into one afterwards.
    const bool linked = mobile->m_Linked != 0;
    if (linked) mobile->UnlinkFromCell();
    mobile->m_ActionPlaying = 1;
    mobile->m_ActionFrame = 0;
    mobile->m_ActionTimer = 0;
    mobile->m_Action = record.action;
    mobile->m_ActionFrameCount = record.frameCount;
    mobile->m_ActionDelay = record.frameDelay;
    mobile->m_EffectSequence = sequence;
    AddAnimatingObject(mobile);
    if (linked) mobile->LinkIntoCell();
    return true;
}

} // namespace

// Clears the recording pointer if it names this object, so it cannot dangle.
CEffectSequence::~CEffectSequence() {
    if (g_EffectSequence == this) g_EffectSequence = nullptr;
}

bool CEffectSequence::Append(int32_t kind, const void* bytes, size_t length) {
    if (m_Nodes.size() >= kMaxEffectRecords) return false;
    Node node;
    node.kind = kind;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    node.data.assign(begin, begin + length);
    m_Nodes.push_back(std::move(node));
    return true;
}

// The sequence may be deleted before this returns, so callers must not touch it afterwards.
void PlayEffectSequence(CEffectSequence* sequence, size_t node) {
    if (!sequence) return;
    // Records that start nothing to wait for move on here, in a loop: a long run of skipped
    // records or sounds must not nest calls.
    while (true) {
        // Past the last node a pass is over. A count of 3 falls to 2, then 1, and the third pass
        // ends in deletion; a count of 0 still plays once. The empty test keeps node 0 from being
        // read in an empty list.
        if (node >= sequence->m_Nodes.size()) {
            if (sequence->m_RepeatCount <= 1 || sequence->m_Nodes.empty()) {
                delete sequence;
                return;
            }
            --sequence->m_RepeatCount;
            node = 0;
        }
        // Stored before the node starts, because AdvanceEffectSequence continues from it.
        sequence->m_Current = node;
        const CEffectSequence::Node& current = sequence->m_Nodes[node];
        if (current.kind == kRecordSound) {
            const SoundRecord sound = ReadRecord<SoundRecord>(current);
            // The unsigned fields carry signed coordinates: 0xFFFB becomes -5.
            const SoundPosition position{static_cast<int16_t>(sound.x), static_cast<int16_t>(sound.y),
                                         static_cast<int16_t>(sound.z)};
            PlayPositionalSound(sound.soundId, &position, 1.0f, 0, 0, 0);
        } else if (current.kind == kRecordMobileAction) {
            if (StartActionRecord(sequence, current)) return;
        } else if (StartEffectRecord(sequence, current)) {
            return;
        }
        ++node;
    }
}

void AdvanceEffectSequence(CEffectSequence* sequence) {
    if (!sequence) return;
    PlayEffectSequence(sequence, sequence->m_Current + 1);
}

void DropEffectSequence(CEffectSequence* sequence) {
    delete sequence;
}

void StartEffectSequence() {
    if (g_EffectSequencing) {
        OpenMessageBox("already sequencing!", nullptr, 0, 0, 0, 0);
        return;
    }
    g_EffectSequencing = 1;
    g_EffectSequence = new CEffectSequence;
}

void EndEffectSequence(uint8_t plays) {
    if (!g_EffectSequencing) {
        OpenMessageBox("not sequencing!", nullptr, 0, 0, 0, 0);
        return;
    }
    // Recording is switched off before playback, or the sounds and effects being played would be
    // recorded again.
    g_EffectSequencing = 0;
    CEffectSequence* sequence = std::exchange(g_EffectSequence, nullptr);
    if (!sequence) return;
    sequence->m_RepeatCount = plays;
    if (sequence->m_Nodes.empty()) {
        delete sequence;
        return;
    }
    PlayEffectSequence(sequence, 0);
}

void ResetEffectSequencing() {
    g_EffectSequencing = 0;
    delete std::exchange(g_EffectSequence, nullptr);
}

bool RecordMobileAction(uint32_t serial, uint16_t action, uint16_t frameCount, uint16_t delay,
                        uint16_t repeatCount, uint16_t reverse, uint16_t repeat) {
    // False means sequencing is off. True means only that it is on: a full sequence drops the
    // record and the result is still true.
    if (!g_EffectSequencing) return false;
    if (g_EffectSequence) {
        const ActionRecord record{serial, action, frameCount, delay, repeatCount, reverse, repeat};
        g_EffectSequence->Append(kRecordMobileAction, &record, sizeof record);
    }
    return true;
}
