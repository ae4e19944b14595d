/*
 * Turns the messages of the login phase into front-end screens, shared login globals and replies
 * to the server. Each handler reads its fields in order through a cursor that starts just past the
 * message header, and MessageView keeps texts and tables inside the message's length. A login can
 * run from a server list through the relay to a character list, then to the confirm that places
 * the player and the completion that opens the game view. Refusal, server list, character list and
 * confirm also check the current connection record, because a further shard connection receives
 * the same messages but must leave the screens alone.
 */
#include "handlers/login_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "base/alias_tables.h"
#include "base/ascii_case.h"
#include "base/cliloc.h"
#include "base/crt_random.h"
#include "base/languages.h"
#include "base/path_names.h"
#include "base/reports.h"
#include "base/text_utf8.h"
#include "community/gm_service.h"
#include "community/hardware_survey.h"
#include "community/igr_sessions.h"
#include "community/messenger.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/login_steps.h"
#include "frontend/main_menu.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/unicode_text_style.h"
#include "graphics/transparency_circle.h"
#include "graphics/world_frame.h"
#include "gump/focus.h"
#include "gump/full_screen.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/yes_no_box.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/message_codec.h"
#include "net/udp_pinger.h"
#include "net/window_title.h"
#include "platform/exit.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "windows/desktop_layout.h"
#include "windows/game_area.h"
#include "windows/item_props.h"
#include "windows/macros.h"
#include "windows/player_requests.h"
#include "windows/window_func.h"
#include "world/filter_lists.h"
#include "world/journal.h"
#include "world/login_world.h"
#include "world/player.h"
#include "world/shard_switching.h"
#include "world/view_size.h"

namespace {

constexpr const char* kServersDown =
    "The Quellmoor servers are currently down.  Please try again in a few moments.";
// Id word, name field, load byte, time zone byte and four address bytes: 2 + 32 + 1 + 1 + 4.
constexpr size_t kServerEntrySize = 40;
constexpr size_t kServerNameField = 32;
// A name field and a password field of 30 bytes each.
constexpr size_t kCharacterEntrySize = 60;
constexpr size_t kCharacterTextField = 30;
// One index byte and two text fields of 31 bytes, of which at most 30 characters are kept.
constexpr size_t kPlaceEntrySize = 63;
constexpr size_t kPlaceTextField = 31;
constexpr size_t kPlaceTextLength = 30;
// One id byte and a 16-byte name.
constexpr size_t kOldServerEntrySize = 17;
// A new character's window leaves this much of the work area free below it.
constexpr int kTemplateWindowMargin = 30;
constexpr size_t kOldServerNameField = 16;
// A list has room for five entries even when fewer are declared: a count of 2 still takes 300
// bytes, and what follows the entries is found only by passing all of them.
constexpr int32_t kMinimumCharacterEntries = 5;
// This refusal reason opens no notice; it sends the player back to the main menu instead.
constexpr uint8_t kRefusalWithoutNotice = 254;
// Clears the top two bits of a body word: 0xC190 becomes 0x0190.
constexpr uint16_t kBodyMask = 0x3FFF;

// ---- reading ------------------------------------------------------------------------

// The bytes of a message from a cursor position on, bounded by the message's own length.
struct MessageView {
    const uint8_t* message;
    size_t length;
    // Cursor positions count from the end of the header, so cursor 0 is the first byte after it.
    size_t header;

    // Keeps the pointer without copying, so the message must outlive the view. The length comes
    // from the message itself, not from the caller.
    explicit MessageView(const uint8_t* m)
        : message(m), length(GetMessageLength(m)), header(GetMessageHeaderSize(m)) {}

    // Bytes of the field at the cursor that lie inside the message (0 to width).
    size_t Available(int32_t cursor, size_t width) const {
        // A negative cursor counts as 0. With a length of 100, a header of 3 and a cursor of 90, a
        // 30-byte field starts at 93 and has 7 bytes available.
        const size_t start = header + static_cast<size_t>(std::max(cursor, 0));
        return start >= length ? 0 : std::min(width, length - start);
    }
    // Makes no bounds check of its own: a caller first asks Available or EntriesThatFit whether
    // the bytes are there.
    const uint8_t* At(int32_t cursor) const {
        return message + header + static_cast<size_t>(std::max(cursor, 0));
    }

    // A fixed-width 8-bit text field: it ends at its zero, at the end of the field or at
    // the end of the message, and is cut to maxChars. The cursor moves past the field.
    std::string FixedText(int32_t& cursor, size_t width, size_t maxChars) const {
        const size_t available = Available(cursor, width);
        const int32_t start = cursor;
        // Moves by the full width even when the text is short, cut or missing, so that the next
        // field is read from its own place.
        cursor += static_cast<int32_t>(width);
        // A field past the end has no address to form, even for an empty text.
        if (!available) return {};
        const char* text = reinterpret_cast<const char*>(At(start));
        // The length is bounded before the search for the zero, so a field filled to its last
        // byte, with no zero in it, is not read past its end.
        return std::string(text, strnlen(text, std::min(available, maxChars)));
    }

    // A fixed-width field whose width lies wholly inside the message.
    bool Whole(int32_t cursor, size_t width) const { return Available(cursor, width) == width; }

