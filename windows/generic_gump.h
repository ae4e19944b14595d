// Server-described gumps: message 0xB0 carries a layout text in a small command language
// ("{page 1}{button 10 10 247 248 1 0 5}...") and the text lines it refers to by index. The
// gump parses it into a tree of elements on numbered pages, renders them into its own pixel
// buffer, handles the mouse and keys, and answers with 0xB1 (the button, the switches that are
// on and the text entries).
//
// Everything in the layout is untrusted: element boxes are clamped, the tree never holds more
// than kMaxGumpElements elements or nests groups deeper than kMaxGumpGroupDepth, and every art id,
// hue and text index is checked where it is used. A gump's buffer holds only the part of it that
// lies on the screen, and the buffers of all server gumps together stay within
// kServerGumpBufferBudget (see CGenericGump::Paint).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gump/gump.h"

class CGenericGump;
class CHtmlGump;

enum EGumpElementType : int32_t {
    kElementGroup = 0,
    kElementGumpPic = 1,
    kElementTilePic = 2,
    kElementResizePic = 3,
    kElementText = 4,
    kElementButton = 5,
    kElementCheckBox = 6,
    kElementRadio = 7,
    kElementTextEntry = 8,
    kElementCroppedText = 9,
    kElementHtml = 10,
    kElementCheckerTrans = 11,
    kElementGumpPicTiled = 12,
    kElementButtonTileArt = 13,
};

// Button flags: bit 0 replies and closes, bit 1 shows the page in param.
inline constexpr int32_t kButtonReplies = 0x1;
inline constexpr int32_t kButtonChangesPage = 0x2;
inline constexpr int32_t kNoTooltip = -123;
// An entry holds (and the reply sends) at most this many characters.
inline constexpr int32_t kGumpEntryLimit = 239;
// Bounds on what a layout can make.
inline constexpr size_t kMaxGumpCommand = 1023;
inline constexpr size_t kMaxTileWord = 63;
inline constexpr int32_t kMaxGumpElements = 2048;
inline constexpr int32_t kMaxGumpGroupDepth = 64;
inline constexpr int32_t kGumpCoordinateLimit = 4096;
inline constexpr int32_t kGumpBufferLimit = 4096; // each side of the gump's size
// What the pixel buffers of all open server gumps may hold together, their HTML panes' pixels
// (each pane's and its scroll bar's track) counted with them: 32 MiB, 35 screens of 800 x 600 or
// 8 of 1920 x 1080. A gump that finds no room in it draws through a buffer made for that drawing
// and dropped after it, and so does each of its panes: beyond the budget, one view of a gump and
// one pane at a time, each no larger than the screen.
inline constexpr int64_t kServerGumpBufferBudget = int64_t{32} << 20;
inline constexpr size_t kMaxGumpReply = 65535;

class CGenericGumpElement {
public:
    explicit CGenericGumpElement(int32_t type) : m_Type(type) {}
    CGenericGumpElement(const CGenericGumpElement&) = delete;
    CGenericGumpElement& operator=(const CGenericGumpElement&) = delete;
    virtual ~CGenericGumpElement() = default;

    // Draws the element and its shown children into a buffer whose top-left pixel is the gump's
    // pixel (viewX, viewY); what lies outside it is left out.
    virtual void Render(CPixelBuffer& surface, int32_t viewX, int32_t viewY);
    // The element under a point (gump pixels) among this one and its shown children.
    virtual CGenericGumpElement* ElementAt(int32_t x, int32_t y);
    // A real point, or -1, -1 when the mouse left it.
    virtual void Hover(int32_t x, int32_t y, CGenericGump& gump);
    // 0 stops the walk over the other elements.
    virtual int32_t Press(int32_t x, int32_t y, CGenericGump& gump);
    virtual int32_t Release(int32_t x, int32_t y, CGenericGump& gump);
    virtual void OnEnter(int32_t, int32_t, CGenericGump&) {}
    virtual void OnLeave(int32_t, int32_t, CGenericGump&) {}
    virtual bool IsHtml() const { return false; }

