// The world-object classes: land, statics, items, maps, containers, spellbooks and corpses.
// Mobiles and the player are in world/mobile.h and world/player.h.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/strings.h"
#include "world/scene_object.h"

class CBarkGump;
class CDrawSlice;
class CGump;
class CItem;
class CMobile;
class CMultiComponents;
class CContainerItem;

inline constexpr uint32_t kItemSerialBit = 0x40000000;
// Set by the client alone, on a mobile while its death shows: no server gives such a serial.
inline constexpr uint32_t kDyingSerialBit = 0x80000000;
inline constexpr uint16_t kGraphicMask = 0x3FFF;
inline constexpr uint16_t kFirstStaticArt = 0x4000;
inline constexpr uint16_t kCorpseGraphic = 0x2006;
inline constexpr uint16_t kVendorStockGraphic = 11000;
inline constexpr uint16_t kDescendingStackGraphic = 4006;

inline constexpr int kLayerCount = 30;
inline constexpr int kCorpseLayerCount = 26;
inline constexpr uint8_t kLayerMount = 25;

inline constexpr uint8_t kStatusHidden = 0x80;
inline constexpr uint8_t kStatusWarMode = 0x40;
inline constexpr uint8_t kStatusMovable = 0x20;

// Positions are passed packed as x | y << 16.
inline constexpr uint32_t PackPosition(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) & 0xFFFF) << 16;
}

// The stored form of a hue word from the server or the tile data.
uint16_t DecodeHue(uint16_t hue);

class CStaticObject;
// The shown graphic through the art alias table (the graphic itself without an alias).
void SetShownGraphicFromAlias(CStaticObject* object);
// The shown hue: the hue, or the art alias's hue while the hue is 0 and the graphic has one.
void SetShownHueFromAlias(CStaticObject* object);
// A static's graphic with the amount and hue of its tile-data row and its art alias.
void InitialiseStaticGraphic(CStaticObject* object, uint16_t graphic);

class CLandTile : public CSceneObject {
public:
    void Destroy() override;
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    void LinkIntoCell() override;
    bool IsLand() const override { return true; }
    // Defined in graphics/roof.cpp with the other hiding rules.
    bool IsHidden() override;

    // Land id and position of a pooled flat tile.
    void Init(uint32_t landId, int16_t x, int16_t y, int16_t z);

    uint32_t m_LandId = 0;
    uint8_t m_PoolOwned = 0;
};

class CStretchedLand : public CSceneObject {
public:
    void Destroy() override;
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    void LinkIntoCell() override;
    bool IsLand() const override { return true; }
    bool IsStretchedLand() const override { return true; }
    // Defined in graphics/roof.cpp with the other hiding rules.
    bool IsHidden() override;

    // Land id, position and corner heights (top, right, bottom, left), then the fold, the
    // triangles' highest corners and the corner light, which reads the corner heights of
    // the eight cells around through GetLandCornerHeights.
    void Init(uint32_t landId, int16_t x, int16_t y, int16_t z, const int8_t (&cornerZ)[4]);
    // The same with the neighbourhood's corner heights given, [dy + 1][dx + 1].
    void Init(uint32_t landId, int16_t x, int16_t y, int16_t z, const int8_t (&around)[3][3][4]);
    // The height of triangle t's highest corner.
    int32_t GetHighCornerZ(int32_t t) const { return m_CornerZ[m_HighCorner[t] & 3]; }
    // Heights on the sloped tile; defined in world/standing_height.cpp with the rules that
    // read them.
    int16_t GetTopZ() const override;
    int16_t GetBottomZ() const override;
    int16_t GetCornerZ(int direction) const override;

    uint32_t m_LandId = 0;
    int32_t m_CornerLight[4] = {}; // darkening 0 to 15 of the top, right, bottom, left corner
    int32_t m_Triangles[6] = {0, 1, 2, 2, 3, 0};
    int32_t m_HighCorner[2] = {};
    int8_t m_CornerZ[4] = {};
    int32_t m_FacesAway = 0;
    uint8_t m_PoolOwned = 0;
};

