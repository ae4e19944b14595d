/*
 * Runs a vendor's buy or sell list and the bill beside it, two linked windows that share one
 * shopping list kept in the shop window. Rows come from the vendor's two worn boxes for a buy list
 * and from the records given to the constructor for a sell list, and they are collected afresh for
 * drawing and for hit tests. Choosing a row or pressing a plus or minus button changes the list
 * through AddToBuyList or AddToSellList, which redraw the bill; the shop is redrawn by their
 * caller. Signing starts a reveal that Tick advances, and the request goes out when the signature
 * is complete. Closing one window deletes the other, and the links are cut first so that the
 * deletion does not come back.
 */
#include "windows/shop_gump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "base/cliloc.h"
#include "base/languages.h"
#include "base/text_utf16.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "gump/thumb.h"
#include "net/message_builders.h"
#include "net/transport/connection.h"
#include "settings/client_state.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kBuyArt = 2160;
constexpr int32_t kBillBuyArt = 2161;
constexpr int32_t kSellArt = 2162;
constexpr int32_t kBillSellArt = 2163;
constexpr int32_t kThumbArt = 2088;
constexpr int32_t kPlusArt = 55;
constexpr int32_t kMinusArt = 56;
// The first of three consecutive pieces (57 left, 58 middle, 59 right) that
// DrawHorizontalThreePiece joins into a line.
constexpr int32_t kSeparatorArt = 57;

// The vendor list, and its clip inset by 2.
constexpr Rect kShopList{30, 58, 228, 236};
constexpr Rect kShopClip{32, 60, 226, 234};
// Rows are drawn from 66 but hit-tested from kShopList.top, 58. A click band thus starts 8 pixels
// above its drawn row and takes in part of the separator over it.
constexpr int32_t kFirstRowTop = 66;
constexpr int32_t kSeparatorHeight = 18;
constexpr int32_t kMinRowHeight = 44;
constexpr int32_t kRowTextX = 92;
constexpr int32_t kRowArtX = 32;
constexpr uint16_t kSelectedTextColour = 0x4800;
constexpr uint16_t kTextColour = 0x34E4;
constexpr int32_t kAmountFont = 9;
constexpr int32_t kSelectedAmountHue = 33;
constexpr int32_t kAmountHue = 543;
constexpr int32_t kTotalHue = 902;
// Measuring and showing share these flags; if they differed, the measured height would not fit the
// text as it is laid out.
constexpr int32_t kRowTextFlags = kHtmlGumpNoScrollBar | kHtmlGumpNoFrame | kHtmlNoCaret;

constexpr Rect kBillList{17, 66, 243, 156};
// The list runs from 66 to 156, so lines start at 68, 103 and 138. The third reaches 173 and is
// cut off by the clip in CBillGump::Draw.
constexpr int32_t kBillLineHeight = 35;
constexpr int32_t kBillTextX = 54;
constexpr int32_t kBillTextWidth = 130;
// Distance from the shop's corner to the bill's. A drag of the shop adds it and a drag of the bill
// subtracts it, so both directions must use the same pair.
constexpr int32_t kBillOffsetX = 170;
constexpr int32_t kBillOffsetY = 214;

constexpr int32_t kSignatureFont = 5;
constexpr int32_t kSignatureMaxWidth = 124;
constexpr int32_t kSignatureStep = 6;
constexpr int32_t kSignatureX = 74;
constexpr int32_t kSignatureY = 194;

constexpr int32_t kDragSlop = 4;
constexpr int32_t kSystemMessageFont = 3;
// ShopRepeatStep no longer changes from 50 on, so this cap stops the counter from growing without
// affecting the step.
constexpr int32_t kMaxRepeatCounter = 100;
constexpr int32_t kLargestClilocId = 0x7FFFFFFF;

// A named object rather than a temporary, because EntryName returns a reference to it.
const std::string kNoName;

// Right and bottom are outside: x = 228 is no longer in kShopList.
bool InRect(const Rect& rect, int32_t x, int32_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The size handed back is the clamped one, which the callers take as the window's size. Art that
// reports no size still gives a 1 by 1 buffer, so a frame exists for the drawing code.
std::unique_ptr<CPixelBuffer> ArtSizedBuffer(int32_t art, int32_t& width, int32_t& height) {
    width = height = 0;
    GetGumpArtSize(static_cast<uint32_t>(art), width, height);
    width = std::clamp(width, 1, 0xFFFF);
    height = std::clamp(height, 1, 0xFFFF);
    return std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}

void DrawBackground(CPixelBuffer& frame, int32_t art) {
    // Zero means an empty pixel: HitTest does not count it as part of the window. Clearing also
    // removes the rows and numbers of the previous drawing.
    std::fill(frame.Pixels(), frame.Pixels() + frame.PixelCount(), 0);
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(art), 0, 0, frame.Pixels(), frame.Width(),
                frame.Height());
}

// A number drawn in a bitmap font, its right edge at right but its left edge not before minLeft.
void DrawNumber(CPixelBuffer& frame, const Rect& clip, int64_t value, int32_t right, int32_t minLeft,
                int32_t top, int32_t hue) {
    // The longest 64-bit value has 20 characters with its sign, so 24 bytes hold it and the
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(kAmountFont, text, width, height, baseline);
    // In the bill, right is 44 and minLeft 19: a number 10 wide starts at 34, while one 30 wide
    // starts at 19 and runs on past 44 instead of leaving the paper on the left.
    const int32_t x = std::max(right - width, minLeft);
    DrawFontText(x, top + baseline, kAmountFont, hue, text, frame.Pixels(), frame.Width(), clip);
}

// Measured on a digit, so that the numbers drawn in this font can share one baseline whatever
// their value.
int32_t FontBaseline(int32_t font) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, "0", width, height, baseline);
    return baseline;
}

// Item art is 555 in the files while gump art and text follow the screen: on a 565 screen the goods
// are drawn aside and converted on their way into the frame.
void DrawGoodsArt(CPixelBuffer& frame, const Rect& clip, ArtData art, int32_t width, int32_t height,
                  int32_t x, int32_t y, SpanRoutine span) {
    if (!g_Use565) {
        // The art target is set apart from the drawing call, so it has to be set before each
        // DrawArtClipped.
        SetArtTarget(frame.Pixels(), frame.Width(), frame.Height());
        DrawArtClipped(span, art, clip, x, y);
        return;
    }
    // The buffer takes 16-bit sizes; a larger one would be cut by the casts below and no longer
    // match the loops.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return;
    CPixelBuffer goods(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    SetArtTarget(goods.Pixels(), goods.Width(), goods.Height());
    DrawArtClipped(span, art, Rect{0, 0, width, height}, 0, 0);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const uint16_t pixel = goods.At(column, row);
            const int32_t tx = x + column, ty = y + row;
            // Zero pixels are skipped to leave the background visible. The clip test also keeps
            // the write inside the frame, because DrawList has already cut the clip to the frame's
            // size.
            if (pixel && InRect(clip, tx, ty)) frame.At(tx, ty) = ConvertTo565(pixel);
        }
}

// Text rows are made once for a window and then reused: a redraw hides them all, and ShowTextRow
// fills and shows as many as it needs.
CHtmlGump* MakeTextRow(CGump* parent) {
    auto* row = new CHtmlGump(parent, 0, kRowTextFlags, 0, 1);
    row->m_Visible = 0;
    // Clicks on a row belong to the window, which knows the row.
    row->m_NotHittable = 1;
    return row;
}

void ShowTextRow(CHtmlGump* row, int32_t x, int32_t y, int32_t width, int32_t height,
                 const std::u16string& text, uint16_t colour) {
    row->SetRect(x, y, width, std::max(height, 1));
    // The row colours are 555 values, as the screen's own are on a 565 screen.
    row->SetText(text.c_str(), g_Use565 ? ConvertTo565(colour) : colour);
    // Laid out last, after the rectangle and the text are both set.
    row->Layout();
    row->m_Visible = 1;
}

