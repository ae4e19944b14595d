// Server messages and the player's own actions in random orders, on a handful of serials: the
// player, four mobiles, corpses, the two boxes of a trade, a vendor's two boxes and their goods,
// two crates, a sign post. Fixed seeds give thousands of sequences of mobiles coming, moving,
// acting and dying (0x78, 0xD3, 0x77, 0x6E, 0xAF), items placed, put into containers, worn and
// deleted (0x1A, 0x25, 0x3C, 0x2E, 0x1D), pick-ups refused (0x27), the player moved (0x20),
// trades, shops and signs opened and closed (0x6F, 0x24, 0x74, 0x8B), server gumps at hostile
// places with hostile sizes (0xB0) and party lists (0xBF). Items come with container graphics
// too, so that boxes lie in boxes, the trade's boxes among them. Each message goes through the
// dispatcher in a buffer of exactly its length.
//
// Between the messages the player acts as the input does: arrow-key steps through the walk code,
// which the server acknowledges (0x22), refuses (0x21) or forces (0x97); right clicks, presses,
// drags, releases and double clicks through the mouse entry points, on container windows, the
// trade window and its panes, shops and status bars, so that items are picked up from one
// window and dropped into another, into a trade pane or onto an object of the world. Presses on
// any window (on an item where it shows items) whose pointer leaves the window by a few pixels,
// within the drag slop or beyond, a frame between each move, before the release or without one.
// Game ticks come between them. The player is moved, stepped and forced out of reach of what a
// trade holds, and the trade's partner dies; right after a tick the server names a serial whose
// object waits to be destroyed (a box of a trade that ended in that tick).
//
// The player also works every other kind of window the sequences open, through the mouse and the
// keys: the menu bar's buttons (the map among them, which opens the radar, or switches its size
// when it is open; the bar is there from the first of them on), and on any window or any part
// of one (a button, a pane, a text field) a quick click, a slow one, a double click (on the radar
// again and again, each a switch of its size), a press held within the drag slop, or a drag past
// it; keys (Escape mostly) go to the window that holds the keyboard focus. The server opens
// paperdolls (whose buttons reach the journal, the skills and the options), the radar, skill
// lists, books and menus. So windows end from inside their own entry points: a right click or a
// close button closes, a double click replaces the radar, a press that picks up a trade's box
// ends the trade, a key closes a form.
//
// After every step and every tick the model and the windows must still hold together: no death
// link names the player or a mobile that is gone, no two world objects share a serial, no mobile
// that is gone still animates, no window keeps a world object that is gone, and no trade window
// shows a pane without its box or keeps a box without its pane; what a message placed (0x1A, 0x25,
// 0x2E, 0x3C) is in the world where it said, after the message and after the next tick, and
// clickable in the open window of its container. After every event of the player's too, the
// window framework holds: each window reachable through the window list and the child lists is
// alive (none that ended or waits to be freed), linked both ways under the parent that lists it;
// the pointers to the one window of a kind (the radar, the options, the menu bar...) name a
// listed window or nothing, one radar at most; the mouse capture, the keyboard focus, the hover
// and the modal place name listed windows or nothing. The sanitizers catch the rest. A
// failure prints its seed and the sequence up to the failing step; QM_SEQUENCE_SEED=<seed> runs
// that one sequence alone, QM_SEQUENCE_COUNT=<n> runs n sequences from the first seed (or from
// QM_SEQUENCE_FIRST), and QM_SEQUENCE_STEPS=<n> makes each n steps long.
//
// The faults that such orders brought out are fixed cases at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "community/chat.h"
#include "community/help.h"
#include "community/party.h"
#include "fake_clock.h"
#include "frontend/game_tick.h"
#include "graphics/animating_objects.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/html_gump.h"
#include "gump/input_control.h"
#include "gump/popup_help.h"
#include "gump/toggle_control.h"
#include "gump_counts.h"
#include "gump_screen.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_world.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "platform/net.h"
#include "settings/options.h"
#include "support/art_fixtures.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "windows/container_gump.h"
#include "windows/context_menu.h"
#include "windows/context_menu_gump.h"
#include "windows/drag_gump.h"
#include "windows/game_area.h"
#include "windows/generic_gump.h"
#include "windows/item_props.h"
#include "windows/journal_gump.h"
#include "windows/menubar.h"
#include "windows/option_items.h"
#include "windows/picker_gumps.h"
#include "windows/player_requests.h"
#include "windows/pointer_gump.h"
#include "windows/radar.h"
#include "windows/skills.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/death_links.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_state.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_SEQUENCE_DEATH_REPORT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QM_SEQUENCE_DEATH_REPORT 1
#endif
#ifdef QM_SEQUENCE_DEATH_REPORT
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace message_sequence_test {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- the serials and graphics the sequences work on ---------------------------------------------

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kMobiles[] = {0x00000101, 0x00000102, 0x00000103, 0x00000104};
// A mobile shows its death under its serial with this bit set.
constexpr uint32_t kDyingBit = 0x80000000;
constexpr uint32_t kCorpses[] = {0x40000200, 0x40000201, 0x40000381, 0x40000382};
constexpr uint32_t kOwnTradeBox = 0x40000061;
constexpr uint32_t kPartnersTradeBox = 0x40000062;
constexpr uint32_t kStockBox = 0x40000071;
constexpr uint32_t kResaleBox = 0x40000072;
constexpr uint32_t kGoods[] = {0x40000081, 0x40000082, 0x40000083};
constexpr uint32_t kSignPost = 0x40000050;
constexpr uint32_t kShirt = 0x40000090;
constexpr uint32_t kBackpack = 0x40000091;
constexpr uint32_t kMount = 0x40000092;
constexpr uint32_t kBankBox = 0x40000093;
// Plain boxes that come between others.
constexpr uint32_t kCrates[] = {0x40000095, 0x40000096};

constexpr uint16_t kHumanBody = 400;
constexpr uint16_t kBoxGraphic = 0x0E75;
constexpr uint16_t kTradeBoxGraphic = 0x1E5E;
constexpr uint16_t kSignGraphic = 0x0BD2;
constexpr uint16_t kGoodsGraphic = 0x0F0E;
constexpr uint16_t kShirtGraphic = 0x1517;
constexpr uint16_t kMountGraphic = 0x3EA2;
constexpr uint16_t kCoinGraphic = 0x0EED;

constexpr uint8_t kShirtLayer = 5;
constexpr uint8_t kBackpackLayer = 21;
constexpr uint8_t kMountLayer = 25;
constexpr uint8_t kStockLayer = 26;
constexpr uint8_t kResaleLayer = 27;
constexpr uint8_t kBankLayer = 29;

constexpr int32_t kPlayerX = 100, kPlayerY = 100;
// Far outside the update range: what is placed there is let go of at once.
constexpr int32_t kFarX = 400;
// The player's update range, which no message of these sequences changes.
constexpr int32_t kRange = kDefaultUpdateRange;

// How far the pointer may move from a press on a window before the press becomes a drag.
constexpr int32_t kDragSlop = 4;

constexpr int32_t kSignArt = 9;
constexpr int32_t kContainerArt = 0x3C;
constexpr uint16_t kShopArt = 0x30;
constexpr uint32_t kServerGumpSerial = 0x1234;
// The radar's two sizes: the small one's art at most 200 pixels wide, the large one's wider.
constexpr uint16_t kSmallRadarArt = 5010;
constexpr uint16_t kLargeRadarArt = 5011;

// ---- messages ------------------------------------------------------------------------------------

struct Worn {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
};

Bytes MobileIncoming(uint8_t id, uint32_t serial, uint16_t body, int32_t x, int32_t y, uint8_t flags,
                     const std::vector<Worn>& worn = {}) {
    CServerMessage m(id);
    m.Dword(serial).Word(body).Word(static_cast<uint16_t>(x)).Word(static_cast<uint16_t>(y));
    m.Byte(0).Byte(2).Word(0).Byte(flags).Byte(1);
    if (id == 0xD3) m.Word(0).Word(0).Word(0);
    for (const Worn& item : worn)
        m.Dword(item.serial).Word(item.graphic).Byte(item.layer);
    return m.Dword(0).Done();
}

Bytes MobileMoving(uint32_t serial, int32_t x, int32_t y, uint8_t flags) {
    return CServerMessage(0x77)
        .Dword(serial)
        .Word(kHumanBody)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Byte(0)
        .Byte(3)
        .Word(0)
        .Byte(flags)
        .Byte(3)
        .Done();
}

Bytes Death(uint32_t mobile, uint32_t corpse, uint32_t selector = 0) {
    return CServerMessage(0xAF).Dword(mobile).Dword(corpse).Dword(selector).Done();
}

Bytes WorldItem(uint32_t serial, uint16_t graphic, int32_t x, int32_t y) {
    return CServerMessage(0x1A)
        .Dword(serial)
        .Word(graphic)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Byte(0)
        .Done();
}

Bytes Delete(uint32_t serial) {
    return CServerMessage(0x1D).Dword(serial).Done();
}

Bytes PlayerUpdate(uint32_t serial, int32_t x, int32_t y) {
    return CServerMessage(0x20)
        .Dword(serial)
        .Word(kHumanBody)
        .Byte(0)
        .Word(0)
        .Byte(0)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Word(0)
        .Byte(2)
        .Byte(0)
        .Done();
}

Bytes Animation(uint32_t serial, uint16_t action, uint16_t frames, uint16_t repeats, uint8_t backward,
                uint8_t repeat, uint8_t delay) {
    return CServerMessage(0x6E)
        .Dword(serial)
        .Word(action)
        .Word(frames)
        .Word(repeats)
        .Byte(backward)
        .Byte(repeat)
        .Byte(delay)
        .Done();
}

Bytes Trade(uint8_t action, uint32_t a, uint32_t b, uint32_t c, const char* name = nullptr) {
    CServerMessage m(0x6F);
    m.Byte(action).Dword(a).Dword(b).Dword(c).Byte(name ? 1 : 0);
    if (name) m.Text(name, 30);
    return m.Done();
}

// What a contents list puts into its container: a serial and its graphic.
struct Content {
    uint32_t serial;
    uint16_t graphic = kGoodsGraphic;
};

Bytes Contents(uint32_t container, const std::vector<Content>& goods) {
    CServerMessage m(0x3C);
    m.Word(static_cast<uint16_t>(goods.size()));
    for (const Content& item : goods)
        m.Dword(item.serial).Word(item.graphic).Byte(0).Word(1).Word(10).Word(10).Dword(container).Word(0);
    return m.Done();
}

Bytes Equip(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t wearer) {
    return CServerMessage(0x2E).Dword(serial).Word(graphic).Byte(0).Byte(layer).Dword(wearer).Word(0).Done();
}

Bytes PickUpRefused(uint8_t reason) {
    return CServerMessage(0x27).Byte(reason).Done();
}

Bytes WalkAccepted(uint8_t sequence) {
    return CServerMessage(0x22).Byte(sequence).Byte(1).Done();
}

Bytes WalkRefused(uint8_t sequence, int32_t x, int32_t y, uint8_t direction) {
    return CServerMessage(0x21)
        .Byte(sequence)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Byte(direction)
        .Byte(0)
        .Done();
}

Bytes ForcedStep(uint8_t direction) {
    return CServerMessage(0x97).Byte(direction).Done();
}

Bytes OpenContainer(uint32_t serial, uint16_t art) {
    return CServerMessage(0x24).Dword(serial).Word(art).Done();
}

Bytes BuyList(uint32_t container, uint8_t count) {
    CServerMessage m(0x74);
    m.Dword(container).Byte(count);
    for (uint8_t i = 0; i < count; ++i)
        m.Dword(10u + i).Byte(5).Text("Bread");
    return m.Done();
}

Bytes Sign(uint32_t serial, uint16_t art = kSignArt) {
    return CServerMessage(0x8B).Dword(serial).Word(art).Word(4).Text("Sign").Word(3).Text("Inn").Done();
}

Bytes ServerGump(uint32_t serial, uint32_t gumpId, int32_t x, int32_t y, const std::string& layout,
                 const std::vector<std::u16string>& lines = {}) {
    CServerMessage m(0xB0);
    m.Dword(serial).Dword(gumpId).Dword(static_cast<uint32_t>(x)).Dword(static_cast<uint32_t>(y));
    m.Word(static_cast<uint16_t>(layout.size())).Text(layout);
    m.Word(static_cast<uint16_t>(lines.size()));
    for (const std::u16string& line : lines)
        m.Word(static_cast<uint16_t>(line.size())).Wide(line);
    return m.Done();
}

Bytes PartyList(const std::vector<uint32_t>& members) {
    CServerMessage m(0xBF);
    m.Word(6).Byte(1).Byte(static_cast<uint8_t>(members.size()));
    for (uint32_t serial : members)
        m.Dword(serial);
    return m.Done();
}

Bytes PartyRemoval(uint32_t removed, const std::vector<uint32_t>& members) {
    CServerMessage m(0xBF);
    m.Word(6).Byte(2).Byte(static_cast<uint8_t>(members.size())).Dword(removed);
    for (uint32_t serial : members)
        m.Dword(serial);
    return m.Done();
}

Bytes Paperdoll(uint32_t serial, uint8_t flags) {
    return CServerMessage(0x88).Dword(serial).Text("Hedda", 60).Byte(flags).Done();
}

// A list of skills by their numbers from 1 (types 0, 2 and 3, the last two with caps, ended by
// a zero), or one skill by its index (0xFF, and 0xDF with its cap).
Bytes SkillList(uint8_t type, const std::vector<uint16_t>& numbers) {
    const bool caps = type == 2 || type == 3 || type == 0xDF;
    CServerMessage m(0x3A);
    m.Byte(type);
    for (uint16_t number : numbers) {
        m.Word(number).Word(500).Word(400).Byte(0);
        if (caps) m.Word(1000);
    }
    if (type != 0xFF && type != 0xDF) m.Word(0);
    return m.Done();
}

Bytes BookHeader(uint32_t serial, uint8_t writable, uint16_t pages) {
    return CServerMessage(0x93)
        .Dword(serial)
        .Byte(writable)
        .Byte(writable)
        .Word(pages)
        .Text("Old Tales", 60)
        .Text("Bran", 30)
        .Done();
}

// Each page given its number and a line or two.
Bytes BookPages(uint32_t serial, const std::vector<uint16_t>& pages) {
    CServerMessage m(0x66);
    m.Dword(serial).Word(static_cast<uint16_t>(pages.size()));
    for (uint16_t page : pages) {
        m.Word(page).Word(page % 2 + 1).Text("a line").Byte(0);
        if (page % 2) m.Text("another").Byte(0);
    }
    return m.Done();
}

// A menu of texts (graphic 0) or of pictures to pick one from.
Bytes PickerMenu(uint32_t serial, uint16_t graphic, uint8_t count) {
    CServerMessage m(0x7C);
    m.Dword(serial).Word(3).Byte(4).Text("Pick").Byte(count);
    for (uint8_t i = 0; i < count; ++i)
        m.Word(graphic).Word(0).Byte(3).Text("one");
    return m.Done();
}

// ---- steps ---------------------------------------------------------------------------------------

// What the player does between messages.
enum class PlayerAction {
    None,
    CloseWindow,
    OpenStatusBar,
    LeaveWorld,
    // An arrow key: a step in direction choice (0 north, clockwise).
    Step,
    // The server's answer to the oldest step it has not answered: choice 0 accepts it (0x22),
    // 1 refuses it (0x21) and puts the player back where the view stands.
    AnswerStep,
    // A right click on window choice of the list WindowsOfTheScreen gives.
    RightClick,
    // A press on item choice of the container windows (ItemsInWindows) and a drag away from it,
    // the button held.
    PickUp,
    // The pointer goes with the held button to a drop place (DropPlace) and lets go.
    Drop,
    // Two clicks within the double-click time on item choice of the container windows.
    DoubleClick,
    // A press on window choice of the list WindowsOfTheScreen gives (on an item of it where it
    // shows items), then moves of the pointer past one of its edges (Leave), a frame after each.
    PressAndLeave,
    // Not the player's: a server message that names the serial of an object waiting to be
    // destroyed (WaitingSerial), built as the step runs. A step written with a Naming becomes
    // this when an object waits as it runs.
    NameAWaitingSerial,
    // A gesture of the mouse (Gesture) on part choice of the list PartsOfTheScreen gives: any
    // window or any part of one.
    Gesture,
    // A click on button choice of the menu bar (0 the map, which opens the radar), the bar
    // unfolded first when it is folded.
    MenuBar,
    // Key choice of kKeys through the game's key handler, to the window with the keyboard focus.
    Key,
};

// What a gesture does with the left button.
enum class GestureKind {
    QuickClick,  // a press and its release within one frame
    Click,       // a press and its release a frame apart
    DoubleClick, // two clicks within the double-click time, each event a frame apart
    QuickDouble, // two quick clicks in two frames
    Hold,        // a press, the pointer moved within the drag slop, a frame after each, a release
    Drag,        // a press, the pointer moved past the drag slop in two moves, a release
};

struct Gesture {
    GestureKind kind = GestureKind::Click;
    // Where on the part: eighths of its width and height from its top left corner (8: its last
    // pixel).
    uint32_t across = 4, down = 4;
    int32_t dx = 0, dy = 0; // a drag's or a hold's move
    uint32_t times = 1;     // a double click again and again
    bool radar = false;     // on the middle of the radar's map where a radar is open
};

// The keys of Key steps: Escape mostly, then Enter, Tab, a digit, Backspace and Delete.
constexpr int32_t kKeys[] = {kGameKeyEscape, kGameKeyEscape, kGameKeyEscape, 13, kGameKeyTab, '7', 8,
                             kKeyDelete};

// Where a press that leaves its window presses, and where the pointer goes after it.
struct Leave {
    uint32_t item = 0; // which item of the window, where it shows items
    uint32_t side = 0; // the edge the pointer leaves by: 0 left, 1 top, 2 right, 3 bottom, 4 the nearest
    int32_t inset = 0; // how far inside that edge the press is (on the item, inside its edge)
    // The pointer's places after the press, each pixels past the edge (0: back at the press).
    std::vector<int32_t> past;
    bool pane = false;    // a part of another window (a trade's pane) is pressed where there is one
    bool release = false; // the button is let go at the last place
    uint32_t button = 1;  // 1 the left one, 3 the right one (always let go)
};

// One step of a sequence: a server message or a player action, then game ticks.
struct Step {
    Bytes message;
    PlayerAction action = PlayerAction::None;
    uint32_t choice = 0; // which window or mobile the action takes
    uint32_t ticks = 0;
    Leave leave;
    Gesture gesture;
    // What the server sends instead when an object waits to be destroyed as the step runs: the
    // message of NameAWaitingSerial for the serial named (of those waiting, choice counted round).
    struct Naming {
        uint32_t choice = 0;
        std::function<Bytes(uint32_t)> message;
    } naming;
    // What the action reached as it ran (a window, an item), for the report of a failure.
    std::string reached;
};

// The message's bytes as they come over the wire: the length word of a variable-length message
// big-endian (the dispatcher is handed it in host order).
std::string Hex(const Bytes& message) {
    Bytes wire = message;
    if (wire.size() >= 3 && IsVariableLengthId(wire[0])) {
        wire[1] = static_cast<uint8_t>(wire.size() >> 8);
        wire[2] = static_cast<uint8_t>(wire.size());
    }
    std::string text;
    char part[4];
    for (uint8_t b : wire) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string Describe(const Step& step) {
    std::string text;
    switch (step.action) {
    case PlayerAction::None:
        text = Hex(step.message);
        // The layout of a server gump reads better as text.
        if (step.message.size() > 21 && step.message[0] == 0xB0) {
            const size_t length = static_cast<size_t>(step.message[19]) << 8 | step.message[20];
            text += "  layout \"" +
                    std::string(step.message.begin() + 21,
                                step.message.begin() + 21 +
                                    static_cast<std::ptrdiff_t>(std::min(length, step.message.size() - 21))) +
                    "\"";
        }
        break;
    case PlayerAction::CloseWindow:
        text =
            "the player right-clicks top-level window " + std::to_string(step.choice) + " (0 the front one)";
        break;
    case PlayerAction::OpenStatusBar:
        text = "the player opens the status bar of mobile " + std::to_string(step.choice) + " (4 the player)";
        break;
    case PlayerAction::LeaveWorld:
        text = "every window is deleted and the world reset";
        break;
    case PlayerAction::Step:
        text = "the player presses the arrow key of direction " + std::to_string(step.choice);
        break;
    case PlayerAction::AnswerStep:
        text = std::string("the server ") + (step.choice ? "refuses" : "accepts") + " the oldest step";
        break;
    case PlayerAction::RightClick:
        text = "the player right-clicks window " + std::to_string(step.choice) +
               " (windows from the front, each followed by its container panes, counted round)";
        break;
    case PlayerAction::PickUp:
        text = "the player presses on item " + std::to_string(step.choice) +
               " of the container windows (counted round) and drags it away";
        break;
    case PlayerAction::Drop:
        text = "the player lets go of the button at drop place " + std::to_string(step.choice) +
               " (0-1 mod 4: a container window, 2: an object of the world, 3: nowhere)";
        break;
    case PlayerAction::DoubleClick:
        text = "the player double-clicks item " + std::to_string(step.choice) +
               " of the container windows (counted round)";
        break;
    case PlayerAction::PressAndLeave: {
        static const char* const kSides[] = {"left", "top", "right", "bottom", "nearest"};
        text = std::string("the player presses the ") + (step.leave.button == 3 ? "right" : "left") +
               " button on " + (step.leave.pane ? "pane (where there is one, else window) " : "window ") +
               std::to_string(step.choice) + " (item " + std::to_string(step.leave.item) +
               " where it shows items) " + std::to_string(step.leave.inset) + " pixels inside its " +
               kSides[std::min(step.leave.side, 4u)] + " edge; the pointer goes";
        for (int32_t past : step.leave.past)
            text += past ? " " + std::to_string(past) + " pixels past the edge," : " back to the press,";
        text += step.leave.release ? " a frame between, and lets go" : " a frame between, the button held";
        break;
    }
    case PlayerAction::NameAWaitingSerial:
        text = "the server names the serial of an object that waits to be destroyed (instead of the step "
               "written)";
        break;
    case PlayerAction::Gesture: {
        static const char* const kKinds[] = {"clicks quickly",    "clicks",
                                             "double-clicks",     "double-clicks quickly",
                                             "presses and holds", "drags"};
        const Gesture& g = step.gesture;
        text = std::string("the player ") + kKinds[static_cast<int>(g.kind)] +
               (g.times > 1 ? " " + std::to_string(g.times) + " times" : "") + " on " +
               (g.radar ? "the radar where one is open, else " : "") + "part " + std::to_string(step.choice) +
               " (windows from the front, each followed by its parts, counted round) at " +
               std::to_string(g.across) + "/8, " + std::to_string(g.down) +
               "/8 of it (its middle where nothing takes a press there)";
        if (g.kind == GestureKind::Hold || g.kind == GestureKind::Drag)
            text += ", moving " + std::to_string(g.dx) + ", " + std::to_string(g.dy);
        break;
    }
    case PlayerAction::MenuBar:
        text = "the player clicks button " + std::to_string(step.choice) + " of the menu bar (0 the map)";
        break;
    case PlayerAction::Key:
        text = "the player presses key " + std::to_string(kKeys[step.choice % std::size(kKeys)]);
        break;
    }
    // What the action sent as the server's, or the window it reached.
    if (step.action != PlayerAction::None && !step.message.empty()) text += ": " + Hex(step.message);
    if (!step.reached.empty()) text += " [" + step.reached + "]";
    return text + (step.ticks ? ", then " + std::to_string(step.ticks) + " ticks" : "");
}

std::string SeedName(uint32_t seed) {
    char text[64];
    std::snprintf(text, sizeof text, "seed 0x%08" PRIX32 " (QM_SEQUENCE_SEED=0x%08" PRIX32 ")", seed, seed);
    return text;
}

std::string DescribeSequence(const std::string& name, const std::vector<Step>& steps) {
    std::string text = name + ", " + std::to_string(steps.size()) + " steps:\n";
    for (size_t i = 0; i < steps.size(); ++i)
        text += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + "\n";
    return text;
}

// The sequence under way and its steps so far, printed when a sanitizer ends the program in the
// middle of it.
const std::string* g_NameUnderWay = nullptr;
const std::vector<Step>* g_StepsUnderWay = nullptr;

#ifdef QM_SEQUENCE_DEATH_REPORT
void PrintSequenceUnderWay() {
    if (g_NameUnderWay && g_StepsUnderWay)
        std::fprintf(stderr, "\nThe message sequence under way, its last step unfinished: %s\n",
                     DescribeSequence(*g_NameUnderWay, *g_StepsUnderWay).c_str());
}

// What the sanitizers call before they end the program (null: nothing). GCC links the checker of
// undefined behaviour as a library of its own, which keeps a callback of its own.
void SetSanitizerDeathCallback(void (*callback)()) {
    __sanitizer_set_death_callback(callback);
    if (void* checker = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using Setter = void (*)(void (*)());
        if (auto set = reinterpret_cast<Setter>(dlsym(checker, "__sanitizer_set_death_callback")))
            set(callback);
        dlclose(checker);
    }
}
#endif

// ---- the random sequences ------------------------------------------------------------------------

// Draws the steps of one sequence: a deterministic generator, its numbers taken modulo, each draw
// a statement of its own (never two in the arguments of one call, whose order C++ leaves open), so
// that a seed gives the same sequence with every compiler and standard library.
class CSequenceWriter {
public:
    explicit CSequenceWriter(uint32_t seed) : m_Random(seed) {}

    // A quarter of the sequences begin in a trade: the partner beside the player, the player's
    // box worn or on the ground, the partner's box worn by the partner or inside the player's
    // box (in a crate there, now and then), often at a corner of its pane, goods in both, and the
    // trade opened over them. The rest begin with nothing but the player.
    std::vector<Step> Opening() {
        std::vector<Step> steps;
        if (!OneIn(4)) return steps;
        const auto send = [&steps](Bytes message, uint32_t ticks = 0) {
            steps.push_back(Step{});
            steps.back().message = std::move(message);
            steps.back().ticks = ticks;
        };
        const int32_t partnerX = kPlayerX + 1 + static_cast<int32_t>(Below(3));
        send(MobileIncoming(0x78, kMobiles[1], kHumanBody, partnerX, kPlayerY, 0));
        if (OneIn(4))
            send(WorldItem(kOwnTradeBox, kTradeBoxGraphic, OneIn(2) ? kPlayerX - 1 : kPlayerX + 2,
                           kPlayerY + 1));
        else
            send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer));
        constexpr int16_t kCorners[] = {0, 0, 1, 20, 52, 100};
        const int16_t x = Pick(kCorners);
        const int16_t y = Pick(kCorners);
        switch (Below(5)) {
        case 0:
            send(ContainerItemMessageAt(kCrates[0], kBoxGraphic, kOwnTradeBox, x, y));
            send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kCrates[0]));
            break;
        case 1:
        case 2:
            send(ContainerItemMessageAt(kPartnersTradeBox, kTradeBoxGraphic, kOwnTradeBox, x, y));
            break;
        default:
            send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kMobiles[1]));
            break;
        }
        send(ContainerItemMessageAt(kGoods[0], kCoinGraphic, kOwnTradeBox, y, x));
        send(ContainerItemMessage(kGoods[1], kGoodsGraphic, kPartnersTradeBox));
        send(Trade(0, kMobiles[1], kOwnTradeBox, kPartnersTradeBox, OneIn(2) ? "Hedda" : nullptr), 1);
        return steps;
    }

    Step Next() {
        Step step;
        if (OneIn(3)) {
            PlayerStep(step);
        } else {
            ServerStep(step);
        }
        // Right after a tick the world step may have ended a trade whose boxes wait for the
        // next safe point; the server's next message may name one of them.
        if (m_LastTicks > 0 && OneIn(2)) NamingStep(step);
        constexpr uint32_t kTicks[] = {0, 0, 0, 0, 1, 1, 2, 3, 5, 12};
        step.ticks = Pick(kTicks);
        m_LastTicks = step.ticks;
        return step;
    }

