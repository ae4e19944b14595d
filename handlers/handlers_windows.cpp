#include "handlers/handlers_windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/alias_tables.h"
#include "base/text_utf8.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "net/field_reader.h"
#include "net/message_builders.h"
#include "net/transport/connection.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/container_gump.h"
#include "windows/picker_gumps.h"
#include "windows/player_requests.h"
#include "windows/shop_gump.h"
#include "windows/skills.h"
#include "windows/trade_gump.h"
#include "world/filter_lists.h"
#include "world/mobile.h"
#include "world/pending_steps.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kSkillWindowX = 100;
constexpr int32_t kSkillWindowY = 100;
constexpr int32_t kBookArt = 510;
constexpr size_t kBookTitleBytes = 60;
constexpr size_t kBookAuthorBytes = 30;
constexpr size_t kBoardNameBytes = 30;
constexpr size_t kTradeNameBytes = 30;
constexpr uint32_t kArtAliasBase = 0x4000;

// UTF-8 to at most maxChars characters.
std::u16string Widen(const std::string& utf8, size_t maxChars) {
    std::vector<char16_t> buffer(maxChars + 1);
    Utf8ToWide(buffer.data(), utf8.c_str(), static_cast<int32_t>(buffer.size()));
    return std::u16string(buffer.data());
}

// A length byte and that many bytes of UTF-8.
std::string ReadShortText(FieldReader& in) {
    return in.Text(in.Byte());
}

// ---- skills ----

struct SkillEntry {
    uint16_t number = 0;
    uint16_t value = 0;
    uint16_t base = 0;
    uint8_t lock = 0;
    uint16_t cap = kUnknownSkillCap;
};

SkillEntry ReadSkillEntry(FieldReader& in, bool withCap) {
    SkillEntry entry;
    entry.number = in.Word();
    entry.value = in.Word();
    entry.base = in.Word();
    entry.lock = in.Byte();
    if (withCap && in.Has(2)) entry.cap = in.Word();
    return entry;
}

void StoreSkill(int32_t index, const SkillEntry& entry) {
    g_SkillValues[index] = entry.value;
    g_SkillBaseValues[index] = entry.base;
    g_SkillCaps[index] = entry.cap;
    g_SkillLocks[index] = entry.lock;
}

void SkillNames(FieldReader& in) {
    const uint16_t count = in.Word();
    g_SkillCount = std::min<int32_t>(count, kSkillCount);
    for (uint16_t i = 0; i < count && in.Has(2); ++i) {
        const uint8_t usable = in.Byte();
        const uint8_t length = in.Byte();
        const std::string name = in.Text(length);
        if (i >= kSkillCount) continue;
        g_SkillUsable[i] = usable;
        // 79 characters and the zero fit the name's 80 bytes.
        std::snprintf(g_SkillNames[i], kSkillNameSize, "%s", name.c_str());
    }
}

void OneSkill(FieldReader& in, bool withCap) {
    const SkillEntry entry = ReadSkillEntry(in, withCap);
    // The single skill's index is 0-based; one outside the table changes nothing.
    if (entry.number >= kSkillCount) return;
    ReportSkillChange(entry.number, entry.value);
    StoreSkill(entry.number, entry);
    if (g_SkillGump) {
        g_SkillGump->SetCapsKnown(0);
        g_SkillGump->SetSkill(entry.number, entry.value, entry.base, entry.lock, entry.cap);
        g_SkillGump->Redraw(-1);
    }
}

void SkillList(FieldReader& in, uint8_t type) {
    if (IsSkillGumpRequested()) {
        if (g_SkillGump) {
            g_SkillGump->BringToFront(0);
            if (g_SkillGump->m_Minimized) g_SkillGump->Restore();
            g_SkillGump->ClampToScreen();
        } else {
            g_SkillGump = new CSkillGump(kSkillWindowX, kSkillWindowY);
            CGump::Attach(g_SkillGump, nullptr, 0);
        }
        SetSkillGumpRequested(0);
    }
    const bool withCap = type == 2 || type == 3;
    const bool separate = type == 1 || type == 3;
    const bool players = type == 0 || type == 2;
    CSkillGump* list = nullptr;
    if (players) ClearSkillTables();
    if (separate) {
        list = new CSkillGump(kSkillWindowX, kSkillWindowY, true);
        CGump::Attach(list, nullptr, 0);
        for (int32_t i = 0; i < kSkillCount; ++i)
            list->SetSkill(i, 0, 0, 0, 0);
        list->SetCapsKnown(1);
    }
    for (int i = 0; i < kSkillCount && in.Has(2); ++i) {
        const SkillEntry entry = ReadSkillEntry(in, withCap);
        if (entry.number == 0) break;
        // Numbers are 1-based; one outside the table is read and dropped.
        if (entry.number > kSkillCount) continue;
        const int32_t index = entry.number - 1;
        if (separate) {
            list->SetCapsKnown(1);
            list->SetSkill(index, entry.value, entry.base, entry.lock, entry.cap);
        } else if (players) {
            if (g_SkillGump) {
                g_SkillGump->SetCapsKnown(0);
                g_SkillGump->SetSkill(index, entry.value, entry.base, entry.lock, entry.cap);
            }
            StoreSkill(index, entry);
        }
    }
    if (g_SkillGump) g_SkillGump->Redraw(-1);
    if (list) list->Redraw(-1);
}

