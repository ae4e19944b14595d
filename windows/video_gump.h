// The gumps that play the start-up videos from the "music" folder, each opening the next step
// of the chain when it goes: the publisher's logo, the studio's logo, on a first start the
// intro with its subtitles, then the start screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CStringTable;

// What a video gump opens when it goes.
enum VideoNextStep : int32_t {
    kVideoStepNone = 0,
    kVideoStepStudioLogoThenIntro = 1,
    kVideoStepIntro = 2,
    kVideoStepMainMenu = 3,
    kVideoStepStudioLogo = 4,
};

class CVideoGump : public CGump {
public:
    CVideoGump(const char* fileName, int32_t nextStep, bool skippable);
    // The video closes, the music comes back and the next step of the chain opens.
    void LeaveOwnerLists() override;
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    // It fills the screen wherever it plays.
    bool KeepsClearOfMenubar() const override { return false; }
    bool HitTest(int32_t, int32_t) override { return true; }
    void OnLeftDown(int32_t, int32_t) override { Skip(); }
    void OnRightDown(int32_t, int32_t) override { Skip(); }
    void OnKey(int32_t) override { Skip(); }

    bool m_Opened = false;
    bool m_Finished = false;
    bool m_MusicBefore = false;
    bool m_Skippable = false;
    int32_t m_NextStep = 0;
    int32_t m_VideoX = 0;
    int32_t m_VideoY = 0;
    int32_t m_VideoWidth = 0;
    int32_t m_VideoHeight = 0;
    std::string m_FileName;

protected:
    // Draws over the frame just copied (the intro's subtitles), on the screen picture.
    virtual void DrawOverFrame(uint16_t*) {}

private:
    void Skip();
    std::vector<uint16_t> m_Screen;
};

class CIntroVideoGump : public CVideoGump {
public:
    CIntroVideoGump(int32_t nextStep, bool skippable);

private:
    void DrawOverFrame(uint16_t* screen) override;
    CStringTable* m_Subtitles = nullptr;
};

// The first gump of the chain: the publisher's logo going on to nextStep.
void StartVideoGump(const char* fileName, int32_t nextStep, bool skippable);
