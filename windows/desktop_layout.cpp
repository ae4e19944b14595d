#include "windows/desktop_layout.h"

#include <algorithm>
#include <deque>

#include "base/byte_order.h"
#include "base/byte_reader.h"
#include "base/reports.h"
#include "base/tick.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/mail_store.h"
#include "community/messenger_windows.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/full_screen.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/text_popup.h"
#include "housing/design_cache.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "platform/window.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "windows/fightingstyle_gump.h"
#include "windows/gump_factory.h"
#include "windows/icon_gump.h"
#include "windows/item_props.h"
#include "windows/macros.h"
#include "windows/player_requests.h"
#include "windows/skills.h"
#include "windows/spellbook_gump.h"
#include "world/filter_lists.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/spells.h"
#include "world/world_objects.h"

uint8_t g_ContainerReopenDone = 1;
uint8_t g_DesktopLoading = 0;
uint8_t g_TemplateDesktop = 0;
uint8_t g_PaperdollPending = 0;
uint8_t g_DesktopLayoutUnread = 0;
CObjectHandle<CGump> g_DesktopStatusGump;
CObjectHandle<CGump> g_DesktopRadarGump;
RememberedLayout g_GMChatLayout;
RememberedLayout g_MessengerWebLayout;
RememberedLayout g_MessengerMessagesLayout;

