// A window of each kind ended from inside an entry point of its own, whose deletion waits for
// the entry point to return: within the same call, what the others see of it (its registries
// and tables, the objects it showed, its replies and sounds, the desktop's record, the look-ups
// and openers of its kind) is what they see of a window deleted outside any entry point, and no
// walk over the window list meets it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound.h"
#include "base/memory.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump_fixture.h"
#include "handlers/connection_func.h"
#include "sent_messages.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/bark_gump.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/container_gump.h"
#include "windows/course_gump.h"
#include "windows/desktop_layout.h"
#include "windows/gump_factory.h"
#include "windows/item_props.h"
#include "windows/journal_gump.h"
#include "windows/name_label.h"
#include "windows/paperdoll.h"
#include "windows/shop_gump.h"
#include "windows/spellbook_gump.h"
#include "windows/stack_gump.h"
#include "windows/status_gump.h"
#include "windows/text_pane_gump.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/deferred_destruction.h"
#include "world/feature_flags.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace window_end_kinds_test {
namespace {

using platform::EventKind;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000042;
constexpr uint32_t kBox = 0x40000010;
constexpr uint32_t kVendor = 0x00000077;
constexpr uint32_t kStock = 0x40000020, kResale = 0x40000021;
constexpr uint32_t kOwnTradeBox = 0x40000060, kPartnerTradeBox = 0x40000061;
constexpr uint32_t kBook = 0x40000030, kBoard = 0x40000031, kSpellbook = 0x40000032;
constexpr uint32_t kMap = 0x40000062, kCoins = 0x40000070;
constexpr int32_t kBarWidth = 154, kBarHeight = 62;
constexpr uint8_t kShopStock = 26, kShopResale = 27;

// A small pane inside a window: a press on it runs what an entry point of the window may run,
// which ends the window and goes on within the same call.
class CPressPane : public CTestGump {
public:
    explicit CPressPane(std::function<void()> press = nullptr)
        : CTestGump(0, 0, 6, 6, 0x7C00), m_Press(std::move(press)) {}
    void OnLeftDown(int32_t x, int32_t y) override {
        CTestGump::OnLeftDown(x, y);
        if (const std::function<void()> press = std::exchange(m_Press, nullptr)) press();
    }
    void SetPress(std::function<void()> press) { m_Press = std::move(press); }

private:
    std::function<void()> m_Press;
};

// Whether the window, or a window inside it, is linked anywhere in the window tree.
bool Linked(const CGump* window, const CGump* first = g_GumpListHead) {
    for (const CGump* gump = first; gump; gump = gump->m_Next)
        if (gump == window || Linked(window, gump->m_FirstChild)) return true;
    return false;
}

int32_t CountOpen(bool (*kind)(const CGump*)) {
    int32_t count = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        count += IsGumpOpen(gump) && kind(gump) ? 1 : 0;
    return count;
}

std::string Hex(const std::vector<Bytes>& messages) {
    std::string out;
    for (const Bytes& message : messages) {
        for (uint8_t byte : message) {
            char text[4];
            std::snprintf(text, sizeof text, "%02X", byte);
            out += text;
        }
        out += ' ';
    }
    return out;
}

// One kind of window: open builds what it shows and the window to end; seen tells, as lines of
// text, what the others see right after its end (it may open more windows, as a successor
// opened within the same call would).
struct Kind {
    const char* name;
    std::function<CGump*()> open;
    std::function<std::string()> seen;
};

class WindowEndKinds : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        InitTiledata();
        m_Clock.Set(100000);
        m_WereExtended = g_ExtendedFeatures;
        StartWorld();
    }
    void TearDown() override {
        EndWorld();
        FreeJournal();
        g_ExtendedFeatures = m_WereExtended;
        FreeTiledata();
        g_ClilocTable.reset();
        FreeFonts();
        GumpTest::TearDown();
    }
    void StartWorld() {
        ResetWorldState();
        g_ExtendedFeatures = 0;
        ResetStatusBars();
        ResetDesktopState();
        g_BulletinRequestPending = 0;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(40, 40), 0);
        SetMousePosition(5, 470);
        UpdateMouse();
        m_Sent.Take();
    }
    void EndWorld() {
        RunDeferredGumpDeletes();
        DeleteNameLabels();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ForgetDeferredDestructions();
        ResetStatusBars();
        ResetDesktopState();
        g_BulletinRequestPending = 0;
        g_HeldItem = HeldItem{};
        ResetWorldState();
        m_Sent.Take();
    }

    // Ends the window outside any entry point (immediate) or from a press on a pane inside it
    // (waiting); what seen tells right after the end.
    std::string EndAndSee(const Kind& kind, bool fromInside) {
        CGump* window = kind.open();
        if (!window) {
            ADD_FAILURE() << "the window did not open";
            return {};
        }
        auto* pane = new CPressPane;
        int32_t x = 0, y = 0;
        if (!PutPaneInto(window, pane, x, y)) {
            ADD_FAILURE() << "no place in the window answers the pointer";
            return {};
        }
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
        m_Sent.Take();
        m_SoundsBefore = g_SoundEffectCount;
        std::string seen;
        if (!fromInside) {
            delete window;
            seen = kind.seen();
        } else {
            const CObjectHandle<CGump> handle = window;
            bool pressed = false;
            pane->SetPress([&] {
                pressed = true;
                delete window;
                EXPECT_TRUE(IsAllocatedObject(window)) << "not freed under its own entry point";
                EXPECT_FALSE(IsValidObject(handle));
                EXPECT_FALSE(Linked(window)) << "a walk over the window list meets the ended window";
                seen = kind.seen();
            });
            PlayMouseEvents({MouseEvent(EventKind::MouseDown, x, y), MouseEvent(EventKind::MouseUp, x, y)});
            if (!pressed) ADD_FAILURE() << "the press did not reach the pane";
        }
        return seen;
    }

    // The pane at the first point, in rows of 2 pixels, where the window itself answers the
    // pointer; the screen point of the pane.
    static bool PutPaneInto(CGump* window, CGump* pane, int32_t& x, int32_t& y) {
        int32_t left = 0, top = 0;
        window->GetScreenPosition(left, top);
        const int32_t width = window->m_Minimized ? window->m_MinimizedWidth : window->m_Width;
        const int32_t height = window->m_Minimized ? window->m_MinimizedHeight : window->m_Height;
        for (int32_t row = 0; row + 6 <= height; row += 2)
            for (int32_t column = 0; column + 6 <= width; column += 2) {
                x = left + column + 2;
                y = top + row + 2;
                if (x < 0 || y < 0 || x >= g_BackBufferWidth || y >= g_BackBufferHeight) continue;
                if (GumpAtPoint(x, y, nullptr, 1) != window) continue;
                pane->m_X = column;
                pane->m_Y = row;
                CGump::Attach(pane, window, 0);
                return GumpAtPoint(x, y, nullptr, 1) == pane;
            }
        return false;
    }

    std::string Sent() { return "sent: " + Hex(m_Sent.Take()) + "\n"; }
    std::string Sounds() const {
        return "sounds: " + std::to_string(g_SoundEffectCount - m_SoundsBefore) + " last " +
               std::to_string(g_LastSoundEffect) + "\n";
    }

    static CMobile* Mobile(uint32_t serial) {
        auto* mobile = new CMobile(serial, 400, 0);
        mobile->m_Notoriety = 1;
        mobile->PlaceInWorld(PackPosition(42, 42), 0);
        return mobile;
    }
    // A bar pulled off at (x, y): the constructor centres it on the mouse.
    static CStatusGump* Bar(CMobile* mobile, int32_t x, int32_t y) {
        SetMousePosition(x + kBarWidth / 2, y + kBarHeight / 2);
        auto* bar = new CStatusGump(mobile, 1);
        CGump::Attach(bar, nullptr, 0);
        std::snprintf(bar->m_Record.name, sizeof bar->m_Record.name, "%s", "Tam");
        bar->Redraw(1, 1, 1, 1);
        return bar;
    }
    // Press on the bar's middle, move by (dx, dy), release: the bar docks where it snaps.
    static void Drag(const CGump* bar, int32_t dx, int32_t dy) {
        const int32_t x = bar->m_X + kBarWidth / 2, y = bar->m_Y + kBarHeight / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + dx / 2, y + dy / 2),
                         MouseEvent(EventKind::MouseMove, x + dx, y + dy),
                         MouseEvent(EventKind::MouseUp, x + dx, y + dy)});
    }
    static std::string Table() {
        std::string out = "table:";
        for (uint32_t serial : g_StatusBarTable)
            out += " " + std::to_string(serial);
        return out + "\n";
    }
    static CContainerItem* Box(uint32_t serial, int32_t contents) {
        auto* box = new CContainerItem(serial, 0x0E75, 0, 1);
        box->PlaceInWorld(PackPosition(41, 40), 0);
        for (int32_t i = 0; i < contents; ++i) {
            const uint32_t content = 0x41000000 + ((serial & 0xFFFF) << 4) + static_cast<uint32_t>(i);
            auto* item = new CItem(content, 0x0F5E, 0);
            item->AddToContainer(box, 50, 50);
        }
        return box;
    }
    static std::string Contents(uint32_t serial) {
        CItem* box = FindObjectBySerial(serial);
        if (!box || !box->IsContainer()) return "no box " + std::to_string(serial) + "\n";
        return "box " + std::to_string(serial) + " holds " +
               std::to_string(static_cast<CContainerItem*>(box)->CountContents()) + "\n";
    }
    // How many texts are tied to a window.
    static std::string TiedTexts() {
        int32_t tied = 0;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            tied += gump->IsBarkGump() && gump->GetTiedGump() ? 1 : 0;
        return "tied texts: " + std::to_string(tied) + "\n";
    }
    // A text over the player tied to the window.
    static void TieText(CGump* window) {
        auto* bark = new CBarkGump(g_Player, "Look", 0, 3, window, 0);
        EXPECT_FALSE(bark->IsDiscarded());
        EXPECT_EQ(TiedTexts(), "tied texts: 1\n");
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
    int32_t m_SoundsBefore = 0;
    uint8_t m_WereExtended = 0;
};

