// The body the vertical scroll bars share (the options window's and the Unicode windows'):
// two auto-repeat arrow buttons, a thumb on the track between them, and a press on the track
// that goes to the arrow on its side of the thumb, which then repeats until the release.
#pragma once

#include <cstdint>
#include <memory>

#include "gump/button.h"
#include "gump/focus.h"
#include "gump/thumb.h"

inline constexpr int32_t kScrollUpArt = 250;
inline constexpr int32_t kScrollDownArt = 252;
inline constexpr int32_t kScrollThumbArt = 254;
inline constexpr int32_t kScrollTrackArt = 256;

template <typename Base> class CScrollTrackGump : public Base {
public:
    // A press on the track goes to the arrow on the press's side of the thumb, which also gets
    // the mouse ticks and the release.
    void OnLeftDown(int32_t x, int32_t y) override {
        CButtonGump* button = m_Thumb && y < m_Thumb->m_Y ? m_UpButton : m_DownButton;
        m_TrackButton = button;
        m_TrackPressed = 1;
        button->OnLeftDown(x - button->m_X, y - button->m_Y);
    }
    void OnLeftUp(int32_t x, int32_t y) override {
        CButtonGump* button = m_TrackButton;
        m_TrackButton = nullptr;
        m_TrackPressed = 0;
        if (button && IsValidObject(button))
            button->OnLeftUp(x - button->m_X, y - button->m_Y);
        else
            SetMouseCapture(nullptr);
    }
    void OnMouseTick() override {
        if (m_TrackPressed && m_TrackButton && IsValidObject(m_TrackButton)) m_TrackButton->OnMouseTick();
    }

    // The arrows' callback: the reported id (0 up, 1 down) becomes a command.
    void CommandCallback() { this->OnCommand(this->m_ReportedId); }

    CButtonGump* m_UpButton = nullptr;
    CButtonGump* m_DownButton = nullptr;
    // The arrow a track press went to, while it is held.
    CButtonGump* m_TrackButton = nullptr;
    CThumbGump* m_Thumb = nullptr;
    uint8_t m_TrackPressed = 0;

protected:
    // A 1 x 1 bar at (0, 0) with its two arrows and a thumb, attached to parent when given.
    void BuildTrack(CGump* parent) {
        this->m_X = this->m_Y = 0;
        this->m_Width = this->m_Height = this->m_Pitch = 1;
        this->AllocateFrames(1);
        this->SetFrameBuffer(0, std::make_unique<CPixelBuffer>(1, 1));
        const auto callback = static_cast<GumpCallback>(&CScrollTrackGump::CommandCallback);
        m_UpButton = MakeArrow(kScrollUpArt, 0, callback);
        m_DownButton = MakeArrow(kScrollDownArt, 1, callback);
        m_Thumb = new CThumbGump(0, m_UpButton->m_Height, 1, 1, this, kScrollThumbArt);
        if (parent) CGump::Attach(this, parent, 0);
    }
    // The down arrow at the bottom of a bar of this height, and a new thumb between the arrows.
    void PlaceArrows(int32_t height) {
        m_DownButton->m_Y = height - m_DownButton->m_Height;
        if (m_Thumb && IsValidObject(m_Thumb)) delete m_Thumb;
        m_Thumb = new CThumbGump(0, m_UpButton->m_Height, 1, height - m_DownButton->m_Height, this,
                                 kScrollThumbArt);
    }

private:
    CButtonGump* MakeArrow(int32_t art, int32_t id, GumpCallback callback) {
        auto* button = new CButtonGump(0, 0, 0, kRepeatButton, 0, callback, art, art + 1, 0);
        button->m_ControlId = id;
        button->m_ReportId = 1;
        CGump::Attach(button, this, 0);
        return button;
    }
};