// A static art object, and the base of everything that has a graphic.
class CStaticObject : public CSceneObject {
public:
    CStaticObject() = default;
    ~CStaticObject() override;

    // Pooled statics go back to the statics pool; others are deleted.
    void Destroy() override;
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    void LinkIntoCell() override;
    bool IsWorldObject() const override { return true; }
    bool IsDynamic() const override { return false; }
    // Defined in graphics/roof.cpp with the other hiding rules.
    bool IsHidden() override;
    uint32_t GetTiledataFlags() const override;
    int16_t GetTopZ() const override;
    void RemoveFromWorld() override;
    bool IsWithinRange(int32_t range, int32_t centreX, int32_t centreY) override;

    // Places the object at top level, linked into its cell and the world lists. An object
    // that is still somewhere is taken out first.
    virtual void PlaceInWorld(uint32_t position, int16_t z);
    virtual void PlaceAgain(uint32_t position, int16_t z);
    virtual bool IsCorpse() const { return false; }
    virtual bool IsWorn() const { return false; }
    virtual bool IsMovable() const { return false; }
    virtual bool IsSpellbook() const { return false; }
    virtual bool IsMapItem() const { return false; }
    virtual bool IsSpellbookGraphic() const { return false; }
    virtual bool IsMultiComponent() const { return (m_ObjectFlags & 1) != 0; }
    virtual bool IsPlacedStatic() const { return false; }
    virtual void SetMultiComponent() { m_ObjectFlags |= 1; }
    virtual int32_t GetTiledataHeight() const;
    virtual uint16_t GetTiledataWord3() const;
    // The art data to draw or measure, or null.
    virtual std::span<const uint8_t> GetArtImage() const;
    // The art entry GetArtImage reads, or -1 for none.
    virtual int32_t GetArtImageId() const;
    virtual bool ShowsPile() const;
    virtual bool IsCoin() const { return m_Graphic == 654 || m_Graphic == 3821 || m_Graphic == 3824; }

    // The graphic that tile-data lookups and drawing use.
    int32_t GetTileGraphic() const { return m_Graphic + m_GraphicOffset; }
    // Tile-data flag 0x800000, or one of the graphics that always give light.
    bool GivesLight() const;

    // Names.
    std::string GetTiledataName() const;
    CWideString GetLocalizedName() const;
    bool IsFleshGraphic() const;
    bool IsBloodGraphic() const;
    // Overhead texts: these methods are defined in windows/overhead_texts.cpp, beside the bark
    // windows they make and delete.
    // An attached gump (the object's open window) carries the text instead of the object.
    CBarkGump* AddOverheadText(const char* text, uint16_t hue, uint16_t font, CGump* attachedGump,
                               int32_t keep);
    CBarkGump* ReplaceOverheadText(const char* text, uint16_t hue, uint16_t font, CGump* attachedGump);
    CBarkGump* AddUnicodeOverheadText(const char16_t* text, uint16_t hue, uint16_t font, const char* language,
                                      CGump* attachedGump);
    void TrimOverheadTexts();
    void ClearOverheadTexts();
    // Deletes every text, kept or not, without re-arranging the others.
    void DeleteOverheadTexts();

    // Puts the fields back to those of a fresh static (a pool hands the object out again).
    void ResetStaticFields();

    uint16_t m_Graphic = 0;
    uint16_t m_ShownGraphic = 0;
    int8_t m_GraphicOffset = 0;
    uint16_t m_Amount = 0;
    uint16_t m_Hue = 0;
    uint16_t m_ShownHue = 0;
    CStaticObject* m_LinkPrev = nullptr; // top-level list or a container's contents
    CStaticObject* m_LinkNext = nullptr;
    CStaticObject* m_LightNext = nullptr;
    CStaticObject* m_LightPrev = nullptr;
    CStaticObject* m_AnimNext = nullptr;
    CStaticObject* m_AnimPrev = nullptr;
    CStaticObject* m_FoliageNext = nullptr;
    CStaticObject* m_FoliagePrev = nullptr;
    CStaticObject* m_MultiNext = nullptr;
    CStaticObject* m_MultiPrev = nullptr;
    CBarkGump* m_OverheadTexts = nullptr; // the newest
    uint8_t m_Removed = 1;
    uint8_t m_InLightList = 0;
    uint8_t m_Direction = 0;
    int32_t m_FoliageHidden = 0;
    uint8_t m_ObjectFlags = 0;
    uint32_t m_RenderFlags = 0;
    uint8_t m_PoolOwned = 0;

protected:
    // The part of every removal that statics and items share: the cell and the lists.
    void LeaveWorldLists();
};

