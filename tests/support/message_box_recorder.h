// Records every message box shown while it lives instead of showing it.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    platform::MessageBoxIcon icon;
};

class CMessageBoxRecorder {
public:
    CMessageBoxRecorder();
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    const std::vector<RecordedMessageBox>& Boxes() const { return m_Boxes; }
    void Clear() { m_Boxes.clear(); }

private:
    std::vector<RecordedMessageBox> m_Boxes;
};