// ---- shops ----

template <typename Action> void ForEachShopOf(const CItem* vendor, Action action) {
    ForEachTopLevelGump([vendor, &action](CGump* gump) {
        if (gump->IsShopGump() && gump->m_Object == vendor) action(static_cast<CShopGump*>(gump));
    });
}

// ---- books ----

void OpenBook(uint32_t serial, uint8_t writable, uint8_t editable, uint16_t pages, const std::string& title,
              const std::string& author, int32_t kind) {
    CItem* book = FindObjectBySerial(serial);
    if (!book) return;
    std::u16string wideTitle = Widen(title, CBookGump::kTitleChars);
    std::u16string wideAuthor = Widen(author, CBookGump::kAuthorChars);
    if (CBookGump* open = FindBookGump(book)) {
        open->SetTitleAndAuthor(std::move(wideTitle), std::move(wideAuthor));
        open->BuildPages();
        return;
    }
    // At the top left, its turn corners at its top: the window framework puts it just below the unfolded menu
    // bar, which stays in front and would cover its top controls (CGump::Attach).
    CGump::Attach(new CBookGump(0, 0, kBookArt, book, std::move(wideTitle), std::move(wideAuthor), pages,
                                writable, editable, kind),
                  nullptr, 0);
}

// ---- trade ----

CTradeGump* FindTradeOfContainer(uint32_t serial) {
    CItem* object = FindObjectBySerial(serial);
    if (object && object->IsContainer()) {
        CGump* pane = static_cast<CContainerItem*>(object)->m_OpenGump;
        for (CGump* gump = pane; gump && IsValidObject(gump); gump = gump->m_Parent)
            if (gump->IsTradeGump()) return static_cast<CTradeGump*>(gump);
    }
    // Until the trade window holds its panes, it is known by its two containers.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsTradeGump()) {
            auto* trade = static_cast<CTradeGump*>(gump);
            if (trade->m_ContainerSerial == serial || trade->m_PartnerContainerSerial == serial) return trade;
        }
    return nullptr;
}

} // namespace

void HandleSkills(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t type = in.Byte();
    switch (type) {
    case 0xFE:
        SkillNames(in);
        break;
    case 0xFF:
        OneSkill(in, false);
        break;
    case 0xDF:
        OneSkill(in, true);
        break;
    default:
        // Types past 3 store nothing, but still open or raise a skills window asked for.
        SkillList(in, type);
        break;
    }
}

void HandleShopClose(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint8_t flag = in.Byte();
    CItem* vendor = FindObjectBySerial(serial);
    if (!vendor) return;
    if (flag == 1) {
        // A refresh: what was sent is done with; the vendor's list stays.
        ForEachShopOf(vendor, [](CShopGump* shop) {
            shop->ClearShoppingList();
            shop->Redraw();
        });
    } else if (flag == 0) {
        const bool suppressed = g_SuppressDisconnect;
        g_SuppressDisconnect = true;
        ForEachShopOf(vendor, [](CShopGump* shop) { delete shop; });
        g_SuppressDisconnect = suppressed;
    }
}

void HandleShopBuyList(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint8_t count = in.Byte();
    CItem* object = serial ? FindObjectBySerial(serial) : nullptr;
    if (!object || !object->IsContainer()) return;
    auto* container = static_cast<CContainerItem*>(object);
    for (CStaticObject* item = container->m_FirstContent; item; item = item->m_LinkNext)
        static_cast<CItem*>(item)->m_ShopEntries.clear();
    CStaticObject* item = container->m_FirstContent;
    for (uint8_t i = 0; i < count && item && in.Has(5); ++i, item = item->m_LinkNext) {
        ShopEntry entry;
        entry.price = in.Dword();
        const uint8_t length = in.Byte();
        entry.name = in.Text(length);
        static_cast<CItem*>(item)->m_ShopEntries.assign(1, std::move(entry));
    }
}

