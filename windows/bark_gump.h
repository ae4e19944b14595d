// Barks: short-lived texts over the world object that said them, or, without an owner,
// stacked at the bottom left of the game area (the system-message area). Every bark writes
// its line to the journal. The barks of one owner, and the ownerless ones, form a chain from
// newest (lowest on screen) to oldest.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"
#include "world/journal.h"

class CStaticObject;

// Set while an object deletes all its texts: a deleted bark then leaves the others alone.
extern uint8_t g_DeletingOverheadTexts;
// The newest ownerless bark.
class CBarkGump;
extern CBarkGump* g_SystemBarkChain;

// Width limits of the wrapped text.
inline constexpr int32_t kBarkOwnedWidth = 200;
inline constexpr int32_t kBarkSystemWidth = 320;
// Hue of a hovered bark over a mobile or corpse, and of translated speech.
inline constexpr uint16_t kBarkHighlightHue = 53;

class CBarkGump : public CGump {
public:
    // Builds, places, shows and journals the bark. An owner inside a container whose window
    // is not open leaves the bark discarded (IsDiscarded): the creator deletes it.
    CBarkGump(CStaticObject* owner, const char* text, uint16_t hue, uint16_t font, CGump* attachedGump,
              int32_t keep);
    // A system text in font 3 that belongs to no chain (the caller places it).
    CBarkGump(const char* text, int32_t messageType);
    // Takes itself out of its chain and lets the owner's other barks close up.
    ~CBarkGump() override;
    void LeaveOwnerLists() override;

    // ---- slots after CGump's ----
    // Re-places the bark over its owner.
    virtual void FollowOwner();
    // Draws the text into the bark's pixels over what is there.
    virtual void RenderText(uint16_t hue, const Rect& rect);
    virtual bool IsSingleByteText() const { return true; }

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override { return IsOverlappedByBark() ? 1 : 0; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseTick() override;
    bool IsGameAreaRelative() const override { return !m_InContainer; }
    bool IsAutoClosable() const override { return false; }
    bool IsBarkGump() const override { return true; }

    bool IsKept() const { return m_Keep != 0; }
    bool IsDiscarded() const { return m_Discarded != 0; }
    // The window the bark is attached to (it moves and rises with it), or null.
    CGump* GetTiedGump() const override { return m_AttachedGump; }
    const CStaticObject* GetSpeakerObject() const override { return m_Owner; }
    // False for an item label that stays until it is closed.
    virtual bool IsTimed() const { return true; }
    // Re-stacks the chain that holds this bark.
    void ArrangeStack();
    // True when a bark nearer the front overlaps this one.
    bool IsOverlappedByBark() const;
    // A single click settled: target the owner, or ask for a translation.
    void OnSingleClick();

    uint32_t m_CreatedTick = 0;
    uint32_t m_DisplayTime = 0;
    int32_t m_AnchorX = 0;
    int32_t m_AnchorY = 0;
    int32_t m_PreferredX = 0;
    int32_t m_PreferredY = 0;
    int32_t m_Keep = 0;
    CBarkGump* m_Older = nullptr;
    CBarkGump* m_Newer = nullptr;
    CGump* m_AttachedGump = nullptr;
    CStaticObject* m_Owner = nullptr;
    int32_t m_ButtonDown = 0;
    uint32_t m_FirstClickTick = 0;
    int32_t m_ClickState = 0;
    std::string m_Text;
    uint16_t m_Hue = 0;
    uint16_t m_Font = 0;
    char m_Language[4] = {};
    int32_t m_IsLabel = 0;
    int32_t m_InContainer = 0;
    int32_t m_Discarded = 0;
    // Hidden until its owner is placed in the world: a text never stands away from its owner.
    int32_t m_Unplaced = 0;

protected:
    // The light constructor of derived classes: no chain, no owner, the client's language.
    CBarkGump();
    // Steps shared by both classes once the text is measured: position, pixels, stacking,
    // display time and attachment. lines is the count the display time scales with.
    void Place(int32_t startX, int32_t startY, int32_t w, int32_t h, int32_t lines);
    // The start point over the owner (or of the system area) with a system-area lift.
    bool StartPoint(int32_t systemLift, int32_t& x, int32_t& y);
    void LinkIntoChain();
    // Out of its owner's (or the system's) chain of texts.
    void LeaveChain();
    // An unplaced bark whose owner is now in the world: over it, above its chain's newer texts,
    // and shown.
    void PlaceOverOwner();
    CBarkGump*& ChainHead();
    void JournalLine(const char16_t* wide);
};

class CUnicodeBarkGump : public CBarkGump {
public:
    // A null language means "enu". Never kept.
    CUnicodeBarkGump(CStaticObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                     const char* language, CGump* attachedGump);
    void RenderText(uint16_t hue, const Rect& rect) override;
    bool IsSingleByteText() const override { return false; }

    std::u16string m_WideText;
};

// Every owned bark chain follows its owner (FollowOverheadTexts): each frame before it is drawn,
// so that a text over an object stands over it from its first frame, wherever the view went.
void FollowAllOverheadTexts();

// Frees a bark that construction discarded; the bark otherwise.
CBarkGump* KeepIfShown(CBarkGump* bark);

// Sets every pixel that is 0 next to a pixel that is neither 0 nor the colour to the colour;
// the border rows and columns are not visited, and nothing happens for a height of 2 or less.
void OutlineGlyphs(uint16_t* pixels, int32_t width, int32_t height, uint16_t colour);
// A 50 % blend of the non-zero source pixels into the destination, never 0 (the 5-6-5 form
// while "Use565" is on). Steps are in pixels.
void BlendRows50(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source,
                 int32_t destinationStep, int32_t sourceStep);
// One row of BlendRows50, as a span routine.
void BlendSpan50Screen(uint16_t* destination, const uint16_t* source, int32_t count);
