// The rows of the options window: each edits one named option of the option tables and keeps
// its value until the window applies it.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>

#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/rect.h"

class COptionsGump;
class CHueGump;

// Row text: Unicode font 0, space width 6, text mode 0, in this 15-bit colour.
inline constexpr uint16_t kOptionTextColor = 0x0842;
inline constexpr int32_t kOptionRowX = 70;
inline constexpr int32_t kOptionLabelX = 96;
inline constexpr int32_t kOptionNarrowWrap = 434;
inline constexpr int32_t kOptionWideWrap = 460;
inline constexpr int32_t kOptionLineStep = 25;
inline constexpr int32_t kOptionRadioChoiceLimit = 12;

// Selects the row text style for its lifetime and gives the caller's back afterwards.
class COptionTextScope {
public:
    COptionTextScope();
    ~COptionTextScope();
    COptionTextScope(const COptionTextScope&) = delete;
    COptionTextScope& operator=(const COptionTextScope&) = delete;

private:
    uint32_t m_Style = 0, m_PreviousStyle = 0;
    int32_t m_Font = 0, m_PreviousFont = 0;
    int32_t m_SpaceWidth = 0;
    uint8_t m_TextMode = 0;
};

// The wrapped height of a text in the row style.
int32_t MeasureOptionText(const std::u16string& text, int32_t wrapWidth);
// Draws a text in the row style and colour into the buffer, inside clip.
void DrawOptionText(CPixelBuffer& buffer, const std::u16string& text, int32_t x, int32_t y, int32_t wrapWidth,
                    const Rect& clip);
// A 15-bit colour in the back buffer's format.
uint16_t OptionScreenColor(uint16_t colour);

class COptionItem {
public:
    COptionItem(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner);
    virtual ~COptionItem() = default;
    COptionItem(const COptionItem&) = delete;
    COptionItem& operator=(const COptionItem&) = delete;

    virtual int32_t Height() = 0;
    virtual void Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) = 0;
    virtual void Apply() = 0;
    // True when the press stays with the row for dragging.
    virtual bool Click(int32_t x, int32_t y, int32_t top) = 0;
    virtual void ResetToDefault() {}
    virtual bool IsColor() const { return false; }

    int32_t m_Page = 0;
    std::u16string m_Label;
    std::u16string m_Name;
    COptionsGump* m_Owner = nullptr;

protected:
    int32_t LabelHeight(int32_t wrapWidth) const { return MeasureOptionText(m_Label, wrapWidth); }
    void Redraw();
    // A reset that finds the default different keeps it and tells the window.
    void MarkChanged();
};

class COptionCheckbox : public COptionItem {
public:
    COptionCheckbox(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner);
    int32_t Height() override { return LabelHeight(kOptionNarrowWrap) + 1; }
    void Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) override;
    void Apply() override;
    bool Click(int32_t x, int32_t y, int32_t top) override;
    void ResetToDefault() override;

    uint8_t m_Value = 0;
};

class COptionColor : public COptionItem {
public:
    COptionColor(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner, bool isHue);
    int32_t Height() override { return LabelHeight(kOptionNarrowWrap) + 1; }
    void Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) override;
    void Apply() override;
    bool Click(int32_t x, int32_t y, int32_t top) override;
    void ResetToDefault() override;
    bool IsColor() const override { return true; }
    // The swatch's colour in the back buffer's format, bit 0 on.
    uint16_t SwatchColor() const;

    int32_t m_Value = 0;
    uint8_t m_IsHue = 0;
};

class COptionUnifont : public COptionItem {
public:
    COptionUnifont(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner);
    int32_t Height() override { return LabelHeight(kOptionNarrowWrap) + 76; }
    void Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) override;
    void Apply() override;
    bool Click(int32_t x, int32_t y, int32_t top) override;
    void ResetToDefault() override;

    int32_t m_Value = 0;
};

class COptionSlider : public COptionItem {
public:
    COptionSlider(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner,
                  int32_t minimum, int32_t maximum);
    int32_t Height() override { return LabelHeight(kOptionNarrowWrap) + 21; }
    void Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) override;
    void Apply() override;
    bool Click(int32_t x, int32_t y, int32_t top) override;
    void ResetToDefault() override;
    // Without room between its ends the bar cannot be drawn or moved.
    bool HasRange() const { return m_Maximum > m_Minimum; }

    int32_t m_Value = 0;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 0;
};

class COptionRadio : public COptionItem {
public:
    // directive: the whole "#RADIO[a|b|c]%Name" text, whose bracket holds the choices.
    COptionRadio(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner,
                 const std::u16string& directive);
    int32_t Height() override;
    void Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) override;
    void Apply() override;
    bool Click(int32_t x, int32_t y, int32_t top) override;
    void ResetToDefault() override;

    std::u16string m_Value;
    std::u16string m_Choices[kOptionRadioChoiceLimit];
    int32_t m_ChoiceCount = 0;
};

class COptionDummy : public COptionItem {
public:
    using COptionItem::COptionItem;
    int32_t Height() override { return 0; }
    void Draw(CPixelBuffer&, int32_t, const Rect&) override {}
    void Apply() override {}
    bool Click(int32_t, int32_t, int32_t) override { return false; }
};

// The hue picker a colour row opened, and the row waiting for its answer.
extern CLivePointer<CHueGump> g_OptionsHuePicker;
extern COptionColor* g_OptionsHueItem;
