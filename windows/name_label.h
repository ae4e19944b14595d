// Name labels over world objects (the all-names overlay): a 142 x 20 plate with the object's
// name that floats above it, and that clicks, double-clicks and drags as the object itself would
// in the game area.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CItem;

inline constexpr int32_t kNameLabelWidth = 142;
inline constexpr int32_t kNameLabelHeight = 20;
// A name is cut (its end shown as "...") to fit this many pixels.
inline constexpr int32_t kNameLabelTextWidth = kNameLabelWidth - 5;

// A label with the object's name; it registers under the object's serial while it lives.
class CNameLabelGump : public CGump {
public:
    // A mobile's label asks the server for the name (0x98), which SetName draws when it comes;
    // any other object's shows its tile-data name at once.
    explicit CNameLabelGump(CItem* object);
    ~CNameLabelGump() override;
    // Its object and the registry of labels forget it.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    // A lone press settles once the double-click time is over: a single click, or a long press.
    void Tick() override;
    bool AcceptsDrop() override { return true; }
    bool IsNameLabelGump() const override { return true; }

    // Draws the name over the plate, shortened to fit.
    void SetName(const char* text);
    // Moves the label over its object; deletes it when the object is gone or out of the view.
    // False when the label was deleted.
    bool FollowObject();

    uint32_t m_Serial = 0;
    uint8_t m_LeftDown = 0;
    int32_t m_ClickCount = 0;
    uint32_t m_ClickTime = 0;
    uint8_t m_DragStarted = 0;
    // The name as drawn (after shortening).
    CWideString m_Name;

private:
    // Where the label belongs over its object, in screen pixels; false when the object is gone
    // or out of the view.
    bool PlaceOverObject(int32_t& x, int32_t& y) const;
    void SingleClick(int32_t x, int32_t y);
};

// The name as a label of that many pixels shows it: while wider and at least 5 characters long,
// one more character goes before a "...".
std::u16string FitNameLabelText(const std::u16string& name, int32_t width);

// On: name labels over at most 100 nearby objects; off: none.
void ShowAllNames(bool on);
extern bool g_AllNamesShown;
