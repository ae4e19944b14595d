// Message boxes: the backend's box where it can show one, else one line on
// stderr; tests record boxes through the hook.
//
// A box waits for a person, and the person may never come: the box runs on a
// thread of its own while the caller watches for a close request, and takes the
// box down when one arrives, so a signal ends the program even while a box is up.
#include "platform/message_box.h"

#include "platform/event_queue.h"
#include "platform/window_backend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting caller looks for a close request, and how long it keeps
// taking a box down before it leaves the box's thread to the end of the process.
constexpr auto kCloseLookInterval = std::chrono::milliseconds(25);
constexpr auto kAbortGiveUp = std::chrono::seconds(3);

std::mutex g_HookMutex;
MessageBoxHook g_Hook;

// With nobody to ask, the answer is the box's default (first) button.
MessageBoxResult DefaultAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok;
}

// Closing a box without a button: the answer that goes on the least.
MessageBoxResult DismissedAnswer(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::OkCancel:
        return MessageBoxResult::Cancel;
    case MessageBoxButtons::YesNo:
        return MessageBoxResult::No;
    case MessageBoxButtons::Ok:
        break;
    }
    return MessageBoxResult::Ok;
}

void WriteLine(const std::string& text, const std::string& caption) {
    const std::string line = MessageBoxLine(text, caption) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// What the box's thread and the waiting caller share; owned by both, so a box
// thread left behind never touches freed memory.
struct CBoxRun {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::optional<MessageBoxResult> answer;
    int threadId = 0;
};

} // namespace

int CurrentThreadId() {
    return static_cast<int>(gettid());
}

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(g_HookMutex);
    g_Hook = std::move(hook);
}

std::string MessageBoxLine(const std::string& text, const std::string& caption) {
    std::string head = caption;
    while (!head.empty() && (head.back() == ' ' || head.back() == ':'))
        head.pop_back();
    std::string body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    if (head.empty()) return body;
    if (body.empty()) return head;
    return head + ": " + body;
}

int MessageBoxColumnsForScreen(int screenWidth) {
    // About ten pixels a character and room for the box's frame and margins; a
    // line longer than this reads badly even on a wide screen.
    constexpr int kWidest = 72, kNarrowest = 20;
    if (screenWidth <= 0) return kWidest;
    return std::clamp((screenWidth - 80) / 10, kNarrowest, kWidest);
}

std::string WrapMessageBoxText(const std::string& text, int columns) {
    if (columns < 1) columns = 1;
    std::string out;
    out.reserve(text.size() + text.size() / static_cast<size_t>(columns) + 1);
    size_t lineStart = 0; // where the current output line starts in `out`
    size_t lastSpace = 0; // the last space of the current line in `out`, 0 when none
    bool haveSpace = false;
    int lineColumns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            out += c;
            lineStart = out.size();
            haveSpace = false;
            lineColumns = 0;
            continue;
        }
        if (IsUtf8Continuation(c)) {
            out += c;
            continue;
        }
        if (lineColumns == columns) {
            if (c == ' ') {
                // A space where the line is full becomes the break itself.
                out += '\n';
                lineStart = out.size();
                haveSpace = false;
                lineColumns = 0;
                continue;
            }
            if (haveSpace && lastSpace > lineStart) {
                out[lastSpace] = '\n';
                lineStart = lastSpace + 1;
            } else {
                out += '\n';
                lineStart = out.size();
            }
            haveSpace = false;
            lineColumns = 0;
            for (size_t k = lineStart; k < out.size(); ++k) {
                if (IsUtf8Continuation(out[k])) continue;
                if (out[k] == ' ') {
                    haveSpace = true;
                    lastSpace = k;
                }
                ++lineColumns;
            }
        }
        if (c == ' ') {
            haveSpace = true;
            lastSpace = out.size();
        }
        out += c;
        ++lineColumns;
    }
    return out;
}

std::string MessageBoxTitle(const std::string& caption) {
    return caption.empty() ? "Quellmoor" : caption;
}

MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
    MessageBoxHook hook;
    {
        std::lock_guard lock(g_HookMutex);
        hook = g_Hook;
    }
    if (hook) return hook(text, caption, buttons, icon);

    // The program is on its way out: nobody is going to answer.
    if (CloseSignalPending()) {
        WriteLine(text, caption);
        return DismissedAnswer(buttons);
    }
    CWindowBackend& backend = ActiveWindowBackend();
    if (!backend.CanShowBox()) {
        WriteLine(text, caption);
        return DefaultAnswer(buttons);
    }

    int screenWidth = 0, screenHeight = 0;
    backend.GetDesktopSize(screenWidth, screenHeight);
    std::string shown = WrapMessageBoxText(text, MessageBoxColumnsForScreen(screenWidth));
    std::string title = MessageBoxTitle(caption);

    auto run = std::make_shared<CBoxRun>();
    std::thread boxThread([run, &backend, shown = std::move(shown), title = std::move(title), buttons, icon] {
        {
            std::lock_guard lock(run->mutex);
            run->threadId = CurrentThreadId();
        }
        std::optional<MessageBoxResult> answer = backend.ShowBox(shown, title, buttons, icon);
        std::lock_guard lock(run->mutex);
        run->answer = answer;
        run->done = true;
        run->finished.notify_all();
    });

    bool aborting = false;
    Clock::time_point giveUpAt{};
    std::unique_lock lock(run->mutex);
    while (!run->done) {
        if (aborting || CloseSignalPending()) {
            if (!aborting) {
                aborting = true;
                giveUpAt = Clock::now() + kAbortGiveUp;
            } else if (Clock::now() >= giveUpAt) {
                break;
            }
            // Again and again: the box may not be up yet when the request comes.
            const int threadId = run->threadId;
            lock.unlock();
            if (threadId != 0) backend.AbortBox(threadId);
            lock.lock();
            if (run->done) break;
        }
        run->finished.wait_for(lock, kCloseLookInterval);
    }
    const bool done = run->done;
    const std::optional<MessageBoxResult> answer = run->answer;
    lock.unlock();
    if (done)
        boxThread.join();
    else
        boxThread.detach(); // a box that would not go down; the process ends soon

    if (aborting) return DismissedAnswer(buttons);
    if (answer) return *answer;
    WriteLine(text, caption); // the backend could not show it after all
    return DefaultAnswer(buttons);
}

} // namespace platform
