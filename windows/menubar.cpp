#include "windows/menubar.h"

#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/toggle_control.h"
#include "net/network_poll.h"
#include "settings/options.h"
#include "windows/window_func.h"

CLivePointer<CMenubarGump> g_MenubarGump;
CLivePointer<CButtonCaptionGump> g_MenubarHelpButton;

namespace {

constexpr int32_t kToggleX = 5;
constexpr int32_t kToggleY = 3;
constexpr int32_t kFirstButtonX = 30;
constexpr int32_t kButtonY = 1;
constexpr int32_t kToggleFont = 1;
constexpr uint16_t kToggleHue = 902;

struct MenubarButton {
    int32_t cliloc; // 0: the caption below
    const char16_t* caption;
    int32_t art;
    void (CButtonActionsGump::*action)();
};

// Left to right.
const MenubarButton kButtons[] = {
    {3000430, nullptr, kMenubarNarrowButtonArt, &CButtonActionsGump::OpenRadarCallback},
    {3001020, nullptr, kMenubarWideButtonArt, &CButtonActionsGump::OpenOwnPaperdollCallback},
    {3000431, nullptr, kMenubarWideButtonArt, &CButtonActionsGump::OpenBackpackCallback},
    {3000129, nullptr, kMenubarWideButtonArt, &CButtonActionsGump::OpenJournalCallback},
    {3000130, nullptr, kMenubarNarrowButtonArt, &CButtonActionsGump::OpenSkillsCallback},
    {3000131, nullptr, kMenubarNarrowButtonArt, &CButtonActionsGump::OpenChatCallback},
    {3000134, nullptr, kMenubarNarrowButtonArt, &CButtonActionsGump::RequestHelpCallback},
    {0, u"< ? >", kMenubarNarrowButtonArt, &CButtonActionsGump::ToggleContextHelpCallback},
};

} // namespace

CMenubarGump::CMenubarGump() {
    m_TypeName = "menubar";
    m_Width = m_Pitch = kMenubarWidth;
    m_Height = kMenubarHeight;
    AllocateFrames(2);
    const int32_t widths[2] = {kMenubarWidth, kMenubarStubWidth};
    for (int32_t frame = 0; frame < 2; ++frame) {
        auto buffer = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(widths[frame]),
                                                     static_cast<uint16_t>(kMenubarHeight));
        DrawNinePieceFrame(kMenubarFrameArt, *buffer, true);
        SetFrameBuffer(frame, std::move(buffer));
    }
    // The toggle has no label: nothing is measured or drawn beside its art.
    m_Toggle = new CToggleControlGump(kToggleX, kToggleY, 0, kMenubarFoldedArt, kMenubarUnfoldedArt,
                                      kToggleFont, kToggleHue, nullptr, 1, 0, 0);
    Attach(m_Toggle, this, 0);
    int32_t x = kFirstButtonX;
    CButtonCaptionGump* last = nullptr;
    for (const MenubarButton& entry : kButtons) {
        auto* button = new CButtonCaptionGump(
            x, kButtonY, 0, kPushButton, 0, static_cast<GumpCallback>(entry.action), entry.art, entry.art, 0);
        button->m_HoverArt = entry.art;
        if (entry.caption)
            button->SetCaption(entry.caption);
        else
            button->SetCaptionCliloc(entry.cliloc);
        Attach(button, this, 0);
        last = button;
        int32_t width = 0, height = 0;
        GetGumpArtSize(static_cast<uint32_t>(entry.art), width, height);
        x += width;
    }
    g_MenubarHelpButton = last;
}

CMenubarGump::~CMenubarGump() {
    if (g_MenubarGump == this) g_MenubarGump = nullptr;
    m_Toggle = nullptr;
}

void CMenubarGump::LeaveOwnerLists() {
    if (g_MenubarGump == this) g_MenubarGump = nullptr;
    // The buttons go with the children. A bar whose end waited (it was pressed) may go after a
    // new one was made: that one's button stays.
    if (g_MenubarHelpButton && g_MenubarHelpButton->m_Parent == this) g_MenubarHelpButton = nullptr;
}

void SetMenubarHelpHighlight(bool on) {
    CButtonCaptionGump* button = g_MenubarHelpButton;
    if (!button || !IsValidObject(button)) return;
    // Lit at once (the bar does not tick its buttons, so it stays lit until cleared).
    button->m_BlinkArt = on ? button->m_HoverArt : 0;
    button->m_BlinkState = on ? 1 : 0;
}

bool CMenubarGump::IsUnfolded() const {
    return !m_Toggle || m_Toggle->m_Checked;
}

void CMenubarGump::Draw(const Rect& update) {
    if (!g_GameViewActive) {
        m_Visible = 0;
        return;
    }
    m_Visible = 1;
    const bool unfolded = IsUnfolded();
    DrawFrameToLayer(update, unfolded ? 0 : 1, IsTransparent());
    if (!unfolded) {
        if (m_Toggle) m_Toggle->Draw(update);
        return;
    }
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

uint64_t CMenubarGump::DrawnState() const {
    return (IsUnfolded() ? 1 : 0) | (g_GameViewActive ? 2 : 0);
}

bool CMenubarGump::HitTest(int32_t x, int32_t y) {
    const CPixelBuffer* frame = GetFrameBuffer(IsUnfolded() ? 0 : 1);
    if (!frame || x < 0 || y < 0 || x >= frame->Width() || y >= frame->Height()) return false;
    return !IsTransparent() || frame->At(x, y) != 0;
}

void CMenubarGump::OnLeftUp(int32_t, int32_t) {
    if (g_CaptureGump == this) SetMouseCapture(nullptr);
}

void CMenubarGump::OnChildChanged(CGump* child) {
    if (child == m_Toggle && IsUnfolded()) KeepWindowsClearOfMenubar();
}

bool GetMenubarStrip(const CGump* window, Rect& strip) {
    if (g_OptionDisableMenubar || !g_GameViewActive) return false;
    const CMenubarGump* bar = g_MenubarGump;
    if (!bar) {
        // Windows opened and restored at login come before the first frame makes the bar, which
        // starts unfolded.
        strip = Rect{0, 0, kMenubarWidth, kMenubarHeight};
        return true;
    }
    if (window == bar || !bar->IsUnfolded()) return false;
    strip = Rect{bar->m_X, bar->m_Y, bar->m_X + bar->m_Width, bar->m_Y + bar->m_Height};
    return true;
}

// ---- what the repaint calls -------------------------------------------------------------

void UpdateMenubar() {
    if (g_OptionDisableMenubar) {
        if (g_MenubarGump) delete g_MenubarGump;
        return;
    }
    // Outside the game view the bar is hidden: it is first made for the game view's first frame.
    if (!g_MenubarGump && g_GameViewActive) {
        g_MenubarGump = new CMenubarGump;
        CGump::Attach(g_MenubarGump, nullptr, 0);
    }
    // Every window opened or raised since the last repaint goes behind it again, so its buttons
    // are never covered; the raise leaves the keyboard focus where it is.
    if (g_MenubarGump) g_MenubarGump->BringToFront(1);
    // Shown or hidden before the walk saves the backgrounds, so that what it covered is always
    // saved and restored.
    if (g_MenubarGump) g_MenubarGump->m_Visible = g_GameViewActive ? 1 : 0;
}