    bool Contains(int32_t x, int32_t y) const {
        return x >= m_X && y >= m_Y && x < m_X + m_Width && y < m_Y + m_Height;
    }
    // A child shows on every page (0) or on the page this element shows its children of.
    bool ShowsChild(const CGenericGumpElement& child) const {
        return child.m_Page == 0 || child.m_Page == m_ChildPage;
    }

    CGenericGumpElement* m_Parent = nullptr;
    int32_t m_Page = 0;
    int32_t m_ChildPage = 0;
    int32_t m_Group = 0;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    // First gump art; the art number of a tile; the hue of the three text kinds.
    int32_t m_ArtId = 0;
    int32_t m_ArtId2 = 0;
    std::vector<std::unique_ptr<CGenericGumpElement>> m_Children;
    int32_t m_Type = 0;
    std::u16string m_Text;
    int32_t m_ButtonFlags = 0;
    int32_t m_Id = 0;
    int32_t m_Param = 0;
    int32_t m_TileArt = 0;
    int32_t m_TileHue = 0;
    int32_t m_TileX = 0;
    int32_t m_TileY = 0;
    // Pressed (buttons), checked (check boxes, radios), focused (text entries).
    int32_t m_State = 0;
    int32_t m_Hue = 0;
    int32_t m_HoverX = -1;
    int32_t m_HoverY = -1;
    int32_t m_Highlighted = 0;
    int32_t m_Tooltip = kNoTooltip;
    // Groups around it (0 at top level).
    int32_t m_Depth = 0;
};

// An HTML pane: a child window of the gump shows the text.
class CGenericGumpHtmlElement : public CGenericGumpElement {
public:
    CGenericGumpHtmlElement() : CGenericGumpElement(kElementHtml) {}
    ~CGenericGumpHtmlElement() override;
    CGenericGumpElement* ElementAt(int32_t x, int32_t y) override;
    bool IsHtml() const override { return true; }

    CHtmlGump* m_HtmlView = nullptr;
};

// The picture of a virtue (class "VirtueGumpItem"): hovering names it, a double click asks the
// server about it.
class CVirtueGumpElement : public CGenericGumpElement {
public:
    CVirtueGumpElement() : CGenericGumpElement(kElementGumpPic) {}
    void OnEnter(int32_t x, int32_t y, CGenericGump& gump) override;
    void OnLeave(int32_t x, int32_t y, CGenericGump& gump) override;
    int32_t Press(int32_t x, int32_t y, CGenericGump& gump) override;
    int32_t Release(int32_t, int32_t, CGenericGump&) override { return 0; }

    CGenericGumpElement* m_Label = nullptr;
    int64_t m_LastPressTime = -1;
};

// One server-described gump. The texts are the message's lines; the layout ends at its first
// zero byte.
class CGenericGump : public CGump {
public:
    CGenericGump(int32_t x, int32_t y, std::string_view layout, std::vector<std::u16string> texts,
                 uint32_t serial, uint32_t gumpId);
    ~CGenericGump() override;

    CGump* ChildAt(int32_t x, int32_t y, CGump* exclude) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnKey(int32_t key) override;
    CWideString GetTooltipText(int32_t x, int32_t y) override;
    bool IsGenericGump() const override { return true; }
    bool IsAutoClosable() const override { return m_Disposable != 0; }
    // The rows of its buttons, check boxes, radios, text entries and HTML panes; all of its rows
    // when it has none.
    void GetWorkingRows(int32_t& top, int32_t& bottom) const override;
    // The buffer at the place of the part it holds, made again first when the gump's part on the
    // screen is another; a gump without a buffer of its own draws through one made for the
    // drawing.
    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;