    // How many entries of this size lie wholly inside the message from the cursor on.
    size_t EntriesThatFit(int32_t cursor, size_t entrySize) const {
        const size_t start = header + static_cast<size_t>(std::max(cursor, 0));
        // The division drops an entry that is cut off: 100 bytes left hold two 40-byte entries.
        // Testing start first also keeps the unsigned subtraction from wrapping.
        return start >= length ? 0 : (length - start) / entrySize;
    }
};

// Gives the byte at the cursor and moves the cursor on. The value starts at 0, so a read that
// stores nothing yields 0 rather than an undefined byte; the word and dword readers work the same
// way.
uint8_t ReadByte(const uint8_t* message, int32_t& cursor) {
    uint8_t value = 0;
    ReadMessageByte(message, cursor, value);
    return value;
}

uint16_t ReadWord(const uint8_t* message, int32_t& cursor) {
    uint16_t value = 0;
    ReadMessageWord(message, cursor, value);
    return value;
}

uint32_t ReadDword(const uint8_t* message, int32_t& cursor) {
    uint32_t value = 0;
    ReadMessageDword(message, cursor, value);
    return value;
}

// Keeps at most N - 1 bytes and fills the rest with zeros, so the buffer ends in a zero and holds
// no remains of a longer text. A 4-byte buffer given "abcdef" holds "abc" and a zero. N comes from
// the array type, so a plain pointer does not compile here.
template <size_t N> void CopyText(char (&buffer)[N], std::string_view text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, 0, N - n);
}

// ---- shared steps -------------------------------------------------------------------

// The account name, a space and the last name, then " (shard)" once the game login was sent.
void SetLoginWindowTitle() {
    std::string title = std::string(g_AccountName) + " " + g_AccountLastName;
    if (g_GameLoginSent) title += std::string(" (") + g_ShardName + ")";
    SetWindowTitleText(title.c_str());
}

// The character entries of a list: max(count, 5) entries are read; the named ones of
// the first six fill their slots and are handed to `named` in order.
template <class NamedFn>
int32_t ReadCharacterEntries(const MessageView& view, int32_t& cursor, int32_t count, NamedFn named) {
    // A count above five is used as it stands. Entries past the end of the message do no harm:
    // FixedText returns an empty name for them, and they are skipped.
    const int32_t entries = std::max(count, kMinimumCharacterEntries);
    int32_t namedCount = 0;
    for (int32_t i = 0; i < entries; ++i) {
        // The fields are read through a copy of the cursor, while the real one moves by the whole
        // entry size.
        int32_t field = cursor;
        const std::string name = view.FixedText(field, kCharacterTextField, kCharacterNameLength);
        const std::string password = view.FixedText(field, kCharacterTextField, kCharacterNameLength);
        // Moved before the skip below, so that an unnamed entry, or one beyond the slots, still
        // takes its 60 bytes.
        cursor += static_cast<int32_t>(kCharacterEntrySize);
        if (i >= kCharacterSlotCount || name.empty()) continue;
        CopyText(g_CharacterSlotNames[i], name);
        CopyText(g_CharacterSlotPasswords[i], password);
        g_CharacterSlotKeys[i] = i;
        ++namedCount;
        // The callback gets the name as stored in the global slot table, not the local string,
        // which ends with this pass of the loop.
        named(g_CharacterSlotNames[i], i);
    }
    return namedCount;
}

// One starting place as the message gives it; index is the message's own byte, not the entry's
// position.
struct PlaceEntry {
    int32_t index;
    std::string city;
    std::string area;
};

// Reads the count byte, then the places that fit, and leaves the cursor behind all declared
// places.
std::vector<PlaceEntry> ReadPlaceEntries(const MessageView& view, int32_t& cursor) {
    const uint8_t count = ReadByte(view.message, cursor);
    // Only places that lie in the message are read.
    const size_t fitting = std::min<size_t>(count, view.EntriesThatFit(cursor, kPlaceEntrySize));
    std::vector<PlaceEntry> places;
    for (size_t i = 0; i < fitting; ++i) {
        PlaceEntry place;
        place.index = ReadByte(view.message, cursor);
        place.city = view.FixedText(cursor, kPlaceTextField, kPlaceTextLength);
        place.area = view.FixedText(cursor, kPlaceTextField, kPlaceTextLength);
        places.push_back(std::move(place));
    }
    // Steps over declared places that did not fit, so a later field is not read out of leftover
    // bytes. With 9 declared and 200 bytes left, 3 are read and the cursor moves another 6 * 63 =
    // 378.
    cursor += static_cast<int32_t>((count - fitting) * kPlaceEntrySize);
    return places;
}

// The index is passed separately because callers number places differently: by the entry's own
// index byte, or by its position in the message. The label joins city and area as "City: Area".
void StorePlace(const PlaceEntry& place, int32_t index) {
    g_StartingPlaces.push_back({index, place.city + ": " + place.area});
}

// Groups of places with the same city keep their order; the groups come in a random order.
// A place without a city is not a starting place and takes no part; each place keeps its
// position in the message as its index.
void ShufflePlaceGroups(const std::vector<PlaceEntry>& places) {
    // Each group holds positions in `places`, not copies of the entries.
    std::vector<std::vector<size_t>> groups;
    const PlaceEntry* previous = nullptr;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].city.empty()) continue;
        // Only neighbours are compared, so cities A, A, B, A give the groups {0, 1}, {2} and {3}.
        // A place without a city was skipped before `previous` was set and does not split a group.
        if (!previous || places[i].city != previous->city) groups.emplace_back();
        groups.back().push_back(i);
        previous = &places[i];
    }
    g_StartingPlaces.clear();
    // Draws one group from those left, stores its places in order, then fills the gap with the
    // last group. With three groups and a draw of 0, group 2 moves to slot 0 and the next draw
    // picks among slots 0 and 1. If the last group itself is drawn, its slot falls outside the
    // next range.
    for (size_t remaining = groups.size(); remaining > 0; --remaining) {
        const auto drawn = static_cast<size_t>(CrtRandBelow(static_cast<int32_t>(remaining)));
        for (size_t i : groups[drawn])
            StorePlace(places[i], static_cast<int32_t>(i));
        groups[drawn] = std::move(groups[remaining - 1]);
    }
}

