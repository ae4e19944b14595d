// Graphic effects: art flying from a mobile or tile to another, exploding on arrival; art
// animating in place on a tile or on a mobile; lightning; an item's graphic flying from one
// place to another. Each effect is a gump for its life cycle (ticked, closed with the gumps)
// that draws nothing itself: what is seen is its scene object in the cell grid, or, for an
// effect shown on a mobile, the mobile's drawing.
#pragma once

#include <cstdint>

#include "graphics/view_func.h"
#include "gump/gump.h"
#include "world/scene_object.h"
#include "world/view_centre.h"

class CEffectSequence;
class CMissileGump;
class CMobile;

inline constexpr uint16_t kLightningFirstGump = 20000;
inline constexpr uint16_t kLightningLastGump = 20009;
inline constexpr uint16_t kHomingExplosionGraphic = 14027;
inline constexpr uint16_t kTileExplosionGraphic = 14001;
inline constexpr uint8_t kDragEffectSpeed = 5;

// The scene object that puts an effect in the world's depth order.
class CMissileSceneObject : public CSceneObject {
public:
    CMissileSceneObject(CMissileGump* owner, int16_t x, int16_t y, int16_t z);
    ~CMissileSceneObject() override;
    void Destroy() override { delete this; }
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    bool IsDynamic() const override { return true; }
    bool IsEffect() const override { return true; }
    uint32_t GetTiledataFlags() const override { return 4; }
    // Never one of the cell's own objects: the effect deletes it.
    bool DeleteOnPurge() const override { return false; }

    CMissileGump* m_Owner = nullptr;
    double m_WorldX = 0;
    double m_WorldY = 0;
    double m_WorldZ = 0;
    double m_WorldStepX = 0;
    double m_WorldStepY = 0;
    double m_WorldStepZ = 0;
};

// Tag of the lightning constructors.
struct Lightning {};

class CMissileGump : public CGump {
public:
    // Moving effects: tile or mobile to tile or mobile (a mobile target homes in on it).
    CMissileGump(uint16_t graphic, const TilePoint& source, const TilePoint& target, uint8_t speed,
                 bool fixedDirection, bool explodes, uint32_t hue = 0, uint32_t renderMode = 0);
    CMissileGump(uint16_t graphic, const TilePoint& source, CMobile* target, uint8_t speed,
                 bool fixedDirection, bool explodes, uint32_t hue = 0, uint32_t renderMode = 0);
    CMissileGump(uint16_t graphic, CMobile* source, const TilePoint& target, uint8_t speed,
                 bool fixedDirection, bool explodes, uint32_t hue = 0, uint32_t renderMode = 0);
    CMissileGump(uint16_t graphic, CMobile* source, CMobile* target, uint8_t speed, bool fixedDirection,
                 bool explodes, uint32_t hue = 0, uint32_t renderMode = 0);
    // Stationary effects at a tile or on a mobile.
    CMissileGump(uint16_t graphic, const TilePoint& at, uint8_t speed, uint8_t duration, bool reverse,
                 bool pingPong, uint32_t hue = 0, uint32_t renderMode = 0);
    CMissileGump(uint16_t graphic, CMobile* on, uint8_t speed, uint8_t duration, bool reverse, bool pingPong,
                 uint32_t hue = 0, uint32_t renderMode = 0);
    // Lightning on a mobile, and at a tile (the weather's).
    CMissileGump(Lightning, CMobile* on, uint32_t hue = 0, uint32_t renderMode = 0);
    CMissileGump(Lightning, const TilePoint& at);
    // What LeaveOwnerLists does, for an effect that never ended through a deletion.
    ~CMissileGump() override;
    // Deletes the scene object, leaves the mobile's chain and moves a sequence on (or drops
    // it when the effect was closed from outside).
    void LeaveOwnerLists() override;

    void SaveBackground(const Rect&) override {}
    void Draw(const Rect&) override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    void Tick() override { Step(); }
    bool IsAutoClosable() const override { return false; }
    bool IsMissileGump() const override { return true; }

    // One frame: moves, animates, arrives or expires (the effect may delete itself).
    void Step();
    // The mobile the effect is shown on, or null.
    CMobile* GetAttachedMobile() const;

