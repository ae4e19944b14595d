// The scenario's items as a game server keeps them: what the player wears and what lies on
// the ground is sent after the login; a double click on a container opens it with its
// contents; a pick-up is taken (or refused where the scenario says so), and one of part of a
// stack leaves the rest where it lay under a new serial; a drop puts the held item on the
// ground within reach or into a container, and anything else sends it back where it was.
// Every drop is acknowledged. A double click on a map opens its course map, whose editing the
// server grants and ends in turn. A single click on an item names it over it.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "tools/make_install/synthetic_world.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint32_t kGround = 0xFFFFFFFF;
constexpr uint32_t kPaperdollBit = 0x80000000;
constexpr uint16_t kAnyPlace = 0xFFFF;
// Where the server puts an item dropped into a container at no particular place; the
// client moves it inside the window's drop rectangle.
constexpr uint16_t kChosenX = 60, kChosenY = 90;
// One tile less than the client lets the player drop at: a drop three tiles away comes back.
constexpr int32_t kDropReach = 2;
constexpr uint8_t kBackpackLayer = 21;
constexpr uint8_t kCannotPickUp = 0;
constexpr uint8_t kAlreadyHolding = 4;
constexpr size_t kDoubleClickSize = 5;
constexpr size_t kPickUpSize = 7;
constexpr size_t kDropSize = 14;
// The synthetic installation's rolled map (a static with the map flag) and its course map.
constexpr uint16_t kMapGraphic = 20;
constexpr uint16_t kLandMapArt = 5021;
constexpr size_t kMapPinSize = 11;
constexpr uint8_t kPinAppend = 1;
constexpr uint8_t kPinEditRequest = 6;
constexpr uint8_t kPinEditState = 7;
// Serials with bit 30 set name items; the client takes the others for mobiles.
constexpr uint32_t kFirstItemSerial = 0x40000000, kLastItemSerial = 0x7FFFFFFF;

// The item is the container or lies somewhere inside it.
bool IsWithin(Scenario& scenario, uint32_t container, uint32_t item) {
    for (size_t depth = 0; container != 0 && depth <= scenario.items.size(); ++depth) {
        if (container == item) return true;
        const ScenarioItem* parent = scenario.FindItem(container);
        container = parent ? parent->parent : 0;
    }
    return false;
}

// Whether the message carries the serial (its four bytes in a row), as one naming that object
// would: the scenario's raw messages are not parsed, so a serial they might name is left alone.
bool Carries(const std::vector<uint8_t>& message, uint32_t serial) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
                              static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial)};
    return std::search(message.begin(), message.end(), std::begin(bytes), std::end(bytes)) != message.end();
}

} // namespace

uint32_t Scenario::FreshItemSerial() {
    const auto named = [this](uint32_t serial) {
        if (serial == playerSerial || FindItem(serial) || FindMobile(serial)) return true;
        for (const ScenarioBoardMessage& message : boardMessages)
            if (message.serial == serial) return true;
        for (const ScenarioHouse& house : houses)
            if (house.serial == serial) return true;
        for (const ScenarioGump& gump : gumps)
            if (gump.serial == serial) return true;
        for (const ScenarioContextEntry& entry : contextEntries)
            if (entry.serial == serial) return true;
        for (const std::vector<uint8_t>& message : world)
            if (Carries(message, serial)) return true;
        for (const auto& message : later)
            if (Carries(message.second, serial)) return true;
        for (const ScenarioSaying& saying : sayings)
            if (Carries(saying.message, serial)) return true;
        for (const std::vector<uint8_t>& message : igrSessions)
            if (Carries(message, serial)) return true;
        return false;
    };
    // Counted on from the highest item serial, so that a new item reads as the newest one.
    uint32_t serial = kFirstItemSerial;
    for (const ScenarioItem& item : items)
        if (item.serial <= kLastItemSerial) serial = std::max(serial, item.serial);
    for (uint32_t tried = 0; tried < kLastItemSerial - kFirstItemSerial; ++tried) {
        serial = serial >= kLastItemSerial ? kFirstItemSerial + 1 : serial + 1;
        if (!named(serial)) return serial;
    }
    return 0;
}

std::vector<uint8_t> ItemLabel(const ScenarioItem& item, const std::string& text) {
    constexpr uint8_t kLabel = 6;
    constexpr uint16_t kLabelHue = 0x03B2, kFont = 3;
    constexpr size_t kNameField = 30;
    CMessageWriter label(0x1C);
    label.Dword(item.serial).Word(item.graphic).Byte(kLabel).Word(kLabelHue).Word(kFont);
    label.Text("", kNameField).Text(text, text.size() + 1);
    return label.Done();
}

