// The menu bar along the top of the game view: a toggle that folds it to a 30-pixel stub, and
// eight caption buttons into the main windows.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "windows/button_actions.h"

class CButtonCaptionGump;
class CToggleControlGump;

inline constexpr int32_t kMenubarWidth = 610;
inline constexpr int32_t kMenubarHeight = 27;
inline constexpr int32_t kMenubarStubWidth = 30;
// The nine pieces of its frame: kMenubarFrameArt to + 8.
inline constexpr int32_t kMenubarFrameArt = 5054;
inline constexpr int32_t kMenubarNarrowButtonArt = 2443;
inline constexpr int32_t kMenubarWideButtonArt = 2445;
inline constexpr int32_t kMenubarFoldedArt = 5537;
inline constexpr int32_t kMenubarUnfoldedArt = 5540;

class CMenubarGump : public CButtonActionsGump {
public:
    CMenubarGump();
    ~CMenubarGump() override;
    // The help code's button goes with the bar.
    void LeaveOwnerLists() override;

    // Always raised keeping the keyboard focus: a click on its toggle or a button leaves the keys
    // where they were (a chat entry keeps them).
    void BringToFront(int32_t) override { CGump::BringToFront(1); }
    // Hidden outside the game view; folded, the stub and the toggle alone.
    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;
    // Inside the frame shown (the bar or the stub), on an opaque pixel.
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t, int32_t) override { CloseOnRightUp(); }
    // The toggle flipped: unfolded, the bar covers the screen's top again, and every window that
    // was moved or opened there while it was folded steps below it.
    void OnChildChanged(CGump* child) override;

    // Unfolded while the toggle is checked.
    bool IsUnfolded() const;

    CToggleControlGump* m_Toggle = nullptr;
};

extern CLivePointer<CMenubarGump> g_MenubarGump;
// The last button, the context help toggle; the help code highlights it while a page waits.
extern CLivePointer<CButtonCaptionGump> g_MenubarHelpButton;
