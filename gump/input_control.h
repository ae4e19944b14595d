// The text fields of every window: 8-bit text in a bitmap font (CInputControlGump, and
// CInputControlHighlightGump over a fixed frame) and UTF-16 text in a Unicode font
// (CUnicodeInputControlGump). They edit in place, show a caret while they hold the
// keyboard focus and tell their parent about every change.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>

#include "gump/gump.h"

class CSceneObject;

inline constexpr uint8_t kInputTextMode = 0;
inline constexpr uint8_t kInputNumberMode = 1;
inline constexpr uint8_t kInputSelectionMode = 2;
// Keys without a character: 0xE000 plus the virtual key.
inline constexpr int32_t kKeyEnd = 0xE023;
inline constexpr int32_t kKeyHome = 0xE024;
inline constexpr int32_t kKeyLeft = 0xE025;
inline constexpr int32_t kKeyUp = 0xE026;
inline constexpr int32_t kKeyRight = 0xE027;
inline constexpr int32_t kKeyDown = 0xE028;
inline constexpr int32_t kKeyInsert = 0xE02D;
inline constexpr int32_t kKeyDelete = 0xE02E;
// Chooses the constructors that size a field from its background art.
struct SizedFromArt {};
inline constexpr SizedFromArt kSizedFromArt{};
// Caret and default text.
inline constexpr int32_t kCaretHue = 902;

// The editing, mouse and drawing behaviour both kinds share; Char is the text's unit.
template <typename Char> class CInputControlBase : public CGump {
public:
    using Text = std::basic_string<Char>;

    ~CInputControlBase() override;
    // Leaves the registry of live entries.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override { DrawVisibleGumpSurface(update); }
    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseTick() override;
    void OnKey(int32_t key) override;

    // Renders background, text and caret into the control's buffer.
    virtual void Redraw();

    // The text, cut to the largest length the buffer holds.
    void SetText(const Char* text);
    const Text& GetText() const { return m_Text; }
    // The largest text length (or number) allowed; a length is capped at the buffer size.
    void SetMaximum(int32_t maximum);
    bool IsFocused() const;

    int32_t m_LongPress = 0;
    int32_t m_MouseDown = 0;
    uint32_t m_ClickTime = 0;
    // 0 none, 1 one click, 2 double click.
    int32_t m_ClickState = 0;
    int32_t m_Editable = 0;
    int32_t m_Password = 0;
    int32_t m_Inactive = 0;
    int32_t m_Centred = 0;
    int32_t m_AlphanumericOnly = 0;
    int32_t m_StretchBackground = 0;
    int32_t m_TransparentBackground = 0;
    int32_t m_Wrap = 0;
    int32_t m_MustFit = 0;
    int32_t m_Hover = 0;
    int32_t m_Selected = 0;
    uint16_t m_EmptyArt = 0;
    uint16_t m_HoverArt = 0;
    uint16_t m_SelectedArt = 0;
    uint8_t m_LeftMargin = 3;
    uint8_t m_TopMargin = 2;
    uint8_t m_Mode = kInputTextMode;
    int32_t m_Number = 0;
    int32_t m_AlternateArt = 0;
    int32_t m_Maximum = 0;
    int32_t m_Caret = 0;
    int32_t m_Scroll = 0;
    uint16_t m_Font = 0;
    uint16_t m_Hue = 0;

protected:
    // capacity: characters the text buffer holds besides its terminator.
    CInputControlBase(int32_t capacity, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t mode,
                      int32_t maximum, uint16_t font, uint16_t hue, int32_t editable, int32_t centred);
    // Sizes the field from a background art (one pixel taller); a width replaces the
    // art's and stretches the background.
    void SizeFromArt(int32_t art, int32_t width);

    // What the font gives for this kind of text.
    virtual int32_t TextWidthN(const Char* text, int32_t count) const = 0;
    virtual bool CanDraw(Char ch) const = 0;
    virtual int32_t CountFitting(const Char* text, int32_t width) const = 0;
    virtual int32_t WrappedHeight(const Char* text, int32_t wrapWidth) const = 0;
    virtual void WrappedPosition(const Char* text, int32_t index, int32_t wrapWidth, int32_t& x,
                                 int32_t& y) const = 0;
    virtual int32_t WrappedIndexAt(const Char* text, int32_t wrapWidth, int32_t x, int32_t y) const = 0;
    // The line's top row to baseline distance, for fonts that draw from the baseline.
    virtual int32_t LineOffset() const { return 0; }
    virtual void DrawLine(CPixelBuffer& buffer, int32_t x, int32_t y, const Char* text, bool caret,
                          const Rect& clip) const = 0;
    virtual void DrawLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, const Char* text,
                                  const Rect& clip) const = 0;
    virtual void DrawWrapped(CPixelBuffer& buffer, int32_t x, int32_t y, const Char* text, int32_t wrapWidth,
                             const Rect& clip) const = 0;
    // The filters the kind adds to the alphanumeric one.
    virtual bool PassesFilters(Char ch) const;
    // A double click: the 8-bit control can start picking a player.
    virtual void OnDoubleClick();
    // The background art of the moment; the highlight control draws a frame instead.
    virtual void DrawBackground(CPixelBuffer& buffer);
    // Hover changes redraw when this is true.
    virtual bool RedrawsOnHover() const { return m_HoverArt != 0; }

    // The text as shown: '*' for each character in password mode.
    Text ShownText() const;
    int32_t Length() const { return static_cast<int32_t>(m_Text.size()); }
    int32_t DigitCount() const;
    // After an insertion, End and Right: the scroll follows the caret.
    void ScrollToCaret();
    // After Backspace, Delete and Left.
    void ScrollBackToCaret();
    // Text plus "_" no longer fits a wrapped or must-fit field.
    bool Overflows() const;
    void Changed();
    void NumberKey(int32_t key);
    void TextKey(int32_t key);
    void RemoveBeforeCaret();
    // Overwrites every character the text buffer owns, then empties it: entries hold passwords.
    void WipeText();

    Text m_Text;
    int32_t m_Capacity = 0;
};