void HandleShopSellList(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t count = in.Word();
    if (serial == 0 || count == 0) return;
    std::vector<ShopSellRecord> records;
    const CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kArt);
    // Every record the count gives; what the message lacks reads as 0 (the count is at most
    // 65535, so it sizes nothing beyond that).
    records.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        ShopSellRecord record;
        record.serial = in.Dword();
        record.graphic = in.Word();
        record.hue = in.Word();
        record.amount = in.Word();
        record.price = in.Word();
        const uint16_t length = in.Word();
        record.name = in.Text(length);
        const uint16_t artId = static_cast<uint16_t>(record.graphic + kArtAliasBase);
        if (aliases && record.graphic < kArtAliasBase && aliases->HasAlias(artId)) {
            if (record.hue == 0) record.hue = static_cast<uint16_t>(aliases->GetAliasHue(artId));
            // An alias into the land art would give no item graphic: the graphic stays.
            const uint16_t resolved = aliases->ResolveAlias(artId, 0);
            if (resolved >= kArtAliasBase) record.graphic = static_cast<uint16_t>(resolved - kArtAliasBase);
        }
        records.push_back(std::move(record));
    }
    CItem* vendor = FindObjectBySerial(serial);
    if (!vendor || !vendor->IsMobile()) return;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsShopGump() && gump->m_Object == vendor) {
            delete gump;
            // The closed shop let go of what the vendor's boxes held: the vendor is looked up
            // again.
            vendor = FindObjectBySerial(serial);
            if (!vendor || !vendor->IsMobile()) return;
            break;
        }
    // At the top of the screen: the window framework puts it just below the unfolded menu bar, which stays in
    // front and would cover its top controls (CGump::Attach).
    auto* shop = new CShopGump(100, 0, vendor, std::move(records));
    CGump::Attach(shop, nullptr, 0);
    if (shop->m_Bill) shop->m_Bill->BringToFront(0);
}

void HandleBookOpen(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint8_t writable = in.Byte();
    const uint8_t editable = in.Byte();
    const uint16_t pages = in.Word();
    const std::string title = in.Text(kBookTitleBytes);
    const std::string author = in.Text(kBookAuthorBytes);
    OpenBook(serial, writable, editable, pages, title, author, 1);
}

void HandleBookOpenUnicode(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint8_t writable = in.Byte();
    const uint8_t editable = in.Byte();
    const uint16_t pages = in.Word();
    const std::string title = in.Text(in.Word());
    const std::string author = in.Text(in.Word());
    OpenBook(serial, writable, editable, pages, title, author, 2);
}

void HandleBookPages(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t count = in.Word();
    CItem* book = FindObjectBySerial(serial);
    if (!book) return;
    CBookGump* window = FindBookGump(book);
    if (!window) return;
    for (uint16_t p = 0; p < count && in.Has(4); ++p) {
        const uint16_t page = in.Word();
        const uint16_t lineCount = in.Word();
        std::vector<std::u16string> lines;
        for (uint16_t l = 0; l < lineCount && in.Has(1); ++l) {
            const std::string line = in.ZeroText(); // UTF-8
            if (lines.size() < CBookGump::kLinesPerPage) lines.push_back(Widen(line, CBookGump::kLineChars));
        }
        window->FillPage(page, lines);
    }
}

