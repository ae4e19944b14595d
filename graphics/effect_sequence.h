// Effect sequences: while the server has sequencing on, the effect factories, positional
// sounds and mobile actions record what they would have done; when it ends, the records are
// played one after another, each effect or action starting when the one before it ended,
// the whole list as many times as asked.
#pragma once

#include "graphics/view_func.h"
#include <cstdint>
#include <span>
#include <vector>

// The kinds of record, in the order the server's effect types map onto them.
enum EffectRecordKind : int32_t {
    kRecordStationaryAtTile = 0,
    kRecordStationaryOnMobile = 1,
    kRecordLightningOnMobile = 2,
    kRecordTileToTile = 3,
    kRecordTileToMobile = 4,
    kRecordMobileToTile = 5,
    kRecordMobileToMobile = 6,
    kRecordMobileAction = 7,
    kRecordSound = 8,
    kRecordHuedOffset = 9, // kinds 9 to 15: the hued variants of kinds 0 to 6
};

// The fields of an effect record. Mobiles are kept by serial: a mobile may be gone, or another
// object may sit at its address, by the time the record plays.
struct EffectRecord {
    uint16_t graphic = 0;
    int16_t sourceX = 0;
    int16_t sourceY = 0;
    int16_t sourceZ = 0;
    int16_t targetX = 0;
    int16_t targetY = 0;
    int16_t targetZ = 0;
    uint32_t sourceSerial = 0;
    uint32_t targetSerial = 0;
    uint8_t speed = 0;
    uint8_t duration = 0;
    uint8_t reverse = 0;
    uint8_t pingPong = 0;
    uint8_t fixedDirection = 0;
    uint8_t explodes = 0;
    uint32_t hue = 0;
    uint32_t renderMode = 0;
};

// A mobile action record (kind 7).
struct ActionRecord {
    uint32_t serial = 0;
    uint16_t action = 0;
    uint16_t frameCount = 0;
    uint16_t frameDelay = 0;
    uint16_t repeatCount = 0;
    uint16_t reverse = 0;
    uint16_t repeat = 0;
};

// A positional sound record (kind 8).
struct SoundRecord {
    uint16_t soundId = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t z = 0;
};

inline constexpr size_t kMaxEffectRecords = 256;

class CEffectSequence {
public:
    struct Node {
        int32_t kind = 0;
        std::vector<uint8_t> data;
    };

    CEffectSequence() = default;
    virtual ~CEffectSequence();
    CEffectSequence(const CEffectSequence&) = delete;
    CEffectSequence& operator=(const CEffectSequence&) = delete;

    // Appends a record with a copy of the bytes; false once the sequence is full.
    bool Append(int32_t kind, const void* bytes, size_t length);
    size_t GetCount() const { return m_Nodes.size(); }
    const Node& GetNode(size_t n) const { return m_Nodes[n]; }

    std::vector<Node> m_Nodes;
    // The record being played (an index into m_Nodes; the count means none).
    size_t m_Current = 0;
    // Plays still to go, counting the one in progress.
    uint8_t m_RepeatCount = 0;
};

extern int32_t g_EffectSequencing;
extern CEffectSequence* g_EffectSequence;

// Makes the node current and carries it out; records that cannot play (their mobile is gone)
// and sounds move on at once, in a loop. The sequence may delete itself.
void PlayEffectSequence(CEffectSequence* sequence, size_t node);
// Ends a sequence that cannot go on (its effects were closed).
void DropEffectSequence(CEffectSequence* sequence);

// Message 0x7B: mode 0 starts recording, n > 0 stops and plays the record n times.
void StartEffectSequence();
void EndEffectSequence(uint8_t plays);
