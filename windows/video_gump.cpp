#include "windows/video_gump.h"

CVideoGump::CVideoGump(const char* fileName, int32_t step, int32_t flag)
    : m_FileName(fileName ? fileName : ""), m_Step(step), m_Flag(flag) {
    // stand-in: the video gump opens the file and plays it frame by frame
}