void HandleBulletinBoard(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t sub = in.Byte();
    if (sub == 0) {
        const uint32_t serial = in.Dword();
        const std::string name = in.Text(kBoardNameBytes);
        CItem* board = FindObjectBySerial(serial);
        if (!board) return;
        bool open = false;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsBulletinboardGump() && gump->m_Object == board) {
                gump->BringToFront(0);
                gump->ClampToScreen();
                open = true;
                break;
            }
        if (!open)
            CGump::Attach(new CBulletinboardGump(board, Widen(name, CBulletinboardGump::kNameChars)), nullptr,
                          0);
    } else if (sub == 1) {
        const uint32_t boardSerial = in.Dword();
        const uint32_t messageSerial = in.Dword();
        const uint32_t parentSerial = in.Dword();
        const std::string author = ReadShortText(in);
        const std::string subject = ReadShortText(in);
        const std::string time = ReadShortText(in);
        CItem* board = FindObjectBySerial(boardSerial);
        if (!board || !FindObjectBySerial(messageSerial) || !board->IsContainer()) return;
        CGump* window = nullptr;
        for (CGump* gump = g_GumpListHead; gump && !window; gump = gump->m_Next)
            if (gump->IsBulletinboardGump() && gump->m_Object == board) window = gump;
        if (!window) return;
        const uint32_t parent = FindObjectBySerial(parentSerial) ? parentSerial : 0;
        static_cast<CBulletinboardGump*>(window)->AddMessageLine(
            messageSerial, parent, Widen(author, CBulletinboardGump::kAuthorChars),
            Widen(subject, CBulletinboardGump::kTextChars), Widen(time, CBulletinboardGump::kTextChars));
    } else if (sub == 2) {
        in.Dword();
        const uint32_t messageSerial = in.Dword();
        const std::string author = ReadShortText(in);
        const std::string subject = ReadShortText(in);
        const std::string time = ReadShortText(in);
        in.Word();
        in.Word();
        const uint8_t equipment = in.Byte();
        for (uint8_t i = 0; i < equipment && in.Has(4); ++i)
            in.Dword();
        const uint8_t lineCount = in.Byte();
        CItem* item = FindObjectBySerial(messageSerial);
        if (!item) return;
        auto* window = new CBbmsgGump(
            item, g_BulletinReplyTo, Widen(author, CBulletinboardGump::kAuthorChars),
            Widen(subject, CBulletinboardGump::kTextChars), Widen(time, CBulletinboardGump::kTextChars), 1);
        g_BulletinRequestPending = 0;
        for (uint8_t i = 0; i < lineCount && in.Has(1); ++i) {
            const std::string line = ReadShortText(in);
            window->AddBodyLine(Widen(line, CBulletinboardGump::kTextChars));
        }
        window->RenderBody();
        CGump::Attach(window, nullptr, 0);
    }
}

void HandleSecureTrade(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t action = in.Byte();
    const uint32_t a = in.Dword();
    const uint32_t b = in.Dword();
    const uint32_t c = in.Dword();
    const uint8_t hasName = in.Byte();
    const std::string name = hasName ? in.Text(kTradeNameBytes) : std::string();
    switch (action) {
    case 0: {
        CItem* partner = FindObjectBySerial(a);
        if (!partner || !partner->IsMobile()) return;
        if (IsSerialIgnored(a)) {
            uint8_t cancel[17];
            SendTradeAction(cancel, 1, b, 0);
            SendBuiltMessage(cancel);
            return;
        }
        for (uint32_t box : {b, c}) {
            if (box == 0) continue;
            // One window per trade: an open for a box that a trade window already shows keeps
            // that window (and the boxes' state it shows). Two windows over the same boxes would
            // each destroy the boxes at their end, and the boxes' going would end the other.
            if (FindTradeOfContainer(box)) return;
            // A trade's containers are the server's own for the trade, destroyed as it ends: a
            // worn one (the bank box, the backpack) named as one opens no trade. Its pane became
            // the bank box's window and took the box with it while the world was moving it.
            if (const CItem* named = FindObjectBySerial(box); named && named->IsWorn()) return;
        }
        CGump::Attach(new CTradeGump(partner, b, c, hasName ? name.c_str() : nullptr), nullptr, 0);
        break;
    }
    case 1:
        if (CTradeGump* trade = FindTradeOfContainer(a)) delete trade;
        break;
    case 2:
        if (CTradeGump* trade = FindTradeOfContainer(a)) trade->SetAcceptance(b != 0, c != 0);
        break;
    default:
        break;
    }
}

void HandlePickerMenu(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t dialog = in.Dword();
    const uint16_t menuId = in.Word();
    const std::string title = in.Text(in.Byte());
    const uint8_t count = in.Byte();
    // Every entry the count gives; what the message lacks reads as 0, so a menu whose entries
    // are missing is a text menu.
    std::vector<PickerEntry> entries;
    for (uint8_t i = 0; i < count; ++i) {
        PickerEntry entry;
        entry.graphic = in.Word();
        entry.hue = in.Word();
        entry.text = in.Text(in.Byte());
        entries.push_back(std::move(entry));
    }
    if (!entries.empty() && entries[0].graphic == 0) {
        auto* menu = new CStringpickerGump(title, dialog, menuId, std::move(entries));
        CGump::Attach(menu, nullptr, 0);
        g_ModalGump = menu;
    } else {
        // At the top left, under the unfolded menu bar: the window framework puts it just below the
        // bar, at y 27 (CGump::Attach).
        CGump::Attach(new CObjpickerGump(0, 0, title, dialog, menuId, std::move(entries)), nullptr, 0);
    }
}

void HandleDyeWindow(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t first = in.Word();
    const uint16_t second = in.Word();
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsHueGump() && static_cast<CHueGump*>(gump)->m_DyeMode &&
            static_cast<CHueGump*>(gump)->m_Serial == serial) {
            gump->ClampToScreen();
            return;
        }
    CGump::Attach(new CHueGump(serial, first, second), nullptr, 0);
}
