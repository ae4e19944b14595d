// A full conference: 3000 users joining the chat window's user list one event at a time (the
// server sends one 1006 event per user when the player joins), a status change of one of them
// in the full list, and one leaving and coming back.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_installation.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/text_list.h"

namespace {

constexpr int kUsers = 3000;

std::vector<std::u16string> UserNames() {
    std::vector<std::u16string> names;
    for (int i = 0; i < kUsers; ++i)
        names.push_back(u"0Wanderer " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                        std::u16string(1, static_cast<char16_t>(u'a' + i / 26 % 26)) +
                        std::u16string(1, static_cast<char16_t>(u'a' + i / 676)));
    return names;
}

CChatGump* OpenWindow() {
    auto* window = new CChatGump(0, 0, 640, 480, u"Ann");
    CGump::Attach(window, nullptr, 0);
    g_ChatGump = window;
    return window;
}

void ChatUsersJoin(benchmark::State& state) {
    CBenchInstallation installation("chat");
    LoadUnicodeFonts();
    const std::vector<std::u16string> names = UserNames();
    for (auto _ : state) {
        state.PauseTiming();
        CChatGump* window = OpenWindow();
        state.ResumeTiming();
        for (const std::u16string& name : names)
            OnChatEvent(1006, "ENU", name, u"");
        state.PauseTiming();
        benchmark::DoNotOptimize(window->m_Users->LineCount());
        delete window;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUsers);
    ResetUnicodeFonts();
}
BENCHMARK(ChatUsersJoin)->Unit(benchmark::kMillisecond);

void ChatUserInAFullList(benchmark::State& state) {
    CBenchInstallation installation("chat");
    LoadUnicodeFonts();
    const std::vector<std::u16string> names = UserNames();
    CChatGump* window = OpenWindow();
    for (const std::u16string& name : names)
        OnChatEvent(1006, "ENU", name, u"");
    const std::u16string middle = names[kUsers / 2].substr(1);
    const std::u16string muted = u"2" + middle, plain = u"0" + middle;
    for (auto _ : state) {
        OnChatEvent(1006, "ENU", muted, u"");  // a status change: the line is looked for
        OnChatEvent(1007, "ENU", middle, u""); // leaves
        OnChatEvent(1006, "ENU", plain, u"");  // and comes back at the end
    }
    state.SetItemsProcessed(state.iterations() * 3);
    delete window;
    ResetUnicodeFonts();
}
BENCHMARK(ChatUserInAFullList)->Unit(benchmark::kMicrosecond);

} // namespace