// Ends a login attempt for which the login server listed no servers: the account screen is hidden
// behind a notice and the connection is closed.
void ShowServersDown() {
    DeleteLoginProgressGump();
    if (g_AcctLoginGump) g_AcctLoginGump->m_Visible = 0;
    // The old progress window went first; the notice now takes its place in g_LoginProgressGump,
    // while the account screen is its owner.
    g_LoginProgressGump = OpenNotice(kServersDown, g_AcctLoginGump, NoticeStyle{true, false, true});
    g_LoginActive = false;
    CloseGameConnection();
}

void ShowCharacterListScreen() {
    // An account without characters goes on to the creation screens, which take over from the
    // list (and come back to it).
    if (g_LoginGump) {
        CGump::Attach(g_LoginGump, nullptr, 0);
        SetGumpFocus(g_LoginGump);
    }
    // A missing screen counts as one without characters; testing it first keeps GetCharacterCount
    // from being called on null.
    if (!g_LoginGump || g_LoginGump->GetCharacterCount() == 0) StartNewCharacter();
}

// The play request a further shard connection sends for its first named character.
void QueueShardPlayRequest(CConnection& connection, int32_t slot) {
    // The login block is zero except for bytes 5 and 6, which carry the low 16 bits of the map
    // file mask, low byte first: 0x0123 is written as 0x23, 0x01.
    uint8_t block[kLoginBlockSize] = {};
    block[5] = static_cast<uint8_t>(g_MapFileMask);
    block[6] = static_cast<uint8_t>(g_MapFileMask >> 8);
    uint8_t message[73];
    SendPlayCharacter(message, g_AccountName, block, static_cast<uint32_t>(slot),
                      GetLocalAddressForMessages());
    connection.QueueMessage(message);
}

// Makes a shard connection the main game connection. A connection of another class, or the one
// already in use, changes nothing.
void ReplaceGameConnectionBy(CConnection& connection) {
    auto* game = dynamic_cast<CGameConnection*>(&connection);
    if (!game || game == g_GameConnection) return;
    // The old connection is given up for deletion only when the connection list does not hold it;
    // a listed one stays with its record. This has to happen before the pointer is overwritten.
    if (g_GameConnection && !IsConnectionListed(g_GameConnection)) ScheduleConnectionDelete(g_GameConnection);
    g_GameConnection = game;
}

// The current record when its connection is a further shard connection, else null: such a
// connection logs in by itself and must never touch the screens or the main connection.
CShardConnectionRecord* CurrentShardRecord() {
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    // A record can exist without a connection, so the pointer is tested before isShard is read.
    return record && record->connection && record->connection->isShard ? record : nullptr;
}

} // namespace

// ---- 0x82 -------------------------------------------------------------------------------

void HandleLoginRefused(const uint8_t* message) {
    // Picks a notice for the reason, then takes one of three ways: a further shard closes alone,
    // an ordinary refusal opens the notice, and a refusal without notice rebuilds the main menu.
    // The last two also end the login.
    int32_t cursor = 0;
    const uint8_t reason = ReadByte(message, cursor);
    // The text for a reason with no case of its own, such as 4 or 8; like reason 0, these keep
    // logOut set.
    int32_t text = 3000037;
    bool logOut = true;
    switch (reason) {
    case 0:
        text = 3000033;
        break;
    case 1:
        text = 3000034, logOut = false;
        break;
    case 2:
        text = 3000035, logOut = false;
        break;
    case 3:
        text = 3000036, logOut = false;
        break;
    case 5:
        text = 1043324, logOut = false;
        break;
    case 6:
        text = 1043325, logOut = false;
        break;
    case 7:
        text = 1043326, logOut = false;
        break;
    case 9:
        text = 1062849, logOut = false;
        break;
    case kRefusalWithoutNotice:
        // A text id of 0 marks "no notice" for both the shard branch and the main one below.
        text = 0;
        break;
    default:
        break;
    }

    if (CShardConnectionRecord* shard = CurrentShardRecord()) {
        // A refused further shard closes only its own connection; the player is told in the
        // world, the login screens and the main connection stay as they are.
        if (text != 0) ShowUnicodeSystemMessage(33, 3, GetLocalizedString(text).GetText(), GetLanguageCode());
        RemoveConnectionRecord(shard->id);
        return;
    }
    DeleteLoginProgressGump();
    if (text != 0) {
        if (reason >= 5 && reason <= 7)
            ReportUntitled("QMIGR: IGR acct login fail reason %d.  IsIGREnabled(%d)\n", reason,
                           IsIGRMode() ? 1 : 0);
        OpenLocalizedNotice(text, g_AcctLoginGump, NoticeStyle{true, logOut, true});
    } else {
        // Goes back to the main menu with nothing left of the account: windows, title, names and
        // mail are cleared, and the service socket and menu are replaced by new ones. The names
        // are emptied because later window titles are built from them.
        CloseGameGumps();
        SetWindowTitleText(nullptr);
        g_ShardName[0] = 0;
        g_CharacterName[0] = 0;
        ClearMailStore();
        ClearMailAddresses();
        // The old socket is deleted before its pointer is replaced; deleting a null pointer does
        // nothing.
        delete g_GMSSock;
        g_GMSSock = new CGMSSock;
        DeleteScreen(g_MainMenuGump);
        g_MainMenuGump = new CMainMenuGump;
        CGump::Attach(g_MainMenuGump, nullptr, 0);
    }
    g_LoginActive = false;
    // Cleared so that the next attempt starts as an account login: with this flag set,
    // SetLoginWindowTitle would add the shard name and HandleLoginCharacterList would ignore the
    // server list.
    g_GameLoginSent = false;
    SetGumpFocus(g_AcctLoginGump);
    CloseGameConnection();
}