private:
    void PlayerStep(Step& step) {
        const uint32_t kind = Below(134);
        if (kind < 22) {
            step.action = PlayerAction::Step;
            step.choice = Below(8);
        } else if (kind < 38) {
            step.action = PlayerAction::AnswerStep;
            step.choice = OneIn(5) ? 1 : 0;
        } else if (kind < 52) {
            step.action = PlayerAction::RightClick;
            step.choice = Below(12);
        } else if (kind < 56) {
            step.action = PlayerAction::CloseWindow;
            step.choice = Below(8);
        } else if (kind < 70) {
            step.action = PlayerAction::PickUp;
            step.choice = Below(16);
        } else if (kind < 86) {
            step.action = PlayerAction::Drop;
            step.choice = Below(32);
        } else if (kind < 95) {
            step.action = PlayerAction::DoubleClick;
            step.choice = Below(16);
        } else if (kind < 100) {
            step.action = PlayerAction::OpenStatusBar;
            step.choice = Below(static_cast<uint32_t>(std::size(kMobiles)) + 1);
        } else if (kind < 112) {
            step.action = PlayerAction::PressAndLeave;
            step.choice = Below(12);
            LeaveStep(step.leave);
        } else if (kind < 126) {
            step.action = PlayerAction::Gesture;
            step.choice = Below(24);
            GestureStep(step.gesture);
        } else if (kind < 130) {
            step.action = PlayerAction::MenuBar;
            // The map half the time: the radar opens, or switches its size when open.
            step.choice = OneIn(2) ? 0 : 1 + Below(7);
        } else {
            step.action = PlayerAction::Key;
            step.choice = Below(static_cast<uint32_t>(std::size(kKeys)));
        }
    }

    // Clicks and double clicks mostly, a third of them on the radar's map where one is open;
    // double clicks now and then again and again.
    void GestureStep(Gesture& gesture) {
        constexpr GestureKind kKinds[] = {
            GestureKind::QuickClick,  GestureKind::Click,       GestureKind::Click,
            GestureKind::DoubleClick, GestureKind::DoubleClick, GestureKind::QuickDouble,
            GestureKind::Hold,        GestureKind::Drag,        GestureKind::Drag};
        gesture.kind = Pick(kKinds);
        gesture.across = OneIn(3) ? 4 : Below(9);
        gesture.down = OneIn(3) ? 4 : Below(9);
        gesture.radar = OneIn(3);
        if (gesture.kind == GestureKind::Hold) {
            gesture.dx = static_cast<int32_t>(Below(2 * kDragSlop + 1)) - kDragSlop;
            gesture.dy = static_cast<int32_t>(Below(2 * kDragSlop + 1)) - kDragSlop;
        } else if (gesture.kind == GestureKind::Drag) {
            const int32_t sign = OneIn(2) ? 1 : -1;
            gesture.dx = sign * (kDragSlop + 1 + static_cast<int32_t>(Below(60)));
            gesture.dy = static_cast<int32_t>(Below(121)) - 60;
            if (OneIn(2)) std::swap(gesture.dx, gesture.dy);
        } else if (gesture.kind == GestureKind::DoubleClick || gesture.kind == GestureKind::QuickDouble) {
            gesture.times = OneIn(3) ? 2 + Below(3) : 1;
        }
    }

    // A press near an edge, mostly within the slop of it, then one to three moves past that
    // edge: mostly within the slop, now and then beyond it or back to the press.
    void LeaveStep(Leave& leave) {
        leave.item = Below(16);
        leave.side = OneIn(2) ? 4 : Below(4);
        constexpr int32_t kInsets[] = {0, 0, 1, 2, 3, 6, 12};
        leave.inset = Pick(kInsets);
        for (uint32_t n = 1 + Below(3); n > 0; --n) {
            if (OneIn(5)) {
                leave.past.push_back(OneIn(3) ? 0 : kDragSlop + 1 + static_cast<int32_t>(Below(16)));
            } else {
                leave.past.push_back(1 + static_cast<int32_t>(Below(kDragSlop)));
            }
        }
        leave.pane = OneIn(2);
        leave.button = OneIn(6) ? 3 : 1;
        leave.release = leave.button == 3 || OneIn(2);
    }

    // A message naming the serial that waits (WaitingSerial), its other fields drawn now.
    void NamingStep(Step& step) {
        step.naming.choice = Below(4);
        const uint32_t kind = Below(10);
        if (kind < 3) {
            // Beside the player, wherever the player is by then.
            constexpr uint16_t kGraphics[] = {kCoinGraphic, kCoinGraphic, kGoodsGraphic, kBoxGraphic,
                                              kTradeBoxGraphic};
            const uint16_t graphic = Pick(kGraphics);
            const auto dx = static_cast<int32_t>(Below(5)) - 2;
            const auto dy = static_cast<int32_t>(Below(5)) - 2;
            step.naming.message = [graphic, dx, dy](uint32_t serial) {
                const int32_t x = g_Player ? g_Player->m_X : kPlayerX,
                              y = g_Player ? g_Player->m_Y : kPlayerY;
                return WorldItem(serial, graphic, x + dx, y + dy);
            };
        } else if (kind < 5) {
            const uint32_t container = OneIn(2) ? kPlayer : ContainerSerial();
            const uint16_t graphic = ItemGraphic();
            const bool named = OneIn(3); // the waiting box holds the item
            const uint32_t goods = Pick(kGoods);
            step.naming.message = [container, graphic, named, goods](uint32_t serial) {
                return named ? ContainerItemMessage(goods, graphic, serial)
                             : ContainerItemMessage(serial, graphic, container);
            };
        } else if (kind < 7) {
            const uint16_t graphic = ItemGraphic();
            const auto layer = static_cast<uint8_t>(OneIn(2) ? kBackpackLayer : 1 + Below(24));
            const uint32_t wearer = OneIn(2) ? kPlayer : MobileSerial();
            step.naming.message = [graphic, layer, wearer](uint32_t serial) {
                return Equip(serial, graphic, layer, wearer);
            };
        } else if (kind < 8) {
            const uint32_t container = OneIn(2) ? kPlayer : ContainerSerial();
            const bool named = OneIn(2); // the list is the waiting box's
            std::vector<Content> goods = GoodsList();
            step.naming.message = [container, named, goods](uint32_t serial) {
                if (named) return Contents(serial, goods);
                std::vector<Content> list = goods;
                list.push_back({serial, kBoxGraphic});
                return Contents(container, list);
            };
        } else if (kind < 9) {
            step.naming.message = [](uint32_t serial) { return OpenContainer(serial, kContainerArt); };
        } else {
            const uint32_t other = OneIn(2) ? kOwnTradeBox : kPartnersTradeBox;
            step.naming.message = [other](uint32_t serial) {
                return Trade(0, kMobiles[1], serial, other, "Hedda");
            };
        }
    }

    void ServerStep(Step& step) {
        const uint32_t kind = Below(106);
        if (kind < 14) {
            step.message = Incoming();
        } else if (kind < 20) {
            const uint32_t serial = MobileSerial();
            const int32_t x = PlaceX();
            const int32_t y = PlaceY();
            step.message = MobileMoving(serial, x, y, Flags());
        } else if (kind < 30) {
            step.message = DeathMessage();
        } else if (kind < 38) {
            step.message = WorldItemMessage();
        } else if (kind < 45) {
            step.message = Delete(AnySerial());
        } else if (kind < 47) {
            const uint32_t serial = OneIn(8) ? MobileSerial() : kPlayer;
            // Now and then west, so far that what lies east of the start (a trade's partner,
            // its box) leaves the update range while what lies west stays in it.
            const int32_t x = OneIn(3) ? kPlayerX - 14 - static_cast<int32_t>(Below(8)) : PlaceX();
            step.message = PlayerUpdate(serial, x, PlaceY());
        } else if (kind < 53) {
            step.message = AnimationMessage();
        } else if (kind < 61) {
            step.message = TradeMessage();
        } else if (kind < 67) {
            step.message = RandomContainerItem();
        } else if (kind < 69) {
            const uint32_t container = OneIn(2) ? kStockBox : ContainerSerial();
            step.message = Contents(container, GoodsList());
        } else if (kind < 73) {
            step.message = OpenContainerMessage();
        } else if (kind < 76) {
            const uint32_t container = OneIn(3) ? ContainerSerial() : kStockBox;
            step.message = BuyList(container, static_cast<uint8_t>(Below(4)));
        } else if (kind < 80) {
            const uint32_t serial = AnySerial();
            step.message = Sign(serial, OneIn(4) ? static_cast<uint16_t>(Below(20)) : kSignArt);
        } else if (kind < 86) {
            step.message = ServerGumpMessage();
        } else if (kind < 90) {
            if (OneIn(3)) {
                const uint32_t removed = MobileSerial();
                step.message = PartyRemoval(removed, Members());
            } else {
                step.message = PartyList(Members());
            }
        } else if (kind < 93) {
            const uint32_t serial = OneIn(3) ? ContainerSerial() : ItemSerial();
            const uint16_t graphic = ItemGraphic();
            const auto layer = static_cast<uint8_t>(OneIn(2) ? kBackpackLayer : Below(32));
            step.message = Equip(serial, graphic, layer, OneIn(2) ? kPlayer : MobileSerial());
        } else if (kind < 95) {
            step.message = PickUpRefused(static_cast<uint8_t>(Below(7)));
        } else if (kind < 100) {
            // The walk's messages with sequences of their own: mostly stale or not yet used.
            const uint32_t walk = Below(3);
            const auto sequence = static_cast<uint8_t>(Below(6));
            if (walk == 0) {
                step.message = WalkAccepted(sequence);
            } else if (walk == 1) {
                const int32_t x = PlaceX();
                step.message = WalkRefused(sequence, x, PlaceY(), static_cast<uint8_t>(Below(8)));
            } else {
                step.message = ForcedStep(static_cast<uint8_t>(Below(256)));
            }
        } else {
            step.message = WindowMessage();
        }
    }

    // The server opens the other windows a player works: paperdolls (the player's mostly), the
    // radar (serial 1 opens it or switches its size, 0 closes it), skill lists, books and menus.
    Bytes WindowMessage() {
        switch (Below(8)) {
        case 0:
        case 1: {
            const uint32_t serial = OneIn(3) ? MobileSerial() : kPlayer;
            return Paperdoll(serial, static_cast<uint8_t>(Below(4)));
        }
        case 2: {
            const uint32_t serial = OneIn(4) ? 0 : 1;
            return OpenContainer(serial, OneIn(2) ? kSmallRadarArt : kLargeRadarArt);
        }
        case 3: {
            constexpr uint8_t kTypes[] = {0, 0, 2, 3, 0xFF, 0xDF};
            const uint8_t type = Pick(kTypes);
            std::vector<uint16_t> numbers;
            for (uint32_t n = 1 + Below(3); n > 0; --n)
                numbers.push_back(static_cast<uint16_t>(type >= 0xDF ? Below(60) : 1 + Below(60)));
            if (type >= 0xDF) numbers.resize(1);
            return SkillList(type, numbers);
        }
        case 4:
        case 5: {
            const uint32_t serial = OneIn(3) ? ItemSerial() : Pick(kGoods);
            const auto writable = static_cast<uint8_t>(Below(2));
            return BookHeader(serial, writable, static_cast<uint16_t>(1 + Below(6)));
        }
        case 6: {
            const uint32_t serial = OneIn(3) ? ItemSerial() : Pick(kGoods);
            std::vector<uint16_t> pages;
            for (uint32_t n = 1 + Below(3); n > 0; --n)
                pages.push_back(static_cast<uint16_t>(Below(8)));
            return BookPages(serial, pages);
        }
        default: {
            const uint32_t serial = OneIn(2) ? kServerGumpSerial : MobileSerial();
            const uint16_t graphic = OneIn(2) ? 0 : kGoodsGraphic;
            return PickerMenu(serial, graphic, static_cast<uint8_t>(Below(4)));
        }
        }
    }

    uint32_t Below(uint32_t n) { return n ? m_Random() % n : 0; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    template <class T, size_t N> T Pick(const T (&values)[N]) {
        return values[Below(static_cast<uint32_t>(N))];
    }

    // Mostly the mobiles, now and then a dying one's serial, the player (dying too), or an item.
    uint32_t MobileSerial() {
        const uint32_t kind = Below(20);
        if (kind < 13) return Pick(kMobiles);
        if (kind < 15) return Pick(kMobiles) | kDyingBit;
        if (kind < 17) return kPlayer;
        if (kind < 18) return kPlayer | kDyingBit;
        return ItemSerial();
    }
    uint32_t ItemSerial() {
        constexpr uint32_t kItems[] = {kOwnTradeBox, kPartnersTradeBox, kStockBox, kResaleBox, kSignPost,
                                       kShirt,       kBackpack,         kBankBox,  kMount,     kGoods[0],
                                       kGoods[1],    kCrates[0],        kCrates[1]};
        return OneIn(3) ? Pick(kCorpses) : Pick(kItems);
    }
    uint32_t AnySerial() {
        if (OneIn(12)) return m_Random();
        return OneIn(2) ? MobileSerial() : ItemSerial();
    }
    uint32_t ContainerSerial() {
        constexpr uint32_t kHolders[] = {kPlayer,    kOwnTradeBox, kPartnersTradeBox, kStockBox,   kResaleBox,
                                         kBackpack,  kBankBox,     kCorpses[0],       kCorpses[1], kCrates[0],
                                         kCrates[1], kOwnTradeBox, kPartnersTradeBox};
        return OneIn(4) ? MobileSerial() : Pick(kHolders);
    }
    // Goods mostly; boxes, and the trade's boxes' graphic, often enough that boxes nest.
    uint16_t ItemGraphic() {
        constexpr uint16_t kGraphics[] = {kGoodsGraphic, kGoodsGraphic, kGoodsGraphic,   kCoinGraphic,
                                          kBoxGraphic,   kBoxGraphic,   kTradeBoxGraphic};
        return Pick(kGraphics);
    }
    // Mostly near the player; now and then far out of range, or at the range's eastern edge,
    // which a step west leaves behind.
    int32_t PlaceX() {
        const uint32_t kind = Below(50);
        if (kind < 2) return kFarX;
        if (kind < 4) return kPlayerX + kRange - static_cast<int32_t>(Below(2));
        return kPlayerX - 4 + static_cast<int32_t>(Below(9));
    }
    int32_t PlaceY() { return kPlayerY - 4 + static_cast<int32_t>(Below(9)); }
    uint8_t Flags() {
        constexpr uint8_t kFlags[] = {0, 0, 0, 0x40, 0x80};
        return Pick(kFlags);
    }

    Bytes Incoming() {
        const uint8_t id = OneIn(3) ? 0xD3 : 0x78;
        const uint32_t serial = MobileSerial();
        constexpr uint16_t kBodies[] = {kHumanBody, kHumanBody, 401, 0x0C, 0xC8};
        const uint16_t body = Pick(kBodies);
        const int32_t x = PlaceX();
        const int32_t y = PlaceY();
        const uint8_t flags = Flags();
        std::vector<Worn> worn;
        for (uint32_t n = Below(4); n > 0; --n) {
            constexpr Worn kWorn[] = {
                {kShirt, kShirtGraphic, kShirtLayer},    {kBackpack, kBoxGraphic, kBackpackLayer},
                {kMount, kMountGraphic, kMountLayer},    {kStockBox, kBoxGraphic, kStockLayer},
                {kResaleBox, kBoxGraphic, kResaleLayer}, {kBankBox, kBoxGraphic, kBankLayer}};
            if (OneIn(6)) {
                const uint32_t item = ItemSerial();
                worn.push_back({item, kBoxGraphic, static_cast<uint8_t>(Below(32))});
            } else {
                worn.push_back(Pick(kWorn));
            }
        }
        return MobileIncoming(id, serial, body, x, y, flags, worn);
    }

    Bytes DeathMessage() {
        // The trade's partner often: a trade whose partner's death ends takes the box it wears.
        const uint32_t mobile = OneIn(3) ? kMobiles[1] : MobileSerial();
        const uint32_t corpse = OneIn(8) ? 0 : Pick(kCorpses);
        return Death(mobile, corpse, Below(2));
    }

    Bytes WorldItemMessage() {
        uint32_t serial = 0;
        uint16_t graphic = kGoodsGraphic;
        switch (Below(8)) {
        case 0:
        case 1:
        case 2:
            serial = Pick(kCorpses);
            graphic = kCorpseGraphic;
            break;
        case 3:
            serial = kSignPost;
            graphic = kSignGraphic;
            break;
        case 4:
            serial = OneIn(2) ? kOwnTradeBox : kPartnersTradeBox;
            graphic = kTradeBoxGraphic;
            break;
        case 5:
            serial = Pick(kGoods);
            break;
        case 6:
            serial = ItemSerial();
            graphic = ItemGraphic();
            break;
        default:
            serial = MobileSerial(); // a mobile's serial in an item message
            break;
        }
        const int32_t x = PlaceX();
        return WorldItem(serial, graphic, x, PlaceY());
    }

    Bytes AnimationMessage() {
        const uint32_t serial = MobileSerial();
        const auto action = static_cast<uint16_t>(Below(35));
        const auto frames = static_cast<uint16_t>(Below(12));
        const auto repeats = static_cast<uint16_t>(Below(3));
        const auto backward = static_cast<uint8_t>(Below(2));
        const auto repeat = static_cast<uint8_t>(Below(2));
        return Animation(serial, action, frames, repeats, backward, repeat, static_cast<uint8_t>(Below(3)));
    }

    Bytes TradeMessage() {
        const uint32_t kind = Below(20);
        if (kind < 10) {
            uint32_t own = kOwnTradeBox, partners = kPartnersTradeBox;
            if (OneIn(6)) std::swap(own, partners);
            if (OneIn(8)) own = ItemSerial();
            if (OneIn(8)) partners = ItemSerial();
            const uint32_t partner = OneIn(5) ? MobileSerial() : kMobiles[1];
            return Trade(0, partner, own, partners, OneIn(2) ? "Hedda" : nullptr);
        }
        const uint32_t box = OneIn(5) ? ItemSerial() : (OneIn(2) ? kOwnTradeBox : kPartnersTradeBox);
        if (kind < 16) return Trade(1, box, 0, 0);
        if (kind < 19) {
            const uint32_t mine = Below(2);
            return Trade(2, box, mine, Below(2));
        }
        const auto action = static_cast<uint8_t>(3 + Below(3));
        const uint32_t b = m_Random();
        return Trade(action, box, b, m_Random());
    }

    Bytes RandomContainerItem() {
        switch (Below(6)) {
        case 0:
            return ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic,
                                        OneIn(3) ? ContainerSerial() : kPlayer);
        case 1:
            return ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic,
                                        OneIn(3) ? ContainerSerial() : kMobiles[1]);
        case 2: {
            // A crate, in a box or on the ground's side of a box.
            const uint32_t crate = Pick(kCrates);
            return ContainerItemMessage(crate, kBoxGraphic, ContainerSerial());
        }
        case 3: {
            // At a place of the window's edges, where a press is near enough to leave it within
            // the drag slop: the corners of a pane and of a container window.
            const uint32_t item = OneIn(2) ? Pick(kGoods) : (OneIn(2) ? kOwnTradeBox : kPartnersTradeBox);
            const uint16_t graphic = ItemGraphic();
            const uint32_t container = ContainerSerial();
            constexpr int16_t kXs[] = {0, 0, 1, 3, 100, 180};
            constexpr int16_t kYs[] = {0, 0, 2, 52, 155};
            const int16_t x = Pick(kXs);
            return ContainerItemMessageAt(item, graphic, container, x, Pick(kYs));
        }
        default: {
            const uint32_t item = OneIn(4) ? ItemSerial() : Pick(kGoods);
            const uint16_t graphic = ItemGraphic();
            return ContainerItemMessage(item, graphic, ContainerSerial());
        }
        }
    }

    std::vector<Content> GoodsList() {
        std::vector<Content> goods;
        for (uint32_t n = 1 + Below(3); n > 0; --n) {
            const uint32_t serial = OneIn(4) ? ItemSerial() : Pick(kGoods);
            goods.push_back({serial, ItemGraphic()});
        }
        return goods;
    }

    Bytes OpenContainerMessage() {
        constexpr uint16_t kArts[] = {kShopArt, kShopArt, kContainerArt, kContainerArt, 0xFFFF, 9};
        const uint16_t art = Pick(kArts);
        const uint32_t serial = art == kShopArt && !OneIn(4) ? kMobiles[2] : ContainerSerial();
        return OpenContainer(serial, art);
    }

    std::vector<uint32_t> Members() {
        std::vector<uint32_t> members;
        if (!OneIn(3)) members.push_back(kPlayer);
        for (uint32_t n = Below(4); n > 0; --n)
            members.push_back(OneIn(6) ? m_Random() : MobileSerial());
        return members;
    }

    // A place of the message: anywhere in the 32 bits, the ends of the range often. What the
    // layout holds stays small, and the drawn sizes bounded (a hundred pixels or so): the random
    // gumps must not cost more than the sequence around them.
    int32_t HostilePlace() {
        switch (Below(6)) {
        case 0:
            return static_cast<int32_t>(0x7FFFFFFF - Below(2000));
        case 1:
            return static_cast<int32_t>(0x80000000u + Below(2000));
        case 2:
            return static_cast<int32_t>(m_Random());
        case 3:
            return -static_cast<int32_t>(Below(5000));
        default:
            return static_cast<int32_t>(Below(700));
        }
    }
    int32_t Number(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }
    int32_t Size() {
        switch (Below(5)) {
        case 0:
            return Number(-200, 0);
        case 1:
            return Number(0, 4);
        default:
            return Number(5, 100);
        }
    }
    // A layout command: its keyword and numbers (a braced list draws them in order).
    static std::string Command(const char* keyword, std::initializer_list<int32_t> numbers) {
        std::string text = std::string("{") + keyword;
        for (int32_t number : numbers)
            text += " " + std::to_string(number);
        return text + "}";
    }
    std::string Element() {
        switch (Below(9)) {
        case 0:
            return Command("resizepic", {Number(-40, 120), Number(-40, 120), kSignArt, Size(), Size()});
        case 1:
            return Command("htmlgump", {Number(-40, 120), Number(-40, 120), Size(), Size(), Number(0, 3),
                                        Number(0, 1), Number(0, 1)});
        case 2:
            return Command("gumppictiled", {Number(-40, 120), Number(-40, 120), Size(), Size(), kSignArt});
        case 3:
            return Command("checkertrans", {Number(-40, 120), Number(-40, 120), Size(), Size()});
        case 4:
            return Command("text", {Number(-40, 120), Number(-40, 120), 0, Number(-1, 3)});
        case 5:
            return Command("button",
                           {Number(-40, 120), Number(-40, 120), kSignArt, kSignArt, 1, 0, Number(0, 5)});
        case 6:
            return Command("textentry", {Number(-40, 120), Number(-40, 120), Size(), Size(), 0, Number(0, 3),
                                         Number(-1, 3)});
        case 7:
            return Command("gumppic", {Number(-40, 120), Number(-40, 120), kSignArt});
        default:
            return Command("page", {Number(0, 2)});
        }
    }
    Bytes ServerGumpMessage() {
        std::string layout;
        for (uint32_t n = Below(5); n > 0; --n)
            layout += Element();
        std::vector<std::u16string> lines;
        for (uint32_t n = Below(4); n > 0; --n)
            lines.push_back(OneIn(2) ? u"<b>Hello</b> world" : u"Line");
        const uint32_t serial = OneIn(4) ? MobileSerial() : kServerGumpSerial;
        const uint32_t gumpId = 1 + Below(3);
        const int32_t x = HostilePlace();
        return ServerGump(serial, gumpId, x, HostilePlace(), layout, lines);
    }

    std::mt19937 m_Random;
    uint32_t m_LastTicks = 0;
};