int32_t MeasureHtmlHeight(const std::u16string& text, int32_t width) {
    int32_t widest = 0, height = 0;
    CHtmlDocument(text.c_str(), kRowTextFlags, kTextColour).Measure(width, widest, height);
    return height;
}

// Called before the step is worked out, so a counter of 0 gives its first step with 1.
void RaiseCounter(CGump* gump) {
    gump->m_RepeatCounter = std::min(gump->m_RepeatCounter + 1, kMaxRepeatCounter);
}

// Searches the direct contents alone, not boxes inside the box. A null container gives null, so
// callers can pass the result of VendorContainer unchecked.
CItem* FindInContainer(const CContainerItem* container, uint32_t serial) {
    if (!container) return nullptr;
    for (CStaticObject* object = container->m_FirstContent; object; object = object->m_LinkNext) {
        auto* item = static_cast<CItem*>(object);
        if (item->GetSerial() == serial) return item;
    }
    return nullptr;
}

std::string TileName(uint16_t graphic) {
    const StaticTiledata& row = GetStaticTiledata(graphic);
    // The name field may be filled to its end without a terminator, so the length is bounded by
    // the field.
    return std::string(row.name, strnlen(row.name, kTileNameLength));
}

bool LanguageIsEnglish(const char* code) {
    // The first letter is tested before the second, so an empty code is not read past its
    // terminator. Any code starting with "en" in either case counts as English.
    return code && (code[0] == 'e' || code[0] == 'E') && (code[1] == 'n' || code[1] == 'N');
}

} // namespace

// A name made of digits alone stands for a localized string; 0 means the name is ordinary text.
// "1023456" gives 1023456, while "12a", "012" and "2147483648" give 0.
int32_t ParseShopClilocNumber(const std::string& name) {
    // Ten digits at most keep the 64-bit value below from overflowing, and a leading zero marks
    // the name as text.
    if (name.empty() || name.size() > 10 || name[0] == '0') return 0;
    int64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    // The largest id is the largest 32-bit signed value, so the cast cannot lose digits.
    return value <= kLargestClilocId ? static_cast<int32_t>(value) : 0;
}

// The name has three sources, tried in this order: the item's property list, a localized string
// when the name is a number, and the name itself. The first two share the ending below, which
// follows the language; a plain name has the English form in any language. "dagger" at 21 becomes
// "dagger at 21gp", and a localized name in another language ends in " : 21".
std::u16string BuildShopRowText(uint32_t serial, const std::string& name, uint32_t price,
                                const char* language) {
    if (!language) language = GetLanguageCode();
    std::u16string text;
    const PropertyList* list = serial ? FindPropertyList(serial) : nullptr;
    if (list && !list->entries.empty()) {
        CWideString line;
        BuildObjectNameHtml(serial, line, false, false);
        // A string without text is turned into an empty one, since assigning a null pointer to the
        // string is not allowed.
        text = line.GetText() ? line.GetText() : u"";
    } else if (const int32_t number = ParseShopClilocNumber(name)) {
        const CWideString localized = GetLocalizedString(number);
        text = localized.GetText() ? localized.GetText() : u"";
    } else {
        // The server's name is an argument of the text, never its format.
        char price_text[16];
        std::snprintf(price_text, sizeof price_text, "%" PRIu32, price);
        return WidenString(name) + u" at " + WidenString(price_text) + u"gp";
    }
    char price_text[16];
    // A 32-bit price has at most ten digits, so the buffer cannot cut it.
    std::snprintf(price_text, sizeof price_text, "%" PRIu32, price);
    text += LanguageIsEnglish(language) ? u" at " : u" : ";
    text += WidenString(price_text);
    if (LanguageIsEnglish(language)) text += u"gp";
    return text;
}

// The longer the repeat goes on, the larger the step: counter 9 gives 1, 10 gives 2, 20 gives 5,
// and 50 or more gives 10.
int32_t ShopRepeatStep(int32_t counter) {
    if (counter < 10) return 1;
    if (counter < 20) return 2;
    if (counter < 50) return 5;
    return 10;
}

// ---- the shop window ----

CShopGump::CShopGump(int32_t x, int32_t y, CSceneObject* vendor) {
    Build(x, y, vendor);
}

// At most 65535 records are kept, so that an index fits the 16 bits a list entry has for it. The
// count is read from records before they are moved away; members are initialised in the order of
// their declaration, so m_EntryCount must stay declared before m_SellRecords.
CShopGump::CShopGump(int32_t x, int32_t y, CSceneObject* vendor, std::vector<ShopSellRecord> records)
    : m_IsSellList(1), m_EntryCount(static_cast<int32_t>(std::min<size_t>(records.size(), 0xFFFF))),
      m_SellRecords(std::move(records)) {
    m_SellRecords.resize(static_cast<size_t>(m_EntryCount));
    Build(x, y, vendor);
}

// Shared by both constructors. m_IsSellList and the sell records must be set before the call,
// because the art, the boxes to register with and the first drawing depend on them.
void CShopGump::Build(int32_t x, int32_t y, CSceneObject* vendor) {
    m_TypeName = "shop gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Object = vendor;
    const int32_t art = m_IsSellList ? kSellArt : kBuyArt;
    m_ArtId = art;
    AllocateFrames(1);
    int32_t width = 0, height = 0;
    SetFrameBuffer(0, ArtSizedBuffer(art, width, height));
    m_Width = m_Pitch = width;
    m_Height = height;
    for (CHtmlGump*& row : m_TextRows)
        row = MakeTextRow(this);
    m_Thumb = new CThumbGump(236, 66, 1, 188, this, kThumbArt);
    CGump::Attach(m_Thumb, this, 0);
    // The callback is converted to the base class's member type, so it may be called on a
    // CShopGump alone; the parent given here is one.
    CGump::Attach(new CButtonGump(232, 48, 251, 61, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CShopGump::ShopScrollUpCallback), 0),
                  this, 0);
    CGump::Attach(new CButtonGump(234, 192, 252, 206, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CShopGump::ShopScrollDownCallback), 0),
                  this, 0);
    RegisterWithVendorAndBoxes();
    // The bill shows the gold the player has now; a status while the window is open updates it.
    if (g_Player) m_Gold = static_cast<uint16_t>(g_Player->m_Gold & 0xFFFF);
    // The bill copies the vendor, the kind and the position from this window and draws the gold in
    // its constructor, so it is made after these are set. It is attached without a parent, as a
    // window of its own.
    m_Bill = new CBillGump(this);
    CGump::Attach(m_Bill, nullptr, 0);
    Redraw();
}

void CShopGump::RegisterWithVendorAndBoxes() {
    KeepWindowWithObject(this, m_Object);
    // A buy list shows the vendor's two boxes and goes with either of them: a box the server
    // deleted would leave its rows drawn and offered, while the server knows none of them.
    if (!m_IsSellList)
        for (uint8_t layer : {kShopStockLayer, kShopResaleLayer})
            KeepWindowWithObject(this, VendorContainer(layer));
}

CShopGump::~CShopGump() = default;

