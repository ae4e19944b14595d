#include "windows/video_gump.h"

#include "audio/music.h"
#include "audio/video.h"
#include "base/data_file_paths.h"
#include "base/languages.h"
#include "base/string_tables.h"
#include "frontend/frontend_func.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/present.h"
#include "net/transport/connection.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The intro's subtitles begin after this frame; a line's id is its first frame plus 554.
constexpr int kFirstSubtitleFrame = 127;
constexpr int kSubtitleIdOffset = 554;

} // namespace

CVideoGump::CVideoGump(const char* fileName, int32_t nextStep, bool skippable)
    : m_MusicBefore(g_MusicEnabled != 0), m_Skippable(skippable), m_NextStep(nextStep),
      m_FileName(fileName ? fileName : "") {
    CGump::Attach(this, nullptr, 0);
    const std::string path = GetDataFilePath("music\\" + m_FileName);
    if (StartsWith(m_FileName, "intro")) {
        m_VideoY = 54;
        m_VideoWidth = 640;
        m_VideoHeight = 320;
    } else if (StartsWith(m_FileName, "zvlogo") || StartsWith(m_FileName, "dmwlogo")) {
        m_VideoWidth = 640;
        m_VideoHeight = 480;
    } else {
        // Nothing to play: the first Draw goes on along the chain.
        m_Finished = true;
        return;
    }
    InitVideoSound();
    m_Opened = OpenVideo(path, true) == 0;
    m_Finished = !m_Opened;
    ReleaseGumpFocus();
    SetGumpFocus(this);
    if (m_Opened) EnableMusic(false);
}

void CVideoGump::LeaveOwnerLists() {
    // When the gump ends, not when its memory goes: it ends itself while it draws and goes only
    // at the next safe point, and the next video (or the start screen) takes the screen and the
    // keys at once instead of a frame with nothing on it.
    // A window going away with the program opens nothing more.
    if (g_SuppressDisconnect) return;
    if (m_Opened) CloseVideo();
    EnableMusic(m_MusicBefore);
    if (g_FocusGump == this) ReleaseGumpFocus();
    switch (m_NextStep) {
    case kVideoStepStudioLogoThenIntro:
        new CVideoGump("dmwlogo.bik", kVideoStepIntro, false);
        break;
    case kVideoStepIntro:
        new CIntroVideoGump(kVideoStepMainMenu, true);
        break;
    case kVideoStepMainMenu:
        OpenMainMenuAfterVideos();
        break;
    case kVideoStepStudioLogo:
        new CVideoGump("dmwlogo.bik", kVideoStepMainMenu, false);
        break;
    default:
        break;
    }
}

void CVideoGump::Skip() {
    if (m_Skippable) m_Finished = true;
}

void CVideoGump::Draw(const Rect&) {
    if (!m_Visible) return;
    BringToFront(1);
    if (g_FocusGump != this) SetGumpFocus(this);
    if (g_BackBufferWidth < m_VideoX + m_VideoWidth || g_BackBufferHeight < m_VideoY + m_VideoHeight)
        m_Finished = true;
    if (m_Opened && !m_Finished) {
        // The frame goes onto a black screen of its own, which then goes into the back buffer
        // as a ring (the back buffer's rows need not start at its first pixel).
        m_Screen.assign(static_cast<size_t>(g_BackBufferWidth) * static_cast<size_t>(g_BackBufferHeight), 0);
        if (DrawVideoFrame(m_Screen.data(), g_BackBufferWidth * 2, g_BackBufferHeight, m_VideoX, m_VideoY) ==
            3)
            m_Finished = true;
        else
            DrawOverFrame(m_Screen.data());
        CopyPictureToBackBuffer(m_Screen.data(), g_BackBufferWidth, g_BackBufferWidth, g_BackBufferHeight);
        return;
    }
    DeleteGumpLater(this);
}

CIntroVideoGump::CIntroVideoGump(int32_t nextStep, bool skippable)
    : CVideoGump("intro.bik", nextStep, skippable) {
    const char* code = GetLanguageCode();
    m_Subtitles = OpenStringTable("intro", code ? code : "", "intro", false, false, false);
}

void CIntroVideoGump::DrawOverFrame(uint16_t* screen) {
    const int frame = GetVideoFrameNumber();
    if (frame < kFirstSubtitleFrame || !m_Subtitles) return;
    int32_t index = -1;
    const CWideString* line = m_Subtitles->FindByIdRange(frame + kSubtitleIdOffset, index);
    if (!line || !line->GetText()) return;
    const int32_t font = GetUnicodeFont();
    SetUnicodeFont(0);
    DrawUnicodeTextWrapped(screen, g_BackBufferWidth - 80, g_BackBufferWidth, line->GetText(), 40, 400,
                           0xFFFF, Rect{0, 0, 640, 480}, true);
    SetUnicodeFont(font);
}

void StartVideoGump(const char* fileName, int32_t nextStep, bool skippable) {
    new CVideoGump(fileName, nextStep, skippable);
}