// ---- the checks ----------------------------------------------------------------------------------

std::string Serial(uint32_t serial) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, serial);
    return text;
}

// The first of the world's invariants that does not hold, or an empty text.
std::string BrokenWorldInvariant() {
    for (int32_t i = 0; i < GetDeathLinkCount(); ++i) {
        const DeathLink* link = GetDeathLink(i);
        const auto what = [i, link] {
            return "death link " + std::to_string(i) + " (corpse " + Serial(link->corpseSerial) +
                   ") names mobile " + Serial(link->mobileSerial);
        };
        if ((link->mobileSerial & ~kDyingBit) == g_PlayerSerial) return what() + ", the player";
        const CItem* mobile = FindObjectBySerial(link->mobileSerial);
        if (!mobile || !mobile->IsMobile()) return what() + ", which is gone";
        if (mobile == g_Player) return what() + ", which finds the player";
    }
    // Each object is the one the world finds by its serial; another object of the same serial
    // would hide it.
    for (const CItem* object = g_WorldObjects.Head(); object; object = object->m_WorldNext) {
        if (!IsValidObject(object)) return "the list of world objects holds an object that is gone";
        const CItem* found = FindObjectBySerial(object->GetSerial());
        if (found == object) continue;
        if (!found) return "world object " + Serial(object->GetSerial()) + " is not found by its serial";
        return "two world objects share serial " + Serial(object->GetSerial()) + " (" +
               (found->IsMobile() ? "a mobile" : "an item") + " and " +
               (object->IsMobile() ? "a mobile" : "an item") + ")";
    }
    for (const CMobile* mobile : g_AnimatingObjects)
        if (!IsValidObject(mobile)) return "a mobile that is gone is still in the list of animating mobiles";
    return {};
}

