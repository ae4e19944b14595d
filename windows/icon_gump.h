// Icons: small free-standing gumps dragged out of the spellbook, the skills window and the
// combat ability book. A double click casts the spell, uses the skill or arms the ability;
// a long press moves the icon; a right click removes it. Close-all operations keep them.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CIconGump : public CGump {
public:
    CIconGump(int32_t x, int32_t y);

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    bool IsAutoClosable() const override { return false; }
    // What a double click does.
    virtual void Activate() {}

    int32_t m_LongPress = 0;
    int32_t m_MouseDown = 0;
    uint32_t m_ClickTime = 0;
    // 0 none, 1 one click, 2 double click.
    int32_t m_ClickState = 0;
    // Spell number, skill number, or 1 (primary) / 2 (secondary) ability.
    int32_t m_Id = 0;
};

class CSpelliconGump : public CIconGump {
public:
    CSpelliconGump(int32_t x, int32_t y, int32_t spell);
    bool IsSpelliconGump() const override { return true; }
    void Activate() override;
    // Draws the art again: hue 33 while the server highlights the spell.
    void RefreshArt();
};

class CSkilliconGump : public CIconGump {
public:
    CSkilliconGump(int32_t x, int32_t y, int32_t skill);
    bool IsSkilliconGump() const override { return true; }
    void Activate() override;
};

class CAbilityiconGump : public CIconGump {
public:
    // which: 1 the primary, 2 the secondary ability of the weapon in hand.
    CAbilityiconGump(int32_t x, int32_t y, int32_t which);
    bool IsAbilityiconGump() const override { return true; }
    void Activate() override;
    // Draws the current weapon's ability: hue 33 while it is the armed one.
    void RefreshArt();
    // The ability the icon stands for with the weapon in hand.
    int32_t GetAbility() const;
};

// The hue of a highlighted spell and of the armed ability.
inline constexpr int32_t kIconHighlightHue = 33;
