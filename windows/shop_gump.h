// The vendor's shop window and its bill: the vendor's goods (buy mode) or the player's items the
// vendor takes (sell mode), the shopping list with its total, and the signature that sends the
// request. The two windows move, close and die together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/strings.h"
#include "gump/gump.h"

class CBillGump;
class CButtonGump;
class CContainerItem;
class CHtmlGump;
class CItem;
class CThumbGump;

// One line of a sell list (message 0x9E).
struct ShopSellRecord {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint16_t price = 0;
    std::string name;
};

// One line of the shopping list, in order of first choice. Items are kept by serial and records
// by index, and looked up again on every use: what went away meanwhile gives nothing.
struct ShopListEntry {
    uint8_t layer = 0; // buy mode: 26 or 27
    uint32_t serial = 0;
    uint16_t recordIndex = 0; // sell mode
    uint16_t amount = 0;
};

// One row of the vendor list as it is drawn and hit.
struct ShopRow {
    uint32_t serial = 0;
    uint8_t layer = 0;        // buy mode: 26 or 27
    int32_t recordIndex = -1; // sell mode
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint32_t price = 0;
    const std::string* name = nullptr;
};

inline constexpr uint8_t kShopStockLayer = 26;
inline constexpr uint8_t kShopResaleLayer = 27;
inline constexpr int32_t kShopTextRows = 10;
// The width rows are laid out at, for drawing and for hit tests alike.
inline constexpr int32_t kShopRowTextWidth = 110;
// A grown shopping-list line stops here.
inline constexpr int32_t kShopMaxGrownAmount = 999;
// The largest request: 0x3B and 0x9F carry a 16-bit length.
inline constexpr size_t kShopMaxRequestBytes = 65535;

// A name that is a localized-string number: all decimal digits, no sign, no leading zero, at
// most the largest cliloc id; 0 otherwise.
int32_t ParseShopClilocNumber(const std::string& name);
// The row text: the name line of the property cache, else the localized text of a numeric
// name, else the name itself; with the price after it. The language code is the client's when null.
std::u16string BuildShopRowText(uint32_t serial, const std::string& name, uint32_t price,
                                const char* language = nullptr);
// The step of the repeat counter: 1 for 1-9, 2 up to 19, 5 up to 49, 10 from 50 on.
int32_t ShopRepeatStep(int32_t counter);
// Left end first, middle piece tiled, right end last, from x to right along row y.
void DrawHorizontalThreePiece(int32_t first, int32_t x, int32_t y, int32_t right, CPixelBuffer& buffer);

class CShopGump : public CGump {
public:
    // The buy list of the vendor (its layer-26 and layer-27 containers) at x, y.
    CShopGump(int32_t x, int32_t y, CSceneObject* vendor);
    // The sell-mode window of the vendor at x, y with its records; it makes its bill.
    CShopGump(int32_t x, int32_t y, CSceneObject* vendor, std::vector<ShopSellRecord> records);
    ~CShopGump() override;
    // The bill goes with the window; the vendor's stock is forgotten.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    bool AcceptsDrop() override { return true; }
    bool IsShopGump() const override { return true; }

    // An item's amount changed or the item went away.
    void ItemChanged(uint32_t serial);
    void Redraw();
    void RedrawSellList();
    // The amount of a serial in the vendor list and on the shopping list; 0 when absent.
    int32_t GetListedAmount(uint32_t serial) const;
    int32_t GetChosenAmount(uint32_t serial) const;
    // The row under a window point, -1 for none.
    int32_t BuyRowAt(int32_t x, int32_t y);
    int32_t SellRowAt(int32_t x, int32_t y);
    int32_t RowAt(int32_t x, int32_t y) { return m_IsSellList ? SellRowAt(x, y) : BuyRowAt(x, y); }
    void SingleClick(int32_t x, int32_t y);
    void ChooseSelected();
    void AddToBuyList(uint8_t layer, uint32_t serial, int32_t delta);
    void AddToSellList(int32_t recordIndex, int32_t delta);
    // The shopping list empties (the server refreshed the windows).
    void ClearShoppingList();
    // 0x3B or 0x9F with the shopping list, as many entries as fit.
    void SendRequest();
    // The player's gold from a status message (its low 16 bits).
    void SetGold(uint32_t gold);
    // Rows from the first shown one, as they stand now.
    std::vector<ShopRow> CollectRows() const;
    CContainerItem* VendorContainer(uint8_t layer) const;
    // The price of a shopping-list entry, 0 when its item or record is gone.
    uint32_t EntryPrice(const ShopListEntry& entry) const;
    // The name text of a shopping-list entry (empty when its item or record is gone).
    const std::string& EntryName(const ShopListEntry& entry) const;
    // What a row still has to offer: its amount (1 for a layer-27 item) less the listed amount.
    int32_t RowAvailable(const ShopRow& row) const;
    // The text height of a row laid out at the row width.
    int32_t MeasureRowText(const ShopRow& row) const;
    int32_t RowHeight(const ShopRow& row) const;
    bool IsSigning() const;
    void ShopScrollUpCallback();
    void ShopScrollDownCallback();