// What a window keeps of the world: the object it shows (m_Object, held with the identity it had
// when the window took it), and for a text over an object, the object it speaks for. Each must
// be a live world object, the one the world finds by its serial.
std::string BrokenKeptObject(const CGump* gump) {
    const auto window = [gump] { return std::string("a ") + gump->GetTypeName(); };
    if (const CSceneObject* object = gump->m_Object.Get()) {
        if (!IsValidObject(gump->m_Object)) {
            // What is at the address now, for the report.
            const std::string now = IsValidObject(object) ? " (another object lives at its address)" : "";
            return window() + " keeps an object that is gone" + now;
        }
        if (object->IsWorldObject() && object->IsDynamic()) {
            const auto* item = static_cast<const CItem*>(object);
            if (FindObjectBySerial(item->GetSerial()) != item)
                return window() + " keeps object " + Serial(item->GetSerial()) +
                       ", which the world does not find by its serial";
        }
    }
    if (const CStaticObject* speaker = gump->GetSpeakerObject(); speaker && !IsValidObject(speaker))
        return window() + " speaks for an object that is gone";
    return {};
}

std::string BrokenWindowInvariant(const CGump* first) {
    for (const CGump* gump = first; gump; gump = gump->m_Next) {
        if (!IsValidObject(gump)) return "a list of windows holds a window that is gone";
        if (std::string broken = BrokenKeptObject(gump); !broken.empty()) return broken;
        if (std::string broken = BrokenWindowInvariant(gump->m_FirstChild); !broken.empty()) return broken;
    }
    return {};
}

// A trade window shows each of its boxes in a pane of its own, made when the window opens for a
// box the client knows (a box it did not know gets none). While the window is open, a pane it
// made shows that box and nothing else, and stays as long as the box: the box's going ends the
// trade and closes the whole window, so neither a pane without its box nor a box without its
// pane is ever seen.
std::string BrokenTradeInvariant() {
    for (const CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!IsValidObject(gump) || !gump->IsTradeGump()) continue;
        const auto* trade = static_cast<const CTradeGump*>(gump);
        const struct {
            const char* side;
            uint32_t serial;
            const CObjectHandle<CContainerGump>& pane;
        } sides[] = {{"the player's", trade->m_ContainerSerial, trade->m_OwnPane},
                     {"the partner's", trade->m_PartnerContainerSerial, trade->m_PartnerPane}};
        for (const auto& side : sides) {
            if (!side.pane.Get()) continue; // no pane made: the box was not known as the trade opened
            const std::string what =
                std::string("the trade window's pane of ") + side.side + " box " + Serial(side.serial);
            const CItem* box = side.serial ? FindObjectBySerial(side.serial) : nullptr;
            if (!IsValidObject(side.pane))
                return what + (box ? " is gone while the box is still there (a box without its pane)"
                                   : " is gone, and the box too, while the trade window stays");
            const CContainerGump* pane = side.pane;
            if (pane->m_Parent != trade) return what + " is no longer a part of the trade window";
            const CSceneObject* shown = pane->m_Object.Get();
            if (!shown || !IsValidObject(pane->m_Object)) return what + " shows a box that is gone";
            if (shown != box)
                return what + " shows another object than the box of that serial (a pane without its box)";
        }
    }
    return {};
}

// The windows of one list (the top-level one, or a window's children), each alive, linked both
// ways and under the parent whose list holds it; those of the lists inside them too. Each is
// added to listed.
std::string BrokenWindowList(const CGump* parent, const CGump* first, const CGump* last,
                             std::vector<const CGump*>& listed) {
    // More windows than any sequence opens: a list that runs in a circle.
    constexpr size_t kMostWindows = 100000;
    const auto list = [parent] {
        return parent ? std::string("the child list of a ") + parent->GetTypeName()
                      : std::string("the window list");
    };
    const CGump* previous = nullptr;
    for (const CGump* gump = first; gump; previous = gump, gump = gump->m_Next) {
        if (!IsValidObject(gump))
            return list() + " holds a window that " +
                   (IsAllocatedObject(gump) ? "ended and waits to be freed" : "is gone");
        if (listed.size() > kMostWindows) return list() + " runs in a circle";
        listed.push_back(gump);
        if (gump->m_Prev != previous)
            return list() + " links a " + gump->GetTypeName() + " to another before it";
        if (gump->m_Parent != parent)
            return list() + " holds a " + gump->GetTypeName() + " whose parent is another window";
        if (std::string broken = BrokenWindowList(gump, gump->m_FirstChild, gump->m_LastChild, listed);
            !broken.empty())
            return broken;
    }
    if (previous != last) return list() + " ends at another window than its last";
    return {};
}

// What the window framework promises whenever no entry point runs (between the events of an
// action, after a message, after a tick): no walk over the windows and no look-up finds a window
// that ended, and what names the one window of a kind or the window that has the mouse or the
// keys names a window still listed.
std::string BrokenFrameworkInvariant() {
    // Kept from call to call: the check runs after every event.
    static std::vector<const CGump*> listed;
    listed.clear();
    if (std::string broken = BrokenWindowList(nullptr, g_GumpListHead, g_GumpListTail, listed);
        !broken.empty())
        return broken;
    std::sort(listed.begin(), listed.end());
    if (std::adjacent_find(listed.begin(), listed.end()) != listed.end()) return "a window is listed twice";
    const auto isListed = [](const CGump* window) {
        return std::binary_search(listed.begin(), listed.end(), window);
    };
    const struct {
        const char* name;
        const CGump* window;
    } single[] = {
        {"the radar", g_RadarGump.Get()},
        {"the options window", g_OptionsGump.Get()},
        {"the menu bar", g_MenubarGump.Get()},
        {"the menu bar's help button", g_MenubarHelpButton.Get()},
        {"the skills window", g_SkillGump.Get()},
        {"the bank box's window", g_BackpackGump.Get()},
        {"the context menu", g_ContextMenuGump.Get()},
        {"the item properties window", g_ItemPropsWindow.Get()},
        {"the pointer", g_PointerGump.Get()},
        {"the options' hue picker", g_OptionsHuePicker.Get()},
        {"the help text popup", g_HelpTextPopup.Get()},
        {"the context help", g_ContextHelpGump.Get()},
        {"the chat window", g_ChatGump.Get()},
        {"the chat name prompt", g_ChatNamePrompt.Get()},
        {"the party window", g_PartyGump.Get()},
        {"the party chat", g_PartyChatGump.Get()},
        {"the game area", g_GameAreaGump.Get()},
    };
    for (const auto& [name, window] : single)
        if (window && !isListed(window)) return std::string(name) + " names a window that is not listed";
    const struct {
        const char* name;
        const CGump* window;
    } places[] = {{"the mouse capture", g_CaptureGump},
                  {"the keyboard focus", g_FocusGump},
                  {"the hover", g_HoverGump},
                  {"the modal place", g_ModalGump}};
    for (const auto& [name, window] : places)
        if (window && !isListed(window))
            return std::string(name) + (IsValidObject(window) ? " names a window that is not listed"
                                                              : " names a window that ended or is gone");
    // One radar, the one the radar's pointer names; one menu bar, one options window.
    const CGump* radar = nullptr;
    int32_t radars = 0, bars = 0, options = 0;
    for (const CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsRadarGump()) {
            ++radars;
            radar = gump;
        }
        bars += dynamic_cast<const CMenubarGump*>(gump) ? 1 : 0;
        options += gump->IsOptionsGump() ? 1 : 0;
    }
    if (radars > 1) return std::to_string(radars) + " radars are listed";
    if (radar && radar != g_RadarGump.Get())
        return "the listed radar is not the one the radar's pointer names";
    if (bars > 1 || options > 1) return "two menu bars or two options windows are listed";
    return {};
}

std::string BrokenInvariant() {
    std::string broken = BrokenFrameworkInvariant();
    if (broken.empty()) broken = BrokenWorldInvariant();
    if (broken.empty()) broken = BrokenWindowInvariant(g_GumpListHead);
    return broken.empty() ? BrokenTradeInvariant() : broken;
}

// What a server message placed: an item on the ground (0x1A), in a container (0x25, each entry
// of 0x3C) or worn (0x2E). The server told where it is: it is found there by its serial after
// the message and after the next tick, unless what holds it went meanwhile, or the tick's world
// step let go of it out of range.
struct Placed {
    uint8_t id = 0;
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint32_t holder = 0; // the container or the wearer; 0: on the ground at x, y
    int32_t layer = -1;  // the wearer's layer, -1 for a content
    int32_t x = 0, y = 0;
};

uint32_t ReadDword(const Bytes& message, size_t at) {
    return static_cast<uint32_t>(message[at]) << 24 | static_cast<uint32_t>(message[at + 1]) << 16 |
           static_cast<uint32_t>(message[at + 2]) << 8 | message[at + 3];
}
uint16_t ReadWord(const Bytes& message, size_t at) {
    return static_cast<uint16_t>(message[at] << 8 | message[at + 1]);
}

// The object a content or equip message names as its holder, the player under its serial.
CItem* FindHolder(uint32_t serial) {
    if (g_Player && serial == g_PlayerSerial) return g_Player;
    return FindObjectBySerial(serial);
}

// Within the update range of where the view stands, with a tile to spare.
bool WellInRange(int32_t x, int32_t y) {
    return std::abs(x - g_ViewX) < kRange && std::abs(y - g_ViewY) < kRange;
}

// A content the handler takes: an item's serial, not the player's, naming no mobile, not the
// holder itself nor anything that holds it (as the world's rules for contents and worn things).
bool TakesContent(uint32_t serial, const CItem* holder) {
    if (!(serial & kItemSerialBit) || serial == g_PlayerSerial) return false;
    const CItem* old = FindObjectBySerial(serial);
    return !old || (!old->IsMobile() && old != holder && !holder->IsInside(old));
}

// What the message will place, read from its bytes and the world before it is handled: only
// what the handler takes (items of the item range, in range on the ground, into a container
// that is one, onto a mobile's layer). The sequences' messages carry no optional fields.
std::vector<Placed> ExpectedPlacements(const Bytes& m) {
    std::vector<Placed> placed;
    const auto content = [&placed](uint8_t id, uint32_t serial, uint16_t graphic, uint32_t holderSerial) {
        // A serial a list names again is made again: the last entry is the one that stays.
        std::erase_if(placed, [serial](const Placed& earlier) { return earlier.serial == serial; });
        const CItem* holder = FindHolder(holderSerial);
        if (holder && holder->IsContainer() && TakesContent(serial, holder))
            placed.push_back({id, serial, graphic, holderSerial, -1, 0, 0});
    };
    if (m.empty()) return placed;
    switch (m[0]) {
    case 0x1A: {
        // A message of variable length: its length word first.
        if (m.size() < 14) break;
        const uint32_t serial = ReadDword(m, 3);
        const uint16_t graphic = ReadWord(m, 7), x = ReadWord(m, 9), y = ReadWord(m, 11);
        if ((serial & 0x80000000) || (graphic & 0x8000) || graphic >= 0x4000 || (x & 0x8000) || (y & 0xC000))
            break;
        if (!(serial & kItemSerialBit) || serial == g_PlayerSerial || !WellInRange(x, y)) break;
        if (const CItem* old = FindObjectBySerial(serial); old && old->IsMobile()) break;
        placed.push_back({0x1A, serial, graphic, 0, -1, x, y});
        break;
    }
    case 0x25:
        if (m.size() >= 20) content(0x25, ReadDword(m, 1), ReadWord(m, 5), ReadDword(m, 14));
        break;
    case 0x3C:
        for (size_t at = 5, n = m.size() >= 5 ? ReadWord(m, 3) : 0; n > 0 && at + 19 <= m.size();
             at += 19, --n)
            content(0x3C, ReadDword(m, at), ReadWord(m, at + 4), ReadDword(m, at + 13));
        break;
    case 0x2E: {
        if (m.size() < 15) break;
        const uint32_t serial = ReadDword(m, 1), wearerSerial = ReadDword(m, 9);
        const uint8_t layer = m[8];
        const CItem* wearer = FindHolder(wearerSerial);
        if (layer < kLayerCount && wearer && wearer->IsMobile() && TakesContent(serial, wearer))
            placed.push_back({0x2E, serial, 0, wearerSerial, layer, 0, 0});
        break;
    }
    default:
        break;
    }
    return placed;
}

// Whether the item shows in the open window of its container: a click on it there finds it, or
// an item put in later that lies over it.
bool ClickableInOpenWindow(const CItem* item, const CItem* container) {
    const CGump* open = static_cast<const CContainerItem*>(container)->m_OpenGump.Live();
    if (!open || !open->IsContainerGump() || open->m_Minimized || !open->m_Visible) return true;
    const auto* window = static_cast<const CContainerGump*>(open);
    int32_t w = 0, h = 0;
    if (!GetArtSize(item->GetArtImage(), w, h) || w < 2 || h < 2) return true;
    const int32_t x = item->m_X + 1, y = item->m_Y + 1;
    if (x < 0 || y < 0 || x >= window->m_Width || y >= window->m_Height) return true;
    const CItem* hit = window->ItemAt(x, y);
    for (const CStaticObject* newer = static_cast<const CContainerItem*>(container)->m_FirstContent; newer;
         newer = newer->m_LinkNext) {
        if (newer == hit) return true;
        if (newer == item) return false;
    }
    return false;
}

std::string BrokenPlacement(const std::vector<Placed>& placed, const char* when) {
    for (const Placed& p : placed) {
        char head[96];
        std::snprintf(head, sizeof head, "the object %s that a 0x%02X placed", Serial(p.serial).c_str(),
                      p.id);
        const std::string what = std::string(head) +
                                 (p.holder ? (p.layer >= 0 ? " on a layer of " : " in ") + Serial(p.holder)
                                           : " at " + std::to_string(p.x) + ", " + std::to_string(p.y)) +
                                 " " + when;
        const CItem* item = FindObjectBySerial(p.serial);
        if (!p.holder) {
            if (!WellInRange(p.x, p.y)) continue; // let go of out of range
            if (!item) return what + " is not in the world";
            if (item->IsMobile()) return what + " is a mobile";
            if (item->m_Parent || item->m_Removed) return what + " is no longer on the ground";
            if (item->m_X != p.x || item->m_Y != p.y) return what + " lies elsewhere";
            if (item->m_Graphic != p.graphic) return what + " shows another graphic";
            continue;
        }
        const CItem* holder = FindHolder(p.holder);
        if (!holder) continue; // gone with what held it
        if (!item) return what + " is gone while what holds it is still there";
        if (item->m_Parent != holder) return what + " is not there";
        if (p.layer >= 0) {
            if (static_cast<const CMobile*>(holder)->m_Layers[p.layer] != item)
                return what + " is not on that layer";
            continue;
        }
        if (item->m_Graphic != p.graphic) return what + " shows another graphic";
        bool listed = false;
        for (const CStaticObject* content = static_cast<const CContainerItem*>(holder)->m_FirstContent;
             content; content = content->m_LinkNext)
            listed = listed || content == item;
        if (!listed) return what + " is not among what its container holds";
        if (!ClickableInOpenWindow(item, holder))
            return what + " does not answer a click in its container's window";
    }
    return {};
}

// ---- the player's events -------------------------------------------------------------------------

// The first of the window framework's promises that did not hold between two events of the
// player's action, with the event after which it was seen; empty while all held.
std::string g_BrokenBetweenEvents;

void CheckBetweenEvents(const platform::Event& event, bool updated) {
    if (!g_BrokenBetweenEvents.empty()) return;
    std::string broken = BrokenFrameworkInvariant();
    if (broken.empty()) return;
    const char* what = event.kind == platform::EventKind::MouseDown ? "press"
                       : event.kind == platform::EventKind::MouseUp ? "release"
                                                                    : "move";
    g_BrokenBetweenEvents = broken + " (after the " + what + " at " + std::to_string(event.x) + ", " +
                            std::to_string(event.y) + (updated ? " and the mouse update after it)" : ")");
}

// As PlayMouseEvents, or PlayMouseFrame when oneFrame (support/scripted_input.h), the window
// framework's promises checked after each event (its mouse update, where one follows): between
// two events the program draws its windows and its tick walks them.
void PlayEvents(std::initializer_list<platform::Event> events, bool oneFrame = false) {
    platform::ClearEventQueue();
    platform::HeadlessQueueEvents(std::vector<platform::Event>(events));
    platform::Event event;
    while (platform::PollEvent(event)) {
        DispatchScriptedMouseEvent(event);
        if (oneFrame) {
            CheckBetweenEvents(event, false);
            continue;
        }
        UpdateMouse();
        CheckBetweenEvents(event, true);
    }
    if (!oneFrame) return;
    UpdateMouse();
    CheckBetweenEvents(event, true);
}
void PlayFrame(std::initializer_list<platform::Event> events) {
    PlayEvents(events, true);
}

// ---- the stage -----------------------------------------------------------------------------------