// ---- 0xA8 -------------------------------------------------------------------------------

void HandleServerList(const uint8_t* message) {
    // Fills the server tables from the message, then either lets a further shard connection choose
    // its server by name or opens the server list screen.
    SendHardwareInfoHourly();
    SetLoginWindowTitle();
    const MessageView view(message);
    int32_t cursor = 0;
    // The key for the next login is written to the configuration at once, as decimal text,
    // whatever becomes of the list.
    g_ConfigNextLoginKey = ReadByte(message, cursor);
    char number[16];
    std::snprintf(number, sizeof number, "%d", g_ConfigNextLoginKey);
    WriteConfigKey(kKeyNextLoginKey, number);

    // Only the low byte counts, as a signed number; a negative one lists nothing. The
    // list is also bounded by the table and by the entries the message holds.
    const int32_t declared = static_cast<int8_t>(ReadWord(message, cursor) & 0xFF);
    // The cursor is already behind the count word, so EntriesThatFit measures from the first
    // entry.
    const int32_t count =
        std::min<int32_t>({std::max(declared, 0), kMaxServerCount,
                           static_cast<int32_t>(view.EntriesThatFit(cursor, kServerEntrySize))});
    CShardConnectionRecord* shard = CurrentShardRecord();
    // An empty list ends the login of the main connection only. A further shard goes on to its own
    // branch, which finds no match and closes just that connection.
    if (count == 0 && !shard) {
        ShowServersDown();
        return;
    }

    // The tables are freed before they are filled because a nameless entry writes nothing, and its
    // row must not show a server of an earlier list.
    FreeLoginLists();
    g_ServerCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t id = ReadWord(message, cursor);
        std::string name = view.FixedText(cursor, kServerNameField, kServerNameLength);
        const uint8_t load = ReadByte(message, cursor);
        const int8_t zone = static_cast<int8_t>(ReadByte(message, cursor));
        // Last octet first: read low byte first, the bytes give the address in host order.
        const uint8_t* address = view.At(cursor);
        // The address is read through a pointer, so the cursor is moved by hand, and before the
        // nameless entry is skipped. The bytes are known to be there because count was limited to
        // whole entries.
        cursor += 4;
        // A nameless entry keeps its place in the table, empty: nothing of it is stored.
        if (name.empty()) continue;
        g_ServerIds[i] = id;
        g_ServerNames[i] = std::move(name);
        g_ServerLoad[i] = load;
        g_ServerTimeZone[i] = zone;
        g_ServerTimeZoneDistance[i] = 0;
        // Bytes 04 03 02 01 give 0x01020304.
        g_ServerAddresses[i] = static_cast<uint32_t>(address[0]) | (static_cast<uint32_t>(address[1]) << 8) |
                               (static_cast<uint32_t>(address[2]) << 16) |
                               (static_cast<uint32_t>(address[3]) << 24);
    }

    if (CShardConnectionRecord* record = shard) {
        // A further shard connection picks the server of its own name by itself; an empty list
        // names none, and closes only that connection.
        for (int32_t i = 0; i < count; ++i) {
            // The comparison ignores case and the first match is taken; nameless rows are passed
            // over.
            if (!g_ServerNames[i].empty() && EqualsIgnoreCase(g_ServerNames[i], record->name)) {
                uint8_t select[3];
                SendSelectServer(select, g_ServerIds[i]);
                record->connection->QueueMessage(select);
                return;
            }
        }
        char text[300];
        std::snprintf(text, sizeof text, "%s is not in the server list!", record->name.c_str());
        ShowSystemMessage(33, 3, text);
        // Comes after the text is built and shown, since the text takes its name from the record.
        RemoveConnectionRecord(record->id);
        return;
    }

    DeleteLoginProgressGump();
    DeleteScreen(g_LoginGump);
    // A list that replaces an open one closes it, and with it the old pinger.
    DiscardServerListScreen();
    if (g_AcctLoginGump) g_AcctLoginGump->m_Visible = 0;
    // Started before the loop, which adds one target for each named server. When no pinger is
    // available, the list still opens and every row keeps -1.
    StartUdpPinger();
    const int32_t local = GetTimeZoneBiasHours();
    for (int32_t i = 0; i < count; ++i) {
        g_ServerTimeZoneDistance[i] = static_cast<uint8_t>(TimeZoneDistance(g_ServerTimeZone[i], local));
        // A nameless server keeps its row but is not pinged.
        g_ServerPingTargets[i] = -1;
        if (!g_ServerNames[i].empty() && GetUdpPinger()) {
            // AddTarget's result is taken as the number of targets so far, so the new target's
            // index is one less: 1 means index 0. A result of 0 or below leaves the row at -1.
            const int32_t targets = GetUdpPinger()->AddTarget(g_ServerAddresses[i]);
            if (targets > 0) g_ServerPingTargets[i] = targets - 1;
        }
    }
    g_ServerListGump = new CServerListGump;
    CGump::Attach(g_ServerListGump, nullptr, 0);
    AddFrontEndButtons(g_ServerListGump);
}

// ---- 0x8C -------------------------------------------------------------------------------

void HandleRelayToGameServer(const uint8_t* message) {
    int32_t cursor = 0;
    const uint32_t address = ReadDword(message, cursor); // first octet first
    const uint16_t port = ReadWord(message, cursor);
    // The seed is stored before the connection is requested, so it is in place whenever the
    // connection is made.
    g_LoginSeed = ReadDword(message, cursor);
    SetPendingConnect(address, port);
}