    int16_t m_TargetX = 0;
    int16_t m_TargetY = 0;
    int16_t m_TargetZ = 0;
    CSceneObject* m_TargetObject = nullptr;
    CMissileSceneObject* m_SceneObject = nullptr;
    int32_t m_TargetScreenX = 0;
    int32_t m_TargetScreenY = 0;
    double m_StepX = 0;
    double m_StepY = 0;
    double m_PosX = 0;
    double m_PosY = 0;
    uint8_t m_Direction = 0;
    uint8_t m_StepsLeft = 0;
    uint8_t m_FrameDelay = 1;
    uint8_t m_FrameTicks = 0;
    uint8_t m_HomingSpeed = 0;
    uint16_t m_BaseGraphic = 0;
    uint16_t m_LastGraphic = 0;
    uint16_t m_CurrentGraphic = 0;
    int32_t m_Explodes = 0;
    int32_t m_Rotates = 0;
    int32_t m_Stationary = 0;
    int32_t m_Reverse = 0;
    int32_t m_PingPong = 0;
    int32_t m_Animated = 0;
    int32_t m_RandomFrames = 0;
    CMissileGump* m_NextAttached = nullptr;
    CEffectSequence* m_Sequence = nullptr;
    uint32_t m_Hue = 0;
    uint32_t m_RenderMode = 0;
    // Set when the effect ends by itself (or with its mobile): only then does its sequence
    // move on; a close from outside drops the sequence.
    int32_t m_Ending = 0;

private:
    void InitMoving(uint16_t graphic, double sourceX, double sourceY, const TilePoint& sourceTile,
                    uint8_t speed, bool fixedDirection, bool explodes, uint32_t hue, uint32_t renderMode);
    void AimAtTile(const TilePoint& target, const TilePoint& sourceTile, uint8_t speed);
    void AimAtMobile(CMobile* target, const TilePoint& sourceTile);
    void InitStationary(uint16_t graphic, uint8_t speed, uint8_t duration, bool reverse, bool pingPong,
                        uint32_t hue, uint32_t renderMode);
    void InitLightning(const TilePoint& at, uint32_t hue, uint32_t renderMode);
    void InitArt(uint16_t graphic, bool cycleAlways, bool fixedDirection);
    void AttachTo(CMobile* mobile);
    void AdvanceFrame();
    void Explode(uint16_t graphic, uint8_t duration, int16_t zRaise);
    // The effect leaves the world (see LeaveOwnerLists); a second call does nothing.
    void LeaveWorld();
};

// The screen point of a tile in view pixels (the bottom of its diamond).
void GetTileScreenPoint(const TilePoint& tile, int32_t& x, int32_t& y);
// The centre of an object's screen rectangle in view pixels.
void GetObjectScreenPoint(const CSceneObject* object, int32_t& x, int32_t& y);

// The effect of message 0x70: 0 moving, 1 lightning on the source mobile, 2 stationary at the
// source tile, 3 stationary on the source mobile. Records instead while effects are sequenced.
void CreateGraphicEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic,
                         const TilePoint& sourceTile, const TilePoint& targetTile, uint8_t speed,
                         uint8_t duration, uint8_t reverse, uint8_t pingPong, uint8_t fixedDirection,
                         uint8_t explodes);
// The effect of messages 0xC0 and 0xC7.
void CreateHuedEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic,
                      const TilePoint& sourceTile, const TilePoint& targetTile, uint8_t speed,
                      uint8_t duration, uint8_t reverse, uint8_t pingPong, uint8_t fixedDirection,
                      uint8_t explodes, uint32_t hue, uint32_t renderMode);
// The item flight of message 0x23: speed 5, fixed direction, no explosion, never recorded.
CMissileGump* CreateDragEffectLocToLoc(uint16_t graphic, const TilePoint& source, const TilePoint& target);
CMissileGump* CreateDragEffectLocToObj(uint16_t graphic, const TilePoint& source, CMobile* target);
CMissileGump* CreateDragEffectObjToLoc(uint16_t graphic, CMobile* source, const TilePoint& target);
CMissileGump* CreateDragEffectObjToObj(uint16_t graphic, CMobile* source, CMobile* target);
struct EffectRecord;
// The effect a record of kinds 0 to 6 names (the hue and render mode of the record apply),
// attached as a top-level gump; null when a mobile it needs is missing.
CMissileGump* MakeRecordedEffect(int32_t kind, const EffectRecord& record, CMobile* source, CMobile* target);
// The weather's lightning at a tile.
CMissileGump* CreateLightningAt(const TilePoint& at);

// Draws static art graphic + 0x4000 into a rectangle of world-screen pixels (effects shown on
// a mobile), turned when the direction is not 0.
void DrawMissileArt(uint16_t graphic, uint8_t direction, const Rect& rect, const Rect& clip, uint32_t hue,
                    uint32_t renderMode);
// The size of an effect's art.
bool GetMissileArtSize(uint16_t graphic, int32_t& width, int32_t& height);
