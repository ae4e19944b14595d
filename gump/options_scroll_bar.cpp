#include "gump/options_scroll_bar.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/thumb.h"

namespace {

constexpr int32_t kUpArt = 250;
constexpr int32_t kDownArt = 252;
constexpr int32_t kThumbArt = 254;
constexpr int32_t kTrackBottomArt = 255;
constexpr int32_t kTrackMiddleArt = 256;
constexpr int32_t kTrackTopArt = 257;

} // namespace

COptionsScrollBarGump::COptionsScrollBarGump(CGump* parent) {
    m_X = m_Y = 0;
    m_Width = m_Height = m_Pitch = 1;
    AllocateFrames(1);
    SetFrameBuffer(0, std::make_unique<CPixelBuffer>(1, 1));
    const auto callback = static_cast<GumpCallback>(&COptionsScrollBarGump::CommandCallback);
    m_UpButton = new CButtonGump(0, 0, 0, kRepeatButton, 0, callback, kUpArt, kUpArt + 1, 0);
    m_UpButton->m_ControlId = 0;
    m_UpButton->m_ReportId = 1;
    Attach(m_UpButton, this, 0);
    m_DownButton = new CButtonGump(0, 0, 0, kRepeatButton, 0, callback, kDownArt, kDownArt + 1, 0);
    m_DownButton->m_ControlId = 1;
    m_DownButton->m_ReportId = 1;
    Attach(m_DownButton, this, 0);
    m_Thumb = new CThumbGump(0, m_UpButton->m_Height, 1, 1, this, kThumbArt);
    if (parent) Attach(this, parent, 0);
}

void COptionsScrollBarGump::Resize(int32_t x, int32_t y, int32_t height) {
    m_X = x;
    m_Y = y;
    int32_t width = 0, artHeight = 0;
    GetGumpArtSize(kTrackTopArt, width, artHeight);
    height = std::clamp(height, 1, 0xFFFF);
    width = std::clamp(width, 1, 0xFFFF);
    m_Width = m_Pitch = width;
    m_Height = height;
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    CPixelBuffer* frame = GetFrameBuffer(0);
    int32_t topWidth = 0, topHeight = 0, middleWidth = 0, middleHeight = 0, bottomWidth = 0, bottomHeight = 0;
    GetGumpArtSize(kTrackTopArt, topWidth, topHeight);
    GetGumpArtSize(kTrackMiddleArt, middleWidth, middleHeight);
    GetGumpArtSize(kTrackBottomArt, bottomWidth, bottomHeight);
    const int32_t bottomY = height - bottomHeight;
    DrawGumpArt(CopySpan, kTrackTopArt, 0, 0, frame->Pixels(), width, height);
    if (middleHeight > 0) {
        // The last copy is cut where the bottom piece starts.
        const Rect clip{0, topHeight, width, std::max(bottomY, topHeight)};
        for (int32_t py = topHeight; py < bottomY; py += middleHeight)
            DrawGumpArtClipped(CopySpan, kTrackMiddleArt, clip, 0, py, frame->Pixels(), width, height);
    }
    DrawGumpArt(CopySpan, kTrackBottomArt, 0, bottomY, frame->Pixels(), width, height);
    m_DownButton->m_Y = height - m_DownButton->m_Height;
    if (m_Thumb && IsValidObject(m_Thumb)) delete m_Thumb;
    m_Thumb = new CThumbGump(0, m_UpButton->m_Height, 1, height - m_DownButton->m_Height, this, kThumbArt);
}

void COptionsScrollBarGump::OnLeftDown(int32_t x, int32_t y) {
    CButtonGump* button = m_Thumb && y < m_Thumb->m_Y ? m_UpButton : m_DownButton;
    m_TrackButton = button;
    m_TrackPressed = 1;
    button->OnLeftDown(x - button->m_X, y - button->m_Y);
}

void COptionsScrollBarGump::OnLeftUp(int32_t x, int32_t y) {
    CButtonGump* button = m_TrackButton;
    m_TrackButton = nullptr;
    m_TrackPressed = 0;
    if (button && IsValidObject(button))
        button->OnLeftUp(x - button->m_X, y - button->m_Y);
    else
        SetMouseCapture(nullptr);
}

void COptionsScrollBarGump::OnMouseTick() {
    if (m_TrackPressed && m_TrackButton && IsValidObject(m_TrackButton)) m_TrackButton->OnMouseTick();
}

void COptionsScrollBarGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnThumbMoved(position, extent, this);
}

void COptionsScrollBarGump::OnCommand(int32_t id) {
    // stand-in: the options window's own scroll handlers take the command with the bar
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnCommand(id);
}

void COptionsScrollBarGump::CommandCallback() {
    OnCommand(m_ReportedId);
}
