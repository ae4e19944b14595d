/*
 * Handles messages that open or update windows, and those that change the combat opponent, the
 * season or ask for the client version. Handlers read their fields in wire order through a
 * FieldReader, find the object or open window concerned, then update that window or create and
 * attach a new one. Some leave state for later calls: g_ModalGump, g_HelpTextPopup,
 * g_CombatOpponentSerial and g_Season outlive the message that set them. A season change on the
 * main connection goes furthest, since it resets the world and puts the player back into it.
 */
#include "handlers/handlers_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "community/web_pages.h"
#include "graphics/animating_objects.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "gump/plain_gumps.h"
#include "gump/popup_help.h"
#include "gump/text_popup.h"
#include "handlers/handlers_player.h"
#include "net/field_reader.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "windows/damage_numbers.h"
#include "windows/desktop_layout.h"
#include "windows/generic_gump.h"
#include "windows/name_label.h"
#include "windows/paperdoll.h"
#include "windows/profile_gump.h"
#include "windows/server_windows.h"
#include "windows/status_gump.h"
#include "windows/stringquery_gump.h"
#include "windows/window_func.h"
#include "world/login_world.h"
#include "world/mobile.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/seasons.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/world_objects.h"
#include "world/world_reset.h"

namespace {

// Width of the fixed title field. HandleOpenPaperdoll reads its flags byte straight after these 60
// bytes.
constexpr size_t kTitleBytes = 60;
constexpr size_t kMobileNameBytes = 30;
constexpr int32_t kTipWrapWidth = 214;
constexpr int32_t kTipFont = 6;
// Upper bound on a tip line in characters, applied even where the pixel width would let more
// through.
constexpr size_t kTipLineChars = 79;
// Stops BreakTipText however long the text is or however many breaks it holds.
constexpr size_t kTipLineLimit = 100;
constexpr int32_t kHelpPopupWidth = 160;
constexpr int32_t kHelpPopupHeight = 100;
constexpr int32_t kDesolationSound = 581;
constexpr int32_t kDesolation = 4;

// Big-endian UTF-16 characters up to a zero character, at most count of them.
std::u16string ReadWide(FieldReader& in, size_t count) {
    // The cursor ends after all count characters even when a zero comes early, because
    // HandleServerGump reads the next text from there. With count 5 and the characters H, i, 0, x,
    // y the result is "Hi" and 10 bytes are consumed. A message that ends sooner gives a shorter
    // text.
    std::u16string text;
    for (size_t i = 0; i < count && in.Has(2); ++i) {
        const char16_t c = static_cast<char16_t>(in.Word());
        if (c == 0) {
            // the rest of the counted characters are passed over
            for (++i; i < count && in.Has(2); ++i)
                in.Word();
            break;
        }
        text.push_back(c);
    }
    return text;
}

// Big-endian UTF-16 characters up to a zero character or the message's end; the cursor moves
// past the zero.
std::u16string ReadZeroWide(FieldReader& in) {
    // With no count to go by, the zero alone separates one text from the next, so
    // HandleCharacterProfile can call this twice in a row. At the end of the message it returns an
    // empty text.
    std::u16string text;
    while (in.Has(2)) {
        const char16_t c = static_cast<char16_t>(in.Word());
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

// The season the server's value gives: 0 to 3 as sent, 4 only with "Desolation", 5 and above
// become 0; -1 keeps the current one.
int32_t MapSeason(uint8_t season) {
    if (season < kDesolation) return season;
    // Callers store the result only when it is 0 or more, which is how -1 leaves the season alone.
    if (season == kDesolation) return g_OptionDesolation ? kDesolation : -1;
    return 0;
}

// Rebuilds the world around the player where they stand. Without a player it stops after the
// reset, as there is nothing to place or to centre the view on.
void ReloadWorldForSeason() {
    // Copied before the reset, so the view centre is set for the area that was current when the
    // call began.
    const int32_t areaIndex = g_ServerArea.index;
    ResetWorldForFacetChange();
    if (!g_Player) return;
    const int32_t x = g_Player->m_X, y = g_Player->m_Y, z = g_Player->m_Z;
    // The player must leave the old cell before being placed again, or they would be placed while
    // still linked there.
    if (g_Player->m_Linked) g_Player->UnlinkFromCell();
    g_Player->PlaceInWorld(PackPosition(x, y), static_cast<int16_t>(z));
    SetViewCentre(x, y, z, areaIndex);
    // The old picture is cleared and the roof cutoff worked out for the restored position before
    // everything is repainted.
    ClearBackBuffer();
    UpdateRoofCutoff();
    RepaintAll();
}

// Builds both version answers: the id, the optional dword, then the version text and a closing
// zero. The dword has to come before the text.
void SendVersionAnswer(uint8_t id, bool withValue, uint32_t value) {
    // Large enough because the text is capped at 64 bytes: with the dword and the zero that makes
    // 69, which leaves 27 for what BeginMessage puts in front.
    uint8_t message[96];
    BeginMessage(message, id);
    if (withValue) WriteMessageDword(message, value);
    const char* version = GetClientVersionText();
    // A null version is sent as an empty text, and one longer than 64 bytes is cut there.
    const size_t length = version ? strnlen(version, 64) : 0;
    WriteMessageBytes(message, {reinterpret_cast<const uint8_t*>(version ? version : ""), length});
    // The length above does not count the terminator, so it is written separately.
    WriteMessageByte(message, 0);
    SendBuiltMessage(message);
}

} // namespace

// Splits the text at carriage returns, then wraps each piece to the tip window's width. Two
// returns in a row give an empty line, a single return at the very end adds none, and an empty
// text gives one empty line.
std::vector<std::string> BreakTipText(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size() && lines.size() < kTipLineLimit) {
        size_t end = text.find('\r', start);
        if (end == std::string_view::npos) end = text.size();
        std::string rest(text.substr(start, end - start));
        for (;;) {
            if (lines.size() >= kTipLineLimit) break;
            const int32_t wrap = FindFontWrapPosition(kTipFont, rest.c_str(), kTipWrapWidth);
            // A wrap position on the last character or beyond means that the rest fits: with 10
            // characters left, wrap 9 ends the piece and wrap 8 does not.
            if (wrap < 0 || static_cast<size_t>(wrap) + 1 >= rest.size()) {
                lines.push_back(rest.substr(0, kTipLineChars));
                break;
            }
            // The line keeps the wrap character; the one after it (the space) is skipped.
            const size_t taken = std::min(static_cast<size_t>(wrap) + 1, kTipLineChars);
            lines.push_back(rest.substr(0, taken));
            // With wrap 20 the line takes 21 characters, 0 to 20, and 22 are erased, so the next
            // line begins at character 22. At least one character goes on every pass, which is
            // what ends the loop.
            const size_t next = std::min(rest.size(), static_cast<size_t>(wrap) + 2);
            rest.erase(0, std::max(next, taken));
            if (rest.empty()) break;
        }
        start = end + 1;
        if (start >= text.size()) break;
    }
    return lines;
}

void HandleDamage(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t damage = in.Word();
    ShowDamageNumber(serial, damage);
}

// Brings an open paperdoll of this mobile back into view, or creates one. The title and flag 1 are
// used only for a new window, while flag 2 acts on either.
void HandleOpenPaperdoll(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const std::string title = in.Text(kTitleBytes);
    const uint8_t flags = in.Byte();
    CItem* mobile = FindObjectBySerial(serial);
    if (!mobile || !mobile->IsMobile()) return;
    CGump* paperdoll = FindOpenGump(mobile, 1, 0, g_GumpListHead, 0);
    if (paperdoll && paperdoll->IsPaperdollGump()) {
        if (paperdoll->m_Minimized) paperdoll->Restore();
        paperdoll->ClampToScreen();
        paperdoll->BringToFront(0);
    } else {
        // The player's own paperdoll uses gump art 10, any other mobile's 11. The serial
        // comparison also recognises the player when the pointers differ.
        const bool own = mobile == g_Player || serial == g_PlayerSerial;
        const int32_t artId = own ? 10 : 11;
        int32_t width = 0, height = 0;
        // The art width is needed before construction to align the right edges: on an 800 wide
        // buffer, art 260 wide starts at x 540.
        GetGumpArtSize(static_cast<uint32_t>(artId), width, height);
        auto* doll =
            // At the top right: the window framework puts it just below the unfolded menu bar, which stays in
            // front and would cover its top controls (CGump::Attach).
            new CPaperdollGump(g_BackBufferWidth - width, 0, mobile, artId, title.c_str(), flags & 1);
        paperdoll = doll;
        CGump::Attach(paperdoll, nullptr, 0);
        // The desktop's paperdoll comes back behind a tip that opened before it.
        if (doll->m_FromDesktop) RaiseWindowsOpenedForPlayer();
        // The template desktop puts the player's first paperdoll beside the game view, once.
        if (g_PaperdollPending) {
            g_PaperdollPending = 0;
            paperdoll->PlaceBesideGameView();
        }
    }
    // The cast holds on both paths: a gump found open passed IsPaperdollGump, and otherwise the
    // pointer was replaced by the new window.
    if (flags & 2) static_cast<CPaperdollGump*>(paperdoll)->AllowItemDrag();
}

void HandleObjectTextGump(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t art = in.Word();
    const uint16_t titleLength = in.Word();
    // The title is not used, but reading it moves the cursor to the length of the text.
    in.Text(titleLength);
    const uint16_t textLength = in.Word();
    const std::string text = in.Text(textLength);
    CItem* object = FindObjectBySerial(serial);
    // The open sign is the one of this very object (its identity, not its address: a pooled item
    // handed out again is another object at the same place).
    if (object)
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsSignGump() && gump->m_Object.Live() == object) return;
    // Reached also when the serial names no object: the search for an open sign is skipped then,
    // and the sign is created with a null object.
    CGump::Attach(new CSignGump(100, 100, art, 0, text.c_str(), object), nullptr, 0);
}