// A static made outside the map streaming (the multi placement preview).
class CPlacedStatic : public CStaticObject {
public:
    CPlacedStatic(uint16_t graphic, int16_t x, int16_t y, uint16_t shownHue, uint8_t placedFlag);
    ~CPlacedStatic() override;
    // What the constructor does, for an object that left the world and g_PlacedStatics.
    void Reuse(uint16_t graphic, int16_t x, int16_t y, uint16_t shownHue, uint8_t placedFlag);
    // Out of the world and of g_PlacedStatics, kept for Reuse.
    void Withdraw();
    void Destroy() override { delete this; }
    // See-through while it is drawn; defined in graphics/static_drawing.cpp.
    void Draw(const Rect& clip) override;
    bool IsPlacedStatic() const override { return true; }

    CPlacedStatic* m_PlacedNext = nullptr;
    CPlacedStatic* m_PlacedPrev = nullptr;
    uint8_t m_PlacedFlag = 0;
};

// A vendor container's price and name (message 0x74).
struct ShopEntry {
    uint32_t price = 0;
    std::string name;
};

// A dynamic object with a server serial.
class CItem : public CStaticObject {
public:
    // The pools' objects: not linked anywhere.
    CItem() = default;
    // A heap item: linked at the head of g_WorldObjects.
    CItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset);
    ~CItem() override;

    // Pooled plain items go back to the items pool; others are deleted.
    void Destroy() override;
    bool IsDynamic() const override { return true; }
    void RemoveFromWorld() override;
    bool IsWithinRange(int32_t range, int32_t centreX, int32_t centreY) override;
    bool DeleteOnPurge() const override { return m_Multi == nullptr; }
    bool IsWorn() const override;
    bool IsMovable() const override;
    virtual void GetDrawAnchor(int32_t& x, int32_t& y);

    uint32_t GetSerial() const { return m_Serial; }
    // Every change of a serial goes through here, so that lookups by serial stay right.
    void SetSerial(uint32_t serial);

    // Puts the item into a container's contents, ordered by the container's kind. False,
    // and nothing changed, when the container is null or is the item or lies inside it.
    bool AddToContainer(CContainerItem* container, uint32_t position, int16_t z);
    // Wears the item on a mobile; the item the layer held before is destroyed (the player
    // only taken out of the world). False, and nothing changed, for a layer outside 0 to 29
    // or a mobile that is the item or lies inside it.
    bool EquipOn(CMobile* mobile, uint8_t layer);
    // True when the container holds the item, at any depth.
    bool IsInside(const CItem* container) const;
    void SetStatusFlags(uint8_t flags);
    // The player's own light (message 0x4E).
    void SetPersonalLight(int32_t level);
    // Builds the item's multi component list when it has none; whether it has one.
    bool EnsureMultiComponents(int32_t multiId);
    void PlaceMultiComponents(uint32_t position, int16_t z);
    // The outermost container or mobile that holds the item, or the item itself.
    const CItem* GetOutermostHolder() const;

    // Redraws every top-level status window of the object for status-flag types 1 and 2
    // (defined in windows/status_gump.cpp, beside the windows it redraws).
    void RefreshHealthBars(uint16_t type, uint8_t enabled);
    // Puts the item fields back to those of a fresh pooled item.
    void ResetItemFields();
    // What pool returns and destructors share: frees shop entries and the multi list, and
    // the attached windows forget the item.
    void ReleaseItemResources();

    CItem* m_Parent = nullptr;
    CItem* m_WorldNext = nullptr;
    CItem* m_WorldPrev = nullptr;
    // The windows the item is shown in, held by identity (a window may go first).
    CObjectHandle<CGump> m_AttachedGump;
    CObjectHandle<CGump> m_AttachedGump2;
    CGump* m_NameLabel = nullptr;
    CObjectHandle<CGump> m_AmountPicker;
    CMultiComponents* m_Multi = nullptr;
    uint8_t m_StatusFlags = 0;
    uint8_t m_Layer = 0;
    int32_t m_PersonalLight = 0;
    std::vector<ShopEntry> m_ShopEntries;
    std::map<uint16_t, uint8_t> m_StatusFlagMap;

    // The lookup by serial: the next object with the same serial, and the order in which
    // objects joined g_WorldObjects.
    CItem* m_SerialNext = nullptr;
    uint64_t m_WorldSequence = 0;