    // Sizes the gump to its shown elements, shows and hides its HTML panes and paints (Paint).
    void Rebuild();
    // Renders the shown elements that lie on the screen into a buffer of that part of the gump,
    // room made in the budget by dropping the buffers of the server gumps furthest back; without
    // room the gump keeps no buffer.
    void Paint();
    // Paints again when the part of the gump on the screen is not the one last painted.
    void PaintIfMoved();
    // Frame 0 takes the buffer (null: none), and the count of all server gumps' bytes with it.
    void HoldBuffer(std::unique_ptr<CPixelBuffer> buffer);
    // Gives up the gump's buffer and its HTML panes' pixels; they are made again when it is
    // next painted, and meanwhile made for each drawing and dropped after it.
    void GiveUpBuffers();
    // The bytes the gump's buffer and its panes' pixels hold now, as counted in the budget.
    int64_t HeldBytes() const { return m_HeldBytes; }
    // Builds and sends 0xB1 (nothing without a serial or a game connection).
    void SendReply(int32_t buttonId);
    // The reply's bytes (empty without a serial).
    std::vector<uint8_t> BuildReply(int32_t buttonId) const;
    void ReleaseFocus();
    // Shows another page of the gump, or of the button's group.
    void ChangePage(CGenericGumpElement& button, int32_t page);
    // Turns the radio on and its siblings off.
    void SelectRadio(CGenericGumpElement& radio);
    // Deleted once the handler that asked is done.
    void Close();
    // The focused entry takes the keyboard focus.
    void FocusEntry(CGenericGumpElement& entry);
    // The text of line index, or empty.
    std::u16string LineText(int32_t index) const;
    CGenericGumpElement* AddTextLabel(std::u16string text);

    int32_t ElementCount() const { return m_ElementCount; }
    const std::vector<std::unique_ptr<CGenericGumpElement>>& Elements() const { return m_Elements; }
    // The buffer the elements render into (frame 0), or null when the gump holds none.
    CPixelBuffer* Surface() const { return GetFrameBuffer(0); }
    // The gump pixel at the buffer's top left, and the part of the gump the screen shows now
    // where its shown elements draw (empty: none).
    int32_t ViewX() const { return m_ViewX; }
    int32_t ViewY() const { return m_ViewY; }
    Rect ViewOnScreen() const;
    // The screen pixels the gump's last paint covers with no see-through pixel (maybe none).
    Rect OpaqueOnScreen() const;

    int32_t m_CurrentPage = 1;
    int32_t m_DraggingGump = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    int32_t m_Movable = 1;
    int32_t m_Disposable = 1;
    int32_t m_Closable = 1;
    uint32_t m_Serial = 0;
    uint32_t m_GumpId = 0;
    CGenericGumpElement* m_PressedElement = nullptr;
    CGenericGumpElement* m_FocusedEntry = nullptr;
    uint8_t m_Closing = 0;

private:
    friend class CLayoutParser;
    void Parse(std::string_view layout);
    // Adds the element to the current group (or the top level); false when it was dropped.
    bool AddElement(std::unique_ptr<CGenericGumpElement> element, int32_t page, int32_t group);
    template <typename Action> void ForShownTopLevel(Action action);
    // Renders the shown elements into a buffer of the view's size.
    void RenderView(CPixelBuffer& surface, const Rect& view);
    // Counts again what the gump's buffer and its panes' pixels hold, in the gump's and in the
    // budget's count.
    void CountHeld();

    std::vector<std::u16string> m_Texts;
    std::vector<std::unique_ptr<CGenericGumpElement>> m_Elements;
    // The first group element of each number, for adding elements to it.
    std::unordered_map<int32_t, CGenericGumpElement*> m_Groups;
    int32_t m_ElementCount = 0;
    int32_t m_ViewX = 0;
    int32_t m_ViewY = 0;
    int32_t m_ViewWidth = 0;
    int32_t m_ViewHeight = 0;
    // A box of the gump (gump pixels) where its last paint left no see-through pixel; empty when
    // none was found.
    Rect m_Opaque{};
    // Counts the paints, for the window layer to see a gump without a buffer change.
    uint64_t m_Paints = 0;
    // What CountHeld counted last.
    int64_t m_HeldBytes = 0;
};

// Makes the gump of message 0xB0, at its remembered place when one was saved for its id, and
// puts it in front of the others, part of it on screen.
CGenericGump* OpenServerGump(int32_t x, int32_t y, std::string_view layout, std::vector<std::u16string> texts,
                             uint32_t serial, uint32_t gumpId);
// The text a cropped text draws in a box that wide: cut to end with "..." when it does not fit.
std::u16string CropGumpText(const std::u16string& text, int32_t boxWidth);
// The last hover position shared by every server gump (-1, -1 after a reset).
void ResetServerGumpHover();
// The bytes the pixel buffers of all server gumps hold now (never past kServerGumpBufferBudget).
int64_t ServerGumpBufferBytes();
