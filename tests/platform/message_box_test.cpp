/*
 * Checks message boxes without a screen: what a headless box writes to stderr, how its text is
 * wrapped and which answer comes back. The first tests call the helpers for the line, title,
 * wrapping and column count directly. The HeldBoxTest cases then hold a box open and use real
 * signals to show that a close request takes it down, yet stays queued for the main loop. Backend,
 * hook, hold and event queue are process-wide, so what a test sets must be undone for the next.
 */
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

using namespace platform;
using Clock = std::chrono::steady_clock;

TEST(MessageBoxTest, HeadlessBoxesGoToStderrAndTestsCanRecordThem) {
    SetBackend(Backend::Headless);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("Another copy of QM is already running!\nsecond line", "Quellmoor"),
              MessageBoxResult::Ok);
    // Nobody can answer a headless box, so it returns the agreeing button: Yes here, Ok for the
    // plain boxes.
    EXPECT_EQ(ShowMessageBox("Go on?", "Question", MessageBoxButtons::YesNo), MessageBoxResult::Yes);
    EXPECT_EQ(ShowMessageBox("", "fatal: "), MessageBoxResult::Ok);
    EXPECT_EQ(ShowMessageBox("Another copy of QM is already running!", ""), MessageBoxResult::Ok);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Quellmoor: Another copy of QM is already running!\nsecond line\nQuestion: Go on?\nfatal\n"
              "Another copy of QM is already running!\n");

    std::string seen;
    SetMessageBoxHook([&](const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                          MessageBoxIcon icon) {
        // The two digits are the enum values, 1 for OkCancel and 3 for Error, so renumbering
        // either enum changes the expected "cap|text|13".
        seen = caption + "|" + text + "|" + std::to_string(int(buttons)) + std::to_string(int(icon));
        // Differs from the Ok a headless box would give, which shows that the hook's answer is the
        // one returned.
        return MessageBoxResult::Cancel;
    });
    EXPECT_EQ(ShowMessageBox("text", "cap", MessageBoxButtons::OkCancel, MessageBoxIcon::Error),
              MessageBoxResult::Cancel);
    EXPECT_EQ(seen, "cap|text|13");
    // The hook captures locals of this test and must not outlive it.
    SetMessageBoxHook(nullptr);
}