// The end of each kind does the same for others, and what looks for its kind finds the same,
// whether the end waits for an entry point of the window or not.
TEST_F(WindowEndKinds, AWindowEndedInsideItsOwnEntryPointIsGoneForOthersAtOnce) {
    CStatusGump* docked = nullptr;
    const std::vector<Kind> kinds = {
        // Ten bars fill the other mobiles' entries; the ended one is docked to its neighbour. A
        // bar pulled off for a new mobile takes the ended bar's entry and closes no other.
        {"status bar",
         [&docked]() -> CGump* {
             CStatusGump* ended = nullptr;
             for (uint32_t serial = 0x10; serial < 0x1A; ++serial) {
                 const int32_t x = serial == 0x13   ? 100
                                   : serial == 0x14 ? 400
                                                    : 10 + int32_t(serial - 0x10) * 20;
                 const int32_t y = serial == 0x13 ? 100 : serial == 0x14 ? 400 : 250;
                 CStatusGump* bar = Bar(Mobile(serial), x, y);
                 if (serial == 0x13) ended = bar;
                 if (serial == 0x14) docked = bar;
             }
             Drag(docked, 100 + 140 - 400, 100 - 400);
             return docked->GroupHead() == ended ? ended : nullptr;
         },
         [this, &docked] {
             std::string out = Table() + Sent();
             out += "neighbour's group: " + std::string(docked->GroupHead() ? "kept" : "none") + "\n";
             out += "found: " + std::to_string(FindStatusGump(0x13) != nullptr) + "\n";
             Bar(Mobile(0x30), 300, 200);
             out += Table() + Sent();
             out +=
                 "open bars: " + std::to_string(CountOpen([](const CGump* g) { return g->IsStatusGump(); })) +
                 "\n";
             return out;
         }},
        // The target bar's keyed place and entry are free for the next target.
        {"target bar",
         []() -> CGump* {
             ShowTargetBar(Mobile(0x20));
             return g_TargetBars.target;
         },
         [this] {
             std::string out = Table() + Sent();
             out += std::string("keyed: ") + (g_TargetBars.target ? "named" : "none") + "\n";
             ShowTargetBar(Mobile(0x21));
             return out + Table() + Sent();
         }},
        {"name label",
         []() -> CGump* {
             auto* item = new CItem(0x40000040, 0x0F5E, 0);
             item->PlaceInWorld(PackPosition(41, 41), 0);
             auto* label = new CNameLabelGump(item);
             CGump::Attach(label, nullptr, 0);
             RegisterNameLabel(0x40000040, label);
             label->MoveTo(200, 200, 1, nullptr, 0);
             return label;
         },
         [] {
             CItem* item = FindObjectBySerial(0x40000040);
             return std::string("registered: ") + (FindNameLabel(0x40000040) ? "yes" : "no") +
                    "\nthe object's label: " + (item && item->m_NameLabel ? "named" : "none") + "\n";
         }},
        // The window forgets what its box holds, closes the texts tied to it and gives its
        // sound; the same box opened again gets a window of its own.
        {"container window",
         [this]() -> CGump* {
             CContainerItem* box = Box(kBox, 2);
             CGump* window = OpenGumpByArt(box, 60, nullptr, 1, 0);
             if (window) TieText(window);
             m_Sent.Take();
             return window;
         },
         [this] {
             std::string out = Contents(kBox) + TiedTexts() + Sounds();
             CGump* again = OpenGumpByArt(FindObjectBySerial(kBox), 60, nullptr, 1, 0);
             out += "opened again: " + std::to_string(IsGumpOpen(again)) + ", open windows " +
                    std::to_string(CountOpen([](const CGump* g) { return g->IsContainerGump(); })) + "\n";
             return out;
         }},
        {"trade",
         []() -> CGump* {
             CMobile* partner = Mobile(0x50);
             Box(kOwnTradeBox, 1);
             Box(kPartnerTradeBox, 1);
             auto* trade = new CTradeGump(partner, kOwnTradeBox, kPartnerTradeBox, "Bran");
             CGump::Attach(trade, nullptr, 0);
             return trade;
         },
         [] {
             std::string out;
             for (uint32_t serial : {kOwnTradeBox, kPartnerTradeBox}) {
                 CItem* box = FindObjectBySerial(serial);
                 out += "box " + std::to_string(serial) + ": " +
                        (box && IsDestructionPending(box) ? "goes at the next safe point" : "stays") + "\n";
                 out += Contents(serial);
             }
             out += "trades: " + std::to_string(CountOpen([](const CGump* g) { return g->IsTradeGump(); })) +
                    "\n";
             return out;
         }},
        // A buy list and its bill: the bill goes with it, and the vendor's goods are forgotten.
        {"buy list",
         []() -> CGump* {
             CMobile* vendor = Mobile(kVendor);
             CContainerItem* stock = Box(kStock, 2);
             CContainerItem* resale = Box(kResale, 1);
             stock->EquipOn(vendor, kShopStock);
             resale->EquipOn(vendor, kShopResale);
             return OpenGumpByArt(vendor, 48, nullptr, 0, 0);
         },
         [] {
             const auto count = [] {
                 return "shops " + std::to_string(CountOpen([](const CGump* g) { return g->IsShopGump(); })) +
                        ", bills " +
                        std::to_string(CountOpen([](const CGump* g) { return g->IsBillGump(); })) + "\n";
             };
             std::string out = Contents(kStock) + Contents(kResale) + count();
             // The vendor's next list opens a shop with a bill of its own.
             OpenGumpByArt(FindObjectBySerial(kVendor), 48, nullptr, 0, 0);
             return out + count();
         }},
        {"bill",
         []() -> CGump* {
             CGump* shop = OpenGumpByArt(Mobile(kVendor), 48, nullptr, 0, 0);
             return shop && shop->IsShopGump() ? static_cast<CShopGump*>(shop)->m_Bill : nullptr;
         },
         [] {
             return "shops: " + std::to_string(CountOpen([](const CGump* g) { return g->IsShopGump(); })) +
                    "\n";
         }},
        {"bulletin board",
         []() -> CGump* {
             Box(kBoard, 2);
             auto* board = new CBulletinboardGump(FindObjectBySerial(kBoard), u"Town board");
             CGump::Attach(board, nullptr, 0);
             g_BulletinRequestPending = 1;
             return board;
         },
         [] {
             return Contents(kBoard) + "request pending: " + std::to_string(g_BulletinRequestPending) + "\n";
         }},
        // The player's paperdoll: its texts close, the desktop writes no record of it, and the
        // paperdoll asked for again is a new window.
        {"paperdoll",
         []() -> CGump* {
             CGump* doll = OpenGumpByArt(g_Player, 10, nullptr, 0, 0);
             if (doll) TieText(doll);
             return doll;
         },
         [] {
             std::string out = TiedTexts();
             out += "desktop: " + Hex({BuildDesktop()}) + "\n";
             // The server's answer to a double click on the player.
             Bytes open(66, 0);
             open[0] = 0x88;
             open[4] = kPlayer;
             std::snprintf(reinterpret_cast<char*>(open.data() + 5), 30, "%s", "Nell");
             DispatchServerMessage(*g_GameConnection, open.data());
             out += "paperdolls: " +
                    std::to_string(CountOpen([](const CGump* g) { return g->IsPaperdollGump(); })) + "\n";
             return out;
         }},
        {"amount picker",
         []() -> CGump* {
             auto* coins = new CItem(kCoins, 0x0EED, 0);
             coins->m_Amount = 25;
             coins->PlaceInWorld(PackPosition(41, 41), 0);
             auto* picker = new CStackGump(100, 100, coins);
             CGump::Attach(picker, nullptr, 0);
             return picker;
         },
         [] {
             CItem* coins = FindObjectBySerial(kCoins);
             return std::string("the stack's picker: ") +
                    (coins && coins->m_AmountPicker.Live() ? "named" : "none") + "\n";
         }},
        {"item properties with their icon",
         []() -> CGump* {
             g_ExtendedFeatures = 1;
             auto* window = new CNewItemPropGump(300, 300);
             window->m_Icon = new CItemPropertiesIconGump(window, 20, 300);
             return window;
         },
         [] {
             const CNewItemPropGump* window = g_ItemPropsWindow;
             return std::string("window: ") + (window ? "named" : "none") +
                    "\nicons: " + std::to_string(CountOpen([](const CGump* g) {
                        return dynamic_cast<const CItemPropertiesIconGump*>(g) != nullptr;
                    })) +
                    "\n";
         }},
        // A course map being edited tells the server the edit ends.
        {"course map",
         []() -> CGump* {
             auto* map = new CMapItem(kMap, 0x14EB, 0, 1);
             map->PlaceInWorld(PackPosition(41, 41), 0);
             auto* window = new CCourseGump(100, 100, kCourseLandArt, map, 0, 0, 512, 512, 200, 150);
             CGump::Attach(window, nullptr, 0);
             window->SetEditing(true);
             return window;
         },
         [this] {
             auto* map = static_cast<CMapItem*>(FindObjectBySerial(kMap));
             return Sent() + "the map's window: " + (map && map->m_MapGump.Get() ? "named" : "none") + "\n";
         }},
        // A writable book sends its changed title before anything after it in the call.
        {"book",
         []() -> CGump* {
             auto* item = new CItem(kBook, 0x0FF0, 0);
             item->PlaceInWorld(PackPosition(41, 41), 0);
             auto* book = new CBookGump(100, 100, 510, item, u"Tale", u"Ada", 4, 1, 1, 1);
             CGump::Attach(book, nullptr, 0);
             book->m_HeaderChanged = 1;
             return book;
         },
         [this] {
             return Sent() + Sounds() +
                    "found: " + std::to_string(FindBookGump(FindObjectBySerial(kBook)) != nullptr) + "\n";
         }},
        {"spellbook",
         []() -> CGump* {
             auto* item = new CContainerItem(kSpellbook, 0x0EFA, 0, 1);
             item->PlaceInWorld(PackPosition(41, 41), 0);
             auto* book = new CSpellbookGump(100, 100, item);
             CGump::Attach(book, nullptr, 0);
             return book;
         },
         [this] { return Sounds(); }},
        // The combat book: its sound, and the book asked for again is a new window.
        {"combat book", []() -> CGump* { return OpenGumpByArt(nullptr, 11010, nullptr, 0, 0); },
         [this] {
             std::string out = Sounds();
             CGump* again = OpenGumpByArt(nullptr, 11010, nullptr, 0, 0);
             out += "opened again: " + std::to_string(IsGumpOpen(again)) + "\n";
             return out;
         }},
        // The journal: the desktop writes no record of it, a desktop read within the same call
        // puts a new journal at the file's place, and the menu bar's journal is a new window.
        {"journal", []() -> CGump* { return OpenGumpByArt(nullptr, 7, nullptr, 0, 0); },
         [] {
             std::string out = "desktop: " + Hex({BuildDesktop()}) + "\n";
             Bytes file = {kPlayer, 0, 0, 0, 2, 60, 0, 0, 0, 70, 0, 0, 0, 0, 0x2C, 0x01, 0x2C, 0x01};
             ReadDesktop(file);
             const auto journal = [] {
                 for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
                     if (IsGumpOpen(gump) && gump->IsTextGump()) return gump;
                 return static_cast<CGump*>(nullptr);
             };
             CGump* read = journal();
             out += "journal read: " +
                    (read ? std::to_string(read->m_X) + "," + std::to_string(read->m_Y) : "none") + "\n";
             delete read;
             CGump* again = OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
             out += "opened again: " + std::to_string(IsGumpOpen(again)) + "\n";
             return out;
         }},
        // The player's status window: no record on the desktop, and the status asked for again
        // is a new window.
        {"the player's status", []() -> CGump* { return OpenGumpByArt(g_Player, 8, nullptr, 0, 0); },
         [] {
             std::string out = "desktop: " + Hex({BuildDesktop()}) + "\n";
             out += "found: " + std::to_string(FindStatusGump(kPlayer) != nullptr) + "\n";
             CGump* again = OpenGumpByArt(g_Player, 8, nullptr, 0, 0);
             out += "opened again: " + std::to_string(IsGumpOpen(again)) + "\n";
             return out;
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string immediate = EndAndSee(kind, false);
        EndWorld();
        StartWorld();
        const std::string waiting = EndAndSee(kind, true);
        EndWorld();
        StartWorld();
        EXPECT_EQ(waiting, immediate);
    }
}

// A text pane's window ends inside its own entry point: the journal's new line in the same call
// reaches the live panes only.
TEST_F(WindowEndKinds, TheJournalsChangesInTheCallThatEndedAPaneReachOnlyLivePanes) {
    for (int i = 0; i < 40; ++i)
        AddJournalLine(("line " + std::to_string(i)).c_str(), 0);
    auto* owner = new CTestGump(100, 100, 340, 200, 0x03E0);
    CGump::Attach(owner, nullptr, 0);
    auto* ended = new CTextPaneGump(owner, 0, 0);
    auto* other = new CTestGump(100, 320, 340, 150, 0x03E0);
    CGump::Attach(other, nullptr, 0);
    auto* live = new CTextPaneGump(other, 0, 0);
    const JournalLine* endedFirst = ended->m_FirstVisible;
    const JournalLine* liveFirst = live->m_FirstVisible;
    ASSERT_EQ(endedFirst, liveFirst);
    bool pressed = false;
    auto* pane = new CPressPane([&] {
        pressed = true;
        delete owner;
        AddJournalLine("the newest line", 0);
        EXPECT_EQ(ended->m_FirstVisible, endedFirst) << "the ended pane followed the journal";
        EXPECT_NE(live->m_FirstVisible, liveFirst) << "the live pane did not follow the journal";
    });
    pane->m_X = 330;
    pane->m_Y = 190;
    CGump::Attach(pane, owner, 0);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 432, 292), MouseEvent(EventKind::MouseDown, 432, 292),
                     MouseEvent(EventKind::MouseUp, 432, 292)});
    EXPECT_TRUE(pressed);
}

} // namespace
} // namespace window_end_kinds_test
