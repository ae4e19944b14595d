// 0xB0 from the corpus of tests/fixtures/server_gump_layouts.txt, mutated: characters of the
// layout swapped for the language's own ('{', '}', digits, signs, blanks, keywords), and the
// message's counts and lengths changed, each message in a buffer of exactly its size, then
// pressed, typed into and right-clicked. The sanitizers catch any read or write out of bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "gump_screen.h"
#include "handler_messages.h"
#include "handlers/handlers_game.h"
#include "sent_messages.h"
#include "windows/generic_gump.h"
#include "world/world_state.h"

namespace server_gump_fuzz_test {
namespace {

// A line starting with "== " opens a new layout, and the "layout" lines after it are joined
// without a separator, less their first seven characters. Layout lines before the first heading
// are skipped. A fixture that cannot be opened gives an empty list, which the test's minimum of 20
// catches.
std::vector<std::string> CorpusLayouts() {
    std::ifstream file(std::string(QM_FIXTURE_DIR) + "/server_gump_layouts.txt");
    std::vector<std::string> layouts;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("== ", 0) == 0) layouts.emplace_back();
        if (line.rfind("layout", 0) == 0 && !layouts.empty() && line.size() > 7)
            layouts.back() += line.substr(7);
    }
    return layouts;
}

// Pieces go in whole at any position, so they can unbalance braces, split a keyword or a number,
// or leave a command short of its arguments.
constexpr const char* kPieces[] = {"{",
                                   "}",
                                   " ",
                                   "-",
                                   "0",
                                   "9",
                                   "99999",
                                   "-4097",
                                   ",",
                                   "=",
                                   "group 1",
                                   "group -3",
                                   "endgroup",
                                   "page 2",
                                   "textentry 0 0 9 9 0 1 ",
                                   "button 0 0 1 2 1 2 3",
                                   "htmlgump 0 0 40 40 0 1 1",
                                   "xmfhtmlgumpcolor 0 0 9 9 1051000 0 0 99",
                                   "tilepic 0 0 ",
                                   "gumppic 0 0 1 class=VirtueGumpItem hue=",
                                   "tooltip 7"};

TEST(ServerGumpFuzz, MutatedCorpusLayoutsStayWithinTheirBounds) {
    ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("server gump fuzz"));
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {});
    ResetWorldState();
    CSentMessages sent;
    const std::vector<std::string> layouts = CorpusLayouts();
    ASSERT_GE(layouts.size(), 20u);
    // The seed is fixed, so a failing round comes back on the next run. Adding or removing a call
    // to random() or below() changes all the rounds after it.
    std::mt19937 random(0xB0B0B0B0);
    // Returns 0 to n - 1, and 0 for n = 0, which would otherwise divide by zero.
    auto below = [&](uint32_t n) { return n ? static_cast<uint32_t>(random() % n) : 0u; };
    for (int round = 0; round < 1000; ++round) {
        std::string layout = layouts[below(static_cast<uint32_t>(layouts.size()))];
        for (uint32_t edits = below(12); edits > 0; --edits) {
            // The position may equal the layout's size. Nothing can be erased there, so the edit
            // becomes an append.
            const size_t at = below(static_cast<uint32_t>(layout.size() + 1));
            if (below(2) && at < layout.size())
                layout.erase(at, 1 + below(4));
            else
                layout.insert(at, kPieces[below(std::size(kPieces))]);
        }
        CServerMessage message(0xB0);
        message.Dword(below(3) ? 0x1234 : 0).Dword(below(4)).Dword(random()).Dword(random());
        // The layout length says the truth, too little or too much.
        const uint32_t choice = below(4);
        // One time in four the length is any value below 400, one time in four it is up to 49 too
        // long, and otherwise it is right.
        const uint16_t length = static_cast<uint16_t>(choice == 0   ? below(400)
                                                      : choice == 1 ? layout.size() + below(50)
                                                                    : layout.size());
        message.Word(length).Text(layout);
        // A third of the messages claim 60000 lines, while at most four follow.
        message.Word(static_cast<uint16_t>(below(3) ? below(6) : 60000));
        for (uint32_t line = below(5); line > 0; --line) {
            const uint16_t characters = static_cast<uint16_t>(below(3) ? below(30) : 300);
            message.Word(characters);
            // Writes anything from none to the claimed number of characters, so a line that claims
            // 300 may hold only 10 and the reader runs into the next line or the end.
            for (uint32_t c = below(characters + 1u); c > 0; --c)
                message.Word(static_cast<uint16_t>(below(2) ? 'a' + below(26) : random()));
        }
        std::vector<uint8_t> bytes = message.Done();
        if (below(4) == 0 && bytes.size() > 4) {
            // The cut leaves 3 to size - 1 bytes, so the id and the length word survive; 40 bytes
            // become 3 to 39. The length word is then rewritten to match, since it is how the
            // handler learns where the buffer ends.
            bytes.resize(3 + below(static_cast<uint32_t>(bytes.size() - 3)));
            StoreHostLengthWord(bytes.data(), static_cast<uint16_t>(bytes.size()));
        }
        // A vector that was shrunk keeps its old capacity, which could hide a read past the end.
        // An allocation of exactly this size puts the first byte beyond it out of bounds.
        auto exact = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        HandleServerGump(exact.get());
        if (CGump* gump = g_GumpListHead; gump && gump->IsGenericGump()) {
            for (int press = 0; press < 4; ++press) {
                // Coordinates run from -20 to 279, so some presses land left of or above the
                // gump's origin.
                const auto x = static_cast<int32_t>(below(300)) - 20,
                           y = static_cast<int32_t>(below(300)) - 20;
                gump->OnMouseOver(x, y);
                gump->OnLeftDown(x, y);
                gump->OnMouseDrag(x + 5, y + 5);
                gump->OnLeftUp(x, y);
                gump->OnKey(static_cast<int32_t>(below(3) ? 'a' + below(26) : below(0x10000)));
                gump->GetTooltipText(x, y);
                RunDeferredGumpDeletes();
                // The press may have closed the gump, and the deferred delete has then freed it.
                // Only the pointer's value is compared here, before anything is called through it
                // again.
                if (g_GumpListHead != gump) break;
            }
            if (g_GumpListHead == gump && below(2)) gump->OnRightUp(0, 0);
        }
        RunDeferredGumpDeletes();
        sent.Take();
        // Gumps left open pile up for as many as 50 rounds, so new messages also arrive while
        // older gumps exist.
        if (round % 50 == 49)
            while (g_GumpListHead)
                delete g_GumpListHead;
    }
    while (g_GumpListHead)
        delete g_GumpListHead;
    ClearGenericGumpPositions();
    ResetWorldState();
    CloseGumpScreen();
    ResetUnicodeFonts();
}

} // namespace
} // namespace server_gump_fuzz_test