protected:
    uint32_t m_Serial = 0;
};

struct CoursePin {
    int16_t x = 0;
    int16_t y = 0;
};

// An item whose graphic has the tile-data map flag: a map with course pins.
class CMapItem : public CItem {
public:
    CMapItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset, int32_t keepInList);
    ~CMapItem() override;
    void Destroy() override { delete this; }
    bool IsMapItem() const override { return true; }

    enum PinOperation : uint8_t {
        kPinAppend = 1,
        kPinInsert = 2,
        kPinMove = 3,
        kPinRemove = 4,
        kPinClear = 5
    };
    // Edits the course: append, insert after pin index - 1, move or remove pin index, clear.
    // An index that names no pin changes nothing. Returns the number of pins.
    int32_t EditPin(uint8_t operation, uint8_t index, int16_t x, int16_t y);
    int32_t GetPinCount() const { return static_cast<int32_t>(m_Pins.size()); }

    std::vector<CoursePin> m_Pins; // in the order of the course
    CObjectHandle<CGump> m_MapGump;
};

// An item that holds other items.
class CContainerItem : public CItem {
public:
    CContainerItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset, int32_t keepInList);
    ~CContainerItem() override;
    void Destroy() override { delete this; }
    bool IsContainer() const override { return true; }
    bool IsSpellbookGraphic() const override { return m_Graphic == 3834 || m_Graphic == 3643; }

    // Destroys every content.
    void DeleteContents();
    int32_t CountContents() const;

    CItem* m_FirstContent = nullptr;
    CObjectHandle<CGump> m_OpenGump;
    CDrawSlice* m_FirstSlice = nullptr;
    int32_t m_FootLine = 0;
    int32_t m_CellShift = 0;
};

class CSpellbook : public CContainerItem {
public:
    CSpellbook(uint32_t serial, uint16_t graphic, int8_t graphicOffset, int32_t keepInList);
    bool IsSpellbook() const override { return true; }

    // The spells the book holds: its own list with the newer protocol or a direct server,
    // else one content item per spell, whose amount is the spell id. GetSpellAt gives -1
    // for an index outside the book.
    int32_t GetSpellCount() const;
    int32_t GetSpellAt(int32_t index) const;

    std::vector<int32_t> m_KnownSpells;
};

class CCorpse : public CContainerItem {
public:
    CCorpse(uint32_t serial, uint16_t graphic);
    ~CCorpse() override;
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    void LinkIntoCell() override;
    void UnlinkFromCell() override;
    uint32_t GetTiledataFlags() const override { return 0; }
    bool IsCorpse() const override { return true; }
    int32_t GetTiledataHeight() const override { return 6; }

    // The serial worn at layer 1 to 26 (message 0x89); false for any other layer.
    bool SetLayerSerial(uint8_t layer, uint32_t serial);
    // 0 for none and for a layer outside 1 to 26.
    uint32_t GetLayerSerial(uint8_t layer) const;

    uint32_t m_LayerSerials[kCorpseLayerCount] = {}; // layers 1 to 26
};