// One name can serve two places: the input control waiting in g_MobileNameControl and the open
// name label of that serial.
void HandleMobileName(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const std::string name = in.Text(kMobileNameBytes);
    if (CInputControlGump* control = g_MobileNameControl) {
        // Cleared before use, so one answer fills the control once. The control may have gone
        // since the name was asked for, hence the IsValidObject test before it is touched.
        g_MobileNameControl = nullptr;
        if (IsValidObject(control)) {
            control->SetText(name.c_str());
            control->Redraw();
        }
    }
    if (CGump* label = FindNameLabel(serial); label && label->IsNameLabelGump())
        static_cast<CNameLabelGump*>(label)->SetName(name.c_str());
}

void HandleOpenWebPage(const uint8_t* message) {
    FieldReader in{message};
    // No length is sent for the address: it takes up the rest of the message.
    const std::string address = in.Text(in.Remaining());
    OpenServerWebPage(address);
}

// Kind 0 stores its number as the last tip and opens a window. Kind 1 stores a version number and
// opens nothing. Any other kind opens a window and stores nothing.
void HandleTipWindow(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t kind = in.Byte();
    const uint32_t number = in.Dword();
    const uint16_t length = in.Word();
    const std::string text = in.Text(length);
    // Both settings are signed numbers: the file holds what the setting holds (a number of 2^31
    // or more is written as the negative value it becomes).
    const int32_t value = static_cast<int32_t>(number);
    // The longest value, -2147483648, takes 11 characters and a zero, so 16 bytes suffice.
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%d", value);
    if (kind == 0) {
        WriteConfigKey("LastTip", decimal);
        // The next and previous buttons ask from this tip on.
        g_ConfigLastTip = value;
    }
    if (kind == 1) {
        WriteConfigKey("CurrentVer", decimal);
        g_ConfigCurrentVer = value;
        return;
    }
    std::vector<std::string> lines = BreakTipText(text);
    // A newcomer's layout puts the window beside the game view, a notice too (which otherwise
    // opens at its own corner).
    const bool beside = g_TemplateDesktop && g_BackBufferWidth >= 800 && g_BackBufferHeight >= 600;
    auto* tips = new CTipsGump(beside ? 450 : 200, beside ? 500 : 100, std::move(lines), number, kind != 0);
    CGump::Attach(tips, nullptr, 0);
    // Registers the window for the RaiseWindowsOpenedForPlayer call in HandleOpenPaperdoll, which
    // may come after it.
    NoteWindowOpenedForPlayer(tips);
    if (beside) tips->PlaceBesideGameView();
}