// A caption's own colon is not doubled, and no line starts with an empty caption.
TEST(MessageBoxTest, TheLineOfABox) {
    struct Case {
        const char* text;
        const char* caption;
        const char* line;
    } cases[] = {
        {"no installation", "fatal: ", "fatal: no installation"},
        {"", "fatal: ", "fatal"},
        {"Another copy of QM is already running!", "", "Another copy of QM is already running!"},
        {"ends with a line break\n", "ERROR", "ERROR: ends with a line break"},
        {"", "", ""},
        {"Missing Font!", "Error", "Error: Missing Font!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxLine(c.text, c.caption), c.line) << c.caption << "|" << c.text;
    // Unlike the line on stderr, a title is never left empty and keeps the caption's colon and
    // space.
    EXPECT_EQ(MessageBoxTitle(""), "Quellmoor");
    EXPECT_EQ(MessageBoxTitle("fatal: "), "fatal: ");
}

TEST(MessageBoxTest, TextIsBrokenIntoLinesThatFitTheBox) {
    struct Case {
        const char* text;
        int columns;
        // A break replaces the space it falls on: "one two" fills 7 columns exactly, and with 8
        // "three" still does not fit. A word longer than the box is cut, so ten letters in 4
        // columns become 4, 4 and 2.
        const char* wrapped;
    } cases[] = {
        {"short", 10, "short"},
        {"one two three", 7, "one two\nthree"},
        {"one two three", 8, "one two\nthree"},
        {"abcd efgh", 4, "abcd\nefgh"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"a\nbb cc dd", 5, "a\nbb cc\ndd"},
        {"kept\n\nbreaks", 80, "kept\n\nbreaks"},
        // Characters, not bytes: "\xC3\xA4" is one.
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 \xC3\xA4\xC3\xA4", 4,
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\n\xC3\xA4\xC3\xA4"},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapMessageBoxText(c.text, c.columns), c.wrapped) << c.text << " in " << c.columns;

    // However long, no line is longer than the box allows, and no word is lost.
    const std::string longText =
        "Quellmoor does not appear to be installed correctly on your system. Please re-install QM by running "
        "the "
        "setup.exe program located on your QM CD-ROM\nTo give the installation, start with -r DIR, or set "
        "\"ExePath\" under [SOFTWARE\\Dunmarrowsoft\\Quellmoor\\1.0] in "
        "/home/someone/.config/quellmoor/a-very-long-folder-name-without-any-space-in-it/registry.\n";
    // 20 and 72 are the least and most columns a screen can give, and 56 is what a 640-pixel one
    // gives.
    for (int columns : {20, 56, 72}) {
        const std::string wrapped = WrapMessageBoxText(longText, columns);
        std::istringstream lines(wrapped);
        // size() counts bytes, which equals characters here because the text is plain ASCII.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), static_cast<size_t>(columns)) << line;
        std::string joined = wrapped;
        for (char& c : joined)
            if (c == '\n') c = ' ';
        std::string original = longText;
        for (char& c : original)
            if (c == '\n') c = ' ';
        // Wrapping may turn a space into a break or add a break inside a long word, so both texts
        // are compared with spaces and breaks removed; what is left must match letter for letter.
        std::string a, b;
        for (char c : joined)
            if (c != ' ') a += c;
        for (char c : original)
            if (c != ' ') b += c;
        EXPECT_EQ(a, b) << columns;
    }
}

TEST(MessageBoxTest, ABoxIsNeverWiderThanTheScreen) {
    // About ten pixels a character plus the frame.
    for (int width : {320, 640, 800, 1024, 1920, 3840}) {
        const int columns = MessageBoxColumnsForScreen(width);
        // A 320-pixel screen has room for (320 - 80) / 10 = 24 columns. The 280 is the width of
        // the 20-column minimum, 20 * 10 + 80, which holds even on a narrower screen.
        EXPECT_LE(columns * 10 + 80, std::max(width, 280)) << width;
        EXPECT_GE(columns, 20) << width;
        EXPECT_LE(columns, 72) << width;
    }
    EXPECT_EQ(MessageBoxColumnsForScreen(0), 72); // unknown screen
}

namespace {

// A held headless box is a box nobody answers: only a close request takes it down.
class HeldBoxTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        SetBackend(Backend::Headless);
        // Without the handlers the signals these tests send would end the test process.
        InstallSignalHandlers();
        ClearEventQueue();
        HeadlessHoldMessageBoxes(true);
    }
    void TearDown() override {
        HeadlessHoldMessageBoxes(false);
        // The first test shrinks the desktop, so the usual size is put back here.
        HeadlessSetDesktop(1920, 1080, 32);
        ClearEventQueue();
    }
};

} // namespace

TEST_P(HeldBoxTest, ACloseSignalTakesTheBoxDownAndStaysQueuedForTheMainLoop) {
    const int signal = GetParam();
    // Sets the wrap width: (640 - 80) / 10 = 56 columns.
    HeadlessSetDesktop(640, 480, 32);
    ::testing::internal::CaptureStderr();
    std::thread signaller([signal] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), signal);
    });
    const Clock::time_point start = Clock::now();
    const std::string text(20, 'x'); // three words make 62 characters; 56 fit
    // Two words take 20 + 1 + 20 = 41 columns and a third would make 62, so the break falls before
    // the third.
    const MessageBoxResult answer =
        ShowMessageBox(text + " " + text + " " + text, "", MessageBoxButtons::YesNo, MessageBoxIcon::Warning);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    signaller.join();
    const std::string shown = ::testing::internal::GetCapturedStderr();

    // Closing counts as the declining answer of whatever buttons the box has: No here, Cancel for
    // OkCancel, and Ok where that is the only button.
    EXPECT_EQ(answer, MessageBoxResult::No); // closed without a button
    // The signal is sent after 200 ms, but the other thread starts its sleep before the clock is
    // read, hence the 50 ms of slack.
    EXPECT_GE(took, 150);                    // it was up until the signal
    EXPECT_LT(took, 2000);
    // The box as shown: titled, and broken to fit a 640-pixel screen.
    EXPECT_EQ(shown, "Quellmoor: " + text + " " + text + "\n" + text + "\n");

    // The request still ends the program: the main loop gets it as a close.
    Event event;
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.kind, EventKind::Close);
}

TEST_P(HeldBoxTest, NoBoxGoesUpWhileTheProgramIsAskedToEnd) {
    // The signal arrives before any box is asked for, so the close request is already pending when
    // the first one would go up.
    kill(getpid(), GetParam());
    ::testing::internal::CaptureStderr();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ShowMessageBox("Go on?", "Question", MessageBoxButtons::OkCancel), MessageBoxResult::Cancel);
    // The first box must not use up the close request: this one returns at once only because it is
    // still pending, and the poll below finds it too.
    EXPECT_EQ(ShowMessageBox("Another copy of QM is already running!", ""), MessageBoxResult::Ok);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1000);
    // Boxes that never go up still leave their text on stderr, so the message is not lost.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Question: Go on?\nAnother copy of QM is already running!\n");
    Event event;
    ASSERT_TRUE(PollEvent(event));
    EXPECT_EQ(event.kind, EventKind::Close);
}

// Runs each HeldBoxTest case once per signal.
INSTANTIATE_TEST_SUITE_P(Signals, HeldBoxTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names must be unique and free of punctuation. Any signal other
                             // than the first two is named Sighup, so adding a fourth needs a name
                             // of its own here.
                             return std::string(info.param == SIGTERM  ? "Sigterm"
                                                : info.param == SIGINT ? "Sigint"
                                                                       : "Sighup");
                         });
