// Creatures and characters.
#pragma once

#include <cstdint>

#include "world/view_centre.h"
#include "world/world_objects.h"

class CEffectSequence;
class CGump;

struct MobileStep {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t graphic = 0;
    uint8_t direction = 0; // bit 0x80: running
    uint8_t statusFlags = 0;
};

inline constexpr int kStepQueueLength = 4;

class CMobile : public CContainerItem {
public:
    // Links at the head of g_Mobiles and counts the mobile.
    CMobile(uint32_t serial, uint16_t body, int8_t graphicOffset);
    ~CMobile() override;

    void Destroy() override { delete this; }
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    // The figure's box and its shadow's, as the last UpdateScreenRect found them
    // (graphics/mobile_drawing.cpp).
    int32_t GetDrawnBoxes(Rect (&boxes)[2]) const override;
    void LinkIntoCell() override;
    void UnlinkFromCell() override;
    bool IsMobile() const override { return true; }
    // Defined in graphics/roof.cpp with the other hiding rules.
    bool IsHidden() override;
    uint32_t GetTiledataFlags() const override { return 0; }
    bool IsMovable() const override { return false; }
    int32_t GetTiledataHeight() const override { return 15; }
    uint16_t GetTiledataWord3() const override { return 1; }
    int32_t GetArtImageId() const override;
    void GetDrawAnchor(int32_t& x, int32_t& y) override;

    // The frame bounds of the body and its mount without margins (a seated mobile updates its
    // own rectangle instead and leaves `out` alone).
    virtual void PrepareDrawFrame(Rect& out);
    // The seated pixel test (graphics/seated_mobiles.cpp); the player's variant is the same
    // routine with the player's own step.
    virtual bool HitTestPixel(int32_t x, int32_t y);
    // The frame of the running action, else -1.
    virtual int32_t GetActionAnimation() const { return m_ActionPlaying ? m_ActionFrame : -1; }
    // Works out the figure's offset and drawn height during a step.
    virtual void GetStepOffset();
    virtual bool IsGhost() const { return m_Graphic == 402 || m_Graphic == 403 || m_Ghost != 0; }
    virtual void UpdateFootstepSound();
    virtual void SetNotoriety(int32_t notoriety);
    virtual bool IsNotInnocent() const;
    virtual bool MayHelpFreely() const;
    // A rectangle of the mount graphic's size centred on (x, y).
    virtual void GetMountRect(uint16_t mountGraphic, int32_t x, int32_t y, Rect& rect);

    // Marks dirty the light areas of the worn light sources (layers 0 to 25) of a linked
    // mobile. Defined in graphics/static_drawing.cpp.
    void RefreshEquipmentLights();
    bool IsMounted() const { return m_Mounted != 0; }
    void EndActionAnimation();
    // Actions, death, steps and notoriety: world/mobile_actions.cpp.
    void PlayAction(uint16_t action, uint16_t frameCount, uint16_t delay, uint16_t repeatCount,
                    uint16_t reverse, uint16_t repeat);
    void PlayDeath(uint32_t corpseSerial, uint8_t flag);
    // The frames a step of this mobile lasts.
    int32_t GetStepFrames() const;
    void SetGhost(uint8_t ghost);
    // Notoriety modulo 100.
    int32_t GetNotorietyIndex() const;
    // Seated drawing and rectangle: graphics/seated_mobiles.cpp.
    void DrawSeated(const Rect& clip);
    void UpdateSeatedRect();
    // The worn item at a layer, null for none or a layer outside 0 to 29.
    CItem* GetLayer(int32_t layer) const;

    CMobile* m_MobileNext = nullptr;
    CMobile* m_MobilePrev = nullptr;
    CItem* m_Layers[kLayerCount] = {};
    int32_t m_StepFramesLeft = 0;
    int32_t m_FrameCounter = 0;
    int32_t m_Running = 0;
    int32_t m_Idle = 0;
    uint32_t m_LastUpdate = 0;
    int32_t m_WarMode = 0;
    MobileStep m_StepQueue[kStepQueueLength];
    TilePoint m_StepFrom; // where the current step started
    int32_t m_StepCount = 0;
    int32_t m_StepOffsetX = 0;
    int32_t m_StepOffsetY = 0;
    int32_t m_DrawZ = 0;
    int32_t m_Mounted = 0;
    int32_t m_Falling = 0;
    int32_t m_FallHeight = 0;
    int32_t m_ActionPlaying = 0;
    uint16_t m_ActionFrame = 0;
    uint16_t m_ActionFrameCount = 0;
    uint16_t m_Action = 0;
    uint16_t m_ActionTimer = 0;
    uint16_t m_ActionDelay = 0;
    uint16_t m_ActionReverse = 0;
    uint16_t m_ActionRepeat = 0;
    uint16_t m_ActionRepeatCount = 0;
    uint16_t m_ActionRepeatsLeft = 0;
    int32_t m_Highlighted = 0;
    CGump* m_EffectChain = nullptr;
    CEffectSequence* m_EffectSequence = nullptr;
    int32_t m_EffectMarginX = 0;
    int32_t m_EffectMarginY = 0;
    int32_t m_AnimatingIndex = -1;
    CGump* m_TradeGump = nullptr;
    int32_t m_Notoriety = 0;
    int32_t m_Dying = 0;
    int32_t m_Hits = 0;
    int32_t m_MaxHits = 0;
    int32_t m_Mana = 0;
    int32_t m_MaxMana = 0;
    int32_t m_Stamina = 10;
    int32_t m_MaxStamina = 0;
    uint8_t m_Ghost = 0;
    // The boxes GetDrawnBoxes gives, and the screen rectangle they were worked out with: they
    // stand for the figure only while that is still its rectangle.
    Rect m_DrawnBoxes[2];
    int32_t m_DrawnBoxCount = 0;
    Rect m_DrawnBoxesOf;
};