void HandleCharacterProfile(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    // The title is a byte text and the two that follow are wide. Each read has to leave the cursor
    // past its zero for the next to start correctly.
    const std::string title = in.ZeroText();
    const std::u16string first = ReadZeroWide(in);
    const std::u16string second = ReadZeroWide(in);
    ShowCharacterProfile(serial, title, first, second);
}

void HandleCombatOpponent(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    // The former opponent has to be looked up and marked for repainting before its serial is
    // overwritten below.
    if (CItem* old = g_CombatOpponentSerial ? FindObjectBySerial(g_CombatOpponentSerial) : nullptr)
        InvalidateSceneObject(old);
    // Stored even when no object has this serial. Serial 0 means no opponent and skips the lookup
    // and the bar.
    g_CombatOpponentSerial = serial;
    if (CItem* opponent = serial ? FindObjectBySerial(serial) : nullptr) {
        InvalidateSceneObject(opponent);
        ShowCombatantBar(opponent);
    }
}

void HandleTextEntryDialog(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t id = in.Dword();
    const uint16_t type = in.Word();
    const uint16_t titleLength = in.Word();
    std::string title = in.Text(titleLength);
    const uint8_t cancel = in.Byte();
    const uint8_t style = in.Byte();
    // The maximum is handed on; nothing is sized by it.
    const uint32_t maximum = in.Dword();
    const uint16_t descriptionLength = in.Word();
    std::string description = in.Text(descriptionLength);
    auto* query =
        new CStringqueryGump(id, type, std::move(title), cancel & 1, style, maximum, std::move(description));
    CGump::Attach(query, nullptr, 0);
    // Makes this query the modal window; a later query takes over the pointer.
    g_ModalGump = query;
}