void CShopGump::LeaveOwnerLists() {
    // The window ends at once, also inside an entry point of its own (a right click): its bill
    // goes with it, and what the vendor's boxes held is forgotten before a shop opened within
    // the same call shows them.
    // From here on the window is no buy list: items deleted below do not come back to it.
    m_Closing = 1;
    if (CBillGump* bill = m_Bill) {
        // Both links are cut before the deletion. With m_Shop still set, the bill's own
        // LeaveOwnerLists would delete this window a second time.
        m_Bill = nullptr;
        bill->m_Shop = nullptr;
        delete bill;
    }
    m_List.clear();
    m_SellRecords.clear();
    // The client forgets the vendor's goods until the next list, by the rule every closing
    // window keeps: a box that is or holds a trade's box keeps its contents and the trade goes on.
    if (CContainerItem* stock = VendorContainer(kShopStockLayer);
        stock && VendorContainer(kShopResaleLayer)) {
        // Reached when the vendor has both boxes; with either one missing, neither is emptied.
        ForgetContentsOnClose(stock);
        // What the stock held may have ended windows over the vendor's things: the resale box
        // is looked up again.
        if (CContainerItem* resale = VendorContainer(kShopResaleLayer)) ForgetContentsOnClose(resale);
    }
}

// The vendor and the worn box are checked anew on every call, because either may have been deleted
// since the window opened. Null stands for every failure: no vendor, not a mobile, nothing on the
// layer, or something there that is no container. Keep the result no longer than until the next
// call that may delete objects.
CContainerItem* CShopGump::VendorContainer(uint8_t layer) const {
    CSceneObject* vendor = m_Object;
    if (!vendor || !IsValidObject(vendor) || !vendor->IsMobile() || layer >= kLayerCount) return nullptr;
    CItem* worn = static_cast<CMobile*>(vendor)->m_Layers[layer];
    if (!worn || !IsValidObject(worn) || !worn->IsContainer()) return nullptr;
    return static_cast<CContainerItem*>(worn);
}

