#include "community/messenger_gump.h"

#include <algorithm>

#include "audio/audio_func.h"
#include "base/tick.h"
#include "community/mahjong.h"
#include "community/mail_list.h"
#include "community/mail_store.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "platform/double_click.h"
#include "settings/options.h"
#include "windows/window_func.h"

std::u16string CMessengerEditTextGump::s_LastText;

namespace {

constexpr int32_t kTextColour = 1;
constexpr int32_t kTitleY = 16;
constexpr int32_t kRowLabelRight = 120;
constexpr int32_t kRowStep = 23;
constexpr uint32_t kTitleStyle = 20;
constexpr uint32_t kBodyStyle = 0;
constexpr uint32_t kRowStyle = 4;
// The art whose height sizes the one-line views.
constexpr int32_t kLineArt = 2700;
// The art whose height the box view leaves free for the buttons.
constexpr int32_t kBoxButtonArt = 249;
// Margin kept between the views and a bottom row of buttons.
constexpr int32_t kButtonRowGap = 4;

struct PartArt {
    int32_t normal, pressed, hover;
};

// Types 3 and 4 have their own look in skin 0.
PartArt ArtOfPart(int32_t type, int32_t skin) {
    switch (type) {
    case 0:
        return {2703, 2703, 0};
    case 1:
        return {2710, 2711, 0};
    case 2:
        return {2708, 2709, 0};
    case 3:
        return skin ? PartArt{249, 248, 247} : PartArt{4023, 4025, 4024};
    case 4:
        return skin ? PartArt{243, 241, 242} : PartArt{4020, 4022, 4021};
    case 5:
    case 7:
        return {4014, 4016, 4015};
    case 6:
        return {4029, 4031, 4030};
    case 8:
        return {4017, 4019, 4018};
    case 9:
        return {4002, 4004, 4003};
    case 10:
        return {4005, 4007, 4006};
    case 11:
        return {4026, 4028, 4027};
    case 12:
        return {4011, 4013, 4012};
    case 13:
        return {4008, 4010, 4009};
    default:
        return {211, 210, 0};
    }
}

GumpCallback CallbackOfPart(int32_t type) {
    switch (type) {
    case 0:
        return &CGump::ResizeMessengerCallback;
    case 1:
        return &CGump::Minimize;
    case 2:
        return &CGump::DestroyGumpCallback;
    default:
        return &CGump::CommandCallback;
    }
}

void Cut(std::u16string& out, std::u16string_view text) {
    out.assign(text);
    CutMailText(out, kMessengerTextLimit);
}

// The art repeated from x0 to x1 at y, the last copy cut, inside clip.
void TileRow(CPixelBuffer& buffer, int32_t art, int32_t x0, int32_t x1, int32_t y, const Rect& clip) {
    const int32_t step = GetGumpArtWidth(art);
    if (step <= 0 || x1 <= x0) return;
    const Rect area = IntersectRect(clip, Rect{x0, clip.top, x1, clip.bottom});
    for (int32_t x = x0; x < x1; x += step)
        DrawGumpArtClipped(CopySpan, static_cast<uint32_t>(art), area, x, y, buffer.Pixels(), buffer.Width(),
                           buffer.Height());
}

void Piece(CPixelBuffer& buffer, int32_t art, int32_t x, int32_t y, const Rect& clip) {
    if (GetGumpArtWidth(art) <= 0) return;
    DrawGumpArtClipped(CopySpan, static_cast<uint32_t>(art), clip, x, y, buffer.Pixels(), buffer.Width(),
                       buffer.Height());
}

void DrawText(CPixelBuffer& buffer, uint32_t style, const std::u16string& text, int32_t x, int32_t y,
              uint16_t colour) {
    const CTextStyleState saved = SaveTextStyleState();
    SetTextStyle(style);
    DrawUnicodeText(buffer.Pixels(), buffer.Width(), text.c_str(), x, y, colour,
                    Rect{0, 0, buffer.Width(), buffer.Height()});
    RestoreTextStyleState(saved);
}

int32_t TextWidth(uint32_t style, const std::u16string& text) {
    const CTextStyleState saved = SaveTextStyleState();
    SetTextStyle(style);
    const int32_t width = GetUnicodeTextWidth(text.c_str());
    RestoreTextStyleState(saved);
    return width;
}

bool IsLive(const CGump* gump) {
    return gump && IsValidObject(gump);
}

// The first screen row a window spanning those columns shows: below the unfolded menu bar where
// the bar reaches them (it stays in front and would cover the window's title and close button).
int32_t FirstRowBelowBar(const CGump* window, int32_t left, int32_t right) {
    Rect strip{};
    if (!GetMenubarStrip(window, strip) || left >= strip.right || right <= strip.left) return 0;
    return std::max(strip.bottom, 0);
}

// One axis of a nested window: its place from its parent's corner (in and out) and its size, the
// parent's screen place and size on that axis, whether the parent's hit test ends at its far
// edge, and the screen's span [first, last) the window is to lie in. The place comes as close to
// that span as the parent lets it (a window too large for the span keeps its start in it); the
// result is the shift of the top-level window that would give it the room it still lacks, 0 when
// it lies there.
int32_t FitNestedAxis(int32_t& place, int32_t size, int32_t parentAt, int32_t parentSize, bool withinParent,
                      int32_t first, int32_t last) {
    const int32_t screen = std::clamp(parentAt + place, first, std::max(last - size, first));
    place = std::max(screen - parentAt, 0);
    if (withinParent) place = std::min(place, std::max(parentSize - size, 0));
    const int32_t start = parentAt + place, end = start + size;
    if (start < first) return first - start;
    if (end > last) return std::max(last - end, first - start);
    return 0;
}

} // namespace