std::string ItemName(const ScenarioItem& item) {
    // The test server names its items from the synthetic installation's tile data, which the
    // client draws them with.
    static const std::vector<StaticTileInfo> kTiles = synthetic::StaticTiles();
    std::string name = item.shopName;
    if (name.empty() && item.graphic < kTiles.size()) name = kTiles[item.graphic].name;
    if (name.empty()) return {};
    if (item.amount <= 1) return synthetic::TileNameForm(name, false);
    return std::to_string(item.amount) + " " + synthetic::TileNameForm(name, true);
}

bool CScriptedServer::AnswerItemClick(size_t index, uint32_t serial) {
    const ScenarioItem* item = m_Scenario.FindItem(serial);
    if (!item) return false;
    const std::string name = ItemName(*item);
    if (name.empty()) return false;
    Send(index, ItemLabel(*item, name));
    return true;
}

void CScriptedServer::SendItemsAtLogin(size_t index) {
    // What the people wear comes with them.
    for (const ScenarioItem& item : m_Scenario.items)
        if (item.parent == 0 && item.wearer == 0) SendItemPlace(index, item);
}

void CScriptedServer::SendItemPlace(size_t index, const ScenarioItem& item) {
    if (item.layer != 0) {
        Send(index, CMessageWriter(0x2E)
                        .Dword(item.serial)
                        .Word(item.graphic)
                        .Byte(0)
                        .Byte(item.layer)
                        .Dword(m_Scenario.playerSerial)
                        .Word(item.hue)
                        .Done());
        return;
    }
    if (item.parent != 0) {
        Send(index, CMessageWriter(0x25)
                        .Dword(item.serial)
                        .Word(item.graphic)
                        .Byte(0)
                        .Word(item.amount)
                        .Word(item.x)
                        .Word(item.y)
                        .Dword(item.parent)
                        .Word(item.hue)
                        .Done());
        return;
    }
    // On the ground: the amount only when it is not one, the hue only when there is one.
    CMessageWriter world(0x1A);
    world.Dword(item.amount != 1 ? item.serial | 0x80000000 : item.serial).Word(item.graphic);
    if (item.amount != 1) world.Word(item.amount);
    world.Word(item.x).Word(item.hue != 0 ? item.y | 0x8000 : item.y).Byte(static_cast<uint8_t>(item.z));
    if (item.hue != 0) world.Word(item.hue);
    Send(index, world.Done());
}

void CScriptedServer::AnswerDoubleClick(size_t index, const ServerBytes& message) {
    if (message.size() < kDoubleClickSize) return;
    const uint32_t serial = LoadU32BE(&message[1]);
    if (AnswerVendor(index, serial)) return;
    if (AnswerPaperdoll(index, serial) || (serial & kPaperdollBit)) return;
    if (AnswerBoardOrBookOpen(index, serial)) return;
    if (AnswerMahjongOpen(index, serial)) return;
    if (AnswerCourseMap(index, serial)) return;
    const ScenarioItem* container = m_Scenario.FindItem(serial);
    if (!container || container->art == 0 || serial == m_HeldSerial) return;
    Send(index, CMessageWriter(0x24).Dword(serial).Word(container->art).Done());
    CMessageWriter contents(0x3C);
    std::vector<const ScenarioItem*> inside;
    for (const ScenarioItem& item : m_Scenario.items)
        if (item.parent == serial && item.serial != m_HeldSerial) inside.push_back(&item);
    contents.Word(static_cast<uint16_t>(inside.size()));
    for (const ScenarioItem* item : inside)
        contents.Dword(item->serial)
            .Word(item->graphic)
            .Byte(0)
            .Word(item->amount)
            .Word(item->x)
            .Word(item->y)
            .Dword(serial)
            .Word(item->hue);
    Send(index, contents.Done());
}

bool CScriptedServer::AnswerCourseMap(size_t index, uint32_t serial) {
    const ScenarioItem* map = m_Scenario.FindItem(serial);
    if (!map || map->graphic != kMapGraphic) return false;
    // The hamlet's corner of the facet, 640 x 480 world units on 160 x 120 pixels of the
    // installation's land image (four units a pixel, shown one to one).
    Send(index, CMessageWriter(0x90)
                    .Dword(serial)
                    .Word(kLandMapArt)
                    .Word(0)
                    .Word(0)
                    .Word(640)
                    .Word(480)
                    .Word(160)
                    .Word(120)
                    .Done());
    const uint16_t pins[3][2] = {{20, 30}, {70, 45}, {120, 90}};
    for (const auto& pin : pins)
        Send(index,
             CMessageWriter(0x56).Dword(serial).Byte(kPinAppend).Byte(0).Word(pin[0]).Word(pin[1]).Done());
    return true;
}