// The order, stock box first and then resale box, defines the row index that m_FirstRow and
// BuyRowAt use. A row points to the name inside its record or item instead of copying it, so the
// result must not outlive a change to them; callers collect again when they need rows.
std::vector<ShopRow> CShopGump::CollectRows() const {
    std::vector<ShopRow> rows;
    if (m_IsSellList) {
        rows.reserve(m_SellRecords.size());
        for (size_t i = 0; i < m_SellRecords.size(); ++i) {
            const ShopSellRecord& record = m_SellRecords[i];
            ShopRow row;
            row.serial = record.serial;
            row.recordIndex = static_cast<int32_t>(i);
            row.graphic = record.graphic;
            row.hue = record.hue;
            row.amount = record.amount;
            row.price = record.price;
            row.name = &record.name;
            rows.push_back(row);
        }
        return rows;
    }
    for (uint8_t layer : {kShopStockLayer, kShopResaleLayer}) {
        const CContainerItem* container = VendorContainer(layer);
        if (!container) continue;
        for (CStaticObject* object = container->m_FirstContent; object; object = object->m_LinkNext) {
            const auto* item = static_cast<const CItem*>(object);
            ShopRow row;
            row.serial = item->GetSerial();
            row.layer = layer;
            row.graphic = item->m_Graphic;
            row.hue = item->m_Hue;
            row.amount = item->m_Amount;
            // An item without a shop entry still makes a row, with the price and name that ShopRow
            // starts with. Leaving it out would put RowCount and the row indexes out of step.
            if (!item->m_ShopEntries.empty()) {
                row.price = item->m_ShopEntries.front().price;
                row.name = &item->m_ShopEntries.front().name;
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// Counts without building the rows. It must walk the same boxes as CollectRows, with no filter, or
// the scroll limits would differ from what is drawn.
int32_t CShopGump::RowCount() const {
    if (m_IsSellList) return static_cast<int32_t>(m_SellRecords.size());
    int32_t count = 0;
    for (uint8_t layer : {kShopStockLayer, kShopResaleLayer})
        if (const CContainerItem* container = VendorContainer(layer))
            for (CStaticObject* object = container->m_FirstContent; object; object = object->m_LinkNext)
                ++count;
    return count;
}

int32_t CShopGump::MeasureRowText(const ShopRow& row) const {
    return MeasureHtmlHeight(BuildShopRowText(row.serial, row.name ? *row.name : kNoName, row.price),
                             kShopRowTextWidth);
}

// The tallest of the minimum, the art and the text: art 60 high with text 30 high gives 60.
// DrawList works out the same height, except that it cuts the text at the list's bottom edge;
// change both together, or clicks land on the wrong row.
int32_t CShopGump::RowHeight(const ShopRow& row) const {
    int32_t artWidth = 0, artHeight = 0;
    GetArtImageSize(static_cast<uint32_t>(row.graphic) + kFirstStaticArtId, artWidth, artHeight);
    return std::max({kMinRowHeight, artHeight, MeasureRowText(row)});
}

// True while the signature is being written. Choosing and the scroll buttons are refused then,
// because the list is sent as it stands when the signature ends.
bool CShopGump::IsSigning() const {
    return m_Bill && m_Bill->m_Signing;
}

void CShopGump::Redraw() {
    ++m_RedrawCount;
    if (m_IsSellList)
        RedrawSellList();
    else
        DrawList();
}

void CShopGump::RedrawSellList() {
    DrawList();
}

// Rebuilds the whole frame: text rows hidden, background repainted, then rows from m_FirstRow
// downwards until the clip ends. A caller that changed the list or the selection needs no more
// than this call.
void CShopGump::DrawList() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    for (CHtmlGump* row : m_TextRows)
        row->m_Visible = 0;
    DrawBackground(*frame, m_ArtId);
    const std::vector<ShopRow> rows = CollectRows();
    // Rows may have gone since the last drawing: with m_FirstRow 5 and three rows left it becomes
    // 2, and with none left it becomes 0.
    m_FirstRow = std::clamp(m_FirstRow, 0, std::max(static_cast<int32_t>(rows.size()) - 1, 0));
    // The frame follows the art's size and may be smaller than the fixed clip, so the clip is cut
    // to it before pixels are written.
    const Rect clip = IntersectRect(kShopClip, Rect{0, 0, frame->Width(), frame->Height()});
    const int32_t baseline = FontBaseline(kAmountFont);
    int32_t y = kFirstRowTop;
    int32_t textRows = 0;
    size_t i = static_cast<size_t>(m_FirstRow);
    // At the minimum heights a row and its separator take 62 pixels, so rows start at 66, 128 and
    // 190, and no more than three are drawn.
    for (; i < rows.size() && y < clip.bottom; ++i) {
        const ShopRow& row = rows[i];
        // The separator stands above every row but the first shown. One that would cross the
        // clip's bottom is not drawn, yet its height still counts.
        if (i != static_cast<size_t>(m_FirstRow)) {
            if (y + kSeparatorHeight <= clip.bottom)
                DrawHorizontalThreePiece(kSeparatorArt, kRowArtX, y, clip.right, *frame);
            y += kSeparatorHeight;
            if (y >= clip.bottom) break;
        }
        // A sell row is known by its record index, a buy row by serial and box together.
        const bool selected = m_IsSellList ? row.recordIndex == m_SelectedRecord
                                           : row.serial == m_SelectedSerial && row.layer == m_SelectedLayer;
        const std::u16string text = BuildShopRowText(row.serial, row.name ? *row.name : kNoName, row.price);
        // The text gets the room left under it: at y = 200 with the clip ending at 234, text
        // measuring 54 is cut to 32. This can reach 0, which ShowTextRow raises to 1.
        const int32_t textHeight =
            std::max(std::min(MeasureHtmlHeight(text, kShopRowTextWidth), clip.bottom - (y + 2)), 0);
        const ArtData art = GetArtData(static_cast<uint32_t>(row.graphic) + kFirstStaticArtId);
        int32_t artWidth = 0, artHeight = 0;
        GetArtSize(art, artWidth, artHeight);
        const int32_t height = std::max({kMinRowHeight, artHeight, textHeight});
        // The text rows are a fixed pool, so the index is checked before one is taken.
        if (textRows < kShopTextRows)
            ShowTextRow(m_TextRows[textRows++], kRowTextX, y + 2, kShopRowTextWidth, textHeight, text,
                        selected ? kSelectedTextColour : kTextColour);
        const int32_t available = RowAvailable(row);
        char amount[16];
        // The list can hold more than the row still has until ItemChanged corrects it; a negative
        // rest is shown as 0.
        std::snprintf(amount, sizeof amount, "%d", std::max(available, 0));
        int32_t width = 0, h = 0, b = 0;
        MeasureFontText(kAmountFont, amount, width, h, b);
        // Aligned to the clip's right edge, with the top of the number 29 pixels above the row's
        // bottom: a row 44 high at y = 66 has it at 81.
        DrawFontText(clip.right - width, y + height + baseline - 29, kAmountFont,
                     selected ? kSelectedAmountHue : kAmountHue, amount, frame->Pixels(), frame->Width(),
                     clip);
        if (!art.empty()) {
            // Art lower than the minimum row is centred in it, so a picture 20 high starts 12
            // pixels down. Taller art starts at the row's top and sets the row's height itself.
            const int32_t artY = artHeight >= kMinRowHeight ? y : y + (kMinRowHeight - artHeight) / 2;
            SpanRoutine span = CopySpan;
            if (row.hue != 0) {
                // Item hues count from 1, with 0 for no hue, while the drawing hue counts from 0:
                // hue 33 draws with 32. Values above 60000 draw with 1.
                g_DrawHue = row.hue <= 60000 ? row.hue - 1 : 1;
                span = HueSpan;
            }
            DrawGoodsArt(*frame, clip, art, artWidth, artHeight, kRowArtX, artY, span);
        }
        y += height;
    }
    // The closing line under the last row. When the loop ended at the clip instead, i is still
    // below the row count and no line is drawn.
    if (i >= rows.size() && !rows.empty() && y + kSeparatorHeight <= clip.bottom)
        DrawHorizontalThreePiece(kSeparatorArt, kRowArtX, y, clip.right, *frame);
}

// What can still be chosen: 20 in the stock box with 5 on the list leaves 15. A resale item counts
// as one piece whatever its amount.
int32_t CShopGump::RowAvailable(const ShopRow& row) const {
    const int32_t whole = m_IsSellList || row.layer != kShopResaleLayer ? row.amount : 1;
    return whole - GetChosenAmount(row.serial);
}

// Gives an index into CollectRows, or -1 beside the rows, for both kinds of list. Bands follow one
// another without gaps: a first row 44 high answers from 58 to 119 and the next starts at 120,
// although it is drawn from 128.
int32_t CShopGump::BuyRowAt(int32_t x, int32_t y) {
    if (!InRect(kShopList, x, y)) return -1;
    const std::vector<ShopRow> rows = CollectRows();
    int32_t top = kShopList.top;
    for (size_t i = static_cast<size_t>(std::max(m_FirstRow, 0)); i < rows.size() && top < kShopList.bottom;
         ++i) {
        const int32_t bottom = top + RowHeight(rows[i]) + kSeparatorHeight;
        if (y >= top && y < bottom) return static_cast<int32_t>(i);
        top = bottom;
    }
    return -1;
}

int32_t CShopGump::SellRowAt(int32_t x, int32_t y) {
    return BuyRowAt(x, y);
}

void CShopGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, 0, true);
    // Children are drawn from last to first, so the first child ends up on top, which matches the
    // order in which HitTest asks them.
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

// The window has the shape of its art: empty pixels do not count. A visible child counts even over
// such a pixel, and is asked in its own coordinates.
bool CShopGump::HitTest(int32_t x, int32_t y) {
    if (const CPixelBuffer* frame = GetFrameBuffer(0);
        frame && x >= 0 && y >= 0 && x < frame->Width() && y < frame->Height() && frame->At(x, y) != 0)
        return true;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        if (child->m_Visible && child->HitTest(x - child->m_X, y - child->m_Y)) return true;
    return false;
}

void CShopGump::OnLeftDown(int32_t x, int32_t y) {
    // The bill is raised first and the shop after it, so the pair comes up together with the
    // pressed window in front. CBillGump::OnLeftDown does it the other way round.
    if (m_Bill) m_Bill->BringToFront(0);
    BringToFront(0);
    m_MouseDown = 1;
    m_PressX = x;
    m_PressY = y;
    m_Moved = 0;
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
    const int32_t index = RowAt(x, y);
    // Remembered for the whole press: a press on a row can choose but does not drag the window, a
    // press elsewhere drags but does not choose.
    m_RowUnderPress = index >= 0;
    if (index >= 0) {
        const std::vector<ShopRow> rows = CollectRows();
        const ShopRow& row = rows[static_cast<size_t>(index)];
        // The row's identity is kept instead of its index, because indexes shift when the vendor's
        // goods change. A press beside the rows leaves the earlier selection.
        m_SelectedSerial = row.serial;
        m_SelectedLayer = row.layer;
        m_SelectedRecord = row.recordIndex;
    }
    Redraw();
}

void CShopGump::OnMouseDrag(int32_t x, int32_t y) {
    // A shift of 4 pixels is still a click, 5 is a drag. Clearing the click state drops the
    // pending single or double click.
    if (m_ClickState != 0 && (std::abs(x - m_PressX) > kDragSlop || std::abs(y - m_PressY) > kDragSlop)) {
        m_Moved = 1;
        m_ClickState = 0;
    }
    if (m_MouseDown && !m_RowUnderPress) {
        // The coordinates are relative to the window, so moving by the difference from the press
        // point brings that point back under the pointer.
        MoveBy(x - m_PressX, y - m_PressY, 1, nullptr, 1);
        // Placed from the shop's new position, so this must follow the move; the distance between
        // the two cannot drift over many drags.
        if (m_Bill) m_Bill->MoveTo(m_X + kBillOffsetX, m_Y + kBillOffsetY, 1, nullptr, 0);
    }
}

void CShopGump::OnMouseTick() {
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    // A button still held when the wait for a second click is over counts as a move, so its
    // release chooses nothing.
    if (m_MouseDown)
        m_Moved = 1;
    else
        SingleClick(m_PressX, m_PressY);
}

void CShopGump::SingleClick(int32_t x, int32_t y) {
    if (g_TargetMode && m_RowUnderPress) {
        // Sell rows are records, not items: nothing to target.
        if (m_IsSellList) return;
        // Looked up again by serial, because the item may have left the box between the press and
        // the end of the wait.
        CItem* item = FindInContainer(VendorContainer(m_SelectedLayer), m_SelectedSerial);
        if (item && g_TargetCallback) g_TargetCallback(item);
        return;
    }
    const int32_t index = RowAt(x, y);
    if (index < 0) return;
    const std::vector<ShopRow> rows = CollectRows();
    ShowItemProps(rows[static_cast<size_t>(index)].serial, 1, 1);
}

// A state of 2 is a double click and chooses the selected row. After a first click the state is
// left alone, so that OnMouseTick can still report the single click.
void CShopGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    if (m_Moved) {
        m_Moved = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        if (m_RowUnderPress) ChooseSelected();
    }
    ReleaseGumpCapture();
}

void CShopGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

void CShopGump::OnMouseOver(int32_t x, int32_t y) {
    CGump::OnMouseOver(x, y);
    const int32_t index = RowAt(x, y);
    if (index < 0) {
        HideItemProps();
        return;
    }
    const std::vector<ShopRow> rows = CollectRows();
    ShowItemProps(rows[static_cast<size_t>(index)].serial, 0, 1);
}

// With Shift the whole amount of a buy row is added at once, and AddToBuyList cuts what goes
// beyond the stock: 5 chosen of 20 plus 20 becomes 20. Otherwise the step grows with repetition.
// Sell rows have no Shift shortcut.
void CShopGump::ChooseSelected() {
    if (IsSigning()) return;
    if (!m_IsSellList) {
        CItem* item = FindInContainer(VendorContainer(m_SelectedLayer), m_SelectedSerial);
        if (!item) return;
        if (IsShiftHeld()) {
            AddToBuyList(m_SelectedLayer, m_SelectedSerial, item->m_Amount);
        } else {
            RaiseCounter(this);
            AddToBuyList(m_SelectedLayer, m_SelectedSerial, ShopRepeatStep(m_RepeatCounter));
        }
    } else if (!m_SellRecords.empty()) {
        RaiseCounter(this);
        AddToSellList(m_SelectedRecord, ShopRepeatStep(m_RepeatCounter));
    }
    // AddToBuyList and AddToSellList redraw the bill but not this window, whose remaining amounts
    // have changed as well.
    Redraw();
}

void CShopGump::RemoveEntry(size_t index) {
    // Erased before the bill is told, because LineRemoved compares the index with the list's new
    // size.
    m_List.erase(m_List.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_Bill) m_Bill->LineRemoved(static_cast<int32_t>(index));
}

void CShopGump::ListChanged() {
    if (!m_Bill) return;
    // The total is worked out first, because Redraw prints the stored value and does not add it
    // up.
    m_Bill->UpdateTotal();
    m_Bill->Redraw();
}

// Adds delta pieces, or takes them off when it is negative. With 20 in stock and 18 listed, +5
// gives 20 and -18 removes the line. A resale item is listed once with amount 1, and taking one
// off removes it.
void CShopGump::AddToBuyList(uint8_t layer, uint32_t serial, int32_t delta) {
    if (m_IsSellList || (layer != kShopStockLayer && layer != kShopResaleLayer)) return;
    const CItem* item = FindInContainer(VendorContainer(layer), serial);
    // An item that is gone counts as 0 available, so a step on its stock line, even upwards,
    // removes the line.
    const int64_t available = item ? item->m_Amount : 0;
    auto entry = std::find_if(m_List.begin(), m_List.end(),
                              [&](const ShopListEntry& e) { return e.serial == serial && e.layer == layer; });
    if (entry != m_List.end()) {
        int64_t amount = static_cast<int64_t>(entry->amount) + delta;
        if (layer == kShopResaleLayer && amount > 1) {
            entry->amount = 1;
        } else {
            if (layer == kShopStockLayer) amount = std::min(amount, available);
            if (amount > kShopMaxGrownAmount) amount = kShopMaxGrownAmount;
            if (amount > 0)
                entry->amount = static_cast<uint16_t>(amount);
            else
                RemoveEntry(static_cast<size_t>(entry - m_List.begin()));
        }
    } else {
        // Taking off something that is not listed does nothing. The amount is not asked for the
        // resale box, where one piece is what gets listed.
        if (delta <= 0 || (layer != kShopResaleLayer && available == 0)) return;
        ShopListEntry added;
        added.layer = layer;
        added.serial = serial;
        added.amount =
            static_cast<uint16_t>(layer == kShopStockLayer ? std::min<int64_t>(delta, available) : 1);
        m_List.push_back(added);
    }
    ListChanged();
}

// Works like AddToBuyList, with the record's amount as the limit: 8 listed of 10 plus 5 gives 10.
// Lines are matched by record index, not by serial, and an index outside the records is refused.
void CShopGump::AddToSellList(int32_t recordIndex, int32_t delta) {
    if (!m_IsSellList || recordIndex < 0 || static_cast<size_t>(recordIndex) >= m_SellRecords.size()) return;
    const ShopSellRecord& record = m_SellRecords[static_cast<size_t>(recordIndex)];
    const int64_t available = record.amount;
    auto entry = std::find_if(m_List.begin(), m_List.end(),
                              [&](const ShopListEntry& e) { return e.recordIndex == recordIndex; });
    if (entry != m_List.end()) {
        int64_t amount = std::min(static_cast<int64_t>(entry->amount) + delta, available);
        if (amount > kShopMaxGrownAmount) amount = kShopMaxGrownAmount;
        if (amount > 0)
            entry->amount = static_cast<uint16_t>(amount);
        else
            RemoveEntry(static_cast<size_t>(entry - m_List.begin()));
    } else {
        if (delta <= 0 || available == 0) return;
        ShopListEntry added;
        added.serial = record.serial;
        added.recordIndex = static_cast<uint16_t>(recordIndex);
        added.amount = static_cast<uint16_t>(std::min<int64_t>(delta, available));
        m_List.push_back(added);
    }
    ListChanged();
}

// Also breaks off a signature in progress, so that Tick does not send the emptied list. The bill's
// fields are reset before ListChanged, which draws the bill from them.
void CShopGump::ClearShoppingList() {
    m_List.clear();
    if (m_Bill) {
        m_Bill->m_FirstLine = 0;
        m_Bill->m_RevealedWidth = 0;
        m_Bill->m_Signing = 0;
    }
    ListChanged();
}

// Brings the list in line after a change to one of the vendor's items. With 10 listed, a stock
// that falls to 4 cuts the line to 4 and says so; a stock that grows leaves it. The caller redraws
// the shop window.
void CShopGump::ItemChanged(uint32_t serial) {
    if (m_IsSellList) return;
    auto entry = std::find_if(m_List.begin(), m_List.end(),
                              [&](const ShopListEntry& e) { return e.serial == serial; });
    if (entry == m_List.end()) return;
    // Searched in the box the line was chosen from, so an item that moved to the other box counts
    // as gone.
    const CItem* item = FindInContainer(VendorContainer(entry->layer), serial);
    if (item && item->m_Amount > 0) {
        if (entry->layer == kShopStockLayer && item->m_Amount < entry->amount) {
            entry->amount = item->m_Amount;
            char text[96];
            std::snprintf(text, sizeof text, "%s dropped to quantity (%d).",
                          TileName(item->m_Graphic).c_str(), static_cast<int>(item->m_Amount));
            ShowSystemMessage(0, kSystemMessageFont, text);
        }
    } else {
        RemoveEntry(static_cast<size_t>(entry - m_List.begin()));
        ShowSystemMessage(0, kSystemMessageFont, "Item removed from shopping list.");
    }
    ListChanged();
}

// The amount on offer, or 0 when the serial is not found. In a buy list the stock box alone is
// searched; ShopGumpListsSerial covers a chosen resale item through GetChosenAmount.
int32_t CShopGump::GetListedAmount(uint32_t serial) const {
    if (m_IsSellList) {
        for (const ShopSellRecord& record : m_SellRecords)
            if (record.serial == serial) return record.amount;
        return 0;
    }
    const CItem* item = FindInContainer(VendorContainer(kShopStockLayer), serial);
    return item ? item->m_Amount : 0;
}

int32_t CShopGump::GetChosenAmount(uint32_t serial) const {
    for (const ShopListEntry& entry : m_List)
        if (entry.serial == serial) return entry.amount;
    return 0;
}

// Prices are read from the item or record each time, not stored in the line, so a line whose item
// is gone costs 0.
uint32_t CShopGump::EntryPrice(const ShopListEntry& entry) const {
    if (m_IsSellList) {
        if (entry.recordIndex >= m_SellRecords.size()) return 0;
        return m_SellRecords[entry.recordIndex].price;
    }
    const CItem* item = FindInContainer(VendorContainer(entry.layer), entry.serial);
    return item && !item->m_ShopEntries.empty() ? item->m_ShopEntries.front().price : 0;
}

// The reference points into the record or item, so it must not be kept past a change to them.
const std::string& CShopGump::EntryName(const ShopListEntry& entry) const {
    if (m_IsSellList)
        return entry.recordIndex < m_SellRecords.size() ? m_SellRecords[entry.recordIndex].name : kNoName;
    const CItem* item = FindInContainer(VendorContainer(entry.layer), entry.serial);
    return item && !item->m_ShopEntries.empty() ? item->m_ShopEntries.front().name : kNoName;
}

void CShopGump::SetThumbToFirstRow() {
    if (m_Thumb) m_Thumb->SetPosition(m_FirstRow, RowCount());
}

void CShopGump::ShopScrollUpCallback() {
    if (IsSigning() || m_FirstRow <= 0) return;
    --m_FirstRow;
    Redraw();
    // Set after Redraw, which may have clamped m_FirstRow, so the thumb shows the row that is
    // really first.
    SetThumbToFirstRow();
}

void CShopGump::ShopScrollDownCallback() {
    // Scrolling goes on until the last row stands at the top of the list.
    if (IsSigning() || m_FirstRow + 1 >= RowCount()) return;
    ++m_FirstRow;
    Redraw();
    SetThumbToFirstRow();
}

void CShopGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    const int32_t rows = RowCount();
    // A track of no length keeps the first row.
    int32_t first = 0;
    // Scales the track to the rows: position 50 of 100 with 10 rows gives row 5. The end of the
    // track gives 10, which the clamp below turns into the last row, 9. The product is 64-bit, so
    // it cannot overflow.
    if (extent > 0 && rows > 0)
        first = static_cast<int32_t>(static_cast<int64_t>(std::max(position, 0)) * rows / extent);
    m_FirstRow = std::clamp(first, 0, std::max(rows - 1, 0));
    Redraw();
}