CMessengerGump::CMessengerGump(int32_t skin) : m_Skin(std::clamp(skin, 0, 3)) {
    m_TypeName = "messenger gump";
    AllocateFrames(2);
    int32_t width = 0, height = 0;
    GetGumpArtSize(kMessengerIconArt, width, height);
    m_MinimizedWidth = std::max(width, 1);
    m_MinimizedHeight = std::max(height, 1);
    SetFrameBuffer(1, std::make_unique<CPixelBuffer>(m_MinimizedWidth, m_MinimizedHeight));
    DrawIcon();
}

CMessengerGump::~CMessengerGump() = default;

int32_t CMessengerGump::CornerWidth() const {
    return std::max(GetGumpArtWidth(kMessengerSkinArt[m_Skin] + 2), 0);
}

int32_t CMessengerGump::CornerHeight() const {
    return std::max(GetGumpArtHeight(kMessengerSkinArt[m_Skin] + 2), 0);
}

int32_t CMessengerGump::ContentTop() const {
    // A frame whose corner is lower than the title line would put the rows and lists over it.
    const int32_t ch = CornerHeight();
    if (m_Title.empty() || !m_BodyText.empty()) return ch;
    return std::max(ch, kTitleY + kHtmlLineHeight - 5);
}

void CMessengerGump::SetTitle(std::u16string_view text) {
    Cut(m_Title, text);
}

void CMessengerGump::SetBodyText(std::u16string_view text) {
    Cut(m_BodyText, text);
}

void CMessengerGump::SetRow(int32_t row, bool shown, std::u16string_view text) {
    if (row < 0 || row > 3) return;
    m_RowFlags[row] = shown ? 1 : 0;
    Cut(m_RowValues[row], text);
}

void CMessengerGump::SetCaption(std::u16string_view text) {
    Cut(m_Caption, text);
}

void CMessengerGump::CreateFrameButton(int32_t type, int32_t mode) {
    if (type < 0 || type >= kMessengerPartCount || m_Parts[type]) return;
    const PartArt art = ArtOfPart(type, m_Skin);
    const int32_t kind = type == kPartQuote ? kToggleButton : kPushButton;
    auto* button = new CButtonGump(0, 0, 0, kind, 0, CallbackOfPart(type), art.normal, art.pressed, 0);
    button->m_HoverArt = art.hover;
    button->m_ControlId = type;
    button->m_ReportId = type >= 3 ? 1 : 0;
    m_Parts[type] = button;
    m_Modes[type] = mode;
    Attach(button, this, 0);
}