void HandleDeathAnimation(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint32_t corpse = in.Dword();
    const uint32_t selector = in.Dword();
    // The selector is inverted on the way: 0 passes 1, and any other value passes 0.
    if (CMobile* mobile = FindMobileBySerial(serial)) mobile->PlayDeath(corpse, selector == 0 ? 1 : 0);
}

void HandleServerGump(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint32_t gumpId = in.Dword();
    // Positions are signed: 0xFFFFFFF6 places the gump at -10.
    const int32_t x = static_cast<int32_t>(in.Dword());
    const int32_t y = static_cast<int32_t>(in.Dword());
    const uint16_t layoutLength = in.Word();
    std::string layout = in.Text(layoutLength);
    const uint16_t count = in.Word();
    std::vector<std::u16string> texts;
    // Only texts the message holds: the count never sizes anything by itself.
    for (uint16_t i = 0; i < count && in.Has(2); ++i) {
        // This length counts characters, not bytes: 5 stands for 10 bytes.
        const uint16_t characters = in.Word();
        texts.push_back(ReadWide(in, characters));
    }
    // The vector can be shorter than the announced count: a message that claims 10 texts but holds
    // 3 passes on 3.
    OpenServerGump(x, y, layout, std::move(texts), serial, gumpId);
}

void HandleHelpText(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    // The text fills the rest of the message, and an odd last byte is ignored: 7 bytes give at
    // most 3 characters.
    std::u16string text = ReadWide(in, in.Remaining() / 2);
    if (!FindObjectBySerial(serial)) return;
    // Has to run before the test below, which relies on the state it leaves.
    CheckClientLanguage();
    // Popup help shows only where the language check left it on (not on English clients).
    if (!g_OptionPopupHelpEnabled || !g_PopupHelpActive) return;
    if (IsHelpTextPopup(g_HelpTextPopup) && IsValidObject(g_HelpTextPopup)) {
        // With this option an open popup stays and the new text is dropped. Otherwise the old
        // popup is deleted before its pointer is replaced.
        if (g_OptionPopupHelpPersistant) return;
        delete g_HelpTextPopup;
    }
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    auto* popup = new CTextPopupGump(x, y, kHelpPopupWidth, kHelpPopupHeight, text.c_str());
    g_HelpTextPopup = popup;
    // Moves the popup by -80, -50 to centre it on the mouse: at 300, 200 its corner goes to 220,
    // 150. A sticky popup keeps its corner at the mouse.
    if (!g_OptionPopupHelpSticky) popup->MoveBy(-kHelpPopupWidth / 2, -kHelpPopupHeight / 2, 1, nullptr, 0);
}

void HandleQuestArrow(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t active = in.Byte();
    const uint16_t x = in.Word();
    const uint16_t y = in.Word();
    ShowPointerGump(x, y, active);
}

void HandleIgnoredIdPair(const uint8_t*) {}

void HandleSeasonChange(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t season = in.Byte();
    const uint8_t sound = in.Byte();
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    // For a connection other than the main one the season is only noted in its record; g_Season
    // and the world on screen stay as they are.
    if (!IsMainConnectionRecord(record)) {
        // While the current season is 4, a record changes only if it also holds 4 and the sound
        // byte is not zero.
        if (g_Season == kDesolation && !(record->season == kDesolation && sound)) return;
        const int32_t mapped = MapSeason(season);
        if (mapped >= 0) record->season = mapped;
        return;
    }
    // Season 4 is left only by a message whose sound byte is not zero.
    if (g_Season == kDesolation && sound == 0) return;
    if (season == g_Season) return;
    const int32_t mapped = MapSeason(season);
    if (mapped >= 0) g_Season = mapped;
    // Runs after g_Season is set, so that the repaint sees the new season.
    ReloadWorldForSeason();
    // A repeated 4 has already returned above, so the sound marks the change into that season. The
    // player is tested again because the reload also returns normally without one.
    if (g_Season == kDesolation && g_GameViewActive && g_Player) {
        const SoundPosition position{g_Player->m_X, g_Player->m_Y, g_Player->m_Z};
        PlayPositionalSound(kDesolationSound, &position, 1.0f, 0, 0, 0);
    }
}

void HandleClientVersionRequest(const uint8_t*) {
    SendVersionAnswer(0xBD, false, 0);
}

// Sends the request's dword back ahead of the version text, unlike the 0xBD answer, which holds
// the text alone.
void HandleAssistVersionRequest(const uint8_t* message) {
    FieldReader in{message};
    SendVersionAnswer(0xBE, true, in.Dword());
}

void HandleIgnoredByteAndDword(const uint8_t*) {}