void CShopGump::SetGold(uint32_t gold) {
    m_Gold = static_cast<uint16_t>(gold & 0xFFFF);
    if (m_Bill) m_Bill->Redraw();
}

// Sends the list in list order, and an empty list goes out as a message without entries. Nothing
// is sent when the vendor is no longer there.
void CShopGump::SendRequest() {
    CSceneObject* vendor = m_Object;
    if (!vendor || !IsValidObject(vendor) || !vendor->IsWorldObject() || !vendor->IsDynamic()) return;
    const uint32_t serial = static_cast<CItem*>(vendor)->GetSerial();
    std::vector<uint8_t> buffer(kShopMaxRequestBytes + 1);
    if (m_IsSellList) {
        // An entry takes 6 bytes, a serial of 4 and an amount of 2, so two entries make 9 + 12 =
        // 21 bytes.
        constexpr size_t kHeader = 9, kEntry = 6;
        std::vector<ShopSellEntry> entries;
        for (const ShopListEntry& entry : m_List) {
            // Tests the size with the next entry included; lines that would pass the limit are
            // left out from the end of the list.
            if (kHeader + (entries.size() + 1) * kEntry > kShopMaxRequestBytes) break;
            entries.push_back(ShopSellEntry{entry.serial, entry.amount});
        }
        SendShopSell(buffer.data(), serial, entries);
    } else {
        // A buy entry has one byte more than a sell entry, for the layer of the box the item lies
        // in.
        constexpr size_t kHeader = 8, kEntry = 7;
        std::vector<ShopBuyEntry> entries;
        for (const ShopListEntry& entry : m_List) {
            if (kHeader + (entries.size() + 1) * kEntry > kShopMaxRequestBytes) break;
            entries.push_back(ShopBuyEntry{entry.layer, entry.serial, entry.amount});
        }
        SendShopBuy(buffer.data(), serial, entries);
    }
    SendBuiltMessage(buffer.data());
}