void CMessengerGump::EnablePart(int32_t type, bool enabled) {
    if (type < 0 || type >= kMessengerPartCount || !m_Parts[type]) return;
    m_Parts[type]->m_Disabled = enabled ? 0 : 1;
}

bool CMessengerGump::IsPartEnabled(int32_t type) const {
    return type >= 0 && type < kMessengerPartCount && m_Parts[type] && !m_Parts[type]->m_Disabled;
}

void CMessengerGump::DrawIcon() {
    CPixelBuffer* icon = GetFrameBuffer(1);
    if (!icon) return;
    std::fill(icon->Pixels(), icon->Pixels() + icon->PixelCount(), uint16_t{0});
    const int32_t art = CountUnreadMail() > 0 ? kMessengerUnreadIconArt : kMessengerIconArt;
    Piece(*icon, art, 0, 0, Rect{0, 0, icon->Width(), icon->Height()});
}

void CMessengerGump::DrawFrame() {
    const int32_t width = std::max(m_Width, 1), height = std::max(m_Height, 1);
    CPixelBuffer* buffer = CreateSurface(width, height);
    const Rect all{0, 0, width, height};
    const int32_t first = kMessengerSkinArt[m_Skin];
    const int32_t leftWidth = std::max(GetGumpArtWidth(first), 0);
    const int32_t topHeight = std::max(GetGumpArtHeight(first + 1), 0);
    const int32_t topRight = std::max(GetGumpArtWidth(first + 2), 0);
    Piece(*buffer, first, 0, 0, all);
    TileRow(*buffer, first + 1, leftWidth, width - topRight, 0, all);
    Piece(*buffer, first + 2, width - topRight, 0, all);
    // The middle rows step by their smallest piece; a missing piece (height 0) is no step.
    int32_t step = 0;
    for (int32_t n = 3; n <= 5; ++n) {
        const int32_t h = GetGumpArtHeight(first + n);
        if (h > 0) step = step ? std::min(step, h) : h;
    }
    const int32_t bottomY = height - topHeight;
    if (step > 0) {
        const Rect band{0, topHeight, width, std::max(bottomY, topHeight)};
        const int32_t middleLeft = std::max(GetGumpArtWidth(first + 3), 0);
        const int32_t middleRight = std::max(GetGumpArtWidth(first + 5), 0);
        for (int32_t y = topHeight; y < bottomY; y += step) {
            Piece(*buffer, first + 3, 0, y, band);
            TileRow(*buffer, first + 4, middleLeft, width - middleRight, y, band);
            Piece(*buffer, first + 5, width - middleRight, y, band);
        }
    }
    const int32_t bottomLeft = std::max(GetGumpArtWidth(first + 6), 0);
    const int32_t bottomRight = std::max(GetGumpArtWidth(first + 8), 0);
    Piece(*buffer, first + 6, 0, bottomY, all);
    TileRow(*buffer, first + 7, bottomLeft, width - bottomRight, bottomY, all);
    Piece(*buffer, first + 8, width - bottomRight, bottomY, all);

    const int32_t ch = CornerHeight();
    if (!m_Title.empty()) {
        const int32_t x = m_TitleCentred ? (width - TextWidth(kTitleStyle, m_Title)) / 2 : leftWidth + 2;
        DrawText(*buffer, kTitleStyle, m_Title, x, kTitleY, kTextColour);
    }
    if (!m_BodyText.empty()) {
        if (m_BoxView && m_Skin != 0) {
            const int32_t boxHeight = height - 2 * ch - std::max(GetGumpArtHeight(kBoxButtonArt), 0);
            m_BoxView->SetRect(leftWidth, ch, std::max(width - 2 * leftWidth, 1), std::max(boxHeight, 1));
            m_BoxView->SetText(m_BodyText.c_str(), kTextColour);
        } else {
            const CTextStyleState saved = SaveTextStyleState();
            SetTextStyle(kBodyStyle);
            // Under a title (the description editor's) the text starts on the next line.
            const int32_t y = m_Title.empty() ? ch + 2 : std::max(ch + 2, kTitleY + kHtmlLineHeight);
            const int32_t wrapWidth = std::max(width - leftWidth, 1);
            // The text keeps clear of the bottom buttons; a box too small for the large style
            // (a 150 x 100 notice) takes the rows' smaller one rather than hide its words.
            int32_t textBottom = height;
            for (int32_t type = 3; type < kMessengerPartCount; ++type)
                if (m_Parts[type] && m_Modes[type] >= 1 && m_Modes[type] <= 9)
                    textBottom = std::min(textBottom, height - ch - m_Parts[type]->m_Height - kButtonRowGap);
            int32_t textWidth = 0, textHeight = 0, baseline = 0;
            MeasureWrappedUnicodeText(m_BodyText.c_str(), wrapWidth, textWidth, textHeight, baseline);
            if (y + textHeight > textBottom) SetTextStyle(kRowStyle);
            const Rect clip{0, 0, width, std::max(textBottom, y)};
            DrawUnicodeTextWrapped(buffer->Pixels(), wrapWidth, buffer->Width(), m_BodyText.c_str(),
                                   leftWidth / 2, y, kTextColour, clip, false);
            RestoreTextStyleState(saved);
        }
    }
    static constexpr const char16_t* kLabels[4] = {u"TO: ", u"FROM: ", u"DATE: ", u"SUBJECT: "};
    int32_t rowY = ContentTop() + 5;
    for (int32_t row = 0; row < 4; ++row) {
        if (!m_RowFlags[row]) continue;
        const std::u16string label = kLabels[row];
        DrawText(*buffer, kRowStyle, label, kRowLabelRight - TextWidth(kRowStyle, label), rowY, kTextColour);
        DrawText(*buffer, kRowStyle, m_RowValues[row], kRowLabelRight, rowY, kTextColour);
        rowY += kRowStep;
    }
}

