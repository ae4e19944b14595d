/*
 * Keeps the client's party state in step with the server's party message. HandleParty reads the
 * sub-command byte and passes the same reader on, so each helper continues where the last read
 * stopped and must take its fields in message order. A member list or a removal clears g_PartyList
 * and refills it from the message, and entry 0 then decides whether the player leads. Both also
 * ask for the status of each member they list. Speech looks up its sender in that same list to
 * head the line with a name.
 */
#include "handlers/party_messages.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text_utf16.h"
#include "community/party.h"
#include "gump/gump_list.h"
#include "net/field_reader.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "windows/status_gump.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr int kPartySize = 10;
constexpr size_t kPartySpeechLimit = 2048;
constexpr char kNotOnline[] = "<Not Online>";

// Null when there is no mobile or the gump found is of another kind; the IsStatusGump test is what
// makes the downcast valid.
CStatusGump* FindStatusBar(CItem* mobile) {
    if (!mobile) return nullptr;
    CGump* gump = FindOpenGump(mobile, 0, 0, g_GumpListHead, 1);
    return gump && gump->IsStatusGump() ? static_cast<CStatusGump*>(gump) : nullptr;
}

void RequestMemberStatus(uint32_t serial) {
    uint8_t message[16];
    SendStatusRequest(message, 4, serial);
    SendBuiltMessage(message);
}

// Serial 0 is refused first, so an entry with no serial never counts as the player.
bool IsPlayer(uint32_t serial) {
    return serial != 0 && (serial == g_PlayerSerial || (g_Player && g_Player->GetSerial() == serial));
}

void ShowLeaderButtons(bool leader) {
    if (!g_PartyGump) return;
    if (leader) {
        g_PartyGump->AddKickButtons();
        g_PartyGump->AddAddMemberButton();
    } else {
        g_PartyGump->RemoveKickButtons();
        g_PartyGump->RemoveAddMemberButton();
    }
}

void CloseStatusBarOf(uint32_t serial) {
    // The bar is destroyed here, so a pointer to it kept from before the call is dead afterwards.
    if (CStatusGump* bar = FindStatusBar(FindObjectBySerial(serial))) delete bar;
}

void MemberList(FieldReader& in) {
    g_PartyList.Clear();
    const uint8_t count = in.Byte();
    // Serials past the tenth have no entry; the list holds ten. A list that ends before its
    // count ends there: a serial past the end is no member.
    for (int i = 0; i < count && i < kPartySize && in.Has(4); ++i) {
        const uint32_t serial = in.Dword();
        CPartyList::Entry& entry = g_PartyList.m_Entries[i];
        entry.serial = serial;
        CItem* mobile = FindObjectBySerial(serial);
        if (CStatusGump* bar = FindStatusBar(mobile)) {
            bar->ClaimPartySlot();
            bar->Redraw(1, 1, 1, 1);
            bar->m_Visible = 1;
            bar->ClampToScreen();
        }
        if (!mobile) std::snprintf(entry.name, sizeof entry.name, "%s", kNotOnline);
        RequestMemberStatus(serial);
    }
    g_IsPartyLeader = IsPlayer(g_PartyList.m_Entries[0].serial);
    ShowLeaderButtons(g_IsPartyLeader != 0);
}

// After the count and the removed serial come the serials of the other members. If others stay,
// they become the new list; otherwise they serve only to close their status bars, and as nothing
// is stored then, that loop needs no kPartySize bound.
void Removal(FieldReader& in) {
    const uint8_t count = in.Byte();
    const uint32_t removed = in.Dword();
    // Worked out before Clear, because it needs the old leader in entry 0. With leader A, player B
    // and member C, removing C leaves the party standing, while removing A or B ends it here.
    const bool othersStay = removed != g_PartyList.m_Entries[0].serial && !IsPlayer(removed);
    g_PartyList.Clear();
    if (othersStay) {
        CloseStatusBarOf(removed);
        for (int i = 0; i < count && i < kPartySize && in.Has(4); ++i) {
            const uint32_t serial = in.Dword();
            g_PartyList.m_Entries[i].serial = serial;
            RequestMemberStatus(serial);
        }
        g_IsPartyLeader = IsPlayer(g_PartyList.m_Entries[0].serial);
        return;
    }
    // The party has ended here: the player leads an empty party of its own.
    for (int i = 0; i < count && in.Has(4); ++i)
        CloseStatusBarOf(in.Dword());
    g_IsPartyLeader = 1;
    ShowLeaderButtons(true);
}

void Speech(FieldReader& in) {
    const uint32_t sender = in.Dword();
    std::u16string text;
    // Ends at a zero unit, at 2048 units or when fewer than two bytes remain, so text without a
    // terminator is still bounded.
    while (text.size() < kPartySpeechLimit && in.Has(2)) {
        const char16_t c = static_cast<char16_t>(in.Word());
        if (c == 0) break;
        text.push_back(c);
    }
    // A member's name comes with its status, which may arrive after its first line: until then
    // the line shows as from an unlisted sender, the text alone, not behind an empty "[]: ".
    std::u16string line;
    const CPartyList::Entry* member = g_PartyList.Find(sender);
    // The length is capped at the array size, so a name that fills it without a terminator is not
    // read past its end.
    const size_t nameLength = member ? strnlen(member->name, sizeof member->name) : 0;
    if (nameLength > 0) {
        line += u'[';
        line += WidenString(std::string_view(member->name, nameLength));
        line += u"]: ";
    }
    line += text;
    if (g_PartyChatGump) g_PartyChatGump->AddLine(line.c_str());
    // Shown whether or not the party chat gump is open.
    auto* bark = new CUnicodeBarkGump(nullptr, line.c_str(), static_cast<uint16_t>(g_OptionPartyMessageColor),
                                      3, "ENU", nullptr);
    CGump::Attach(bark, nullptr, 0);
}

} // namespace

void HandleParty(const uint8_t* message) {
    FieldReader in{message};
    in.Word(); // the sub-command again
    switch (in.Byte()) {
    case 1:
        MemberList(in);
        break;
    case 2:
        Removal(in);
        break;
    case 3:
    case 4:
    case 5:
        Speech(in);
        break;
    case 7:
        // Only notes who invited and that an answer is due; nothing is sent from here, and a later
        // invitation replaces the earlier inviter.
        g_PartyInviter = in.Dword();
        g_PartyInvitePending = 1;
        break;
    default:
        break;
    }
}