// ---- 0xA9 -------------------------------------------------------------------------------

void HandleCharacterList(const uint8_t* message) {
    // Handles the character list of a game server. A further shard connection plays its first
    // named character without any screen; the main connection gets the starting places, the list
    // flags and a new character screen.
    ClearCharacterSlots();
    SetLoginWindowTitle();
    const MessageView view(message);
    int32_t cursor = 0;
    const uint8_t count = ReadByte(message, cursor);
    // Only the stored count is capped. The entries are read with the count as sent, or the cursor
    // would stop short of the starting places.
    g_CharacterCount = std::min<int32_t>(count, kCharacterSlotCount);

    // The id is kept because the steps below may remove or move the record; it is looked up again
    // by this id before its last use.
    const uint32_t recordId = g_CurrentConnectionRecordId;
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    if (record && record->connection && record->connection->isShard) {
        int32_t firstSlot = -1;
        // Entries arrive in slot order, so the first call gives the lowest named slot; -1 stays
        // when there is none.
        ReadCharacterEntries(view, cursor, count, [&](const char*, int32_t slot) {
            if (firstSlot < 0) firstSlot = slot;
        });
        char text[300];
        if (firstSlot < 0) {
            std::snprintf(text, sizeof text, "You have no characters on %s!", record->name.c_str());
            ShowSystemMessage(0, 3, text);
            // The connection is only marked for closing, not removed while its own message is
            // being handled.
            record->closeRequested = true;
            return;
        }
        g_ConfigDefaultChar = firstSlot;
        // The name goes to the record as well as to the global, which the login confirm uses for
        // the window title.
        CopyText(g_CharacterName, g_CharacterSlotNames[firstSlot]);
        CopyText(record->characterName, g_CharacterSlotNames[firstSlot]);
        ApplyCharacterSlotHues(firstSlot);
        QueueShardPlayRequest(*record->connection, firstSlot);
        // A shard connection takes over as the main one only when no main game connection is open.
        if (!IsGameConnectionOpen()) ReplaceGameConnectionBy(*record->connection);
        if ((record = FindConnectionRecord(recordId))) {
            std::snprintf(text, sizeof text, "Connected to %s with %s", record->name.c_str(),
                          record->characterName);
            ShowSystemMessage(0, 3, text);
        }
        return;
    }

    // The names are collected first because the screen they belong to is made only after the old
    // one is deleted.
    std::vector<CLoginGump::Character> named;
    ReadCharacterEntries(view, cursor, count, [&](const char* name, int32_t slot) {
        named.push_back({name, slot});
    });
    g_StartingPlaces.clear();
    // Places keep the index byte of their entry here. All of them must be read before the flags,
    // which follow the last declared place.
    for (const PlaceEntry& place : ReadPlaceEntries(view, cursor))
        if (!place.city.empty()) StorePlace(place, place.index);
    ApplyCharacterListFlags(ReadDword(message, cursor));

    DeleteScreen(g_LoginGump);
    g_LoginGump = new CLoginGump;
    for (const CLoginGump::Character& character : named)
        g_LoginGump->AddCharacter(character.name.c_str(), character.slot);
    DeleteLoginProgressGump();
    if (g_AcctLoginGump) g_AcctLoginGump->m_Visible = 0;
    ShowCharacterListScreen();
}

// ---- 0x81 -------------------------------------------------------------------------------

void HandleLoginCharacterList(const uint8_t* message) {
    // Handles the older list that carries characters, servers and starting places in one message.
    // With a direct server address, or once the game login was sent, it shows the characters;
    // otherwise it goes on to the choice of a server.
    ClearCharacterSlots();
    SetLoginWindowTitle();
    const MessageView view(message);
    int32_t cursor = 0;
    const uint8_t count = ReadByte(message, cursor);
    // A server address set by hand means there is no login server, so an empty server list is no
    // failure in that case.
    const bool direct = g_EditServerAddress != 0;
    CLoginGump* screen = nullptr;
    if (direct || g_GameLoginSent) {
        // Made only when characters will be shown. It is held locally until the old screen is
        // deleted at the end; on the ways out before that it is still null, and deleting it does
        // nothing.
        screen = new CLoginGump;
        g_CharacterCount = std::min<int32_t>(count, kCharacterSlotCount);
    }
    const uint8_t nextLoginKey = ReadByte(message, cursor);
    // The key and the servers are taken over only before the game login; a list received after it
    // leaves both as they are.
    if (!g_GameLoginSent) {
        g_ConfigNextLoginKey = nextLoginKey;
        char number[16];
        std::snprintf(number, sizeof number, "%d", g_ConfigNextLoginKey);
        WriteConfigKey(kKeyNextLoginKey, number);
    }
    // Runs even without a screen: the global slots are filled and the cursor is brought to the
    // server count.
    ReadCharacterEntries(view, cursor, count, [&](const char* name, int32_t slot) {
        if (screen) screen->AddCharacter(name, slot);
    });

    const uint8_t servers = ReadByte(message, cursor);
    if (!direct && !g_GameLoginSent && servers == 0) {
        delete screen;
        ShowServersDown();
        return;
    }
    const size_t fitting = std::min<size_t>(
        {servers, static_cast<size_t>(kMaxServerCount), view.EntriesThatFit(cursor, kOldServerEntrySize)});
    if (!g_GameLoginSent) {
        FreeLoginLists();
        g_ServerCount = static_cast<int32_t>(fitting);
    }
    // Goes through all declared servers, not just those that fit, because the places begin only
    // after the last of them. The skip below keeps the extra ones out of the tables.
    for (size_t i = 0; i < servers; ++i) {
        int32_t field = cursor;
        const uint8_t id = ReadByte(message, field);
        std::string name = view.FixedText(field, kOldServerNameField, kServerNameLength);
        cursor += static_cast<int32_t>(kOldServerEntrySize);
        if (g_GameLoginSent || i >= fitting) continue;
        g_ServerIds[i] = id;
        g_ServerNames[i] = std::move(name);
    }

    const std::vector<PlaceEntry> places = ReadPlaceEntries(view, cursor);
    if (!g_GameLoginSent) {
        g_StartingPlaces.clear();
        for (const PlaceEntry& place : places)
            if (!place.city.empty()) StorePlace(place, place.index);
        // Empties the list and fills it again group by group, so the indices that remain are
        // positions in the message, not the entries' index bytes.
        ShufflePlaceGroups(places);
    }

    DeleteLoginProgressGump();
    DeleteScreen(g_LoginGump);
    if (g_AcctLoginGump) g_AcctLoginGump->m_Visible = 0;
    if (!direct && !g_GameLoginSent) {
        delete screen;
        OpenLoginServerChoice();
        return;
    }
    // From here the global holds the screen; the previous one was deleted above.
    g_LoginGump = screen;
    ShowCharacterListScreen();
}