void CMessengerGump::Layout() {
    const int32_t width = m_Width, height = m_Height;
    const int32_t cw = CornerWidth(), ch = CornerHeight();
    // The highest bottom-row button: the views end above it.
    int32_t buttonsTop = INT32_MAX;
    for (int32_t type = 0; type < kMessengerPartCount; ++type) {
        CButtonGump* part = m_Parts[type];
        if (!IsLive(part)) continue;
        const int32_t pw = part->m_Width, ph = part->m_Height, c = ph;
        const int32_t four = (width - 2 * cw - 4 * pw - 10) / 3;
        const int32_t six = width - 2 * cw - 6 * pw - 10;
        int32_t x = 0, y = height - c - ch;
        switch (m_Modes[type]) {
        case 1:
            x = cw + 5;
            break;
        case 2:
            x = (width - pw) / 2;
            break;
        case 3:
            x = four + pw + cw + 5;
            break;
        case 4:
            x = width - 2 * pw - four - cw - 5;
            break;
        case 5:
            x = width - pw - cw - 5;
            break;
        case 6:
        case 7:
        case 8:
        case 9: {
            const int32_t n = m_Modes[type] - 5;
            x = n * six / 5 + n * pw + cw + 5;
            break;
        }
        default:
            if (type == kPartGrip) {
                x = width - pw;
                y = height - ph;
            } else if (type == kPartMinimize) {
                x = width - pw - cw - (IsLive(m_Parts[kPartClose]) ? m_Parts[kPartClose]->m_Width : 0);
                y = 12;
            } else if (type == kPartClose) {
                x = width - pw - cw;
                y = 12;
            } else {
                x = (width - pw) / 2;
                y = height - ch;
            }
            break;
        }
        part->m_X = std::max(x, 0);
        part->m_Y = std::max(y, 0);
        if (m_Modes[type] >= 1 && m_Modes[type] <= 9) buttonsTop = std::min(buttonsTop, part->m_Y);
    }

    const int32_t d = width - cw / 2 - 120;
    const int32_t g = 2 * std::max(GetGumpArtHeight(kLineArt), 0) + 18;
    const int32_t top = ContentTop();
    if (IsLive(m_RecipientView) && d > 0 && g > 0) m_RecipientView->SetRect(120, top + 5, d, g);
    int32_t f = top + 5;
    if (m_RowFlags[kRowTo]) f = top + 28;
    if (m_RowFlags[kRowFrom]) f += kRowStep;
    if (m_RowFlags[kRowDate]) f += kRowStep;
    if (IsLive(m_SubjectView) && d > 0 && g > 0) m_SubjectView->SetRect(120, f, d, g);
    if (m_RowFlags[kRowSubject]) f += kRowStep;
    const int32_t areaX = cw / 2, areaWidth = width - cw;
    int32_t areaHeight = height - f - ch - 5;
    // The views keep clear of the bottom buttons (the frame art may be taller than the margin).
    if (buttonsTop != INT32_MAX) areaHeight = std::min(areaHeight, buttonsTop - kButtonRowGap - f);
    if (areaWidth > 0 && areaHeight > 0) {
        if (IsLive(m_AddressList))
            m_AddressList->SetRect(Rect{areaX, f, areaX + areaWidth, f + areaHeight});
        else if (IsLive(m_MailList))
            m_MailList->SetRect(Rect{areaX, f, areaX + areaWidth, f + areaHeight}, -1, -1, -1);
        else if (IsLive(m_BodyView)) {
            if (m_EditBox)
                m_BodyView->SetRect(areaX, f + 31, areaWidth, g);
            else if (areaHeight > 4)
                m_BodyView->SetRect(areaX, f + 4, areaWidth, areaHeight - 4);
        }
    }
    if (!m_Caption.empty() && IsLive(m_Parts[kPartQuote])) {
        if (CPixelBuffer* buffer = GetFrameBuffer(0)) {
            const CButtonGump* quote = m_Parts[kPartQuote];
            DrawText(*buffer, kRowStyle, m_Caption, quote->m_X + quote->m_Width + 5, quote->m_Y,
                     static_cast<uint16_t>(g_OptionChatColorInput));
        }
    }
}