void CScriptedServer::AnswerMapPin(size_t index, const ServerBytes& message) {
    if (message.size() < kMapPinSize || message[5] != kPinEditRequest) return;
    m_MapEditing = !m_MapEditing;
    Send(index, CMessageWriter(0x56)
                    .Dword(LoadU32BE(&message[1]))
                    .Byte(kPinEditState)
                    .Byte(m_MapEditing ? 1 : 0)
                    .Word(0)
                    .Word(0)
                    .Done());
}

void CScriptedServer::AnswerPickUp(size_t index, const ServerBytes& message) {
    if (message.size() < kPickUpSize) return;
    const uint32_t serial = LoadU32BE(&message[1]);
    ScenarioItem* item = m_Scenario.FindItem(serial);
    uint8_t reason = kCannotPickUp;
    if (m_HeldSerial != 0) {
        reason = kAlreadyHolding;
    } else if (item && item->wearer != 0) {
        // Nobody takes what another wears.
        reason = kCannotPickUp;
    } else if (item && item->refusal >= 0) {
        reason = static_cast<uint8_t>(item->refusal);
    } else if (item) {
        // The held item stays where it was until it is dropped.
        m_HeldSerial = serial;
        // A part of a stack is split off as a game server splits it: the held part keeps the
        // serial with the amount asked for, and the rest stays where it lay as an item of its own,
        // sent at once, since the client took the whole stack out of its place when it lifted
        // it. Asking for none or for all of it (or more) lifts the whole; a worn item goes whole,
        // as its layer holds one.
        const uint16_t asked = LoadU16BE(&message[5]);
        if (asked == 0 || asked >= item->amount || item->layer != 0) return;
        ScenarioItem rest = *item;
        rest.serial = m_Scenario.FreshItemSerial();
        if (rest.serial == 0) return;
        rest.amount = static_cast<uint16_t>(item->amount - asked);
        item->amount = asked;
        // The push may move the items: nothing found before is used after it.
        m_Scenario.items.push_back(rest);
        SendItemPlace(index, rest);
        return;
    }
    Send(index, CMessageWriter(0x27).Byte(reason).Done());
}

void CScriptedServer::AnswerDrop(size_t index, const ServerBytes& message) {
    if (message.size() < kDropSize) return;
    const uint32_t serial = LoadU32BE(&message[1]);
    uint16_t x = LoadU16BE(&message[5]);
    uint16_t y = LoadU16BE(&message[7]);
    const auto z = static_cast<int8_t>(message[9]);
    uint32_t target = LoadU32BE(&message[10]);
    ScenarioItem* item = m_Scenario.FindItem(serial);
    if (!item || serial != m_HeldSerial) return;
    m_HeldSerial = 0;
    if (AnswerDropForTrade(index, *item, target)) return;
    // Onto the player: into their backpack.
    if (target == m_Scenario.playerSerial)
        for (const ScenarioItem& worn : m_Scenario.items)
            if (worn.layer == kBackpackLayer && worn.art != 0) target = worn.serial;
    const ScenarioItem* container = target != kGround ? m_Scenario.FindItem(target) : nullptr;
    if (target == kGround) {
        if (std::abs(x - m_Scenario.playerX) <= kDropReach &&
            std::abs(y - m_Scenario.playerY) <= kDropReach) {
            item->parent = 0;
            item->layer = 0;
            item->x = x;
            item->y = y;
            item->z = z;
        }
    } else if (container && container->art != 0 && !IsWithin(m_Scenario, target, serial)) {
        if (x == kAnyPlace && y == kAnyPlace) {
            x = kChosenX;
            y = kChosenY;
        }
        item->parent = target;
        item->layer = 0;
        item->x = x;
        item->y = y;
        item->z = 0;
    }
    // Placed, or back where it came from.
    SendItemPlace(index, *item);
    Send(index, CMessageWriter(0x29).Done());
}

void CScriptedServer::AnswerEquip(size_t index, const ServerBytes& message) {
    constexpr size_t kEquipSize = 10;
    constexpr uint8_t kLastWornLayer = 24;
    if (message.size() < kEquipSize) return;
    const uint32_t serial = LoadU32BE(&message[1]);
    const uint8_t layer = message[5];
    const uint32_t wearer = LoadU32BE(&message[6]);
    ScenarioItem* item = m_Scenario.FindItem(serial);
    if (!item || serial != m_HeldSerial) return;
    m_HeldSerial = 0;
    // Only the player dresses, and only in a layer that is free.
    bool taken = layer == 0 || layer > kLastWornLayer || wearer != m_Scenario.playerSerial;
    for (const ScenarioItem& worn : m_Scenario.items)
        if (worn.serial != serial && worn.layer == layer && worn.wearer == 0 && worn.parent == 0)
            taken = true;
    if (!taken) {
        item->parent = 0;
        item->layer = layer;
        item->wearer = 0;
    }
    SendItemPlace(index, *item);
    Send(index, CMessageWriter(0x29).Done());
}