// ---- 0x86 -------------------------------------------------------------------------------

void HandleCharacterListUpdate(const uint8_t* message) {
    // Refreshes the open character screen in place rather than building a new one; without a
    // screen the message has no effect. The old rows are removed first, so that a character in
    // both lists is not shown twice.
    if (!g_LoginGump) return;
    for (int32_t slot = 0; slot < kCharacterSlotCount; ++slot)
        g_LoginGump->RemoveCharacter(slot);
    ClearCharacterSlots();
    const MessageView view(message);
    int32_t cursor = 0;
    const uint8_t count = ReadByte(message, cursor);
    g_CharacterCount = std::min<int32_t>(count, kCharacterSlotCount);
    ReadCharacterEntries(view, cursor, count,
                         [&](const char* name, int32_t slot) { g_LoginGump->AddCharacter(name, slot); });
    DeleteLoginProgressGump();
    // The list is shown again once the progress window is gone.
    g_LoginGump->m_Visible = 1;
}

// ---- 0x85 -------------------------------------------------------------------------------

void HandleDeleteRefused(const uint8_t* message) {
    if (!g_LoginGump) return;
    int32_t cursor = 0;
    static const char* const kReasons[] = {
        "That character password is invalid.",
        "That character does not exist.",
        "That character is being played right now.",
        ("That character is not old enough to delete. The character must be 7 days old before it can be "
         "deleted."),
        "That character is currently queued for backup and cannot be deleted.",
    };
    const uint8_t reason = ReadByte(message, cursor);
    // Reasons 0 to 4 index the table; 5 and above get the general text, which also keeps the index
    // in bounds.
    const char* text = reason < std::size(kReasons) ? kReasons[reason] : "Couldn't carry out your request.";
    DeleteLoginProgressGump();
    OpenNotice(text, g_LoginGump, NoticeStyle{true, false, true});
}

// ---- 0x53 -------------------------------------------------------------------------------

void HandleLoginError(const uint8_t* message) {
    // Closes the front-end screens the error has overtaken, then shows a notice. Whether the
    // character list is open decides for several codes if the player goes back to it or the login
    // ends.
    int32_t cursor = 0;
    const uint8_t code = ReadByte(message, cursor);
    // Code 7 leaves the progress window and the creation, server list and city screens as they are
    // and adds only its notice.
    if (code != 7) {
        DeleteLoginProgressGump();
        DeleteScreen(g_CreationStatsGump);
        DeleteScreen(g_CharCreationGump);
        DiscardServerListScreen();
        DeleteScreen(g_CityMapGump);
    }
    const bool listOpen = g_LoginGump != nullptr;
    CGump* owner = g_LoginGump;
    const NoticeStyle plain{true, false, true};
    const NoticeStyle logOut{true, true, true};
    switch (code) {
    case 0:
        // Without a list there is no screen to go back to, so the text and the log-out style
        // change together.
        OpenLocalizedNotice(listOpen ? 3000007 : 3000008, owner, listOpen ? plain : logOut);
        break;
    case 1:
        if (listOpen) {
            OpenLocalizedNotice(3000009, owner, plain);
            // The refused character leaves the list before the default slot moves down by one. The
            // lower bound keeps slot 0 at 0 instead of -1.
            g_LoginGump->RemoveCharacter(g_ConfigDefaultChar);
            g_ConfigDefaultChar = std::max(g_ConfigDefaultChar - 1, 0);
        } else {
            // With no character list open, this code ends the program: a message box, then the
            // wait for the sessions to stop, then exit with code 1.
            const CWideString text = GetLocalizedString(3000009);
            // The first call, with no buffer, asks for the size; the second fills the text. Its
            // result counts the closing zero, so one is taken off, and the lower bound of 0 keeps
            // a failed conversion from resizing the string to a huge length.
            std::string utf8(static_cast<size_t>(WideToUtf8(nullptr, text.GetText(), 0)) + 1, '\0');
            utf8.resize(std::max<int32_t>(
                WideToUtf8(utf8.data(), text.GetText(), static_cast<int32_t>(utf8.size())) - 1, 0));
            platform::ShowMessageBox(utf8, "Access Denied!");
            StopIGRSessionsAndWait();
            platform::ExitProgram(1);
        }
        break;
    case 2:
        OpenLocalizedNotice(3000006, owner, plain);
        break;
    case 5:
        OpenLocalizedNotice(3000012, g_AcctLoginGump, plain);
        DeleteScreen(g_CityMapGump);
        // Ends the whole login, which is why this notice belongs to the account screen and not to
        // the character list.
        g_LoginActive = false;
        g_GameLoginSent = false;
        CloseGameConnection();
        break;
    case 6:
        OpenLocalizedNotice(3000013, owner, plain);
        break;
    case 7:
        OpenLocalizedNotice(3000005, owner, plain);
        break;
    case 9:
        OpenLocalizedNotice(1062848, owner, logOut);
        // The desktop is saved while g_InWorld is still set and the connection still open. Code 10
        // ends the login in the same way but saves nothing.
        SaveDesktop();
        g_InWorld = false;
        g_LoginActive = false;
        g_GameLoginSent = false;
        CloseGameConnection();
        break;
    case 10:
        g_InWorld = false;
        g_LoginActive = false;
        g_GameLoginSent = false;
        CloseGameConnection();
        OpenLocalizedNotice(3000611, owner, logOut);
        break;
    default:
        // Get gives the plain pointer, so that both arms of the choice have the same type.
        OpenLocalizedNotice(3000014, listOpen ? owner : g_AcctLoginGump.Get(), plain);
        break;
    }
}