void CMessengerGump::Relayout(int32_t width, int32_t height) {
    if (width > 0) m_Width = width;
    if (height > 0) m_Height = height;
    DrawFrame();
    Layout();
}

void CMessengerGump::Resize(int32_t width, int32_t height, int32_t) {
    if (width <= 0) width = m_Width;
    if (height <= 0) height = m_Height;
    m_Width = std::max(width, m_MinimumWidth);
    m_Height = std::max(height, m_MinimumHeight);
    DrawFrame();
    Layout();
}

void CMessengerGump::Close() {
    DeleteGumpLater(this);
}

void CMessengerGump::KeepNestedWindowInView() {
    if (!IsLive(m_Parent)) return;
    CGump* top = m_Parent;
    while (IsLive(top->m_Parent))
        top = top->m_Parent;
    // A messenger window's hit test reaches its children right of and below its corner however far
    // they reach; any other window's (the mahjong board's) ends at its own edges.
    const bool withinParent = !m_Parent->IsMessengerGump();
    const int32_t screenWidth = g_BackBufferWidth, screenHeight = g_BackBufferHeight;
    // The second pass places the window again once the top-level window made room.
    for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t parentX = 0, parentY = 0;
        m_Parent->GetScreenPosition(parentX, parentY);
        const int32_t width = m_Minimized ? m_MinimizedWidth : m_Width;
        const int32_t dx =
            FitNestedAxis(m_X, width, parentX, m_Parent->m_Width, withinParent, 0, screenWidth);
        const int32_t first = FirstRowBelowBar(this, parentX + m_X, parentX + m_X + width);
        if (!m_Minimized && GetLeastHeight() > 0 && m_Height > screenHeight - first)
            Resize(m_Width, screenHeight - first, 0);
        const int32_t height = m_Minimized ? m_MinimizedHeight : m_Height;
        const int32_t dy =
            FitNestedAxis(m_Y, height, parentY, m_Parent->m_Height, withinParent, first, screenHeight);
        if (pass > 0 || (dx == 0 && dy == 0)) return;
        // The top-level window goes up or left no further than the screen's edge (below the bar),
        // and not at all when it already reaches past it.
        int32_t topX = 0, topY = 0;
        top->GetScreenPosition(topX, topY);
        const int32_t topFirst = FirstRowBelowBar(top, topX, topX + top->m_Width);
        const int32_t moveX = dx < 0 ? std::max(dx, std::min(0, -topX)) : dx;
        const int32_t moveY = dy < 0 ? std::max(dy, std::min(0, topFirst - topY)) : dy;
        if (moveX == 0 && moveY == 0) return;
        // Moved as the framework moves windows: the rule with the bar holds for it there.
        top->MoveBy(moveX, moveY, 1, nullptr, 0);
    }
}