namespace {

constexpr uint32_t kPaperdollRequestBit = 0x80000000;
// Noted windows opened for the player, by identity; the oldest is forgotten past this many.
constexpr size_t kOpenedForPlayerLimit = 8;
std::vector<CObjectHandle<CGump>> g_OpenedForPlayer;
constexpr uint32_t kReopenIntervalSeconds = 3;
constexpr int32_t kBackpackLayer = 21;
// Nesting deeper than this is no possession of the player's: a chain of containers that loops
// (a hostile server can make one) ends the count.
constexpr int32_t kDepthLimit = 32;
// Spell numbers of the file are 32-bit; the table's run far below this.
constexpr uint32_t kMaxSpellNumber = 0xFFFF;
constexpr int32_t kMinScreenWidth = 640;
constexpr int32_t kMinScreenHeight = 480;
constexpr const char* kCommonDesktop = "Desktop/common/desktop.qms";
constexpr const char* kTemplateDesktop = "desktop.nwb";

PendingPlacement g_Pending[kPendingPlacementLimit];
int32_t g_PendingCount = 0;
std::deque<uint32_t> g_ReopenQueue;
uint8_t g_BackpackReopened = 0;
uint32_t g_LastReopenSeconds = 0;

// The field bytes after each tag (tag 18 ends the file, tag 19 is followed by 24 bytes).
constexpr int32_t kFieldSizes[kLastDesktopTag + 1] = {9,  9,  13, 13, 13, 14, 9,  9, 9, 8,  32, 24, 24,
                                                      24, 24, 9,  25, 17, 0,  24, 9, 9, 10, 8,  12};

uint32_t NowSeconds() {
    return g_TickSource ? g_TickSource() / 1000 : 0;
}

void AddPending(const PendingPlacement& entry) {
    // Records beyond the table's size are dropped.
    if (g_PendingCount < kPendingPlacementLimit) g_Pending[g_PendingCount++] = entry;
}

void QueueReopen(uint32_t serial) {
    if (PlayerIsGhost()) return;
    g_ReopenQueue.push_back(serial);
    g_ContainerReopenDone = 0;
    g_BackpackReopened = 0;
}

uint32_t PlayerSerial() {
    return g_Player ? g_Player->GetSerial() : g_PlayerSerial;
}

// How many containers deep the item lies in the player's possession (1 for the backpack); 0
// when it is not the player's.
int32_t PossessionDepth(const CItem* item) {
    if (!g_Player || !item) return 0;
    int32_t depth = 0;
    for (const CItem* at = item; at; at = at->m_Parent) {
        if (at == g_Player) return depth;
        if (++depth > kDepthLimit) return 0;
    }
    return 0;
}

// Screen layout records, clamped to the desktop: a file from the server sizes nothing past it.
void ApplyScreenLayout(int32_t areaX, int32_t areaY, int32_t windowX, int32_t windowY, int32_t width,
                       int32_t height, bool maximized) {
    int desktopWidth = 0, desktopHeight = 0;
    platform::GetDesktopSize(desktopWidth, desktopHeight);
    desktopWidth = std::max(desktopWidth, kMinScreenWidth);
    desktopHeight = std::max(desktopHeight, kMinScreenHeight);
    width = std::clamp(width, kMinScreenWidth, desktopWidth);
    height = std::clamp(height, kMinScreenHeight, desktopHeight);
    g_BackBufferWidth = width;
    g_BackBufferHeight = height;
    ResizeBackBuffer();
    ResetGumpDC();
    if (g_OptionFullScreen) {
        g_GameAreaOffsetX = g_GameAreaOffsetY = 0;
    } else {
        g_GameAreaOffsetX = std::clamp(areaX, 0, width - 1);
        g_GameAreaOffsetY = std::clamp(areaY, 0, height - 1);
        // The file's place is where the window stood on the screen it was saved on, which may
        // have been larger than this one: the window layer keeps the whole window on this screen
        // (its corner alone on it left the rest out of reach without a window manager).
        SetMainWindowRect(windowX, windowY, width, height);
        if (maximized) platform::SetWindowMaximized(true);
    }
    g_DesktopLayoutUnread = 0;
}

// Icons built by one reading: one of every spell, skill and ability, with room to spare. A
// file from the server cannot fill the memory with icons.
constexpr int32_t kDesktopIconLimit = 200;
int32_t g_IconsRead = 0;

bool MayPlaceIcon() {
    return g_IconsRead < kDesktopIconLimit;
}

// An icon of the file, on the screen however far off the file put it.
void PlaceIcon(CIconGump* icon) {
    ++g_IconsRead;
    CGump::Attach(icon, nullptr, 0);
    icon->ClampToScreen();
}

class CDesktopWriter {
public:
    void U8(uint8_t v) { m_Bytes.push_back(v); }
    void U16(uint16_t v) {
        uint8_t b[2];
        StoreU16LE(b, v);
        m_Bytes.insert(m_Bytes.end(), b, b + 2);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        StoreU32LE(b, v);
        m_Bytes.insert(m_Bytes.end(), b, b + 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // The tag, the place and the minimized flag that most window records start with.
    void Placed(uint8_t tag, const CGump* gump) {
        U8(tag);
        I32(gump->m_X);
        I32(gump->m_Y);
        U8(gump->m_Minimized ? 1 : 0);
    }
    std::vector<uint8_t> m_Bytes;
};

// The windows of the player that the first walk writes; false for any other gump.
bool WriteWindowRecord(CDesktopWriter& out, CGump* gump) {
    const bool ofPlayer = g_Player && gump->m_Object == g_Player;
    if (gump->IsPaperdollGump() && ofPlayer) {
        out.Placed(0, gump);
        return true;
    }
    if (gump->IsStatusGump() && ofPlayer) {
        out.Placed(1, gump);
        return true;
    }
    if (gump->IsTextGump()) {
        out.Placed(2, gump);
        out.U16(static_cast<uint16_t>(std::clamp(gump->m_Width, 0, 0xFFFF)));
        out.U16(static_cast<uint16_t>(std::clamp(gump->m_Height, 0, 0xFFFF)));
        return true;
    }
    // An icon whose id names nothing would be dropped on reading: it is not written.
    if (gump->IsSpelliconGump()) {
        const auto* icon = static_cast<const CIconGump*>(gump);
        if (!IsKnownSpell(icon->m_Id)) return true;
        out.U8(24);
        out.I32(gump->m_X);
        out.I32(gump->m_Y);
        out.U32(static_cast<uint32_t>(icon->m_Id));
        return true;
    }
    if (gump->IsAbilityiconGump()) {
        const auto* icon = static_cast<const CIconGump*>(gump);
        if (icon->m_Id != 1 && icon->m_Id != 2) return true;
        out.U8(21);
        out.I32(gump->m_X);
        out.I32(gump->m_Y);
        out.U8(static_cast<uint8_t>(icon->m_Id));
        return true;
    }
    if (gump->IsSkilliconGump()) {
        const auto* icon = static_cast<const CIconGump*>(gump);
        if (icon->m_Id < 0 || icon->m_Id >= kSkillCount) return true;
        out.U8(20);
        out.I32(gump->m_X);
        out.I32(gump->m_Y);
        out.U8(static_cast<uint8_t>(icon->m_Id));
        return true;
    }
    if (gump->IsSkillGump()) {
        // A separate list is the server's to open again.
        if (static_cast<const CSkillGump*>(gump)->m_SeparateList) return true;
        out.Placed(4, gump);
        out.U16(static_cast<uint16_t>(gump->m_Width));
        out.U16(static_cast<uint16_t>(gump->m_Height));
        return true;
    }
    if (gump->IsRadarGump()) {
        out.U8(15);
        out.I32(gump->m_X);
        out.I32(gump->m_Y);
        out.U8(gump->m_ArtId == 5010 ? 1 : 0);
        return true;
    }
    if (gump->IsFightingstyleGump()) {
        out.Placed(7, gump);
        return true;
    }
    if (gump->IsOptionsGump()) {
        out.Placed(6, gump);
        return true;
    }
    // Chat, GM chat and the messenger write their records after the windows' own.
    return false;
}

} // namespace

int32_t GetPendingPlacementCount() {
    return g_PendingCount;
}

const PendingPlacement* GetPendingPlacement(int32_t index) {
    return index >= 0 && index < g_PendingCount ? &g_Pending[index] : nullptr;
}

std::vector<uint32_t> GetContainerReopenQueue() {
    return {g_ReopenQueue.begin(), g_ReopenQueue.end()};
}

void ResetDesktopState() {
    g_ContainerReopenDone = 1;
    g_DesktopLoading = 0;
    g_TemplateDesktop = 0;
    g_PaperdollPending = 0;
    g_DesktopLayoutUnread = 0;
    g_DesktopStatusGump = nullptr;
    g_DesktopRadarGump = nullptr;
    g_ChatWindowPlacement = ChatWindowPlacement{};
    g_GMChatLayout = g_MessengerWebLayout = g_MessengerMessagesLayout = RememberedLayout{};
    g_TextPopupX = g_TextPopupY = 0;
    g_PendingCount = 0;
    g_ReopenQueue.clear();
    g_BackpackReopened = 0;
    g_LastReopenSeconds = 0;
    g_OpenedForPlayer.clear();
}

void NoteWindowOpenedForPlayer(CGump* gump) {
    if (!gump) return;
    std::erase_if(g_OpenedForPlayer, [](const CObjectHandle<CGump>& noted) { return !noted.Live(); });
    if (g_OpenedForPlayer.size() >= kOpenedForPlayerLimit) g_OpenedForPlayer.erase(g_OpenedForPlayer.begin());
    g_OpenedForPlayer.emplace_back(gump);
}

void RaiseWindowsOpenedForPlayer() {
    std::erase_if(g_OpenedForPlayer, [](const CObjectHandle<CGump>& noted) { return !noted.Live(); });
    // In the order they opened, so that the newest ends in front; the focus stays where it is.
    const std::vector<CObjectHandle<CGump>> noted = g_OpenedForPlayer;
    for (const CObjectHandle<CGump>& window : noted)
        if (CGump* gump = window.Live(); gump && !gump->m_Parent) gump->BringToFront(1);
}

int32_t ReadDesktop(std::span<const uint8_t> bytes) {
    CByteReader in(bytes);
    if (!in.Has(4)) return 0;
    const uint32_t serial = in.U32LE();
    if (serial != PlayerSerial() && !g_TemplateDesktop) return 0;
    g_DesktopLoading = 1;
    g_PendingCount = 0;
    g_IconsRead = 0;
    while (in.Has(1)) {
        const uint8_t tag = in.U8();
        if (tag > kLastDesktopTag || tag == 18) break;
        const auto size = static_cast<size_t>(kFieldSizes[tag]);
        // A short record ends the reading.
        if (!in.Has(size)) break;
        const uint8_t* fields = bytes.data() + in.Position();
        CByteReader f(fields, size);
        in.Skip(size);
        const int32_t x = f.S32LE();
        const int32_t y = tag == 19 ? 0 : f.S32LE();
        switch (tag) {
        case 0: {
            PendingPlacement entry;
            entry.tag = 0;
            entry.serial = PlayerSerial();
            entry.minimized = f.U8();
            entry.x = x;
            entry.y = y;
            AddPending(entry);
            SendSerialMessage(SendDoubleClick, PlayerSerial() | kPaperdollRequestBit);
            break;
        }
        case 1: {
            const uint8_t small = f.U8();
            if (!g_Player) break;
            CGump* status = OpenGumpByArt(g_Player, 8, nullptr, 0, 1);
            if (status) {
                status->m_X = x;
                status->m_Y = y;
                status->m_Minimized = small == 1;
                status->ClampToScreen();
                g_DesktopStatusGump = status;
            }
            uint8_t message[16] = {};
            SendStatusRequest(message, 4, PlayerSerial());
            SendBuiltMessage(message);
            break;
        }
        case 2: {
            const uint8_t minimized = f.U8();
            const uint16_t width = f.U16LE();
            const uint16_t height = f.U16LE();
            CGump* journal = OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
            if (!journal) break;
            // A size from the file never makes the window larger than the screen.
            journal->Resize(std::min<int32_t>(width, g_BackBufferWidth),
                            std::min<int32_t>(height, g_BackBufferHeight), 0);
            if (minimized == 1) journal->Minimize();
            journal->m_X = x;
            journal->m_Y = y;
            journal->ClampToScreen();
            break;
        }
        case 3:
        case 17:
        case 5: {
            PendingPlacement entry;
            entry.tag = tag;
            entry.x = x;
            entry.y = y;
            if (tag == 5) {
                entry.minimized = f.U8();
                entry.page = f.U8();
                entry.serial = f.U32LE();
            } else {
                entry.serial = f.U32LE();
                entry.minimized = f.U8();
                if (tag == 17) {
                    entry.width = f.U16LE();
                    entry.height = f.U16LE();
                }
            }
            if (g_TemplateDesktop && tag != 5) {
                CItem* backpack = g_Player ? g_Player->GetLayer(kBackpackLayer) : nullptr;
                if (!backpack) break;
                entry.serial = backpack->GetSerial();
            }
            if (g_PendingCount >= kPendingPlacementLimit) break;
            AddPending(entry);
            QueueReopen(entry.serial);
            break;
        }
        case 4: {
            PendingPlacement entry;
            entry.tag = 4;
            entry.minimized = f.U8();
            entry.width = f.U16LE();
            entry.height = f.U16LE();
            entry.x = x;
            entry.y = y;
            AddPending(entry);
            uint8_t message[16] = {};
            SendStatusRequest(message, 5, PlayerSerial());
            SendBuiltMessage(message);
            SetSkillGumpRequested(1);
            break;
        }
        case 8:
        case 24: {
            const uint32_t spell = tag == 8 ? f.U8() : f.U32LE();
            if (MayPlaceIcon() && spell <= kMaxSpellNumber && IsKnownSpell(static_cast<int32_t>(spell)))
                PlaceIcon(new CSpelliconGump(x, y, static_cast<int32_t>(spell)));
            break;
        }
        case 20: {
            const uint8_t skill = f.U8();
            if (MayPlaceIcon() && skill < kSkillCount) PlaceIcon(new CSkilliconGump(x, y, skill));
            break;
        }
        case 21: {
            const uint8_t ability = f.U8();
            if (MayPlaceIcon() && (ability == 1 || ability == 2))
                PlaceIcon(new CAbilityiconGump(x, y, ability));
            break;
        }
        case 7: {
            const uint8_t minimized = f.U8();
            // A place above y 27 (the top left corner of a minimized one) goes just below the
            // unfolded menu bar, as every window the bar reaches does (CGump::Attach).
            auto* style = new CFightingstyleGump(minimized == 1 ? 0 : x, minimized == 1 ? 0 : y);
            CGump::Attach(style, nullptr, 0);
            if (minimized == 1) {
                style->Minimize();
                style->MoveTo(x, y, 1, nullptr, 0);
            }
            break;
        }
        case 6: {
            const uint8_t minimized = f.U8();
            CGump* options = OpenGumpByArt(nullptr, 5000, nullptr, 0, 0);
            if (!options) break;
            if (minimized == 1) options->Minimize();
            options->m_X = x;
            options->m_Y = y;
            options->ClampToScreen();
            break;
        }
        case 22: {
            const uint8_t minimized = f.U8();
            const uint8_t page = f.U8();
            CGump* gump = OpenGumpByArt(nullptr, CCombatAbilityBookGump::kArt, nullptr, 0, 0);
            if (!gump || !gump->IsCombatAbilityBookGump()) break;
            auto* book = static_cast<CCombatAbilityBookGump*>(gump);
            // A minimized book was written at its picture's place.
            if (minimized == 1) book->Minimize();
            book->m_X = static_cast<int16_t>(x);
            book->m_Y = static_cast<int16_t>(y);
            book->ShowSpread(page);
            book->ClampToScreen();
            // The corner alone on the screen would leave the book out of sight: all of it stays.
            const int32_t width = book->m_Minimized ? book->m_MinimizedWidth : book->m_Width;
            const int32_t height = book->m_Minimized ? book->m_MinimizedHeight : book->m_Height;
            book->m_X = std::max(std::min(book->m_X, g_BackBufferWidth - width), 0);
            book->m_Y = std::max(std::min(book->m_Y, g_BackBufferHeight - height), 0);
            break;
        }
        case 9:
            g_TextPopupX = x;
            g_TextPopupY = y;
            break;
        case 10: {
            ChatWindowPlacement& place = g_ChatWindowPlacement;
            place.x = x;
            place.y = y;
            place.width = f.S32LE();
            place.height = f.S32LE();
            place.userColumnWidth = f.S32LE();
            place.inputHeight = f.S32LE();
            place.minimized = f.U32LE();
            // A window open at the last save is asked for again; the server's answer opens it here.
            if (f.U32LE() != 0 && !GetChatWindow()) SendOpenChatRequest(u"");
            break;
        }
        case 11:
        case 16: {
            const int32_t windowX = f.S32LE(), windowY = f.S32LE();
            const int32_t width = f.S32LE(), height = f.S32LE();
            const bool maximized = tag == 16 && f.U8() == 1;
            ApplyScreenLayout(x, y, windowX, windowY, width, height, maximized);
            break;
        }
        case 12:
        case 13:
        case 14: {
            RememberedLayout layout{x, y, f.S32LE(), f.S32LE(), 0, 0, 0, 0};
            layout.minimized = f.U32LE();
            layout.open = f.U32LE();
            (tag == 12   ? g_GMChatLayout
             : tag == 13 ? g_MessengerWebLayout
                         : g_MessengerMessagesLayout) = layout;
            if (tag == 12) {
                if (layout.open == 1 && !IsGMChatWindowOpen()) ReopenGMChatWindow();
                break;
            }
            (tag == 13 ? g_MessengerWebPlacement : g_MessengerMessagesPlacement) = CMessengerPlacement{
                true, layout.x, layout.y, layout.width, layout.height, layout.minimized != 0, false};
            if (layout.open == 1) {
                if (tag == 13)
                    ShowMessengerWebWindow();
                else
                    ShowMessengerMessagesWindow();
            }
            break;
        }
        case 15: {
            const uint8_t small = f.U8();
            CGump* radar = OpenGumpByArt(nullptr, small == 1 ? 5010 : 5011, nullptr, 0, 0);
            if (radar) {
                radar->m_X = x;
                radar->m_Y = y;
                radar->ClampToScreen();
                g_DesktopRadarGump = radar;
            }
            break;
        }
        case 23:
            if (g_ItemPropsWindow) {
                g_ItemPropsWindow->m_X = x;
                g_ItemPropsWindow->m_Y = y;
                g_ItemPropsWindow->ClampToScreen();
            } else {
                g_ItemPropsPlaceX = x;
                g_ItemPropsPlaceY = y;
            }
            break;
        default: // 19: skipped
            break;
        }
    }
    if (g_PendingCount == 0) g_DesktopLoading = 0;
    return g_PendingCount;
}

void LoadDesktop() {
    g_LastReopenSeconds = NowSeconds();
    g_DesktopLayoutUnread = 1;
    // The windows an earlier entry opened are no business of this one.
    g_DesktopStatusGump = nullptr;
    g_DesktopRadarGump = nullptr;
    // The other per-character files (the macros were read just before, by the game view).
    LoadSkillGroups();
    LoadSkillNames();
    LoadCharData();
    g_HouseDesignCache.Load();
    if (g_DoNotStorePassword) {
        WriteConfigKey("RememberAcctPW", "no");
        WriteConfigKey("AcctPassword", "");
        WriteConfigKey("NumPassTries", "-1");
    }
    std::string bytes;
    bool opened = false;
    bool common = false;
    std::string relative;
    if (GetCharacterFileName("desktop.qms", true, relative)) {
        opened = ReadUserBinaryFile(relative, bytes) != UserFileSource::None;
        common = relative == kCommonDesktop;
    }
    if (!opened && g_ConfigDefaultChar >= 0 && g_ConfigDefaultChar <= 5) {
        const std::string fallback = "desktop.qm" + std::to_string(g_ConfigDefaultChar + 1);
        opened = ReadUserBinaryFile(fallback, bytes) != UserFileSource::None;
    }
    bool isTemplate = false;
    if (!opened) {
        opened = ReadUserBinaryFile(kTemplateDesktop, bytes) != UserFileSource::None;
        isTemplate = opened;
    }
    if (!opened) return;
    const bool uploadBack = common && GetUploadBack();
    g_TemplateDesktop = 0;
    g_PaperdollPending = 0;
    if (isTemplate || uploadBack) {
        g_TemplateDesktop = 1;
        g_PaperdollPending = 1;
        g_OptionNewbieDesktop = 1;
        LeaveFullScreen();
    }
    ReadDesktop(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // A tip that came before the desktop stays over the windows it opened at once.
    RaiseWindowsOpenedForPlayer();
}

std::string GetDesktopWritePath() {
    std::string relative;
    if (g_ShardName[0] && g_CharacterName[0]) {
        if (GetCharacterFileName("desktop.qms", true, relative)) return relative;
        return {};
    }
    if (g_ConfigDefaultChar >= 0 && g_ConfigDefaultChar <= 5)
        return "desktop.qm" + std::to_string(g_ConfigDefaultChar + 1);
    return {};
}

bool GetRememberedGMChatLayout(int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool& minimized) {
    if (g_GMChatLayout.x == -1) return false;
    x = g_GMChatLayout.x;
    y = g_GMChatLayout.y;
    width = g_GMChatLayout.width;
    height = g_GMChatLayout.height;
    minimized = g_GMChatLayout.minimized == 1;
    return true;
}

std::vector<uint8_t> BuildDesktop() {
    CDesktopWriter out;
    out.U32(PlayerSerial());
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        WriteWindowRecord(out, gump);
    if (g_GMChatGump && IsValidObject(g_GMChatGump)) {
        const CGMChatGump* chat = g_GMChatGump;
        g_GMChatLayout = RememberedLayout{chat->m_Minimized ? chat->m_RestoreX : chat->m_X,
                                          chat->m_Minimized ? chat->m_RestoreY : chat->m_Y,
                                          chat->m_Width,
                                          chat->m_Height,
                                          0,
                                          0,
                                          chat->m_Minimized ? 1u : 0u,
                                          1};
    } else {
        g_GMChatLayout.open = 0;
    }
    if (g_GMChatLayout.x != -1) {
        out.U8(12);
        out.I32(g_GMChatLayout.x);
        out.I32(g_GMChatLayout.y);
        out.I32(g_GMChatLayout.width);
        out.I32(g_GMChatLayout.height);
        out.U32(g_GMChatLayout.minimized);
        out.U32(g_GMChatLayout.open);
    }
    const CChatGump* chat = GetChatWindow();
    if (chat) RememberChatPlacement(*chat);
    const ChatWindowPlacement& place = g_ChatWindowPlacement;
    out.U8(10);
    out.I32(place.x);
    out.I32(place.y);
    out.I32(place.width);
    out.I32(place.height);
    out.I32(place.userColumnWidth);
    out.I32(place.inputHeight);
    out.U32(place.minimized);
    out.U32(chat ? 1 : 0);
    // The messenger's web (13) and messages (14) windows: their places and whether they are open.
    for (const uint8_t tag : {uint8_t{13}, uint8_t{14}}) {
        const CMessengerPlacement place = CurrentMessengerPlacement(tag == 13);
        if (!place.kept) continue;
        out.U8(tag);
        out.I32(place.x);
        out.I32(place.y);
        out.I32(place.width);
        out.I32(place.height);
        out.U32(place.minimized ? 1 : 0);
        out.U32(place.open ? 1 : 0);
    }
    out.U8(16);
    out.I32(g_GameAreaOffsetX);
    out.I32(g_GameAreaOffsetY);
    int32_t windowX = 0, windowY = 0;
    GetMainWindowPos(windowX, windowY);
    out.I32(windowX);
    out.I32(windowY);
    out.I32(g_BackBufferWidth);
    out.I32(g_BackBufferHeight);
    out.U8(platform::IsWindowMaximized() ? 1 : 0);
    const CCombatAbilityBookGump* combatBook = nullptr;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsCombatAbilityBookGump()) {
            combatBook = static_cast<const CCombatAbilityBookGump*>(gump);
            break;
        }
    // Outer containers first: each is asked for after the one that holds it.
    for (int32_t depth = 1; depth <= kDepthLimit; ++depth) {
        bool found = false;
        for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
            auto* item = static_cast<CItem*>(gump->m_Object.Get());
            if (!item || !IsValidObject(item) || !item->IsWorldObject() || !item->IsDynamic()) continue;
            if (PossessionDepth(item) != depth) continue;
            if (gump->IsContainerGump()) {
                out.U8(3);
                out.I32(gump->m_X);
                out.I32(gump->m_Y);
                out.U32(item->GetSerial());
                out.U8(gump->m_Minimized ? 1 : 0);
                found = true;
            } else if (gump->IsSpellbookGump()) {
                out.U8(5);
                out.I32(std::max(gump->m_X, 0));
                out.I32(std::max(gump->m_Y, 0));
                out.U8(gump->m_Minimized ? 1 : 0);
                out.U8(gump->m_Page);
                out.U32(item->GetSerial());
            }
        }
        if (combatBook) {
            out.U8(22);
            out.I32(std::max(combatBook->m_X, 0));
            out.I32(std::max(combatBook->m_Y, 0));
            out.U8(combatBook->m_Minimized ? 1 : 0);
            // The book reopens on the spread it showed.
            out.U8(static_cast<uint8_t>(std::clamp(combatBook->m_Spread, 1, 0xFF)));
        }
        if (g_ItemPropsWindow) {
            int32_t x = 0, y = 0;
            g_ItemPropsWindow->GetDesktopPosition(x, y);
            out.U8(23);
            out.I32(std::max(x, 0));
            out.I32(std::max(y, 0));
        }
        if (!found) break;
    }
    out.U8(9);
    out.I32(g_TextPopupX);
    out.I32(g_TextPopupY);
    return out.m_Bytes;
}

void SaveDesktop() {
    ++g_DesktopSaveCount;
    if (!g_InWorld || !g_GameViewActive) return;
    const std::string relative = GetDesktopWritePath();
    if (relative.empty()) return;
    SaveMacros();
    SaveSkillGroups();
    SaveCharacterOptions();
    g_HouseDesignCache.Save();
    const std::vector<uint8_t> bytes = BuildDesktop();
    // A failure is reported and play goes on; the old file stays whole.
    if (!WriteUserFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        ReportError("The desktop layout %s could not be saved.", relative.c_str());
    ResetMailAddresses();
    ResetMailStore();
}

void ProcessContainerReopenQueue() {
    if (g_ReopenQueue.empty()) {
        g_ContainerReopenDone = 1;
        return;
    }
    const uint32_t now = NowSeconds();
    if (now - g_LastReopenSeconds < kReopenIntervalSeconds) return;
    g_LastReopenSeconds = now;
    if (!g_InWorld) {
        ClearContainerReopenQueue();
        return;
    }
    if (!g_ReopenQueue.empty()) {
        const uint32_t serial = g_ReopenQueue.front();
        CItem* object = FindObjectBySerial(serial);
        if (object && PossessionDepth(object) > 0) {
            SendSerialMessage(SendDoubleClick, serial);
            return;
        }
        g_ReopenQueue.pop_front();
    }
    if (g_ReopenQueue.empty()) g_ContainerReopenDone = 1;
}

void ClearContainerReopenQueue() {
    g_ReopenQueue.clear();
    g_ContainerReopenDone = 1;
}

namespace {

bool TakePendingPlacement(uint8_t tag, PendingPlacement& out) {
    for (int32_t i = 0; i < g_PendingCount; ++i) {
        if (g_Pending[i].tag != tag) continue;
        out = g_Pending[i];
        std::copy(g_Pending + i + 1, g_Pending + g_PendingCount, g_Pending + i);
        --g_PendingCount;
        if (g_PendingCount == 0) g_DesktopLoading = 0;
        return true;
    }
    return false;
}

} // namespace

bool TakePendingSkillsPlacement(PendingPlacement& out) {
    return TakePendingPlacement(4, out);
}

bool TakePendingPaperdollPlacement(PendingPlacement& out) {
    return TakePendingPlacement(0, out);
}

void RemoveFromContainerReopenQueue(uint32_t serial, CGump* containerGump, CGump* otherGump) {
    if (g_Player) {
        const CItem* backpack = g_Player->GetLayer(kBackpackLayer);
        if (backpack && backpack->GetSerial() == serial) g_BackpackReopened = 1;
    }
    const auto found = std::find(g_ReopenQueue.begin(), g_ReopenQueue.end(), serial);
    if (found == g_ReopenQueue.end()) return;
    g_ReopenQueue.erase(found);
    if (g_ReopenQueue.empty()) g_ContainerReopenDone = 1;
    for (int32_t i = 0; i < g_PendingCount; ++i) {
        const PendingPlacement& entry = g_Pending[i];
        if (entry.serial != serial || entry.tag == 0 || entry.tag == 4) continue;
        if (containerGump) {
            containerGump->m_X = entry.x;
            containerGump->m_Y = entry.y;
            containerGump->m_Page = entry.page;
            if (entry.minimized == 1) containerGump->Minimize();
            containerGump->ClampToScreen();
        } else if (otherGump) {
            otherGump->m_X = entry.x;
            otherGump->m_Y = entry.y;
            if (entry.minimized == 1) otherGump->Minimize();
            if (g_TemplateDesktop) otherGump->PlaceBesideGameView();
            otherGump->ClampToScreen();
        }
    }
    // The applied entries leave the table.
    int32_t kept = 0;
    for (int32_t i = 0; i < g_PendingCount; ++i)
        if (g_Pending[i].serial != serial || g_Pending[i].tag == 0 || g_Pending[i].tag == 4)
            g_Pending[kept++] = g_Pending[i];
    if (kept != g_PendingCount) RaiseWindowsOpenedForPlayer();
    g_PendingCount = kept;
    if (g_PendingCount == 0) g_DesktopLoading = 0;
}