// ---- 0xCE -------------------------------------------------------------------------------

void HandleIgrSession(const uint8_t* message) {
    // Gathers the fields of a session in message order and starts it. The user name is set only
    // when an account name is known.
    const MessageView view(message);
    int32_t cursor = 0;
    IGRSessionStart start;
    if (g_AccountName[0]) start.userName = g_AccountName;
    start.port = ReadDword(message, cursor);
    start.interval = ReadDword(message, cursor);
    // Both ids may fill their fields completely, without a closing zero; FixedText then takes all
    // 16 or 36 characters.
    start.igrId = view.FixedText(cursor, 16, 16);
    start.contextId = view.FixedText(cursor, 36, 36);
    start.serviceId = ReadDword(message, cursor);
    // Host, then path, as texts of varying length. A text that fails the checked read keeps its
    // initial value, and each is cut to 256 characters.
    for (std::string* text : {&start.host, &start.path}) {
        const char* checked = nullptr;
        if (ReadMessageTextChecked(message, cursor, checked)) text->assign(checked, strnlen(checked, 256));
    }
    StartIGRSession(start);
}

// ---- 0x1B -------------------------------------------------------------------------------

void HandleLoginConfirm(const uint8_t* message) {
    // Takes the login into the world in two stages: the connection's record is filled for any
    // connection, then the globals, the player object and the screens change for the main game
    // connection only.
    std::string title = std::string(g_CharacterName) + " (" + g_ShardName + ")";
    SetWindowTitleText(title.c_str());

    int32_t cursor = 0;
    const uint32_t serial = ReadDword(message, cursor);
    // Steps over four bytes that are not used; the same happens after the area index.
    cursor += 4;
    const uint16_t body = ReadWord(message, cursor) & kBodyMask;
    const int16_t x = static_cast<int16_t>(ReadWord(message, cursor));
    const int16_t y = static_cast<int16_t>(ReadWord(message, cursor));
    // A signed word here: 0xFFFB means -5.
    const int16_t z = static_cast<int16_t>(ReadWord(message, cursor));
    const uint8_t direction = ReadByte(message, cursor);
    const uint8_t areaIndex = ReadByte(message, cursor);
    cursor += 4;
    // Held locally, because a background connection's confirm must not change the area of the
    // world being shown.
    ServerArea area;
    area.x = ReadWord(message, cursor);
    area.y = ReadWord(message, cursor);
    area.width = ReadWord(message, cursor);
    area.height = ReadWord(message, cursor);

    const uint32_t recordId = g_CurrentConnectionRecordId;
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    char text[256];
    std::snprintf(text, sizeof text, "Login confirm on %s", record ? record->name.c_str() : "");
    ShowSystemMessage(55, 3, text);
    if (!record) return;
    record->playerSerial = static_cast<int32_t>(serial);
    record->x = x;
    record->y = y;
    record->z = z;
    record->direction = direction;
    record->drawnHeight = z;
    record->serverAreaIndex = areaIndex;
    if (record->connection) record->connection->loginConfirmed = true;
    // -1 means no switch was asked for. The menu numbers shards from 1, so the record at position
    // 0 is menu choice 1.
    if (record->switchRequest != -1) ChooseShardByMenu(GetConnectionRecordPosition(recordId) + 1);
    // The switch above may change the main connection or the records, so the old pointer is not
    // trusted and the test below sees the new state.
    record = FindConnectionRecord(recordId);
    // A background shard connection only keeps its state.
    if (!record || !record->connection || record->connection != g_GameConnection) return;

    g_ServerArea.x = area.x;
    g_ServerArea.y = area.y;
    g_ServerArea.width = area.width;
    g_ServerArea.height = area.height;
    g_PlayerSerial = serial;
    // The last login may have lost its player: this one makes it from nothing.
    EnsurePlayerObject();
    if (g_Player) {
        // A player object kept from an earlier login takes on the new serial and look here.
        g_Player->SetSerial(serial);
        g_Player->m_LastStrength = g_Player->m_LastDexterity = g_Player->m_LastIntelligence = -1;
        g_Player->m_Graphic = body;
        const CAliasTable* bodies = g_AliasTables.Get(CAliasTables::kBody);
        // Without an alias table the body is shown as it is.
        g_Player->m_ShownGraphic = bodies ? bodies->ResolveAlias(body, 0) : body;
        g_Player->m_SpeedMode = 0;
    }
    // The serial and the look are set before this reset, the place after it, so that the player
    // enters a world already cleared.
    ResetWorldForLogin();
    if (g_Player) {
        g_Player->m_Direction = direction;
        g_Player->m_DrawZ = z;
        g_Player->PlaceInWorld(PackPosition(x, y), z);
    }
    SetViewCentre(x, y, z, areaIndex);

    DeleteLoginProgressGump();
    DeleteScreen(g_LoginGump);
    DeleteScreen(g_CreationStatsGump);
    DeleteScreen(g_CharCreationGump);
    DeleteScreen(g_CityMapGump);

    ShowSystemMessage(0, 3, "Welcome to Quellmoor!");
    ClearBackBuffer();
    g_InWorld = true;
    UpdateRoofCutoff();

    // One buffer serves all the requests: each is built and sent before the next overwrites it.
    uint8_t buffer[64];
    if (g_ConfigShowTips) {
        SendTipRequest(buffer, static_cast<uint16_t>(g_ConfigLastTip), 1);
        SendBuiltMessage(buffer);
    }
    SendStatusRequest(buffer, 5, serial);
    SendBuiltMessage(buffer);
    SetSkillGumpRequested(0);
    SendClientVersion(buffer, GetClientVersionText());
    SendBuiltMessage(buffer);
    // These values stand when the option cannot be read. "800x600" sets both, while "800" alone
    // sets the width and leaves the height at 480.
    int width = 640, height = 480;
    std::sscanf(g_OptionGamePlayWindowSize, "%dx%d", &width, &height);
    SendGameWindowSize(buffer, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    SendBuiltMessage(buffer);
    SendClientLanguage(buffer, GetLanguageCode());
    SendBuiltMessage(buffer);
    SendMapFileMaskInfo(buffer, g_MapFileMask);
    SendBuiltMessage(buffer);
    ClearPendingPropertyRequests();
}

// ---- 0x55 -------------------------------------------------------------------------------

void HandleLoginComplete(const uint8_t*) {
    EnterGameView();
}

// Order matters here: the settings are loaded first because music, sound and full screen are set
// from them, then the old game windows are closed before the saved desktop is opened, and the view
// is sized and painted at the end.
void EnterGameView() {
    SetTextStyle(0);
    SetUnicodeFont(1);
    // Set before the settings file is read, so that a file without this option leaves 640x480 and
    // not the size of the last character.
    SetStringOption(u"GamePlayWindowSize", u"640x480");
    LoadConfigFile(kSettingsFileName, true);
    StartGMServiceForGame();
    EnableMusic(g_OptionMusic != 0);
    EnableSound(g_OptionSound != 0);
    if (g_OptionSound) SetSoundVolume(g_OptionSoundVol);
    LoadMacros();
    if (g_GameAreaGump) g_GameAreaGump->m_Visible = 1;
    g_GameViewActive = 1;
    RefreshSpeechEntry();
    SetFullScreen(g_OptionFullScreen != 0);
    CloseGameGumps();
    LoadDesktop();
    g_ConfigAllowWindowResize = 1;
    // The view scroll follows the player from where the login put it.
    if (g_Player) g_Player->GetStepOffset();
    // The centre lies five pixels above the middle of the view: (320, 235) for 640x480.
    g_TransparencyCircle.SetCentre(GetViewWidth() / 2, GetViewHeight() / 2 - 5);
    if (!g_OptionFullScreen) {
        if (g_ConfigRuntimeDebugMsg) ShowSystemMessage(33, 3, "Using Windowed Mode...");
        RebuildGameAreaEdges();
        ResetGumpDC();
        // Without a desktop of the character's to say where the window goes, it stays where the
        // user or the window manager put it; only its size becomes the view's.
        if (g_DesktopLayoutUnread) platform::SetWindowClientSize(GetViewWidth(), GetViewHeight());
    } else {
        if (g_ConfigRuntimeDebugMsg) ShowSystemMessage(33, 3, "Using Full Screen Mode...");
        // The character's settings are read again in a window, where their window sizes apply.
        SetFullScreen(false);
        LoadConfigFile(kSettingsFileName, true);
        SetFullScreen(true);
        RebuildGameAreaEdges();
    }
    RepaintAll();
    if (g_TemplateDesktop && !g_OptionFullScreen) {
        // A new character's window takes the desktop, with its status window and radar beside
        // the game view.
        int workX = 0, workY = 0, workWidth = 0, workHeight = 0;
        platform::GetDesktopWorkArea(workX, workY, workWidth, workHeight);
        // The sizes start at 0, so a query that fills in nothing leaves the window where it is.
        // The height must exceed the margin to stay positive: 1080 gives 1050.
        if (workWidth > 0 && workHeight > kTemplateWindowMargin)
            SetMainWindowRect(workX, workY, workWidth, workHeight - kTemplateWindowMargin);
        // Either window may no longer exist; Live then gives null and it is passed over.
        for (CGump* gump : {g_DesktopStatusGump.Live(), g_DesktopRadarGump.Live()})
            if (gump) gump->PlaceBesideGameView();
    }
    // A partial installation is told so once the player is in the world.
    if (HasHarvestFlag(kHarvestPartialInstall)) {
        const CWideString notice = GetLocalizedString(1062552);
        // A missing text becomes an empty one, so the window is not handed a null pointer.
        new CYesNoUnicodeGump(notice.GetText() ? notice.GetText() : u"",
                              static_cast<GumpCallback>(&CGump::DestroyGumpCallback), nullptr);
    }
    // The one item properties window exists from the start; it stays hidden while the server
    // sends no property lists, and shows once it does.
    if (!g_ItemPropsWindow) new CNewItemPropGump(-1, -1);
}