class MessageSequences : public ::testing::Test {
protected:
    void SetUp() override {
        // The radar reads its colours through the file manager; what the options window saves
        // goes into the test's own folder.
        m_Folder.UseInstallation("empty");
        ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("message sequences"));
        for (int32_t font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
        // Small art for what the windows draw: the sign and the server gumps' pieces, a container,
        // the trade window, its panes and its boxes.
        // The container window and the trade's panes as large as the places their items are put
        // in, so that the player's clicks and drops find what the windows show.
        InstallPlainGumpArt(kSignArt, 40, 40, 0x1111);
        InstallPlainGumpArt(kContainerArt, 190, 165, 0x1111);
        InstallPlainGumpArt(82, 110, 62, 0x1111);
        InstallPlainGumpArt(2150, 320, 200, 0x2222);
        // Items a container window shows and the player clicks on.
        for (uint16_t graphic : {kGoodsGraphic, kCoinGraphic, kBoxGraphic, kTradeBoxGraphic, kCorpseGraphic})
            InstallStaticArt(0x4000 + graphic, 10, 10, std::vector<uint16_t>(100, 0x5555));
        // The HTML panes' frame, in pieces small enough that a pane tiles them many times over.
        for (int32_t first : {kHtmlFrameArt, kHtmlSmallFrameArt})
            for (int32_t art = first; art < first + 9; ++art)
                InstallPlainGumpArt(art, 8, 8, 0x4444);
        for (int32_t art = 2151; art <= 2154; ++art)
            InstallPlainGumpArt(art, 10, 10, 0x3333);
        InstallWindowArt();
        // The menu bar is on; no tooltip tables here for a hovered button. (The world starts in
        // the game view.)
        m_GameViewActive = g_GameViewActive;
        m_DisableMenubar = std::exchange(g_OptionDisableMenubar, uint8_t{0});
        m_UseToolTips = std::exchange(g_OptionUseToolTips, uint8_t{0});
#ifdef QM_SEQUENCE_DEATH_REPORT
        SetSanitizerDeathCallback(PrintSequenceUnderWay);
#endif
        ResetNetworkState();
        CreateGameConnection();
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = g_GameConnection;
        g_CurrentConnectionRecordId = AddConnectionRecord(std::move(record), true)->id;
        // An open connection, which the walk asks for before it steps: one end of a local pair,
        // whose other end nobody reads but the stage, which empties it between sequences.
        ASSERT_TRUE(platform::MakeSocketPair(m_Socket, m_Peer));
        platform::SetSocketBlocking(m_Socket, false);
        platform::SetSocketBlocking(m_Peer, false);
        StartWorld();
    }
    void TearDown() override {
        EndSequence();
        if (g_GameConnection) g_GameConnection->Reset();
        platform::CloseSocket(m_Socket);
        platform::CloseSocket(m_Peer);
#ifdef QM_SEQUENCE_DEATH_REPORT
        SetSanitizerDeathCallback(nullptr);
#endif
        ResetNetworkState();
        CloseGumpScreen();
        ResetUnicodeFonts();
        g_GameViewActive = m_GameViewActive;
        g_OptionDisableMenubar = m_DisableMenubar;
        g_OptionUseToolTips = m_UseToolTips;
    }

    // Plain art for the other windows the player works, at sizes that leave their parts apart.
    static void InstallWindowArt() {
        // The menu bar and the windows its buttons open: the radar at its two sizes, the journal,
        // and the skills window (on the journal's art).
        InstallPlainGumpArt(kMenubarNarrowButtonArt, 60, 25, 0x4210);
        InstallPlainGumpArt(kMenubarWideButtonArt, 88, 25, 0x4631);
        // Wide pieces: the bar is made again for each sequence, its frame drawn twice.
        for (int32_t piece = 0; piece < 9; ++piece)
            InstallPlainGumpArt(kMenubarFrameArt + piece, 300, 9, 0x2108);
        InstallPlainGumpArt(kMenubarFoldedArt, 20, 20, 0x7C00);
        InstallPlainGumpArt(kMenubarUnfoldedArt, 20, 20, 0x03E0);
        // Low radars: each draws its map (half the art's size) as it opens.
        InstallPlainGumpArt(kSmallRadarArt, 80, 40, 0x0010);
        InstallPlainGumpArt(kLargeRadarArt, 204, 50, 0x0011);
        InstallPlainGumpArt(kJournalTopArt, 280, 40, 0x5294);
        for (int32_t art :
             {kJournalMinimizeArt, kJournalResizeArt, kJournalFollowArt, kJournalUpArt, kJournalDownArt,
              kSkillsGroupOpenArt, kSkillsGroupClosedArt, kSkillsUseArt, kSkillLockUpArt, kSkillLockDownArt})
            InstallPlainGumpArt(art, 14, 14, 0x3DEF);
        // The paperdolls (the player's and another's), their minimized art and their buttons: status,
        // war, journal, skills, guild, options and help. The quit button has no art, so no click
        // finds it: its question logs out of the world under the sequence.
        // Art 10 and 11 place the player's and another's paperdoll at the screen's right edge.
        for (int32_t art : {10, 11, 2000, 2001})
            InstallPlainGumpArt(art, 250, 282, 0x1084);
        InstallPlainGumpArt(2030, 40, 20, 0x1084);
        for (int32_t art : {2027, 2021, 2024, 2012, 2015, 22450, 2006, 2031})
            InstallPlainGumpArt(art, 60, 22, 0x2529);
        // The options window (the factory asks for 5000 and 5001) and its four buttons.
        InstallPlainGumpArt(5000, 20, 20, 0x1CE7);
        InstallPlainGumpArt(5001, 20, 20, 0x1CE7);
        for (int32_t art : {243, 239, 246, 249})
            InstallPlainGumpArt(art, 60, 22, 0x2529);
        // The status window and bars, the player's and another's.
        InstallPlainGumpArt(10860, 180, 70, 0x14A5);
        InstallPlainGumpArt(2051, 110, 40, 0x14A5);
        InstallPlainGumpArt(2052, 110, 40, 0x14A5);
        // A book and its corners, a menu's frame and buttons.
        InstallPlainGumpArt(510, 300, 180, 0x1111);
        InstallPlainGumpArt(511, 20, 20, 0x2222);
        InstallPlainGumpArt(512, 20, 20, 0x2222);
        for (int32_t art = 5100; art < 5109; ++art)
            InstallPlainGumpArt(art, 8, 8, 0x4444);
        for (int32_t art : {5042, 5043, 5200, 5201, 5002, 5003})
            InstallPlainGumpArt(art, 30, 20, 0x2529);
    }