bool CMessengerGump::HitTest(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return false;
    if (m_Minimized) {
        const CPixelBuffer* icon = GetFrameBuffer(1);
        return icon && x < icon->Width() && y < icon->Height() && icon->At(x, y) != 0;
    }
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        if (child->m_Visible && child->HitTest(x - child->m_X, y - child->m_Y)) return true;
    const CPixelBuffer* frame = GetFrameBuffer(0);
    return frame && x < frame->Width() && y < frame->Height() && frame->At(x, y) != 0;
}

CGump* CMessengerGump::ChildAt(int32_t x, int32_t y, CGump* exclude) {
    if (!HitTest(x, y)) return nullptr;
    if (m_Minimized) return this;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child == exclude || !child->m_Visible) continue;
        if (child->IsButtonGump() && child->m_Minimized != m_Minimized) continue;
        if (!child->HitTest(x - child->m_X, y - child->m_Y)) continue;
        if (CGump* hit = child->ChildAt(x - child->m_X, y - child->m_Y, exclude)) return hit;
        return child;
    }
    return this;
}

void CMessengerGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    const CObjectHandle<CGump> self(this);
    UpdateButtonStates();
    if (!IsGumpOpen(self)) return;
    if (m_Minimized) {
        DrawIcon();
        DrawFrameToLayer(update, 1, true);
        return;
    }
    DrawFrameToLayer(update, 0, true);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

void CMessengerGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(g_FocusGump == this ? 1 : 0);
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    if (m_Minimized) {
        if (m_ClickState == 1) {
            m_ClickState = 2;
        } else {
            m_ClickState = 1;
            m_ClickTime = g_TickSource();
        }
    }
    RaiseOwnedPicker();
}

void CMessengerGump::OnMouseTick() {
    if (m_ClickState != 1) return;
    if (TickDifference(g_TickSource(), m_ClickTime) > platform::GetDoubleClickTime()) {
        m_ClickState = 0;
        if (m_MouseDown) m_Dragging = 1;
    }
}

void CMessengerGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    if (m_Dragging) {
        m_Dragging = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2 && m_Minimized) {
        m_ClickState = 0;
        Restore();
        PlaySoundEffect(kMessengerRestoreSound, 0, 0, 0, 0, 0);
        DrawIcon();
    }
    ReleaseGumpCapture();
}

void CMessengerGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown || !IsLive(m_Parts[kPartGrip])) return;
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
    // A nested window goes only where it stays whole on the screen and its clicks reach it: the
    // framework's keep-on-screen rule holds top-level windows and would let it hang past the
    // screen's bottom with its buttons, or above its parent's corner out of the clicks' reach.
    KeepNestedWindowInView();
}

void CMessengerGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    Close();
}

void CMessengerGump::OnKey(int32_t key) {
    if (IsLive(m_BodyView)) m_BodyView->OnKey(key);
}

// ---- the dialog boxes ----

namespace {

void PlaceBox(CMessengerGump& box, CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    box.m_X = x;
    box.m_Y = y;
    box.m_Width = std::max(width, box.m_MinimumWidth);
    box.m_Height = std::max(height, box.m_MinimumHeight);
    CGump::Attach(&box, parent && IsValidObject(parent) ? parent : nullptr, 0);
    // Where the parent's place would put the box past the screen or under the menu bar (the
    // mahjong table's leave question on a table dragged up under the bar), it opens whole in view.
    box.KeepNestedWindowInView();
}

} // namespace

