/*
 * A global hook copies each box into m_Boxes and answers Ok at once, so the calling code runs on
 * without waiting.
 */
#include "support/message_box_recorder.h"

CMessageBoxRecorder::CMessageBoxRecorder() {
    platform::SetMessageBoxHook([this](const std::string& text, const std::string& caption,
                                       platform::MessageBoxButtons, platform::MessageBoxIcon icon) {
        m_Boxes.push_back({text, caption, icon});
        return platform::MessageBoxResult::Ok;
    });
}

CMessageBoxRecorder::~CMessageBoxRecorder() {
    platform::SetMessageBoxHook({});
}