    // The player alone in the world, on the game connection, the clock at its start.
    void StartWorld() {
        m_MenubarOn = false;
        m_OpenTrades.clear();
        m_EndedTradeBoxes.clear();
        ResetWorldState();
        // The rows of the tile data are the fixture's, made once: a world made thousands of times
        // would otherwise spend most of its time making them.
        g_StaticTiledata = m_StaticTiles.data();
        m_Clock.Set(10000);
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, kHumanBody);
        g_Player->PlaceInWorld(PackPosition(kPlayerX, kPlayerY), 0);
        // As the login confirmation places the player: the view centre and the window of cells
        // follow, wherever the last sequence left them.
        ApplyPlayerUpdate(kPlayer, kHumanBody, 0, 0, 0, kPlayerX, kPlayerY, 0, 2, 0);
        // What the last sequence sent goes; the connection stays.
        g_GameConnection->Reset();
        g_GameConnection->AdoptSocket(m_Socket);
        g_GameConnection->gameMode = true;
        // In the game view, as after the login: the menu bar comes with the first frame.
        g_GameViewActive = 1;
        uint8_t sent[4096];
        while (platform::ReceiveSocket(m_Peer, sent).count > 0) {
        }
    }
    // Every window deleted, then the world reset.
    void EndWorld() {
        RunDeferredGumpDeletes();
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_ModalGump = nullptr;
        // The player's hands leave the mouse with the world: a button held in the last sequence
        // is not held in the next.
        g_LeftButtonHeld = g_RightButtonHeld = 0;
        SetMouseCapture(nullptr);
        g_PartyList.Clear();
        ClearGenericGumpPositions();
        SetSkillGumpRequested(0);
        ClearSkillTables();
        ResetWorldState();
    }

    // The message in a buffer of exactly its length, through the dispatcher.
    static void Dispatch(const Bytes& message) {
        auto exact = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), exact.get());
        DispatchServerMessage(*g_GameConnection, exact.get());
    }

    // ---- the player's actions, through the mouse entry points ----

    // The window's top-left corner on the screen.
    static void ScreenOrigin(const CGump* gump, int32_t& x, int32_t& y) {
        x = y = 0;
        for (const CGump* window = gump; window; window = window->m_Parent) {
            x += window->m_X;
            y += window->m_Y;
        }
    }
    static platform::Event Mouse(platform::EventKind kind, int32_t x, int32_t y, uint32_t button = 1) {
        return MouseEvent(kind, std::clamp(x, 0, g_BackBufferWidth - 1),
                          std::clamp(y, 0, g_BackBufferHeight - 1), button);
    }
    // The windows from the front, each followed by the container windows inside it (a trade's
    // panes).
    static std::vector<CGump*> WindowsOfTheScreen() {
        std::vector<CGump*> windows;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
            if (!gump->m_Visible) continue;
            windows.push_back(gump);
            for (CGump* child = gump->m_FirstChild; child; child = child->m_Next)
                if (child->IsContainerGump()) windows.push_back(child);
        }
        return windows;
    }
    // Every window from the front, each followed by its shown parts, and theirs after each; the
    // menu bar without its buttons, which steps of their own click.
    static void AddParts(CGump* gump, std::vector<CGump*>& parts) {
        if (!gump->m_Visible) return;
        parts.push_back(gump);
        if (gump == g_MenubarGump.Get()) return;
        for (CGump* child = gump->m_FirstChild; child; child = child->m_Next)
            AddParts(child, parts);
    }
    static std::vector<CGump*> PartsOfTheScreen() {
        std::vector<CGump*> parts;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            AddParts(gump, parts);
        return parts;
    }
    // The size a window shows: a minimized one's its icon's; a pixel at least.
    static void ShownSize(const CGump* gump, int32_t& width, int32_t& height) {
        width = gump->m_Width;
        height = gump->m_Height;
        if (gump->m_Minimized && gump->m_MinimizedWidth > 0 && gump->m_MinimizedHeight > 0) {
            width = gump->m_MinimizedWidth;
            height = gump->m_MinimizedHeight;
        }
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    static const CGump* TopOf(const CGump* gump) {
        while (gump->m_Parent)
            gump = gump->m_Parent;
        return gump;
    }
    // The screen point of the gesture and the part it aims at: the middle of the radar's map
    // where it goes to the radar and one is open, else its place on part choice; null without
    // windows.
    static CGump* GesturePoint(const Step& step, int32_t& x, int32_t& y) {
        const Gesture& gesture = step.gesture;
        CGump* part = nullptr;
        int32_t width = 0, height = 0;
        if (CRadarGump* radar = g_RadarGump; gesture.radar && radar && radar->m_Visible) {
            part = radar;
            ShownSize(part, width, height);
            ScreenOrigin(part, x, y);
            x += width / 2;
            y += height / 2;
            return part;
        }
        const std::vector<CGump*> parts = PartsOfTheScreen();
        if (parts.empty()) return nullptr;
        part = parts[step.choice % parts.size()];
        ShownSize(part, width, height);
        int32_t left = 0, top = 0;
        ScreenOrigin(part, left, top);
        x = left + std::min(width * static_cast<int32_t>(gesture.across) / 8, width - 1);
        y = top + std::min(height * static_cast<int32_t>(gesture.down) / 8, height - 1);
        // Where nothing takes the press (a see-through place, or off the screen), the middle.
        if (!GumpUnderMouse(std::clamp(x, 0, g_BackBufferWidth - 1),
                            std::clamp(y, 0, g_BackBufferHeight - 1))) {
            x = left + width / 2;
            y = top + height / 2;
        }
        return part;
    }

    // The gesture, once or again and again: each time the part is looked for anew, since the
    // last one may have ended it (a double click on the radar replaces it).
    void PlayGesture(Step& step) {
        using platform::EventKind;
        LetGoOfTheLeftButton();
        const Gesture& gesture = step.gesture;
        for (uint32_t round = 0; round < gesture.times; ++round) {
            int32_t x = 0, y = 0;
            const CGump* part = GesturePoint(step, x, y);
            if (!part) break;
            step.reached += std::string(round ? "; " : "") + "a " + part->GetTypeName() +
                            (part->m_Parent ? std::string(" of a ") + TopOf(part)->GetTypeName() : "") +
                            " at " + std::to_string(x) + ", " + std::to_string(y) + Under(x, y);
            // Counted by the window that takes the press there: the part's window, or one over it.
            const CGump* under = GumpUnderMouse(std::clamp(x, 0, g_BackBufferWidth - 1),
                                                std::clamp(y, 0, g_BackBufferHeight - 1));
            ++m_Gestures[under ? TopOf(under)->GetTypeName() : "nothing"];
            const CObjectHandle<CGump> radar = g_RadarGump.Get();
            const int32_t toX = x + gesture.dx, toY = y + gesture.dy;
            switch (gesture.kind) {
            case GestureKind::QuickClick:
                PlayFrame({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                           Mouse(EventKind::MouseUp, x, y)});
                break;
            case GestureKind::Click:
                PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                            Mouse(EventKind::MouseUp, x, y)});
                break;
            case GestureKind::DoubleClick:
                PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                            Mouse(EventKind::MouseUp, x, y), Mouse(EventKind::MouseDown, x, y),
                            Mouse(EventKind::MouseUp, x, y)});
                break;
            case GestureKind::QuickDouble:
                PlayFrame({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                           Mouse(EventKind::MouseUp, x, y)});
                PlayFrame({Mouse(EventKind::MouseDown, x, y), Mouse(EventKind::MouseUp, x, y)});
                break;
            case GestureKind::Hold:
                PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                            Mouse(EventKind::MouseMove, toX, toY), Mouse(EventKind::MouseUp, toX, toY)});
                break;
            case GestureKind::Drag:
                PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                            Mouse(EventKind::MouseMove, x + gesture.dx / 2, y + gesture.dy / 2),
                            Mouse(EventKind::MouseMove, toX, toY), Mouse(EventKind::MouseUp, toX, toY)});
                break;
            }
            if (radar.Get() && !IsValidObject(radar) && g_RadarGump) ++m_RadarSwitches;
        }
    }

    // A click on a button of the menu bar, as the frame's repaint left it (made in the game view,
    // raised over what opened since); a folded bar is unfolded first by its toggle. The bar is
    // there from a sequence's first click on it on, as if the player turned it on then: made for
    // every sequence, it would cost more than the rest of most of them.
    void ClickMenuBar(Step& step) {
        using platform::EventKind;
        LetGoOfTheLeftButton();
        m_MenubarOn = true;
        UpdateMenubar();
        const auto click = [](const CGump* part) {
            int32_t x = 0, y = 0;
            ScreenOrigin(part, x, y);
            x += std::max(part->m_Width / 2, 0);
            y += std::max(part->m_Height / 2, 0);
            PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                        Mouse(EventKind::MouseUp, x, y)});
            return Under(x, y);
        };
        CMenubarGump* bar = g_MenubarGump;
        if (!bar || !bar->m_Visible) {
            step.reached = "no menu bar";
            return;
        }
        if (!bar->IsUnfolded() && IsValidObject(bar->m_Toggle))
            step.reached = "unfolded" + click(bar->m_Toggle) + "; ";
        bar = g_MenubarGump;
        if (!bar) return;
        std::vector<CGump*> buttons;
        for (CGump* child = bar->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump()) buttons.push_back(child);
        std::sort(buttons.begin(), buttons.end(),
                  [](const CGump* a, const CGump* b) { return a->m_X < b->m_X; });
        if (buttons.empty()) return;
        const CGump* button = buttons[step.choice % buttons.size()];
        const CObjectHandle<CGump> radar = g_RadarGump.Get();
        step.reached += "the button at " + std::to_string(button->m_X) + click(button);
        if (radar.Get() && !IsValidObject(radar) && g_RadarGump) ++m_RadarSwitches;
    }

    static std::vector<CGump*> ContainerWindows() {
        std::vector<CGump*> windows = WindowsOfTheScreen();
        std::erase_if(windows, [](CGump* gump) { return !gump->IsContainerGump() || gump->m_Minimized; });
        return windows;
    }
    // Each item a container window shows, with its window.
    static std::vector<std::pair<CGump*, CItem*>> ItemsInWindows() {
        std::vector<std::pair<CGump*, CItem*>> items;
        for (CGump* window : ContainerWindows()) {
            auto* container = static_cast<CItem*>(window->m_Object.Get());
            if (!container || !IsValidObject(window->m_Object) || !container->IsContainer()) continue;
            for (CStaticObject* object = static_cast<CContainerItem*>(container)->m_FirstContent; object;
                 object = object->m_LinkNext)
                items.emplace_back(window, static_cast<CItem*>(object));
        }
        return items;
    }
    // Where item choice of the container windows shows on the screen; false without items.
    static bool ItemPoint(Step& step, int32_t& x, int32_t& y) {
        const std::vector<std::pair<CGump*, CItem*>> items = ItemsInWindows();
        if (items.empty()) return false;
        const auto& [window, item] = items[step.choice % items.size()];
        ScreenOrigin(window, x, y);
        x += item->m_X + 3;
        y += item->m_Y + 3;
        step.reached = "item " + Serial(item->GetSerial()) + " in a " + window->GetTypeName() + " at " +
                       std::to_string(x) + ", " + std::to_string(y) + Under(x, y);
        return true;
    }
    // What the pointer at the point is over, for the report: the window that takes a click there.
    static std::string Under(int32_t x, int32_t y) {
        const CGump* under =
            GumpUnderMouse(std::clamp(x, 0, g_BackBufferWidth - 1), std::clamp(y, 0, g_BackBufferHeight - 1));
        return std::string(", under the pointer ") + (under ? under->GetTypeName() : "nothing");
    }
    // A player who still holds the left button lets go where the pointer is before pressing again.
    static void LetGoOfTheLeftButton() {
        if (!g_LeftButtonHeld) return;
        int32_t x = 0, y = 0;
        GetMousePosition(x, y);
        PlayEvents({Mouse(platform::EventKind::MouseUp, x, y)});
    }
    // The serials a drop onto the world may name.
    static uint32_t DropObject(uint32_t choice) {
        constexpr uint32_t kObjects[] = {kMobiles[0],       kMobiles[1], kMobiles[2], kPlayer,   kOwnTradeBox,
                                         kPartnersTradeBox, kCrates[0],  kCrates[1],  kBackpack, kGoods[0]};
        return kObjects[choice % std::size(kObjects)];
    }

    // The place of a press near the window's edge: on item leave.item of those the window shows,
    // where it shows items, else on the window; leave.inset pixels inside the edge (of the item
    // as far as it lies in the window). Local pixels; the side pressed near, the nearest edge
    // of the window to the item, or to the window's middle, for side 4.
    static uint32_t PressPoint(CGump* window, Step& step, int32_t& x, int32_t& y) {
        const Leave& leave = step.leave;
        Rect box{0, 0, std::max(window->m_Width, 1), std::max(window->m_Height, 1)};
        std::vector<CItem*> items;
        for (const auto& [shown, item] : ItemsInWindows())
            if (shown == window) items.push_back(item);
        if (!items.empty()) {
            CItem* item = items[leave.item % items.size()];
            int32_t w = 0, h = 0;
            if (!GetArtSize(item->GetArtImage(), w, h)) w = h = 1;
            const Rect on = IntersectRect(Rect{item->m_X, item->m_Y, item->m_X + w, item->m_Y + h}, box);
            if (!on.IsEmpty()) box = on;
            step.reached = "item " + Serial(item->GetSerial()) + " of ";
        }
        uint32_t side = leave.side % 4;
        if (leave.side >= 4) {
            const int32_t gaps[] = {box.left, box.top, std::max(window->m_Width, 1) - box.right,
                                    std::max(window->m_Height, 1) - box.bottom};
            side =
                static_cast<uint32_t>(std::min_element(std::begin(gaps), std::end(gaps)) - std::begin(gaps));
        }
        const int32_t across = std::min(leave.inset, box.right - box.left - 1);
        const int32_t down = std::min(leave.inset, box.bottom - box.top - 1);
        x = (box.left + box.right) / 2;
        y = (box.top + box.bottom) / 2;
        switch (side) {
        case 0:
            x = box.left + across;
            break;
        case 1:
            y = box.top + down;
            break;
        case 2:
            x = box.right - 1 - across;
            break;
        default:
            y = box.bottom - 1 - down;
            break;
        }
        return side;
    }

    // A press on a window, then the pointer past one of its edges, a frame after each move.
    static void PressAndLeave(Step& step) {
        using platform::EventKind;
        LetGoOfTheLeftButton();
        std::vector<CGump*> windows = WindowsOfTheScreen();
        if (step.leave.pane &&
            std::any_of(windows.begin(), windows.end(), [](CGump* gump) { return gump->m_Parent; }))
            std::erase_if(windows, [](CGump* gump) { return !gump->m_Parent; });
        if (windows.empty()) return;
        CGump* window = windows[step.choice % windows.size()];
        int32_t originX = 0, originY = 0, x = 0, y = 0;
        ScreenOrigin(window, originX, originY);
        const uint32_t side = PressPoint(window, step, x, y);
        const int32_t pressX = originX + x, pressY = originY + y;
        static const char* const kSides[] = {"left", "top", "right", "bottom"};
        step.reached += std::string("a ") + window->GetTypeName() + ", pressed at " + std::to_string(pressX) +
                        ", " + std::to_string(pressY) + " near its " + kSides[side] + " edge" +
                        Under(pressX, pressY);
        const CObjectHandle<CGump> pressed = window;
        const uint32_t button = step.leave.button;
        PlayEvents({Mouse(EventKind::MouseMove, pressX, pressY),
                    Mouse(EventKind::MouseDown, pressX, pressY, button)});
        // The edge is looked at again before each move: a window may move, or go, meanwhile.
        int32_t lastX = pressX, lastY = pressY;
        for (int32_t past : step.leave.past) {
            lastX = pressX;
            lastY = pressY;
            if (CGump* still = pressed.Live(); past && still) {
                ScreenOrigin(still, originX, originY);
                switch (side) {
                case 0:
                    lastX = originX - past;
                    break;
                case 1:
                    lastY = originY - past;
                    break;
                case 2:
                    lastX = originX + still->m_Width - 1 + past;
                    break;
                default:
                    lastY = originY + still->m_Height - 1 + past;
                    break;
                }
            }
            PlayEvents({Mouse(EventKind::MouseMove, lastX, lastY)});
        }
        if (step.leave.release) PlayEvents({Mouse(EventKind::MouseUp, lastX, lastY, button)});
    }

    // The serial of an object waiting to be destroyed (a box of a trade that ended, still found
    // by its serial), the naming's choice counted round.
    uint32_t WaitingSerial(Step& step) const {
        const uint32_t serial = m_EndedTradeBoxes[step.naming.choice % m_EndedTradeBoxes.size()].serial;
        step.reached = Serial(serial) + ", which waits";
        return serial;
    }

    // The boxes of trades that ended since the last look wait to be destroyed, but the one whose
    // leaving its place ended the trade (a trade's end leaves that one to what moved it); those
    // destroyed meanwhile, or whose serial names another object now, no longer wait. Without a
    // way to ask the queue itself, this is as far as the stage can tell.
    void NoteTrades() {
        m_EndedTradeSerials.clear();
        for (const OpenTradeBoxes& trade : m_OpenTrades) {
            if (IsValidObject(trade.window)) continue;
            for (const auto& box : trade.boxes) {
                if (box.serial) m_EndedTradeSerials.push_back(box.serial);
                if (const CItem* live = box.object.Live(); box.serial && live && box.place == Place(live))
                    m_EndedTradeBoxes.push_back(box);
            }
        }
        std::erase_if(m_EndedTradeBoxes, [](const WaitingBox& box) {
            return !box.object.Live() || FindObjectBySerial(box.serial) != box.object.Live();
        });
        m_OpenTrades.clear();
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
            if (!gump->IsTradeGump()) continue;
            const auto* trade = static_cast<const CTradeGump*>(gump);
            OpenTradeBoxes open{gump, {}};
            size_t i = 0;
            for (uint32_t serial : {trade->m_ContainerSerial, trade->m_PartnerContainerSerial}) {
                CItem* box = serial ? FindObjectBySerial(serial) : nullptr;
                open.boxes[i++] = {serial, box, box ? Place(box) : BoxPlace{}};
            }
            m_OpenTrades.push_back(open);
        }
    }

    // For the report: a message that happens to name a serial whose object waits.
    void NoteWaitingSerialNamed(Step& step) const {
        for (const WaitingBox& box : m_EndedTradeBoxes) {
            const uint8_t bytes[] = {static_cast<uint8_t>(box.serial >> 24),
                                     static_cast<uint8_t>(box.serial >> 16),
                                     static_cast<uint8_t>(box.serial >> 8), static_cast<uint8_t>(box.serial)};
            if (std::search(step.message.begin(), step.message.end(), std::begin(bytes), std::end(bytes)) !=
                step.message.end())
                step.reached = "names " + Serial(box.serial) + ", which waits";
        }
    }

    void Act(Step& step, std::vector<Placed>& placed) {
        using platform::EventKind;
        if (step.naming.message && !m_EndedTradeBoxes.empty()) step.action = PlayerAction::NameAWaitingSerial;
        switch (step.action) {
        case PlayerAction::None:
            placed = ExpectedPlacements(step.message);
            NoteWaitingSerialNamed(step);
            Dispatch(step.message);
            break;
        case PlayerAction::NameAWaitingSerial:
            step.message = step.naming.message(WaitingSerial(step));
            placed = ExpectedPlacements(step.message);
            Dispatch(step.message);
            break;
        case PlayerAction::PressAndLeave:
            PressAndLeave(step);
            break;
        case PlayerAction::CloseWindow: {
            uint32_t n = 0;
            for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next, ++n)
                if (n == step.choice) {
                    gump->OnRightUp(0, 0);
                    break;
                }
            break;
        }
        case PlayerAction::LeaveWorld:
            break;
        case PlayerAction::Gesture:
            PlayGesture(step);
            break;
        case PlayerAction::MenuBar:
            ClickMenuBar(step);
            break;
        case PlayerAction::Key: {
            const CGump* focus = g_FocusGump;
            step.reached = focus ? std::string("the focus on a ") + focus->GetTypeName() : "no focus";
            ++m_Keys[focus ? focus->GetTypeName() : "nothing"];
            DispatchGameKey(kKeys[step.choice % std::size(kKeys)]);
            break;
        }
        case PlayerAction::OpenStatusBar: {
            const uint32_t serial = step.choice < std::size(kMobiles) ? kMobiles[step.choice] : kPlayer;
            if (CMobile* mobile = FindMobileBySerial(serial);
                mobile && !FindOpenGump(mobile, 0, 0, g_GumpListHead, 1))
                CGump::Attach(new CStatusGump(mobile, 1), nullptr, 0);
            break;
        }
        case PlayerAction::Step:
            // What the arrow keys call: the walk argument is the direction plus one.
            WalkInDirection(static_cast<int32_t>((step.choice + 1) & 7), 0);
            break;
        case PlayerAction::AnswerStep: {
            for (int32_t i = 0; i < g_WalkQueueCount; ++i) {
                if (g_WalkQueue[i].confirmed) continue;
                const uint8_t sequence = g_WalkQueue[i].sequence;
                step.message = step.choice
                                   ? WalkRefused(sequence, g_ViewX, g_ViewY, g_WalkQueue[i].previousFacing)
                                   : WalkAccepted(sequence);
                Dispatch(step.message);
                break;
            }
            break;
        }
        case PlayerAction::RightClick: {
            const std::vector<CGump*> windows = WindowsOfTheScreen();
            if (windows.empty()) break;
            CGump* window = windows[step.choice % windows.size()];
            int32_t x = 0, y = 0;
            ScreenOrigin(window, x, y);
            x += std::max(window->m_Width / 2, 0);
            y += std::max(window->m_Height / 2, 0);
            step.reached = std::string("a ") + window->GetTypeName() + " at " + std::to_string(x) + ", " +
                           std::to_string(y) + Under(x, y);
            PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y, 3),
                        Mouse(EventKind::MouseUp, x, y, 3)});
            break;
        }
        case PlayerAction::PickUp: {
            LetGoOfTheLeftButton();
            int32_t x = 0, y = 0;
            if (!ItemPoint(step, x, y)) break;
            PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                        Mouse(EventKind::MouseMove, x + 12, y + 12)});
            break;
        }
        case PlayerAction::DoubleClick: {
            LetGoOfTheLeftButton();
            int32_t x = 0, y = 0;
            if (!ItemPoint(step, x, y)) break;
            PlayFrame({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseDown, x, y),
                       Mouse(EventKind::MouseUp, x, y)});
            PlayFrame({Mouse(EventKind::MouseDown, x, y), Mouse(EventKind::MouseUp, x, y)});
            break;
        }
        case PlayerAction::Drop: {
            const uint32_t place = step.choice % 4;
            int32_t x = g_BackBufferWidth - 1, y = g_BackBufferHeight - 1;
            if (place < 2) {
                const std::vector<CGump*> windows = ContainerWindows();
                if (!windows.empty()) {
                    CGump* window = windows[(step.choice / 4) % windows.size()];
                    ScreenOrigin(window, x, y);
                    x += std::max(window->m_Width / 2, 0);
                    y += std::max(window->m_Height / 2, 0);
                    step.reached = std::string("a ") + window->GetTypeName() + " at " + std::to_string(x) +
                                   ", " + std::to_string(y);
                }
            } else if (place == 2) {
                // What the game area does with a release over an object of the world, which this
                // stage does not draw.
                const uint32_t serial = DropObject(step.choice / 4);
                step.reached = "object " + Serial(serial);
                if (CItem* object = FindObjectBySerial(serial);
                    object && g_HeldItem.dragGump && IsValidObject(g_HeldItem.dragGump))
                    DropOnObject(object);
            }
            PlayEvents({Mouse(EventKind::MouseMove, x, y), Mouse(EventKind::MouseUp, x, y)});
            break;
        }
        }
        // What the player's action ended goes before anything else is read, as in the program: the
        // mouse entry points and the key handler let it go as they return, and the tick's mouse
        // update (after the last event of an action here) is followed by the windows' update,
        // which does. A message's handler has the dispatcher let it go.
        if (step.action != PlayerAction::None && step.action != PlayerAction::NameAWaitingSerial)
            RunDeferredGumpDeletes();
    }

    // One frame of the main loop: the game tick (its world step, the windows' per-frame update)
    // and the step of the animations that the frame's drawing takes.
    void Tick() {
        m_Clock.Advance(kWorldStepMs);
        GameTick(1);
        StepAnimations();
        // What the frame's repaint does first: the menu bar is made in the game view, or raised
        // over what opened since.
        if (m_MenubarOn) UpdateMenubar();
    }

    // Runs the steps from a fresh world, checking after each message and each tick; false, with
    // the failure reported, at the first broken invariant.
    bool RunSequence(const std::string& name, const std::vector<Step>& steps) {
        m_Name = name;
        std::vector<Step>& done = m_Done;
        done.clear();
        done.reserve(steps.size());
        g_NameUnderWay = &m_Name;
        g_StepsUnderWay = &done;
        for (const Step& step : steps) {
            done.push_back(step);
            std::vector<Placed> placed;
            g_BrokenBetweenEvents.clear();
            Act(done.back(), placed);
            NoteTrades();
            std::string broken = std::exchange(g_BrokenBetweenEvents, {});
            if (broken.empty()) broken = BrokenInvariant();
            if (broken.empty()) broken = BrokenPlacement(placed, "after the message");
            for (uint32_t tick = 0; tick < step.ticks && broken.empty(); ++tick) {
                Tick();
                NoteTrades();
                broken = BrokenInvariant();
                if (broken.empty() && tick == 0) {
                    // A box of a trade that this tick ended goes with the trade, at the tick's end or
                    // the next safe point, wherever a message placed it: the server named the serial
                    // the trade's.
                    std::erase_if(placed, [this](const Placed& p) {
                        return std::find(m_EndedTradeSerials.begin(), m_EndedTradeSerials.end(), p.serial) !=
                               m_EndedTradeSerials.end();
                    });
                    broken = BrokenPlacement(placed, "after the next tick");
                }
                if (!broken.empty()) broken += " (after tick " + std::to_string(tick + 1) + ")";
            }
            if (!broken.empty()) {
                ADD_FAILURE() << broken << "\nat the last step of " << DescribeSequence(name, done);
                return false;
            }
        }
        return true;
    }

    // The world of the last sequence goes, its windows with it; a sanitizer that ends the program
    // meanwhile still tells the sequence.
    void EndSequence() {
        m_Done.push_back(Step{});
        m_Done.back().action = PlayerAction::LeaveWorld;
        EndWorld();
        g_NameUnderWay = nullptr;
        g_StepsUnderWay = nullptr;
    }

    // Zero but for the boxes, which are containers.
    static std::vector<StaticTiledata> MakeStaticTiles() {
        std::vector<StaticTiledata> tiles(kTiledataCount);
        for (uint16_t graphic : {kBoxGraphic, kTradeBoxGraphic})
            tiles[graphic].flags |= kTileFlagContainer;
        return tiles;
    }

    // The boxes of the trades open at the last look, and those of trades that ended since, which
    // wait to be destroyed at the next safe point.
    // Where a box lies: what holds it and its place there (or in the world).
    struct BoxPlace {
        const CItem* holder = nullptr;
        int32_t x = 0, y = 0;
        bool removed = false;
        bool operator==(const BoxPlace&) const = default;
    };
    static BoxPlace Place(const CItem* box) {
        return {box->m_Parent, box->m_X, box->m_Y, box->m_Removed != 0};
    }
    struct WaitingBox {
        uint32_t serial = 0;
        CObjectHandle<CItem> object;
        BoxPlace place;
    };
    struct OpenTradeBoxes {
        CObjectHandle<CGump> window;
        WaitingBox boxes[2];
    };
    std::vector<OpenTradeBoxes> m_OpenTrades;
    std::vector<WaitingBox> m_EndedTradeBoxes;
    // The serials of the boxes of the trades that ended since the look before the last.
    std::vector<uint32_t> m_EndedTradeSerials;

    std::vector<StaticTiledata> m_StaticTiles = MakeStaticTiles();
    int m_Socket = -1, m_Peer = -1;
    CSettingsTestFolder m_Folder;
    uint8_t m_GameViewActive = 0;
    uint8_t m_DisableMenubar = 0, m_UseToolTips = 0;
    // Whether the frame makes the menu bar (ClickMenuBar).
    bool m_MenubarOn = false;
    CFakeClock m_Clock;
    std::string m_Name;
    std::vector<Step> m_Done;
    // What the gestures and the keys reached (by the kind of window) and how often the radar
    // switched its size, for the report of a run.
    std::map<std::string, size_t> m_Gestures, m_Keys;
    size_t m_RadarSwitches = 0;
};

// ---- the random sequences ------------------------------------------------------------------------

constexpr uint32_t kFirstSeed = 0x5E900001;
constexpr int kSequences = 2000;
constexpr int kStepsPerSequence = 40;

std::vector<Step> WriteSequence(uint32_t seed) {
    CSequenceWriter writer(seed);
    // Longer sequences for a search by hand: QM_SEQUENCE_STEPS=<n>.
    int length = kStepsPerSequence;
    if (const char* steps = std::getenv("QM_SEQUENCE_STEPS"))
        length = std::clamp(std::atoi(steps), 1, 100000);
    std::vector<Step> steps = writer.Opening();
    steps.resize(std::min(steps.size(), static_cast<size_t>(length)));
    steps.reserve(static_cast<size_t>(length));
    while (steps.size() < static_cast<size_t>(length))
        steps.push_back(writer.Next());
    return steps;
}