// ---- the bill ----

CBillGump::CBillGump(CShopGump* shop) : m_Shop(shop) {
    m_TypeName = "bill gump";
    if (shop) {
        m_Object = shop->m_Object;
        m_IsSellList = shop->m_IsSellList;
        m_X = m_RestoreX = m_MinimizedX = shop->m_X + kBillOffsetX;
        m_Y = m_RestoreY = m_MinimizedY = shop->m_Y + kBillOffsetY;
    }
    const int32_t art = m_IsSellList ? kBillSellArt : kBillBuyArt;
    m_ArtId = art;
    AllocateFrames(1);
    int32_t width = 0, height = 0;
    SetFrameBuffer(0, ArtSizedBuffer(art, width, height));
    m_Width = m_Pitch = width;
    m_Height = height;
    for (CHtmlGump*& row : m_TextRows)
        row = MakeTextRow(this);
    m_Thumb = new CThumbGump(236, 66, 1, 154, this, kThumbArt);
    CGump::Attach(m_Thumb, this, 0);
    CGump::Attach(new CButtonGump(232, 50, 251, 62, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CBillGump::BillScrollUpCallback), 0),
                  this, 0);
    CGump::Attach(new CButtonGump(232, 156, 251, 171, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CBillGump::BillScrollDownCallback), 0),
                  this, 0);
    CGump::Attach(new CButtonGump(34, 196, 54, 218, 0, kPushButton, 0,
                                  static_cast<GumpCallback>(&CBillGump::BillSignCallback), 0),
                  this, 0);
    CGump::Attach(new CButtonGump(207, 200, 223, 215, 0, kPushButton, 0,
                                  static_cast<GumpCallback>(&CBillGump::BillClearCallback), 0),
                  this, 0);
    // The shop's m_Bill is still unset while this constructor runs, so whatever is called here has
    // to reach the list through m_Shop.
    Redraw();
}

CBillGump::~CBillGump() = default;

void CBillGump::LeaveOwnerLists() {
    // The bill's end takes its shop along at once, also when the bill ends inside its own entry
    // point.
    if (CShopGump* shop = m_Shop) {
        // When the shop closes first it has already cleared m_Shop, and this block is skipped.
        // Otherwise both links are cut here before the shop is deleted.
        m_Shop = nullptr;
        if (shop->m_Bill == this) {
            shop->m_Bill = nullptr;
            delete shop;
        }
    }
}

// Sums amount times price in 64 bits: 3 at 50 and 2 at 10 make 170. Redraw does not call it, so a
// change to the list has to go through ListChanged or call it first.
void CBillGump::UpdateTotal() {
    m_Total = 0;
    if (!m_Shop) return;
    for (const ShopListEntry& entry : m_Shop->m_List)
        m_Total += static_cast<uint64_t>(entry.amount) * m_Shop->EntryPrice(entry);
}

// A total above 32 bits is shown as 4294967295 instead of wrapping to a small number.
uint32_t CBillGump::ShownTotal() const {
    return static_cast<uint32_t>(std::min<uint64_t>(m_Total, std::numeric_limits<uint32_t>::max()));
}

void CBillGump::LineRemoved(int32_t index) {
    const int32_t count = m_Shop ? static_cast<int32_t>(m_Shop->m_List.size()) : 0;
    if (index < m_FirstLine)
        --m_FirstLine;
    else if (index == m_FirstLine && m_FirstLine >= count)
        m_FirstLine = count - 1;
    m_FirstLine = std::max(m_FirstLine, 0);
}