class CInputControlGump : public CInputControlBase<char> {
public:
    // A field of a given size with a transparent background.
    CInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height, uint8_t mode,
                      int32_t maximum, uint16_t font, uint16_t hue, int32_t editable, int32_t centred,
                      int32_t stretch);
    // Sized from the background art (one pixel taller); width, when not 0, replaces the
    // art's width and stretches the background.
    CInputControlGump(SizedFromArt, int32_t x, int32_t y, int32_t unused, int32_t backgroundArt,
                      int32_t alternateArt, uint8_t mode, int32_t maximum, uint16_t font, uint16_t hue,
                      int32_t editable, int32_t centred, int32_t width);
    ~CInputControlGump() override;

    bool IsInputControlGump() const override { return true; }

    // The picked object of the mobile-picking target cursor: a mobile fills the waiting
    // control; anything else tells the player "Not a mobile.".
    static void OnPlayerPicked(CSceneObject* target);

    int32_t m_NameCharsOnly = 0;
    int32_t m_PlayerSelection = 0;

protected:
    int32_t TextWidthN(const char* text, int32_t count) const override;
    bool CanDraw(char ch) const override;
    int32_t CountFitting(const char* text, int32_t width) const override;
    int32_t WrappedHeight(const char* text, int32_t wrapWidth) const override;
    void WrappedPosition(const char* text, int32_t index, int32_t wrapWidth, int32_t& x,
                         int32_t& y) const override;
    int32_t WrappedIndexAt(const char* text, int32_t wrapWidth, int32_t x, int32_t y) const override;
    int32_t LineOffset() const override;
    void DrawLine(CPixelBuffer& buffer, int32_t x, int32_t y, const char* text, bool caret,
                  const Rect& clip) const override;
    void DrawLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, const char* text,
                          const Rect& clip) const override;
    void DrawWrapped(CPixelBuffer& buffer, int32_t x, int32_t y, const char* text, int32_t wrapWidth,
                     const Rect& clip) const override;
    bool PassesFilters(char ch) const override;
    void OnDoubleClick() override;
    // The hue text is drawn in (the highlight control picks by hover and selection).
    virtual uint16_t TextHue() const { return m_Hue; }
};

// Drawn over the nine-piece frame of gump arts 3000 to 3008, in its hover or selected
// hue while hovered or selected.
class CInputControlHighlightGump : public CInputControlGump {
public:
    CInputControlHighlightGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height,
                               uint8_t mode, int32_t maximum, uint16_t font, uint16_t hue, int32_t editable,
                               int32_t centred, int32_t stretch);

    uint16_t m_HoverHue = 0;
    uint16_t m_SelectedHue = 0;

protected:
    void DrawBackground(CPixelBuffer& buffer) override;
    bool RedrawsOnHover() const override { return m_HoverArt != 0 || m_HoverHue != 0; }
    uint16_t TextHue() const override;
};

class CUnicodeInputControlGump : public CInputControlBase<char16_t> {
public:
    CUnicodeInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height,
                             uint8_t mode, int32_t maximum, uint16_t font, uint16_t hue, int32_t editable,
                             int32_t centred, int32_t stretch);
    CUnicodeInputControlGump(SizedFromArt, int32_t x, int32_t y, int32_t unused, int32_t backgroundArt,
                             int32_t alternateArt, uint8_t mode, int32_t maximum, uint16_t font, uint16_t hue,
                             int32_t editable, int32_t centred, int32_t width);

    bool IsUnicodeInputControlGump() const override { return true; }

    // Colour 1 of the hue given at construction.
    uint16_t m_TextColor = 0;

protected:
    int32_t TextWidthN(const char16_t* text, int32_t count) const override;
    bool CanDraw(char16_t ch) const override;
    int32_t CountFitting(const char16_t* text, int32_t width) const override;
    int32_t WrappedHeight(const char16_t* text, int32_t wrapWidth) const override;
    void WrappedPosition(const char16_t* text, int32_t index, int32_t wrapWidth, int32_t& x,
                         int32_t& y) const override;
    int32_t WrappedIndexAt(const char16_t* text, int32_t wrapWidth, int32_t x, int32_t y) const override;
    void DrawLine(CPixelBuffer& buffer, int32_t x, int32_t y, const char16_t* text, bool caret,
                  const Rect& clip) const override;
    void DrawLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, const char16_t* text,
                          const Rect& clip) const override;
    void DrawWrapped(CPixelBuffer& buffer, int32_t x, int32_t y, const char16_t* text, int32_t wrapWidth,
                     const Rect& clip) const override;
};

// The 8-bit control waiting for the player to pick a mobile, or null.
extern CLivePointer<CInputControlGump> g_MobilePickControl;
// The 8-bit control whose picked mobile's name the server was asked for (0x98), or null.
extern CLivePointer<CInputControlGump> g_MobileNameControl;

// When gump is a live text entry of either kind, it renders itself again (the caret
// follows the focus); any other gump is left alone.
void RedrawTextEntry(CGump* gump);