TEST_F(MessageSequences, KeepTheWorldAndTheWindowsWhole) {
    std::vector<uint32_t> seeds;
    // More sequences for a search by hand: QM_SEQUENCE_COUNT=<n>, from the first seed on (or from
    // QM_SEQUENCE_FIRST).
    int count = kSequences;
    uint32_t first = kFirstSeed;
    if (const char* more = std::getenv("QM_SEQUENCE_COUNT")) count = std::max(1, std::atoi(more));
    if (const char* from = std::getenv("QM_SEQUENCE_FIRST"))
        first = static_cast<uint32_t>(std::strtoul(from, nullptr, 0));
    if (const char* only = std::getenv("QM_SEQUENCE_SEED"))
        seeds.push_back(static_cast<uint32_t>(std::strtoul(only, nullptr, 0)));
    else
        for (int i = 0; i < count; ++i)
            seeds.push_back(first + static_cast<uint32_t>(i));
    const auto start = std::chrono::steady_clock::now();
    size_t messages = 0, actions = 0;
    for (uint32_t seed : seeds) {
        StartWorld();
        const std::vector<Step> sequence = WriteSequence(seed);
        if (!RunSequence(SeedName(seed), sequence)) return;
        EndSequence();
        for (const Step& step : sequence)
            ++(step.action == PlayerAction::None ? messages : actions);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu sequences, %zu server messages and %zu actions of the player in %.1f s\n", seeds.size(),
                messages, actions, seconds);
    std::string gestures, keys;
    for (const auto& [kind, count] : m_Gestures)
        gestures += (gestures.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    for (const auto& [kind, count] : m_Keys)
        keys += (keys.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    std::printf("gestures on (the window under the pointer): %s; the radar switched its size %zu times\n",
                gestures.c_str(), m_RadarSwitches);
    std::printf("keys to (the window with the focus): %s\n", keys.c_str());
}

// ---- fixed cases ---------------------------------------------------------------------------------

// The same stage, for sequences written out by hand.
class MessageSequenceCases : public MessageSequences {
protected:
    void SetUp() override {
        MessageSequences::SetUp();
        // The cases name windows from the front: no menu bar before them, unless a case asks.
        g_OptionDisableMenubar = 1;
    }
    static Step Send(Bytes message, uint32_t ticks = 0) {
        Step step;
        step.message = std::move(message);
        step.ticks = ticks;
        return step;
    }
    static Step Player(PlayerAction action, uint32_t choice, uint32_t ticks = 0) {
        Step step;
        step.action = action;
        step.choice = choice;
        step.ticks = ticks;
        return step;
    }
    void Again() {
        EndSequence();
        StartWorld();
    }
    // The right click of the player on the top-level window that shows the object, or a step
    // that fails when there is none.
    static Step RightClickOnWindowOf(uint32_t serial) {
        const std::vector<CGump*> windows = WindowsOfTheScreen();
        for (size_t i = 0; i < windows.size(); ++i)
            if (!windows[i]->m_Parent && windows[i]->IsContainerGump() && windows[i]->m_Object.Get() &&
                IsValidObject(windows[i]->m_Object) &&
                windows[i]->m_Object.Get() == FindObjectBySerial(serial))
                return Player(PlayerAction::RightClick, static_cast<uint32_t>(i), 2);
        ADD_FAILURE() << "no window of " << Serial(serial) << " to right-click";
        return Step{};
    }
    // The player drags the trade window by its top left corner to the lower right, off the
    // windows the server opened at the top left before it.
    static void DragTheTradeWindowAside() {
        CTradeGump* trade = OpenTrade();
        ASSERT_NE(trade, nullptr);
        const int32_t x = trade->m_X + 4, y = trade->m_Y + 4;
        PlayEvents({Mouse(platform::EventKind::MouseMove, x, y), Mouse(platform::EventKind::MouseDown, x, y),
                    Mouse(platform::EventKind::MouseMove, x + 300, y + 260),
                    Mouse(platform::EventKind::MouseUp, x + 300, y + 260)});
        ASSERT_GT(trade->m_X, 200) << "the trade window was dragged";
    }
    // The player's press on the item of that serial in the window, inset pixels inside the side's
    // edge, then the pointer past that edge by each of past; a step that fails when the window
    // does not show the item.
    static Step PressOnAndLeave(const CGump* window, uint32_t serial, uint32_t side, int32_t inset,
                                std::vector<int32_t> past, bool release, uint32_t ticks = 1) {
        Step step = Player(PlayerAction::PressAndLeave, 0, ticks);
        const std::vector<CGump*> windows = WindowsOfTheScreen();
        const auto at = std::find(windows.begin(), windows.end(), window);
        std::vector<CItem*> items;
        for (const auto& [shown, item] : ItemsInWindows())
            if (shown == window) items.push_back(item);
        const auto item = std::find_if(items.begin(), items.end(),
                                       [serial](const CItem* shown) { return shown->GetSerial() == serial; });
        if (at == windows.end() || item == items.end()) {
            ADD_FAILURE() << "no window that shows " << Serial(serial);
            return Step{};
        }
        step.choice = static_cast<uint32_t>(at - windows.begin());
        step.leave.item = static_cast<uint32_t>(item - items.begin());
        step.leave.side = side;
        step.leave.inset = inset;
        step.leave.past = std::move(past);
        step.leave.release = release;
        return step;
    }
    // Whether the object of the serial waits to be destroyed, as far as the stage saw a trade end.
    bool Waits(uint32_t serial) const {
        return std::any_of(m_EndedTradeBoxes.begin(), m_EndedTradeBoxes.end(),
                           [serial](const WaitingBox& box) { return box.serial == serial; });
    }
    // The trade window open now, or null.
    static CTradeGump* OpenTrade() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsTradeGump()) return static_cast<CTradeGump*>(gump);
        return nullptr;
    }
};

// The direction of the arrow key that steps west, away from what lies east of the player.
constexpr uint32_t kWest = 6;

// Long enough for any death of these sequences to play out.
constexpr uint32_t kDeathTicks = 40;

// A mobile dies and becomes 0x80000101 while its death shows; an incoming mobile naming that
// serial finds it. Ending its death there would destroy the mobile under the handler that still
// works on it.
TEST_F(MessageSequenceCases, AnIncomingMobileNamingADyingOne) {
    for (uint8_t id : {0x78, 0xD3}) {
        SCOPED_TRACE(id);
        constexpr uint32_t kMobile = 0x101, kCorpse = 0x40000200;
        ASSERT_TRUE(
            RunSequence("a dying mobile named again",
                        {Send(MobileIncoming(0x78, kMobile, kHumanBody, 101, 100, 0)),
                         Send(WorldItem(kCorpse, kCorpseGraphic, 101, 101)), Send(Death(kMobile, kCorpse)),
                         Send(MobileIncoming(id, kMobile | kDyingBit, kHumanBody, 101, 100, 0), 1),
                         Send(MobileMoving(kMobile | kDyingBit, 102, 100, 0), kDeathTicks)}));
        EXPECT_EQ(GetDeathLinkCount(), 0) << "the death has ended";
        EXPECT_EQ(FindObjectBySerial(kMobile | kDyingBit), nullptr);
        EXPECT_NE(FindObjectBySerial(kCorpse), nullptr);
        Again();
    }
}

// The server reuses the serial of a dying mobile for a new one, which dies too: both become
// 0x80000104. No two world objects may share a serial, and each death ends its own mobile only.
TEST_F(MessageSequenceCases, ASerialThatDiesTwice) {
    constexpr uint32_t kMobile = 0x104, kFirstCorpse = 0x40000381, kSecondCorpse = 0x40000382;
    ASSERT_TRUE(
        RunSequence("a serial that dies twice", {Send(MobileIncoming(0x78, kMobile, kHumanBody, 101, 100, 0)),
                                                 Send(WorldItem(kFirstCorpse, kCorpseGraphic, 101, 101)),
                                                 Send(Death(kMobile, kFirstCorpse), 2),
                                                 Send(MobileIncoming(0x78, kMobile, kHumanBody, 102, 100, 0)),
                                                 Send(WorldItem(kSecondCorpse, kCorpseGraphic, 102, 101)),
                                                 Send(Death(kMobile, kSecondCorpse), kDeathTicks)}));
    EXPECT_EQ(GetDeathLinkCount(), 0);
    EXPECT_EQ(FindObjectBySerial(kMobile | kDyingBit), nullptr);
    EXPECT_NE(FindObjectBySerial(kFirstCorpse), nullptr);
    EXPECT_NE(FindObjectBySerial(kSecondCorpse), nullptr);
}

// The server opens the same trade twice: one window shows the pair of boxes, and however the
// trade ends, it ends once.
TEST_F(MessageSequenceCases, ATradeOpenedTwice) {
    constexpr uint32_t kPartner = 0x102;
    const struct {
        const char* name;
        std::vector<Step> end;
    } cases[] = {
        {"the server closes it", {Send(Trade(1, kOwnTradeBox, 0, 0), 2)}},
        {"the player closes it, the server answers",
         {Player(PlayerAction::CloseWindow, 0, 1), Send(Trade(1, kOwnTradeBox, 0, 0), 2)}},
        {"the server deletes the partner's box", {Send(Delete(kPartnersTradeBox), 2)}},
        {"the server deletes the player's box", {Send(Delete(kOwnTradeBox), 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunSequence("a trade opened twice",
                                {Send(MobileIncoming(0x78, kPartner, kHumanBody, 101, 100, 0)),
                                 Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer)),
                                 Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner)),
                                 Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda")),
                                 Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda"), 1)}));
        ASSERT_EQ(CountGumpsOf<CTradeGump>(), 1) << "one window for the pair of boxes";
        ASSERT_TRUE(g_GumpListHead->IsTradeGump()) << "the window the player closes is the trade's";
        ASSERT_TRUE(RunSequence(std::string("the trade ends: ") + c.name, c.end));
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
        EXPECT_EQ(FindObjectBySerial(kOwnTradeBox), nullptr);
        EXPECT_EQ(FindObjectBySerial(kPartnersTradeBox), nullptr);
        EXPECT_NE(FindObjectBySerial(kPartner), nullptr);
        Again();
    }
}

// A server gump placed at the ends of the 32-bit range opens where part of it shows, and a drag
// keeps it there.
TEST_F(MessageSequenceCases, AServerGumpAtTheEndsOfTheRange) {
    constexpr int32_t kMost = 0x7FFFFFFF, kLeast = static_cast<int32_t>(0x80000000u);
    const std::pair<int32_t, int32_t> places[] = {
        {0, kMost}, {kMost, 0}, {kMost, kMost}, {kLeast, kLeast}, {kMost - 100, kLeast + 100}};
    for (const auto& [x, y] : places) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        ASSERT_TRUE(RunSequence("a server gump at a hostile place",
                                {Send(ServerGump(kServerGumpSerial, 7, x, y,
                                                 "{resizepic 0 0 9 200 150}{text 10 10 0 0}", {u"Hello"}),
                                      2)}));
        CGump* gump = g_GumpListHead;
        ASSERT_TRUE(gump && gump->IsGenericGump());
        for (int drag = 0; drag < 2; ++drag) {
            EXPECT_LT(gump->m_X, g_BackBufferWidth);
            EXPECT_GT(gump->m_X + gump->m_Width, 0);
            EXPECT_LT(gump->m_Y, g_BackBufferHeight);
            EXPECT_GT(gump->m_Y + gump->m_Height, 0);
            gump->MoveBy(g_BackBufferWidth, g_BackBufferHeight, 1, nullptr, 1); // a drag across the screen
        }
        EXPECT_EQ(BrokenInvariant(), "");
        Again();
    }
}

// Twelve HTML panes that claim sizes near 2^31 cost no more than what they can show: the work is
// bounded by what the gump makes, not timed (how fast it is, the benchmark measures). Each
// element is cut where the layout is read to what a screen shows (this one, or 800 x 600 where
// it is smaller), so that a pane's frame, text and scroll bar are drawn over and held in that
// many pixels at most; the gump holds its own part of the screen besides, and all the server
// gumps' pixels stay within their budget. A pane that kept the size it claimed drew its frame
// over 4096 x 4096 pixels and held a buffer of that size: seconds for one message.
TEST_F(MessageSequenceCases, AServerGumpOfTwelveHugePanes) {
    constexpr int kPanes = 12;
    std::string layout;
    for (int pane = 0; pane < kPanes; ++pane)
        layout += "{htmlgump 0 0 2147483647 2147483647 0 1 1}";
    ASSERT_TRUE(
        RunSequence("twelve huge panes", {Send(ServerGump(kServerGumpSerial, 8, 0, 0, layout, {u"x"}), 2)}));
    ASSERT_TRUE(g_GumpListHead && g_GumpListHead->IsGenericGump());
    const auto* gump = static_cast<const CGenericGump*>(g_GumpListHead);
    const int64_t shownWidth = std::max(g_BackBufferWidth, 800),
                  shownHeight = std::max(g_BackBufferHeight, 600);
    const auto bytes = [](const CGump* window) {
        const CPixelBuffer* pixels = window ? window->GetFrameBuffer(0) : nullptr;
        return pixels ? static_cast<int64_t>(pixels->PixelCount() * sizeof(uint16_t)) : int64_t{0};
    };
    EXPECT_EQ(gump->ElementCount(), kPanes);
    for (const auto& element : gump->Elements()) {
        EXPECT_LE(element->m_Width, shownWidth);
        EXPECT_LE(element->m_Height, shownHeight);
    }
    // Each pane and its scroll bar: no larger than what they show, and their pixels no more.
    int panes = 0;
    int64_t held = bytes(gump);
    for (const CGump* child = gump->m_FirstChild; child; child = child->m_Next) {
        const auto* pane = dynamic_cast<const CHtmlGump*>(child);
        if (!pane) continue;
        ++panes;
        EXPECT_LE(pane->m_Width, shownWidth);
        EXPECT_LE(pane->m_Height, shownHeight);
        EXPECT_LE(bytes(pane), int64_t{pane->m_Width} * pane->m_Height * 2);
        held += bytes(pane);
        if (const CScrollBarGump* bar = pane->m_ScrollBar) {
            EXPECT_LE(bar->m_Width, pane->m_Width);
            EXPECT_LE(bar->m_Height, pane->m_Height);
            held += bytes(bar);
        }
    }
    EXPECT_EQ(panes, kPanes);
    // The gump's own buffer holds no more than its part of the screen.
    EXPECT_LE(bytes(gump), int64_t{g_BackBufferWidth} * g_BackBufferHeight * 2);
    // What the gump counts in the budget is what it holds, and all of it stays within the budget.
    EXPECT_EQ(gump->HeldBytes(), held);
    EXPECT_LE(ServerGumpBufferBytes(), kServerGumpBufferBudget);
    const int64_t shownBytes = shownWidth * shownHeight * 2;
    // A screen's pixels for each pane and for the gump, and the panes' scroll bars, narrow
    // columns of them, besides.
    EXPECT_LE(held, (kPanes + 1) * shownBytes + kPanes * shownBytes / 8);
}

// A sign opened for an object the client knows but has not placed: once the server deletes the
// object, the pool takes it back and hands it out for the next item. The sign must not keep it,
// nor be found as the sign of the next item.
TEST_F(MessageSequenceCases, ASignOfAnObjectThePoolTakesBack) {
    CItem* unplaced = CreatePooledItem(kSignPost, kSignGraphic, 0);
    ASSERT_EQ(FindObjectBySerial(kSignPost), unplaced);
    ASSERT_TRUE(RunSequence("a sign of a pooled object",
                            {Send(Sign(kSignPost), 1), Send(Delete(kSignPost), 1),
                             Send(WorldItem(kGoods[0], kGoodsGraphic, 101, 101)), Send(Sign(kGoods[0]), 1)}));
    CItem* goods = FindObjectBySerial(kGoods[0]);
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(
        CountGumps([goods](CGump* gump) { return gump->IsSignGump() && gump->m_Object.Get() == goods; }), 1)
        << "the next item has a sign of its own";
}

// The player opens the radar with the menu bar's map and double-clicks it again and again: each
// double click closes the radar inside its own release and opens the other size in its place,
// which must not find the radar that ended. The map switches the size too; closed by the server,
// the radar comes back with the map.
TEST_F(MessageSequenceCases, TheRadarOpenedFromTheMenuBarAndDoubleClickedAgainAndAgain) {
    g_OptionDisableMenubar = 0;
    Step doubleClicks = Player(PlayerAction::Gesture, 0, 1);
    doubleClicks.gesture.kind = GestureKind::DoubleClick;
    doubleClicks.gesture.radar = true;
    doubleClicks.gesture.times = 4;
    Step quickDouble = doubleClicks;
    quickDouble.gesture.kind = GestureKind::QuickDouble;
    quickDouble.gesture.times = 1;
    ASSERT_TRUE(RunSequence("the radar from the menu bar, double-clicked",
                            {Player(PlayerAction::MenuBar, 0, 1), doubleClicks, quickDouble}));
    EXPECT_EQ(m_RadarSwitches, 5u) << DescribeSequence(m_Name, m_Done);
    ASSERT_NE(g_RadarGump, nullptr);
    EXPECT_EQ(g_RadarGump->m_ArtId, kLargeRadarArt);
    ASSERT_TRUE(RunSequence("... then the map, the server's close and the map again",
                            {Player(PlayerAction::MenuBar, 0, 1), Send(OpenContainer(0, kSmallRadarArt), 1),
                             Player(PlayerAction::MenuBar, 0, 1)}));
    EXPECT_EQ(m_RadarSwitches, 6u);
    ASSERT_NE(g_RadarGump, nullptr);
    EXPECT_EQ(g_RadarGump->m_ArtId, kSmallRadarArt);
    EXPECT_EQ(CountGumps([](CGump* gump) { return gump->IsRadarGump(); }), 1);
}

// ---- faults the random sequences found ----------------------------------------------------------

// Suites of their own: a fault that ends the program ends only its own suite.
class MessageSequenceFindings : public MessageSequenceCases {};
class MessageSequenceTradeFindings : public MessageSequenceCases {};
// Objects the server names while they wait to be destroyed.
class MessageSequenceWaitingFindings : public MessageSequenceCases {};

// The server puts the player's trade box into the partner's box while the trade is open: the box
// named again goes first, and with it the trade, whose end deletes the partner's box as well,
// the very container the item is to go into.
TEST_F(MessageSequenceFindings, AContainerItemWhoseOldSelfEndsTheTrade) {
    constexpr uint32_t kPartner = 0x102;
    ASSERT_TRUE(
        RunSequence("a trade box put into the other",
                    {Send(MobileIncoming(0x78, kPartner, kHumanBody, 101, 100, 0)),
                     Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer)),
                     Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner)),
                     Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox), 1),
                     Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPartnersTradeBox), 2)}));
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
}