void CBillGump::Redraw() {
    ++m_RedrawCount;
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    for (CHtmlGump* row : m_TextRows)
        row->m_Visible = 0;
    DrawBackground(*frame, m_ArtId);
    const Rect whole{0, 0, frame->Width(), frame->Height()};
    const int32_t baseline = FontBaseline(kAmountFont);
    if (m_Shop) {
        const std::vector<ShopListEntry>& list = m_Shop->m_List;
        m_FirstLine = std::clamp(m_FirstLine, 0, std::max(static_cast<int32_t>(list.size()) - 1, 0));
        int32_t top = kBillList.top + 2;
        int32_t textRows = 0;
        for (size_t i = static_cast<size_t>(m_FirstLine); i < list.size() && top < kBillList.bottom; ++i) {
            const ShopListEntry& entry = list[i];
            // The amount is aligned to 44 but does not start left of 19, so a long number runs to
            // the right.
            DrawNumber(*frame, whole, entry.amount, 44, 19, top + 4, kAmountHue);
            if (textRows < kShopTextRows)
                ShowTextRow(
                    m_TextRows[textRows++], kBillTextX, top, kBillTextWidth, kBillLineHeight,
                    BuildShopRowText(entry.serial, m_Shop->EntryName(entry), m_Shop->EntryPrice(entry)),
                    kTextColour);
            top += kBillLineHeight;
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%" PRIu32, ShownTotal());
    // A buy bill shows the total on the left and the player's gold on the right; a sell bill shows
    // the total alone, on the right.
    if (!m_IsSellList) {
        DrawFontText(70, 171 + baseline, kAmountFont, kTotalHue, text, frame->Pixels(), frame->Width(),
                     whole);
        std::snprintf(text, sizeof text, "%d", m_Shop ? m_Shop->m_Gold : 0);
        DrawFontText(188, 171 + baseline, kAmountFont, kTotalHue, text, frame->Pixels(), frame->Width(),
                     whole);
    } else {
        DrawFontText(188, 172 + baseline, kAmountFont, kTotalHue, text, frame->Pixels(), frame->Width(),
                     whole);
    }
    // The background has just wiped the frame, so the part of the signature already revealed is
    // drawn again.
    if (m_RevealedWidth > 0) DrawSignature(*frame);
    LayoutRowButtons();
}

// Keeps a plus and a minus button for every line, also for lines out of view, which are hidden.
// Pairs are matched by serial and reused, so a button held down stays the same object while other
// lines come, go or scroll.
void CBillGump::LayoutRowButtons() {
    const std::vector<ShopListEntry> none;
    const std::vector<ShopListEntry>& list = m_Shop ? m_Shop->m_List : none;
    // Lines that went away lose their buttons.
    for (size_t i = 0; i < m_Buttons.size();) {
        // The index is not raised after an erase, because the next pair has moved into this place.
        const uint32_t serial = m_Buttons[i].serial;
        if (std::any_of(list.begin(), list.end(),
                        [&](const ShopListEntry& e) { return e.serial == serial; })) {
            ++i;
            continue;
        }
        delete m_Buttons[i].plus;
        delete m_Buttons[i].minus;
        m_Buttons.erase(m_Buttons.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const uint32_t serial = list[i].serial;
        auto found = std::find_if(m_Buttons.begin(), m_Buttons.end(),
                                  [&](const LineButtons& b) { return b.serial == serial; });
        if (found == m_Buttons.end()) {
            LineButtons made;
            made.serial = serial;
            made.plus = new CButtonGump(0, 0, 0, kRepeatButton, 0,
                                        static_cast<GumpCallback>(&CBillGump::BillIncreaseCallback), kPlusArt,
                                        kPlusArt, 0);
            made.minus = new CButtonGump(0, 0, 0, kRepeatButton, 0,
                                         static_cast<GumpCallback>(&CBillGump::BillDecreaseCallback),
                                         kMinusArt, kMinusArt, 0);
            for (CButtonGump* button : {made.plus, made.minus}) {
                // The serial is the button's id, which Step turns back into the line to change.
                button->m_ControlId = static_cast<int32_t>(serial);
                button->m_ReportId = 1;
                CGump::Attach(button, this, 0);
            }
            m_Buttons.push_back(made);
            found = m_Buttons.end() - 1;
        }
        const int32_t line = static_cast<int32_t>(i) - m_FirstLine;
        // The buttons of the shown lines stand at 76, 111 and 146. The next would be at 181, past
        // the limit of 154, and is hidden.
        const int32_t top = kBillList.top + 2 + line * kBillLineHeight + 8;
        const bool shown = line >= 0 && top <= kBillList.bottom - 2;
        for (CButtonGump* button : {found->plus, found->minus}) {
            button->m_Visible = shown ? 1 : 0;
            button->m_X = button == found->plus ? 201 : 221;
            button->m_Y = top;
            int32_t width = 0, height = 0;
            GetGumpArtSize(static_cast<uint32_t>(button->m_ArtId), width, height);
            // At most 17 high and cut at the list's bottom: the third line's buttons, at 146, keep
            // 10 pixels.
            button->m_Height = std::clamp(std::min(height, 17), 0, std::max(kBillList.bottom - top, 0));
        }
    }
}

int32_t CBillGump::LineAt(int32_t x, int32_t y) const {
    if (!m_Shop || !InRect(kBillList, x, y) || y < kBillList.top + 2) return -1;
    const int32_t index = m_FirstLine + (y - kBillList.top - 2) / kBillLineHeight;
    return index < static_cast<int32_t>(m_Shop->m_List.size()) ? index : -1;
}

void CBillGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, 0, true);
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    // The list area in screen coordinates, because the update rectangle is given in them.
    const Rect list{x + kBillList.left, y + kBillList.top, x + kBillList.right, y + kBillList.bottom};
    const Rect inside = IntersectRect(update, list);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev) {
        // The thumb's track reaches beyond the list, so it gets the full update area. The other
        // children are cut to the list, or the third line's text would run over the bill's lower
        // part.
        if (child == m_Thumb)
            child->Draw(update);
        else if (!inside.IsEmpty())
            child->Draw(inside);
    }
}

bool CBillGump::HitTest(int32_t x, int32_t y) {
    if (const CPixelBuffer* frame = GetFrameBuffer(0);
        frame && x >= 0 && y >= 0 && x < frame->Width() && y < frame->Height() && frame->At(x, y) != 0)
        return true;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        if (child->m_Visible && child->HitTest(x - child->m_X, y - child->m_Y)) return true;
    return false;
}

void CBillGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Shop) m_Shop->BringToFront(0);
    BringToFront(0);
    m_MouseDown = 1;
    m_PressX = x;
    m_PressY = y;
    m_Moved = 0;
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
}

void CBillGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_ClickState != 0 && (std::abs(x - m_PressX) > kDragSlop || std::abs(y - m_PressY) > kDragSlop)) {
        m_Moved = 1;
        m_ClickState = 0;
    }
    if (!m_MouseDown) return;
    // The bill is dragged from any pressed point of its own, lines included, since a press on a
    // line chooses nothing here. The shop follows from the bill's new position.
    MoveBy(x - m_PressX, y - m_PressY, 1, nullptr, 1);
    if (m_Shop) m_Shop->MoveTo(m_X - kBillOffsetX, m_Y - kBillOffsetY, 1, nullptr, 0);
}

void CBillGump::OnMouseTick() {
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    if (m_MouseDown) return;
    const int32_t line = LineAt(m_PressX, m_PressY);
    if (line >= 0) ShowItemProps(m_Shop->m_List[static_cast<size_t>(line)].serial, 1, 1);
}

void CBillGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    m_Moved = 0;
    // A double click has no action in the bill, so its state is just dropped.
    if (m_ClickState == 2) m_ClickState = 0;
    ReleaseGumpCapture();
}

void CBillGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

void CBillGump::OnMouseOver(int32_t x, int32_t y) {
    CGump::OnMouseOver(x, y);
    const int32_t line = LineAt(x, y);
    if (line < 0)
        HideItemProps();
    else
        ShowItemProps(m_Shop->m_List[static_cast<size_t>(line)].serial, 0, 1);
}

void CBillGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    const int32_t lines = m_Shop ? static_cast<int32_t>(m_Shop->m_List.size()) : 0;
    int32_t first = 0;
    if (extent > 0 && lines > 0)
        first = static_cast<int32_t>(static_cast<int64_t>(std::max(position, 0)) * lines / extent);
    m_FirstLine = std::clamp(first, 0, std::max(lines - 1, 0));
    Redraw();
}

void CBillGump::BillScrollUpCallback() {
    if (m_Signing || !m_Shop || m_FirstLine <= 0) return;
    --m_FirstLine;
    Redraw();
    if (m_Thumb) m_Thumb->SetPosition(m_FirstLine, static_cast<int32_t>(m_Shop->m_List.size()));
}

