// The number over a mobile that took damage: it rises for 1.5 seconds, blends half-way into
// the view after one second and deletes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

inline constexpr uint32_t kDamageNumberLife = 1500;
inline constexpr uint32_t kDamageNumberFade = 1000;
inline constexpr uint16_t kDamageNumberFont = 3;
inline constexpr uint16_t kOwnDamageHue = 52;
inline constexpr uint16_t kOtherDamageHue = 33;

class CDamageNumbersGump : public CGump {
public:
    CDamageNumbersGump(uint32_t serial, int32_t damage, uint16_t hue);
    // Leaves g_DamageNumbers.
    ~CDamageNumbersGump() override;
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool IsDamageNumbersGump() const override { return true; }

    // Per frame: the anchor follows the owner while it exists, then Animate.
    void AnchorToOwner();
    // Places the number from its anchor, risen by the time since it started.
    void Animate();

    uint32_t m_OwnerSerial = 0;
    uint32_t m_StartTick = 0;
    uint32_t m_EndTick = 0;
    uint32_t m_FadeTick = 0;
    uint32_t m_LastAnimationTick = 0;
    int32_t m_AnchorX = 0;
    int32_t m_AnchorY = 0;
    uint8_t m_Faded = 0;
    std::string m_Text;
    uint16_t m_Hue = 0;
    uint16_t m_Font = kDamageNumberFont;
    float m_Speed = 1.2f;
    float m_Rise = 0.0f;
    int32_t m_StackOffset = 0;

private:
    void Reanchor();
};

// The live numbers, newest first.
extern std::vector<CDamageNumbersGump*> g_DamageNumbers;

// A number for the serial (messages 0x0B and 0xBF sub-command 0x22): hue 52 for the player,
// 33 for anyone else; nothing for 0.
void ShowDamageNumber(uint32_t serial, int32_t damage);
// Deletes every number (exit, tests).
void FreeDamageNumbers();