// The server deletes the player's bank box while its window is open. The window goes with the
// box, and must not take the box with it a second time from inside the box's own end.
TEST_F(MessageSequenceFindings, TheBankBoxDeletedUnderItsWindow) {
    ASSERT_TRUE(RunSequence("the bank box deleted under its window",
                            {Send(MobileIncoming(0x78, kPlayer, kHumanBody, kPlayerX, kPlayerY, 0,
                                                 {{kBankBox, kBoxGraphic, kBankLayer}})),
                             Send(ContainerItemMessage(kGoods[0], kGoodsGraphic, kBankBox)),
                             Send(OpenContainer(kBankBox, kContainerArt), 1), Send(Delete(kBankBox), 2)}));
    EXPECT_EQ(g_BackpackGump, nullptr);
    EXPECT_EQ(FindObjectBySerial(kBankBox), nullptr);
    EXPECT_EQ(FindObjectBySerial(kGoods[0]), nullptr);
    EXPECT_EQ(CountGumps([](CGump* gump) { return gump->IsContainerGump(); }), 0);
}

// The server opens a shop naming an item in a vendor's box while that vendor's shop is open.
// Opening a shop closes the last one, which lets go of what the vendor's boxes hold: the item
// named is gone by the time the new shop would be made for it.
TEST_F(MessageSequenceFindings, AShopOpenedForAnItemOfTheOpenShop) {
    constexpr uint32_t kVendor = 0x103;
    for (const uint32_t named : {kGoods[0], kGoods[1]}) {
        SCOPED_TRACE(named);
        ASSERT_TRUE(RunSequence("a shop opened for an item of the open shop",
                                {Send(MobileIncoming(0x78, kVendor, kHumanBody, 101, 100, 0,
                                                     {{kStockBox, kBoxGraphic, kStockLayer},
                                                      {kResaleBox, kBoxGraphic, kResaleLayer}})),
                                 Send(ContainerItemMessage(kGoods[0], kGoodsGraphic, kStockBox)),
                                 Send(ContainerItemMessage(kGoods[1], kBoxGraphic, kResaleBox)),
                                 Send(OpenContainer(kVendor, kShopArt), 1),
                                 Send(OpenContainer(named, kShopArt), 2)}));
        EXPECT_EQ(FindObjectBySerial(named), nullptr);
        EXPECT_EQ(CountGumps([](CGump* gump) { return gump->IsShopGump(); }), 0);
        Again();
    }
}

// The player's trade box lies in the partner's box. However the trade ends, it ends once: the
// partner's pane, as it goes, lets go of what the box holds, the player's box among them, and
// that box's end must not end the trade a second time from inside its first end.
TEST_F(MessageSequenceTradeFindings, ATradeBoxInsideTheOther) {
    constexpr uint32_t kPartner = 0x102;
    const struct {
        const char* name;
        Step end;
    } cases[] = {
        {"the server closes it", Send(Trade(1, kOwnTradeBox, 0, 0), 2)},
        {"the server deletes the player's box", Send(Delete(kOwnTradeBox), 2)},
        {"the server deletes the partner's box", Send(Delete(kPartnersTradeBox), 2)},
        {"the server names the player's box again",
         Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer), 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            RunSequence(std::string("a trade box inside the other, ") + c.name,
                        {Send(MobileIncoming(0x78, kPartner, kHumanBody, 101, 100, 0)),
                         Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner)),
                         Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPartnersTradeBox)),
                         Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox), 1), c.end}));
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
        Again();
    }
}

// The server names the player's bank box (layer 29) as the player's trade box. A worn container
// is not the trade's to show and destroy, so no trade opens: its pane became the bank box's window,
// and when the trade ended as the box left its place, the pane deleted the box the world was
// moving.
TEST_F(MessageSequenceTradeFindings, TheBankBoxAsATradeBox) {
    constexpr uint32_t kPartner = 0x102;
    const struct {
        const char* name;
        Step end;
    } cases[] = {
        {"the box is placed in the world", Send(WorldItem(kBankBox, kTradeBoxGraphic, 99, 101), 2)},
        {"the box is put into the backpack", Send(ContainerItemMessage(kBankBox, kBoxGraphic, kBackpack), 2)},
        {"the server deletes the box", Send(Delete(kBankBox), 2)},
        {"the player is placed again", Send(PlayerUpdate(kPlayer, 101, 100), 2)},
        {"the server closes the trade", Send(Trade(1, kBankBox, 0, 0), 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunSequence(std::string("the bank box as a trade box, ") + c.name,
                                {Send(MobileIncoming(0x78, kPlayer, kHumanBody, kPlayerX, kPlayerY, 0,
                                                     {{kBackpack, kBoxGraphic, kBackpackLayer},
                                                      {kBankBox, kBoxGraphic, kBankLayer}})),
                                 Send(MobileIncoming(0x78, kPartner, kHumanBody, 101, 100, 0)),
                                 Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner)),
                                 Send(Trade(0, kPartner, kBankBox, kPartnersTradeBox), 1), c.end}));
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0);
        EXPECT_EQ(g_BackpackGump, nullptr);
        Again();
    }
}

// The server places a box out of the player's reach, puts another box into it with a coin in
// that, and opens a trade over both; the player presses an arrow key once. The walk closes what
// lies out of reach: the trade's panes are no windows of their own to close, and closing one
// emptied the outer box, whose inner box's end ended the trade, which destroyed the outer box
// under the walk that stood on it.
TEST_F(MessageSequenceTradeFindings, AStepWithATradeBoxInsideTheOther) {
    constexpr uint32_t kPartner = 0x102, kOuter = 0x4000E710, kInner = 0x4000E711, kCoin = 0x4000E712;
    ASSERT_TRUE(RunSequence("a step with a trade box inside the other",
                            {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 1, kPlayerY, 0)),
                             Send(WorldItem(kOuter, kTradeBoxGraphic, kPlayerX + 5, kPlayerY)),
                             Send(ContainerItemMessage(kInner, kTradeBoxGraphic, kOuter)),
                             Send(ContainerItemMessage(kCoin, kCoinGraphic, kInner)),
                             Send(Trade(0, kPartner, kOuter, kInner, "Hedda"), 1),
                             Player(PlayerAction::Step, kWest, 1)}));
    const CTradeGump* trade = OpenTrade();
    ASSERT_NE(trade, nullptr) << "a step does not end the trade";
    EXPECT_TRUE(IsValidObject(trade->m_OwnPane));
    EXPECT_TRUE(IsValidObject(trade->m_PartnerPane));
    EXPECT_NE(FindObjectBySerial(kCoin), nullptr) << "the offer is still shown";
}

// A trade open with its boxes out of the player's reach: a step (acknowledged and played) closes
// the container windows out of reach, but a trade's panes are parts of the trade window: both
// stay, with their boxes and what they hold, while the trade goes on at the server.
TEST_F(MessageSequenceTradeFindings, AStepAwayFromATradeKeepsItsPanes) {
    constexpr uint32_t kPartner = 0x102;
    const struct {
        const char* name;
        std::vector<Step> boxes;
    } cases[] = {
        {"the boxes on the player and on the partner three steps away",
         {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 3, kPlayerY, 0)),
          Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer)),
          Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner))}},
        {"both boxes on the ground four steps away",
         {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 3, kPlayerY, 0)),
          Send(WorldItem(kOwnTradeBox, kTradeBoxGraphic, kPlayerX + 4, kPlayerY)),
          Send(WorldItem(kPartnersTradeBox, kTradeBoxGraphic, kPlayerX + 4, kPlayerY + 1))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps = c.boxes;
        for (Step step : {Send(ContainerItemMessage(kGoods[0], kGoodsGraphic, kOwnTradeBox)),
                          Send(ContainerItemMessage(kGoods[1], kGoodsGraphic, kPartnersTradeBox)),
                          Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda"), 1),
                          Player(PlayerAction::Step, kWest), Player(PlayerAction::AnswerStep, 0, 12),
                          Player(PlayerAction::Step, kWest), Player(PlayerAction::AnswerStep, 0, 12)})
            steps.push_back(step);
        ASSERT_TRUE(RunSequence(std::string("a step away from a trade, ") + c.name, steps));
        EXPECT_LT(g_Player->m_X, kPlayerX) << "the player stepped away";
        const CTradeGump* trade = OpenTrade();
        ASSERT_NE(trade, nullptr);
        ASSERT_TRUE(IsValidObject(trade->m_OwnPane)) << "\"Your offer\" keeps its pane";
        ASSERT_TRUE(IsValidObject(trade->m_PartnerPane)) << "\"Their offer\" keeps its pane";
        EXPECT_EQ(trade->m_OwnPane->m_Object.Get(), FindObjectBySerial(kOwnTradeBox));
        EXPECT_EQ(trade->m_PartnerPane->m_Object.Get(), FindObjectBySerial(kPartnersTradeBox));
        EXPECT_NE(FindObjectBySerial(kGoods[0]), nullptr) << "the player's offer is still shown";
        EXPECT_NE(FindObjectBySerial(kGoods[1]), nullptr) << "the partner's offer is still shown";
        Again();
    }
}

// The player's trade box lies in the partner's box (or in a crate in it), and the partner's box
// is emptied while the trade is open: by a contents list for it, or by the player's right click
// on its own container window, which the server opened before the trade. Emptying it destroys
// the player's box, whose end ends the trade, whose end destroys the partner's box: the very
// container being emptied.
TEST_F(MessageSequenceTradeFindings, ABoxThatHoldsTheTradesOtherBoxEmptied) {
    constexpr uint32_t kPartner = 0x102;
    for (const bool crate : {false, true}) {
        for (const bool rightClick : {false, true}) {
            const std::string name =
                std::string(rightClick ? "a right click on its window" : "a contents list") +
                (crate ? ", a crate between" : "");
            SCOPED_TRACE(name);
            std::vector<Step> steps = {
                Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 1, kPlayerY, 0)),
                Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner))};
            if (crate)
                steps.push_back(Send(ContainerItemMessage(kCrates[0], kBoxGraphic, kPartnersTradeBox)));
            steps.push_back(Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic,
                                                      crate ? kCrates[0] : kPartnersTradeBox)));
            steps.push_back(Send(ContainerItemMessage(kGoods[0], kCoinGraphic, kOwnTradeBox)));
            if (rightClick) steps.push_back(Send(OpenContainer(kPartnersTradeBox, kContainerArt), 1));
            steps.push_back(Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda"), 1));
            ASSERT_TRUE(RunSequence("a box that holds the trade's other box, " + name, steps));
            if (rightClick) {
                ASSERT_NO_FATAL_FAILURE(DragTheTradeWindowAside());
            }
            const Step emptying = rightClick ? RightClickOnWindowOf(kPartnersTradeBox)
                                             : Send(Contents(kPartnersTradeBox, {{kGoods[1]}}), 2);
            ASSERT_TRUE(RunSequence("... then emptied by " + name, {emptying}));
            // A contents list names all that the box holds: the player's box is gone, and the trade
            // with it. A closed window may leave a trade's box where it is; then the trade stays
            // whole (its panes are checked after every step).
            if (OpenTrade()) {
                EXPECT_TRUE(rightClick) << "the trade ended with the player's box";
                EXPECT_NE(FindObjectBySerial(kOwnTradeBox), nullptr);
            } else {
                EXPECT_EQ(FindObjectBySerial(kOwnTradeBox), nullptr)
                    << "the player's box went with the trade";
            }
            Again();
        }
    }
}

// The player picks the partner's trade box up out of the own pane, where it lies in the player's
// box. The item taken up leaves the world at once, and with it the trade, whose end closes the
// very pane whose press is still being handled.
TEST_F(MessageSequenceTradeFindings, ATradeBoxPickedUpOutOfTheOther) {
    constexpr uint32_t kPartner = 0x102;
    ASSERT_TRUE(RunSequence("a trade box picked up out of the other",
                            {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 1, kPlayerY, 0)),
                             Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer)),
                             Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kOwnTradeBox)),
                             Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda"), 1)}));
    // The partner's box as the own pane shows it.
    const std::vector<std::pair<CGump*, CItem*>> items = ItemsInWindows();
    uint32_t choice = 0;
    while (choice < items.size() && !(items[choice].second->GetSerial() == kPartnersTradeBox &&
                                      items[choice].first->m_Parent != nullptr))
        ++choice;
    ASSERT_LT(choice, items.size()) << "the own pane shows the partner's box";
    ASSERT_TRUE(RunSequence("... then picked up out of the own pane",
                            {Player(PlayerAction::PickUp, choice, 2), Player(PlayerAction::Drop, 3, 2)}));
    EXPECT_EQ(FindObjectBySerial(kPartnersTradeBox), nullptr) << "the box is in the player's hand";
}

// The partner's box lies in the player's box at the top left corner of the own pane. The player
// presses on it there, and before the press is decided the pointer leaves the pane by a few
// pixels, within the drag slop, a frame after each move. Leaving the pane picks the box up: the
// box leaves the world, and with it the trade, whose end deletes its panes, the very pane that
// is being left.
TEST_F(MessageSequenceTradeFindings, APressThatLeavesThePaneWithinTheSlop) {
    constexpr uint32_t kPartner = 0x102;
    const struct {
        const char* name;
        uint32_t side;
        std::vector<int32_t> past;
        bool release;
    } cases[] = {
        {"4 pixels out of the left edge", 0, {kDragSlop}, false},
        {"4 pixels out of the top edge, then let go", 1, {kDragSlop}, true},
        {"1 pixel out of the left edge, then 3", 0, {1, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunSequence(
            "the partner's box at the corner of the own pane",
            {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 1, kPlayerY, 0)),
             Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer)),
             Send(ContainerItemMessageAt(kPartnersTradeBox, kTradeBoxGraphic, kOwnTradeBox, 0, 0)),
             Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda"), 1)}));
        const CTradeGump* trade = OpenTrade();
        ASSERT_NE(trade, nullptr);
        ASSERT_TRUE(IsValidObject(trade->m_OwnPane));
        const Step press =
            PressOnAndLeave(trade->m_OwnPane.Get(), kPartnersTradeBox, c.side, 0, c.past, c.release);
        ASSERT_EQ(press.action, PlayerAction::PressAndLeave);
        ASSERT_TRUE(RunSequence(std::string("... then pressed on and left ") + c.name, {press}));
        EXPECT_EQ(FindObjectBySerial(kPartnersTradeBox), nullptr) << "the box is in the player's hand";
        EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0) << "the trade ended with the box";
        Again();
    }
}

// The server opens a trade over two boxes the client does not know yet, hides the partner and
// then places the player's box on the ground. The tick's update of the partner hides it, which
// closes its windows, the trade among them, and the trade's end takes its boxes by their serials:
// the box the message placed goes with the trade, the server named it the trade's.
TEST_F(MessageSequenceTradeFindings, ABoxPlacedAfterItsTradeOpenedGoesWithTheTradeTheTickEnds) {
    constexpr uint32_t kPartner = 0x102;
    constexpr uint8_t kHidden = 0x80;
    ASSERT_TRUE(RunSequence("a trade box placed after its trade opened",
                            {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 1, kPlayerY, 0)),
                             Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox)),
                             Send(MobileMoving(kPartner, kPlayerX + 1, kPlayerY, kHidden)),
                             Send(WorldItem(kOwnTradeBox, kTradeBoxGraphic, kPlayerX + 2, kPlayerY), 1)}));
    EXPECT_NE(FindObjectBySerial(kPartner), nullptr);
    EXPECT_EQ(CountGumpsOf<CTradeGump>(), 0) << "the trade ended with the partner's windows";
    EXPECT_EQ(FindObjectBySerial(kOwnTradeBox), nullptr) << "the box went with the trade";
}

// A trade over the player's box and the box the partner wears. The server moves the player so
// far west that the partner leaves the update range; the tick's world step lets go of the
// partner and the box it wears, which ends the trade: the player's box waits to be destroyed at
// the next safe point. The server's next message places a new coin pile under that box's serial
// beside the player. The pile is the server's: it stays, after the message and after the tick.
TEST_F(MessageSequenceWaitingFindings, AnItemPlacedUnderTheSerialOfABoxThatWaits) {
    constexpr uint32_t kPartner = 0x102;
    // The partner one tile east of the start is one tile past the range from here.
    constexpr int32_t kAwayX = kPlayerX - kRange;
    ASSERT_TRUE(RunSequence("a trade whose partner leaves the update range",
                            {Send(MobileIncoming(0x78, kPartner, kHumanBody, kPlayerX + 1, kPlayerY, 0)),
                             Send(ContainerItemMessage(kOwnTradeBox, kTradeBoxGraphic, kPlayer)),
                             Send(ContainerItemMessage(kPartnersTradeBox, kTradeBoxGraphic, kPartner)),
                             Send(Trade(0, kPartner, kOwnTradeBox, kPartnersTradeBox, "Hedda"), 1),
                             Send(PlayerUpdate(kPlayer, kAwayX, kPlayerY), 1)}));
    ASSERT_EQ(FindObjectBySerial(kPartner), nullptr) << "the partner left the update range";
    ASSERT_EQ(CountGumpsOf<CTradeGump>(), 0) << "the trade ended with the partner's box";
    // The tick's own end may have taken the player's box already; otherwise it waits.
    ASSERT_TRUE(Waits(kOwnTradeBox) || !FindObjectBySerial(kOwnTradeBox))
        << "the player's box is gone or waits to be destroyed";
    EXPECT_TRUE(RunSequence("... then a coin pile under the waiting serial",
                            {Send(WorldItem(kOwnTradeBox, kCoinGraphic, kAwayX + 1, kPlayerY), 1)}));
    const CItem* pile = FindObjectBySerial(kOwnTradeBox);
    ASSERT_NE(pile, nullptr) << "the pile is in the world after the message and the tick";
    EXPECT_EQ(pile->m_Graphic, kCoinGraphic);
    EXPECT_EQ(pile->m_Parent, nullptr);
    EXPECT_EQ(pile->m_X, kAwayX + 1);
}

} // namespace
} // namespace message_sequence_test