    uint8_t m_IsSellList = 0;
    int32_t m_EntryCount = 0;
    std::vector<ShopSellRecord> m_SellRecords;
    // Index into all rows (buy mode: layer-26 rows, then layer-27 rows).
    int32_t m_FirstRow = 0;
    uint32_t m_SelectedSerial = 0;
    uint8_t m_SelectedLayer = 0;
    int32_t m_SelectedRecord = -1;
    uint8_t m_RowUnderPress = 0;
    int32_t m_ClickState = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    uint8_t m_MouseDown = 0;
    uint8_t m_Moved = 0;
    std::vector<ShopListEntry> m_List;
    uint16_t m_Gold = 0;
    CHtmlGump* m_TextRows[kShopTextRows] = {};
    CThumbGump* m_Thumb = nullptr;
    CBillGump* m_Bill = nullptr;
    int32_t m_RedrawCount = 0;
    // Set while the window goes away: it no longer takes item changes.
    uint8_t m_Closing = 0;

private:
    void Build(int32_t x, int32_t y, CSceneObject* vendor);
    void DrawList();
    void RemoveEntry(size_t index);
    // The total and the bill follow a change of the shopping list.
    void ListChanged();
    // The vendor keeps the window; a buy list is kept by the vendor's two boxes as well.
    void RegisterWithVendorAndBoxes();
    void SetThumbToFirstRow();
    int32_t RowCount() const;
};

// The list of what the player chose to buy or sell.
class CBillGump : public CGump {
public:
    explicit CBillGump(CShopGump* shop);
    ~CBillGump() override;
    // The shop goes with its bill.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void Tick() override;
    bool AcceptsDrop() override { return true; }
    bool IsBillGump() const override { return true; }

    void Redraw();
    void UpdateTotal();
    void LayoutRowButtons();
    // The shopping-list line under a window point, -1 for none.
    int32_t LineAt(int32_t x, int32_t y) const;
    // The total as shown: never past the largest 32-bit number.
    uint32_t ShownTotal() const;
    // A line went away: the first shown line stays on a line that is still there.
    void LineRemoved(int32_t index);
    void BillScrollUpCallback();
    void BillScrollDownCallback();
    void BillSignCallback();
    void BillClearCallback();
    void BillIncreaseCallback();
    void BillDecreaseCallback();

    CShopGump* m_Shop = nullptr;
    uint8_t m_IsSellList = 0;
    int32_t m_FirstLine = 0;
    // Summed in 64 bits: 32-bit prices times amounts may pass 2^32.
    uint64_t m_Total = 0;
    uint8_t m_Signing = 0;
    int32_t m_RevealedWidth = 0;
    int32_t m_ClickState = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    uint8_t m_MouseDown = 0;
    uint8_t m_Moved = 0;
    CHtmlGump* m_TextRows[kShopTextRows] = {};
    CThumbGump* m_Thumb = nullptr;
    struct LineButtons {
        uint32_t serial = 0;
        CButtonGump* plus = nullptr;
        CButtonGump* minus = nullptr;
    };
    std::vector<LineButtons> m_Buttons;
    int32_t m_RedrawCount = 0;

private:
    void Step(int32_t sign);
    void DrawSignature(CPixelBuffer& frame) const;
};
