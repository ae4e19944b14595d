// The escalate window of a GM call: a parchment scroll where the GM types a note that goes to
// the global queue with the call (OK), or is dropped (Cancel).
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CThumbGump;

inline constexpr int32_t kEscalateBackgroundArt = 2080;
inline constexpr int32_t kEscalateMinimizedArt = 2516;
inline constexpr int32_t kEscalateThumbArt = 31;
inline constexpr int32_t kEscalateSeparatorArt = 92;
inline constexpr int32_t kEscalateResizeArt = 2094;
inline constexpr int32_t kEscalateResizeHoverArt = 2095;
inline constexpr int32_t kEscalateOkArt = 2074;
inline constexpr int32_t kEscalateCancelArt = 2071;
inline constexpr int32_t kEscalateX = 170;
inline constexpr int32_t kEscalateY = 90;
inline constexpr int32_t kEscalateHeight = 300;
inline constexpr int32_t kEscalateOkCommand = 21;
inline constexpr int32_t kEscalateCancelCommand = 20;

class CEscalateGump : public CGump {
public:
    // For the category, owned by the call page (held by a checked handle); the note belongs to
    // the call the page shows now.
    CEscalateGump(int32_t category, CGump* page);
    ~CEscalateGump() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return kLeastVerticalHeight; }
    void OnKey(int32_t key) override;
    void OnCommand(int32_t id) override { OnButton(id); }
    bool IsEscalateGump() const override { return true; }

    // 21 sends the note and closes the call page and the window; 20 closes the window only.
    void OnButton(int32_t id);
    // The keyboard focus went elsewhere: editing ends.
    void LoseFocus();
    // Paints the scroll, the prompt, the separator and the note into frame 0.
    void Redraw();

    int32_t m_Category = 0;
    CObjectHandle<CGump> m_Page;
    uint32_t m_CallId = 0;
    char m_IdText[29] = {};
    std::u16string m_Prompt;
    std::u16string m_Text;
    int32_t m_Caret = 0;
    int32_t m_Editing = 0;
    int32_t m_ScrollOffset = 0;
    int32_t m_ScrollRange = 0;
    int32_t m_Pressed = 0;
    CThumbGump* m_Thumb = nullptr;
    int32_t m_Closing = 0;

private:
    // One pass of the repaint; true when the scroll offset changed and the pass must be repeated.
    bool Paint();
    // The offset that shows the end of the note.
    void ScrollToEditing();
    void Close();
    // Set by a key that added to the end of the note: the view follows the end.
    bool m_FollowEnd = false;
};

// Opens the escalate window for the page's call (one at a time: an open one comes to the front).
void OpenEscalateGump(int32_t category, CGump* page);
