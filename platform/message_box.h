// Message boxes: the SDL message box where a display exists, stderr otherwise.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };
enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

// Shows the box and waits for its answer. A close request (SIGINT, SIGTERM, SIGHUP) that
// arrives while the box is up takes the box down: the answer is then the one of closing the
// box without a button (OK, Cancel or No), and the request stays queued for the main loop,
// so the program still ends through its normal shutdown. With a close request already
// pending no box goes up at all: its line goes to stderr and the same answer comes back.
MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                MessageBoxIcon icon = MessageBoxIcon::None);

// Tests record boxes instead of showing them; the hook's answer is returned.
using MessageBoxHook = std::function<MessageBoxResult(const std::string& text, const std::string& caption,
                                                      MessageBoxButtons buttons, MessageBoxIcon icon)>;
void SetMessageBoxHook(MessageBoxHook hook); // empty restores the real box

// The one line a box becomes on stderr: "caption: text", the caption without its own
// trailing colon, and the text alone when there is no caption.
std::string MessageBoxLine(const std::string& text, const std::string& caption);

// Boxes grow as wide as their longest line: a box's text is broken at spaces into lines of
// at most this many characters, so that the box fits a screen of the given width.
int MessageBoxColumnsForScreen(int screenWidth);
// Breaks UTF-8 text into lines of at most `columns` characters: at the last space that
// fits, or inside a word longer than a line. Existing line breaks stay.
std::string WrapMessageBoxText(const std::string& text, int columns);

// The title a box shows: its caption, or the program's name when the caption is empty.
std::string MessageBoxTitle(const std::string& caption);

// The headless backend shows no box: a box is its line on stderr and the default answer.
// Held, a box stays up after its line until the program is asked to end, like a box nobody
// answers (tests of signals during a box). QM_HEADLESS_BOXES=hold in the environment
// holds them from the start.
void HeadlessHoldMessageBoxes(bool hold);

} // namespace platform
