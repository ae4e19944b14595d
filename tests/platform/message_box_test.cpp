#include "platform/message_box.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBoxTest, HeadlessBoxesGoToStderrAndTestsCanRecordThem) {
    SetBackend(Backend::Headless);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("Another copy of QM is already running!\nsecond line", "Quellmoor"),
              MessageBoxResult::Ok);
    EXPECT_EQ(ShowMessageBox("Go on?", "Question", MessageBoxButtons::YesNo), MessageBoxResult::Yes);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Quellmoor: Another copy of QM is already running!\nsecond line\nQuestion: Go on?\n");

    std::string seen;
    SetMessageBoxHook([&](const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                          MessageBoxIcon icon) {
        seen = caption + "|" + text + "|" + std::to_string(int(buttons)) + std::to_string(int(icon));
        return MessageBoxResult::Cancel;
    });
    EXPECT_EQ(ShowMessageBox("text", "cap", MessageBoxButtons::OkCancel, MessageBoxIcon::Error),
              MessageBoxResult::Cancel);
    EXPECT_EQ(seen, "cap|text|13");
    SetMessageBoxHook(nullptr);
}