void CBillGump::BillScrollDownCallback() {
    if (m_Signing || !m_Shop || m_FirstLine + 1 >= static_cast<int32_t>(m_Shop->m_List.size())) return;
    ++m_FirstLine;
    Redraw();
    if (m_Thumb) m_Thumb->SetPosition(m_FirstLine, static_cast<int32_t>(m_Shop->m_List.size()));
}

// Changes the line of the pressed button by one step in the given direction: raising the counter
// from 9 to 10 makes the step 2, or -2 for minus. The line may be removed by the call into the
// shop, so entry must not be used after it.
void CBillGump::Step(int32_t sign) {
    if (m_Signing || !m_Shop) return;
    const auto serial = static_cast<uint32_t>(m_ReportedId);
    const std::vector<ShopListEntry>& list = m_Shop->m_List;
    auto entry =
        std::find_if(list.begin(), list.end(), [&](const ShopListEntry& e) { return e.serial == serial; });
    if (entry == list.end()) return;
    RaiseCounter(this);
    const int32_t step = sign * ShopRepeatStep(m_RepeatCounter);
    CShopGump* shop = m_Shop;
    if (m_IsSellList)
        shop->AddToSellList(entry->recordIndex, step);
    else
        shop->AddToBuyList(entry->layer, serial, step);
    shop->Redraw();
}

void CBillGump::BillIncreaseCallback() {
    Step(1);
}

void CBillGump::BillDecreaseCallback() {
    Step(-1);
}

void CBillGump::BillClearCallback() {
    // The list is sent as it stands when the signature ends.
    if (m_Signing || !m_Shop) return;
    CShopGump* shop = m_Shop;
    // A copy, because each step below removes its line from the shop's own list.
    const std::vector<ShopListEntry> lines = shop->m_List;
    for (const ShopListEntry& entry : lines) {
        if (m_IsSellList)
            shop->AddToSellList(entry.recordIndex, -static_cast<int32_t>(entry.amount));
        else
            shop->AddToBuyList(entry.layer, entry.serial, -static_cast<int32_t>(entry.amount));
    }
    // What the vendor no longer has is not found by the steps above.
    shop->m_List.clear();
    m_FirstLine = 0;
    // Needed here because the list was cleared directly, without ListChanged.
    UpdateTotal();
    Redraw();
    shop->Redraw();
    if (m_Thumb) m_Thumb->SetPosition(0, 1);
}

// Just starts the reveal; Tick writes the name and sends the request at its end. A second press
// during the signature is ignored, so the reveal does not start over.
void CBillGump::BillSignCallback() {
    if (m_Signing) return;
    m_Signing = 1;
    m_RevealedWidth = 0;
}

void CBillGump::DrawSignature(CPixelBuffer& frame) const {
    int32_t width = 0, height = 0, baseline = 0;
    if (!MeasureFontText(kSignatureFont, g_CharacterName, width, height, baseline) || height <= 0) return;
    const int32_t full = std::min(width + 2, kSignatureMaxWidth);
    // The name is drawn whole into a buffer of its own, and the columns revealed so far are copied
    // from it, so a letter can appear in part.
    CPixelBuffer scratch(static_cast<uint16_t>(std::max(full, 1)),
                         static_cast<uint16_t>(std::min(height, 0xFFFF)));
    DrawFontText(0, baseline, kSignatureFont, kTotalHue, g_CharacterName, scratch.Pixels(), scratch.Width(),
                 Rect{0, 0, scratch.Width(), scratch.Height()});
    const int32_t columns = std::min(m_RevealedWidth, static_cast<int32_t>(scratch.Width()));
    for (int32_t y = 0; y < scratch.Height(); ++y)
        for (int32_t x = 0; x < columns; ++x) {
            const int32_t tx = kSignatureX + x, ty = kSignatureY + y;
            const uint16_t pixel = scratch.At(x, y);
            // Empty pixels are skipped to keep the paper visible, and the frame may be smaller
            // than the place meant for the signature.
            if (pixel && tx < frame.Width() && ty < frame.Height()) frame.At(tx, ty) = pixel;
        }
}

void CBillGump::Tick() {
    if (!m_Signing) return;
    if (g_CharacterName[0] == 0) std::snprintf(g_CharacterName, sizeof g_CharacterName, "%s", "NoName");
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(kSignatureFont, g_CharacterName, width, height, baseline);
    // Must be the same width as in DrawSignature. A name 60 wide gives 62, revealed at 6 a tick in
    // 11 ticks; the limit of 124 takes 21.
    const int32_t full = std::min(width + 2, kSignatureMaxWidth);
    m_RevealedWidth = std::min(m_RevealedWidth + kSignatureStep, full);
    // Drawn straight onto the frame without a redraw, since a tick only adds columns to those
    // already there.
    if (CPixelBuffer* frame = GetFrameBuffer(0)) DrawSignature(*frame);
    if (m_RevealedWidth < full) return;
    // Ends the ticks' work, so that the request goes out once for a signature, and opens the list
    // to changes again.
    m_Signing = 0;
    if (m_Shop) m_Shop->SendRequest();
}

// ---- what other folders ask of the windows ----

void DrawHorizontalThreePiece(int32_t first, int32_t x, int32_t y, int32_t right, CPixelBuffer& buffer) {
    const int32_t leftWidth = GetGumpArtWidth(first), middleWidth = GetGumpArtWidth(first + 1);
    const int32_t rightWidth = GetGumpArtWidth(first + 2);
    const Rect clip{0, 0, std::min<int32_t>(right, buffer.Width()), buffer.Height()};
    const auto piece = [&](int32_t id, int32_t at) {
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(id), clip, at, y, buffer.Pixels(),
                           buffer.Width(), buffer.Height());
    };
    piece(first, x);
    // The right piece ends exactly at right. With x = 32, right = 226 and widths of 10, 20 and 10,
    // middle pieces start at 42, 62 and so on to 202; the last reaches 222 and is covered by the
    // right piece at 216, which is therefore drawn last.
    const int32_t end = right - rightWidth;
    // A middle piece without width would never advance the loop.
    if (middleWidth > 0)
        for (int32_t at = x + leftWidth; at < end; at += middleWidth)
            piece(first + 1, at);
    // On a line too short for both ends, the right piece starts after the left one instead of over
    // it.
    piece(first + 2, std::max(end, x + leftWidth));
}

// A window that is closing no longer counts, so items deleted while it ends are not reported back
// to it. The vendor may be null, the gump may not.
bool IsBuyListOf(const CGump* gump, const CSceneObject* vendor) {
    if (!vendor || !gump->IsShopGump() || gump->m_Object != vendor) return false;
    const auto* shop = static_cast<const CShopGump*>(gump);
    return !shop->m_IsSellList && !shop->m_Closing;
}

// Accepts null and other kinds of window, which it ignores. ItemChanged redraws the bill at most,
// so the shop's rows are redrawn here, also when the item was not on the list.
void BuyListItemChanged(CGump* list, uint32_t serial) {
    if (!list || !list->IsShopGump()) return;
    auto* shop = static_cast<CShopGump*>(list);
    if (shop->m_Closing) return;
    shop->ItemChanged(serial);
    shop->Redraw();
}

bool ShopGumpListsSerial(const CGump* gump, uint32_t serial) {
    if (!gump || !gump->IsShopGump()) return false;
    const auto* shop = static_cast<const CShopGump*>(gump);
    return shop->GetListedAmount(serial) != 0 || shop->GetChosenAmount(serial) != 0;
}

void RedrawShopOrBillGump(CGump* gump) {
    if (!gump) return;
    if (gump->IsShopGump()) static_cast<CShopGump*>(gump)->Redraw();
    if (gump->IsBillGump()) static_cast<CBillGump*>(gump)->Redraw();
}
