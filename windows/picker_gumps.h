// Server menus of pictures or texts (message 0x7C, answered with 0x7D) and the hue picker of a
// dye tub (0x95, answered in kind) that the options window borrows for its colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CButtonGump;
class CInputControlGump;
class CThumbGump;

struct PickerEntry {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    std::string text;
};

// Menu titles are held to this many characters.
inline constexpr size_t kPickerTitleLength = 79;

inline constexpr int32_t kObjpickerArt = 2320;
// The strip of pictures, its last column 257 and last row 91.
inline constexpr Rect kObjpickerStrip{40, 47, 258, 92};
// The width of an entry whose art is missing, and the steps of sliding past it.
inline constexpr int32_t kMissingArtWidth = 44;

// The press bookkeeping both menus share: a press remembers its point and counts towards a
// double click; a lone press held past the double-click time counts as a move.
struct PickerPress {
    void Down(int32_t x, int32_t y);
    void Timeout();

    int32_t clickState = 0;
    uint32_t clickTime = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t mouseDown = 0;
    int32_t moved = 0;
};

// A strip of item pictures; every way of closing it answers the menu once.
class CObjpickerGump : public CGump {
public:
    CObjpickerGump(int32_t x, int32_t y, std::string title, uint32_t dialogSerial, uint16_t menuId,
                   std::vector<PickerEntry> entries);
    ~CObjpickerGump() override;
    // The menu's answer.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t, int32_t) override { CloseOnRightUp(); }
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    // One frame of sliding.
    void Tick() override;

    // The arrows: the strip slides one picture back or on (nothing while it slides or at its end).
    void ObjpickerScrollLeftCallback();
    void ObjpickerScrollRightCallback();
    // The entry (0-based) under a point of the window, or -1.
    int32_t EntryAt(int32_t x, int32_t y) const;
    // The entry under the point is the choice, and the window closes.
    void PickAt(int32_t x, int32_t y);
    void DrawStrip();
    // What the name field shows for an entry.
    const std::string& EntryName(int32_t entry) const { return m_Entries[static_cast<size_t>(entry)].text; }

    std::string m_Title;
    uint32_t m_DialogSerial = 0;
    uint16_t m_MenuId = 0;
    std::vector<PickerEntry> m_Entries;
    int32_t m_FirstShown = 0;
    // 1-based; 0 none.
    int32_t m_Chosen = 0;
    int32_t m_HoverEntry = -1;
    int32_t m_Sliding = 0;
    int32_t m_SlideOffset = 0;
    // Pixels a frame: negative while sliding back.
    int32_t m_SlideStep = 0;
    PickerPress m_Press;
    CInputControlGump* m_NameField = nullptr;

private:
    // The width of entry n's picture (the stand-in picture's, or 44, when it has none).
    int32_t EntryWidth(int32_t n) const;
};

// A modal list of texts with a radio toggle each; OK answers with the checked one, Cancel and
// a right click with none.
class CStringpickerGump : public CGump {
public:
    CStringpickerGump(std::string title, uint32_t dialogSerial, uint16_t menuId,
                      std::vector<PickerEntry> entries);
    ~CStringpickerGump() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnChildChanged(CGump* child) override;

    void StringpickerOkCallback();
    void StringpickerCancelCallback();

    std::string m_Title;
    uint32_t m_DialogSerial = 0;
    uint16_t m_MenuId = 0;
    std::vector<PickerEntry> m_Entries;
    PickerPress m_Press;

private:
    void Answer(uint16_t index, uint16_t graphic);
};

// Set while a right click closes a picker without a choice; the picker's end clears it.
extern bool g_HuePickerCancelled;

inline constexpr int32_t kHueGumpArt = 2310;
inline constexpr int32_t kHueSwatchLeft = 34;
inline constexpr int32_t kHueSwatchTop = 34;
inline constexpr int32_t kHueSwatchRight = 193;
inline constexpr int32_t kHueSwatchBottom = 113;
inline constexpr int32_t kHueSwatchSize = 8;
inline constexpr int32_t kHueColumns = 20;
inline constexpr int32_t kHueRows = 10;
inline constexpr int32_t kHueBrightnessLevels = 5;

// The hue picker: 200 swatches in five brightnesses, a preview and OK.
class CHueGump : public CGump {
public:
    // The dye tub's picker (message 0x95): centred, brightness 1, hue 3, the item's art shown.
    CHueGump(uint32_t serial, uint16_t first, uint16_t graphic);
    // The options window's: at (x, y), previewing the gump art art, or the label in the hue in
    // text mode; no answer to the server.
    CHueGump(int32_t x, int32_t y, int32_t art, int32_t textMode, const char* label, uint16_t hue);
    ~CHueGump() override;
    // The answer: the dye tub's to the server, the options window's to its colour row.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    bool IsHueGump() const override { return true; }
    // A dye tub's picker closes only through OK: closing all windows would dye with a hue the
    // player never confirmed.
    bool IsAutoClosable() const override { return !m_DyeMode; }

    void BrightnessDown();
    void BrightnessUp();
    // Frame, swatches, the cross on the chosen one and the preview.
    void Redraw();
    // The hue at a point of the swatch area (the point clamped into it).
    uint16_t HueAt(int32_t x, int32_t y) const;

    CThumbGump* m_Slider = nullptr;
    CButtonGump* m_LeftArrow = nullptr;
    CButtonGump* m_RightArrow = nullptr;
    int32_t m_PreviewArt = 0;
    int32_t m_PreviewText = 0;
    int32_t m_PreviewItem = 0;
    int32_t m_DyeMode = 0;
    uint8_t m_OptionsCallback = 0;
    uint32_t m_Serial = 0;
    uint16_t m_First = 0;
    uint16_t m_Graphic = 0;
    std::string m_Label;
    int32_t m_SwatchLeft = kHueSwatchLeft;
    int32_t m_SwatchTop = kHueSwatchTop;
    int32_t m_SwatchRight = kHueSwatchRight;
    int32_t m_SwatchBottom = kHueSwatchBottom;
    uint16_t m_Hue = 3;
    uint16_t m_Brightness = 1;
    // What the press started: 1 selecting swatches, 2 moving the window.
    int32_t m_PressKind = 0;

private:
    void Build();
    void SetBrightness(int32_t brightness, bool moveSlider);
    void DrawPreview(CPixelBuffer& frame);
};

// The options window takes a colour from its hue picker: the hue, or -1 when it was cancelled.
void OnOptionsHueChosen(int32_t hue);