CMessengerQuestionGump::CMessengerQuestionGump(CGump* parent, int32_t x, int32_t y, int32_t width,
                                               int32_t height, int32_t code, std::u16string_view text,
                                               int32_t skin)
    : CMessengerGump(skin), m_Code(code) {
    m_TypeName = "messenger question gump";
    m_MinimumWidth = 150;
    m_MinimumHeight = 100;
    SetBodyText(text);
    CreateFrameButton(3, 1);
    CreateFrameButton(4, 5);
    if (m_Skin != 0) {
        // Names and subjects inside the question are shown as they are, never as markup.
        m_BoxView = new CHtmlGump(this, 0, 134 | kHtmlPlainText, 0, 1);
    }
    PlaceBox(*this, parent, x, y, width, height);
    DrawFrame();
    Layout();
}

void CMessengerQuestionGump::LeaveOwnerLists() {
    if (IsLive(m_Parent) && m_Parent->IsMahjongBoardGump()) {
        auto* board = static_cast<CMahjongBoardWindow*>(m_Parent);
        if (board->m_QuestionBox.Get() == this) board->m_QuestionBox = nullptr;
    }
    CMessengerGump::LeaveOwnerLists();
}

void CMessengerQuestionGump::OnCommand(int32_t id) {
    if (id == 3) {
        if (IsLive(m_Parent)) {
            const CObjectHandle<CGump> self(this);
            const bool close = m_Parent->OnChildResult(m_Code, 0, 0);
            if (close && IsGumpOpen(self)) Close();
            return;
        }
        if (m_Code == kGMChatQuestionCode) OpenGMChatFromQuestion();
        Close();
    } else if (id == 4) {
        Close();
    }
}

CMessengerNoticeGump::CMessengerNoticeGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                           int32_t code, std::u16string_view text)
    : CMessengerGump(0), m_Code(code) {
    m_TypeName = "messenger notice gump";
    m_MinimumWidth = 150;
    m_MinimumHeight = 100;
    SetBodyText(text);
    CreateFrameButton(3, 2);
    PlaceBox(*this, parent, x, y, width, height);
    DrawFrame();
    Layout();
}

void CMessengerNoticeGump::OnCommand(int32_t id) {
    if (id != 3) return;
    if (IsLive(m_Parent)) {
        const CObjectHandle<CGump> self(this);
        const bool close = m_Parent->OnChildResult(m_Code, 0, 0);
        if (close && IsGumpOpen(self)) Close();
        return;
    }
    Close();
}

CMessengerEditTextGump::CMessengerEditTextGump(CGump* parent, int32_t x, int32_t y, int32_t width,
                                               int32_t height, int32_t code, std::u16string_view label,
                                               std::u16string_view text)
    : CMessengerGump(0), m_Code(code) {
    m_TypeName = "messenger edit text gump";
    m_MinimumWidth = 150;
    m_MinimumHeight = 75;
    SetTitle(u"Edit Description");
    m_TitleCentred = 1;
    SetBodyText(label);
    m_EditBox = 1;
    m_BodyView = new CHtmlGump(this, 0, 309, 0, 1);
    std::u16string kept(text);
    CutMailText(kept, kMessengerTextLimit);
    m_BodyView->SetText(kept.c_str(), kTextColour);
    m_BodyView->m_Placeholder = 0;
    CreateFrameButton(3, 1);
    CreateFrameButton(4, 5);
    PlaceBox(*this, parent, x, y, width, height);
    DrawFrame();
    Layout();
}

void CMessengerEditTextGump::OnCommand(int32_t id) {
    if (id == 3) {
        s_LastText = IsLive(m_BodyView) ? m_BodyView->GetText() : std::u16string();
        CutMailText(s_LastText, kMessengerTextLimit);
        const CObjectHandle<CGump> self(this);
        if (IsLive(m_Parent)) m_Parent->OnChildResult(m_Code, 0, 0);
        if (IsGumpOpen(self)) Close();
    } else if (id == 4) {
        Close();
    }
}
