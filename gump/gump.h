// The base of every window and control: a tree of drawable, clickable objects stacked over
// the world view. A gump owns its frames (pixel buffers) and its children; the gump manager
// keeps the top-level list. Classes tell their kind through the virtual type tests below,
// never through run-time type information.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "base/memory.h"
#include "base/strings.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/rect.h"
#include "graphics/pixel/span_routines.h"
#include "world/scene_object.h"

class CStaticObject;
class CHtmlGump;
class CUnicodeWindowGump;

// One entry of a gump's frame table: a word the base sets to 0 and never reads, and the
// frame's pixels.
struct GumpFrame {
    uint32_t word = 0;
    std::unique_ptr<CPixelBuffer> buffer;
};

// The least heights the resize handles allow: of the text windows sized up and down only
// (journal, profile, tips, escalation, skills), of the bulletin board message, and of the windows
// sized both ways (the chat windows and the messenger's).
inline constexpr int32_t kLeastVerticalHeight = 220;
inline constexpr int32_t kLeastMessageHeight = 260;
inline constexpr int32_t kLeastFreeHeight = 98;

class CGump : public CTaggedObject {
public:
    // Every derived constructor starts here: no position, size or frames.
    CGump();
    // The plain gump of the factory: position, world object, a zeroed frame table of
    // frameCount entries (the buffers are the caller's), size and a pitch of the width
    // rounded up to a multiple of 8.
    CGump(int32_t x, int32_t y, int32_t ignored, CSceneObject* object, int32_t frameCount, int32_t width,
          int32_t height);
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;
    // Gives up the icon place, moves the loop cursors past this gump, drops the capture,
    // hover, focus and modal pointers, the world object's pointers to it and the owner
    // pointers of message boxes, deletes the children and unlinks it.
    ~CGump() override;
    // Every deletion of a window comes here. One whose own entry point, or one of a window
    // inside it, still runs (gump/gump_entry.h) is hidden at once and deleted when the
    // outermost entry point returns; any other goes now.
    static void operator delete(CGump* gump, std::destroying_delete_t);
    // The allocation the deletion above pairs with, and what a throwing constructor gives back.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    // ---- virtual operations, in slot order ----
    virtual void BringToFront(int32_t keepFocus);
    // The deepest gump under a local point, or null when this gump is not hit.
    virtual CGump* ChildAt(int32_t x, int32_t y, CGump* exclude);
    // The pixels of frame 0, or null.
    virtual uint16_t* GetPixels();
    virtual void SaveBackground(const Rect& update);
    virtual void Draw(const Rect& update);
    virtual bool HitTest(int32_t x, int32_t y);
    virtual void OnLeftDown(int32_t x, int32_t y) {}
    virtual void OnLeftUp(int32_t x, int32_t y) {}
    virtual void OnRightDown(int32_t x, int32_t y) {}
    virtual void OnRightUp(int32_t x, int32_t y) {}
    // Each frame for the gump under the mouse: the normal cursor.
    virtual void OnMouseOver(int32_t x, int32_t y);
    // The mouse left the gump: cursor type 0, and the item-properties popup hides.
    virtual void OnMouseLeave();
    // Each frame for the gump holding the mouse capture.
    virtual void OnMouseDrag(int32_t x, int32_t y) {}
    virtual void OnMouseTick() {}
    // A child thumb was dragged or released.
    virtual void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) {}
    virtual void OnThumbReleased(int32_t position, int32_t extent, CGump* thumb) {}
    // A new size from a resize handle or the desktop file.
    virtual void Resize(int32_t width, int32_t height, int32_t flag) {}
    virtual void OnHelpAt(int32_t x, int32_t y) {}
    // A typed character (13 Enter, 8 Backspace, 9 Tab, 27 Escape) or 0xE000 plus the
    // virtual key of Page Up, Page Down, End, Home, the arrows, Insert and Delete.
    virtual void OnKey(int32_t key) {}
    virtual void OnUnusedNotify(int32_t value) {}
    // A child control changed (toggle flipped, text edited, list row chosen).
    virtual void OnChildChanged(CGump* child) {}
    virtual void OnTabKey() {}
    virtual void OnEnterKey() {}
    virtual void OnEscapeKey() {}
    virtual void OnChildFocus(CGump* child) {}
    virtual void OnChildDoubleClick(CGump* child) {}
    // Per-frame tick of every top-level gump.
    virtual void Tick() {}
    virtual void OnChoiceClosed() {}
    virtual bool OnChildResult(int32_t code, int32_t ignored, int32_t value) { return true; }
    virtual void OnChildActivate(CGump* child) {}
    virtual CWideString GetTooltipText(int32_t x, int32_t y);
    virtual void OnCommand(int32_t id) {}
    // True when an item may be dropped on the gump.
    virtual bool AcceptsDrop() { return false; }
    // True when x, y are relative to the game area instead of the screen.
    virtual bool IsGameAreaRelative() const { return false; }
    // The window layer keeps the drawn windows between frames and draws a window again when its
    // place, size, stacking, visibility, shown frame or frame pixels changed (gump/gump_layer.h).
    // That is all CGump::Draw reads. A class whose Draw reads anything else (the clock, the
    // world, a list of its own) answers true, and is drawn in every frame; so does every class
    // that overrides Draw until its Draw has been checked.
    virtual bool DrawsEveryFrame() const { return false; }
    // What a Draw of the class's own reads beyond that state (art ids, hover and press states,
    // buffers of its own), as a number that changes whenever any of it does.
    virtual uint64_t DrawnState() const { return 0; }

    // The house designer's buttons; only its tool bar overrides them.
    virtual void OnDesignNextPage() {}
    virtual void OnDesignPrevPage() {}
    virtual void OnDesignFloor1() {}
    virtual void OnDesignFloor2() {}
    virtual void OnDesignFloor3() {}
    virtual void OnDesignFloor4() {}
    virtual void OnDesignToolA() {}
    virtual void OnDesignToolB() {}
    virtual void OnDesignToolC() {}
    virtual void OnDesignToolD() {}
    virtual void OnDesignToolE() {}
    virtual void OnDesignToolF() {}
    virtual void OnDesignToolG() {}
    virtual void OnDesignToolH() {}
    virtual void OnDesignToolOff() {}
    virtual void OnDesignToolToggle() {}
    virtual void OnDesignShowLevel4() {}
    virtual void OnDesignShowLevel3() {}
    virtual void OnDesignShowLevel2() {}
    virtual void OnDesignShowLevel1() {}
    virtual void OnDesignHelp() {}
    virtual void OnDesignBackup() {}
    virtual void OnDesignCommit() {}
    virtual void OnDesignRestore() {}
    virtual void OnDesignRequest14() {}
    virtual void OnDesignRequest16() {}
    virtual void OnDesignRequest26() {}
    virtual void OnDesignRoofUp() {}
    virtual void OnDesignRoofDown() {}
    // The item-property gump's minimize hook.
    virtual void OnMinimizeButton() {}
    // The window ends: called once, by its deletion, while the window is still whole, before its
    // destructor runs or, when the deletion waits for an entry point of its own to return
    // (DeleteGumpLater), at once. It leaves every list, registry and pointer outside the window
    // tree that names it, and does at once what its end does for others (a reply to the server, a
    // place kept for the next window of its kind, an owner told), since a successor may open
    // within the same call. What a class's destructor did for others belongs here; the destructor
    // frees only what the window holds itself.
    virtual void LeaveOwnerLists() {}

    // Type and behaviour tests: a class answers true to its own test.
    virtual bool IsGenericGump() const { return false; }
    virtual bool IsMapGump() const { return false; }
    virtual bool IsGameAreaEdgeGump() const { return false; }
    virtual bool IsSpeechLineGump() const { return false; }
    virtual bool IsPaperdollGump() const { return false; }
    virtual bool IsPartyGump() const { return false; }
    virtual bool IsContextHelpGump() const { return false; }
    // Pixel value 0 is see-through in Draw and HitTest.
    virtual bool IsTransparent() const { return true; }
    // The close-all operations may delete the gump.
    virtual bool IsAutoClosable() const { return true; }
    virtual bool IsBarkGump() const { return false; }
    virtual bool IsDamageNumbersGump() const { return false; }
    // Hit-tested against the item's art rather than the gump's pixels.
    virtual bool IsItemArtGump() const { return false; }
    virtual bool IsDragGump() const { return false; }
    virtual bool IsChatGump() const { return false; }
    virtual bool IsGMChatGump() const { return false; }
    virtual bool IsGMChatWindowGump() const { return false; }
    virtual bool IsMessengerGump() const { return false; }
    virtual bool IsUnusedKindA() const { return false; }
    virtual bool IsMailListGump() const { return false; }
    virtual bool IsUnusedKindB() const { return false; }
    virtual bool IsUnicodeWindowGump() const { return false; }
    virtual bool IsContainerGump() const { return false; }
    virtual bool IsTextGump() const { return false; }
    virtual bool IsThumbGump() const { return false; }
    virtual bool IsStackGump() const { return false; }
    virtual bool IsShopGump() const { return false; }
    virtual bool IsBillGump() const { return false; }
    virtual bool IsButtonGump() const { return false; }
    virtual bool IsStatusGump() const { return false; }
    virtual bool IsTargetGump() const { return false; }
    virtual bool IsSkillGump() const { return false; }
    virtual bool IsCourseGump() const { return false; }
    virtual bool IsCharCreationGump() const { return false; }
    virtual bool IsUnusedKindC() const { return false; }
    // Asked by the window procedure before raw key presses go to a focused child.
    virtual bool IsKeyCaptureGump() const { return false; }
    virtual bool IsOptionsGump() const { return false; }
    virtual bool IsToggleControlGump() const { return false; }
    virtual bool IsInputControlGump() const { return false; }
    virtual bool IsUnicodeInputControlGump() const { return false; }
    virtual bool IsBookGump() const { return false; }
    virtual bool IsSpellbookGump() const { return false; }
    virtual bool IsCombatAbilityBookGump() const { return false; }
    virtual bool IsUnusedKindD() const { return false; }
    virtual bool IsMacroCmdGump() const { return false; }
    virtual bool IsBulletinboardGump() const { return false; }
    virtual bool IsBblineGump() const { return false; }
    virtual bool IsBbmsgGump() const { return false; }
    virtual bool IsFightingstyleGump() const { return false; }
    virtual bool IsUnusedKindE() const { return false; }
    virtual bool IsMissileGump() const { return false; }
    // BringToFront refuses such a gump.
    virtual bool IsNeverRaisedGump() const { return false; }
    virtual bool IsSignGump() const { return false; }
    virtual bool IsHueGump() const { return false; }
    virtual bool IsEditListGump() const { return false; }
    virtual bool IsUnicodeEditListGump() const { return false; }
    virtual bool IsSpelliconGump() const { return false; }
    virtual bool IsSkilliconGump() const { return false; }
    virtual bool IsAbilityiconGump() const { return false; }
    virtual bool IsWaitingGump() const { return false; }
    virtual bool IsRadarGump() const { return false; }
    virtual bool IsTradeGump() const { return false; }
    virtual bool IsTooltipGump() const { return false; }
    virtual bool IsProfileGump() const { return false; }
    virtual bool IsEscalateGump() const { return false; }
    virtual bool IsPointerGump() const { return false; }
    virtual bool IsSkillLockButtonGump() const { return false; }
    virtual bool IsItemInfoLabelGump() const { return false; }
    virtual bool IsHouseCustomizationGump() const { return false; }
    virtual bool IsNewItemPropGump() const { return false; }
    virtual bool IsListBoxControlGump() const { return false; }
    virtual bool IsMahjongBoardGump() const { return false; }
    virtual bool IsTextPaneGump() const { return false; }

    // What the framework asks of a window without knowing its class: the window a label is
    // tied to (it keeps in front of it and moves with it), the object a label speaks for, and
    // the wrapped heights above the view and of all lines of a text list (for its thumb).
    virtual CGump* GetTiedGump() const { return nullptr; }
    virtual const CStaticObject* GetSpeakerObject() const { return nullptr; }
    virtual void MeasureTextList(int32_t& above, int32_t& total) const { above = total = 0; }
    virtual bool IsNameLabelGump() const { return false; }
    // Whether the window stands clear of the unfolded menu bar when it is opened, restored or
    // moved (the framework puts it just below the bar). Every window does; what is put where the
    // world, the cursor or another window says stays there: the game area and what lies in it
    // (texts over objects, the front end's screens), tooltips, the drag image, the amount picker
    // under the cursor, a pop-up menu that covers the screen to open at the pointer, missiles and
    // the quest arrow.
    virtual bool KeepsClearOfMenubar() const;
    // A window its resize handle sizes: the least height the handle allows; 0 for one of fixed
    // size. Put below the menu bar, such a window gives up the rows that would hang past the
    // screen's bottom.
    virtual int32_t GetLeastHeight() const { return 0; }
    // The rows, from the window's top, that hold what the player works with (entry lines,
    // buttons): a window of fixed size taller than the room below the menu bar keeps these on the
    // screen. All of its rows unless the class says otherwise.
    virtual void GetWorkingRows(int32_t& top, int32_t& bottom) const {
        top = 0;
        bottom = m_Height;
    }
    // A window docked into a group: the screen positions of the group's leftmost, topmost,
    // rightmost and bottommost members, which the keep-on-screen rule of MoveBy holds to.
    virtual bool GetKeepOnScreenParts(Rect& parts) const { return false; }
    virtual bool IsAcctLoginGump() const { return false; }

    // The options window's key field (null for every other gump).
    virtual CGump* GetKeyField() { return nullptr; }
    // The gump as a member of the Unicode window family (gump/unicode_window.h), else null.
    virtual CUnicodeWindowGump* AsUnicodeWindow() { return nullptr; }
    // The gump as an HTML view (gump/html_gump.h), else null.
    virtual CHtmlGump* AsHtmlGump() { return nullptr; }

    // ---- non-virtual members ----
    const char* GetTypeName() const { return m_TypeName; }
    // Links the gump as the front of the parent's child list, or of the top-level list
    // when the parent is null.
    static void Attach(CGump* gump, CGump* parent, int32_t ignored);
    // Callers pass topLevel 1 and no rectangle; keepOnScreen keeps at least 50 x 50
    // pixels (or the whole gump when smaller) inside the back buffer.
    void MoveTo(int32_t x, int32_t y, int32_t topLevel, Rect* rect, int32_t keepOnScreen);
    void MoveBy(int32_t dx, int32_t dy, int32_t topLevel, Rect* rect, int32_t keepOnScreen);
    // Add or subtract the positions of the gump and its ancestors, and the game-area
    // offset once when any of them lies in the game area.
    void LocalToScreen(int32_t& x, int32_t& y) const;
    void ScreenToLocal(int32_t& x, int32_t& y) const;
    // The top-left corner in screen pixels.
    void GetScreenPosition(int32_t& x, int32_t& y) const;
    void ClampToParent();
    void ClampToScreen();
    // Into the screen margin below or beside a game view smaller than the screen.
    void PlaceBesideGameView();
    // A nine-piece frame of gump art into frame 0; ids of 0 are skipped.
    void DrawFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t topLeft, int32_t top,
                   int32_t topRight, int32_t left, int32_t centre, int32_t right, int32_t bottomLeft,
                   int32_t bottom, int32_t bottomRight, int32_t transparent, int32_t hue, int32_t partialHue);
    // Window callbacks: the place the gump keeps while minimized (a free grid place first, when
    // AutoArrangeMinimized is on and it has none), always on screen; and back to where it was
    // before, the icon's place remembered for the next time. Each does nothing when the gump is
    // already in that state.
    void Minimize();
    void Restore();

    // Shared button callbacks (GumpCallback) and slot bodies of the windows. The closing ones
    // delete the gump: whoever called them checks IsValidObject before touching it again.
    void DestroyGumpCallback();
    // The OnRightUp of windows that close on a right click: the capture goes, then the gump.
    void CloseOnRightUp();
    // OnCommand with the id the pressed control reported.
    void CommandCallback();
    void MinimizeButtonCallback();
    // The resize handles: a rubber band over the gump, attached at top level, whose release
    // resizes it between the limits of its kind (a maximum is never below its minimum).
    void ResizeSkillsCallback();
    void ResizeVerticalCallback();
    void ResizeBulletinMessageCallback();
    void ResizeGmChatCallback();
    void ResizeMessengerCallback();
    void ResizePartyChatCallback();
    // On the chat window's inner panel: the band starts 5 x 4 pixels larger than the panel and
    // stays 60 x 8 pixels inside the window (the panel's parent).
    void ResizeChatCallback();

    // The frame table: count entries, no buffers.
    void AllocateFrames(int32_t count);
    // Gives frame n (0 <= n < frameCount) its pixels.
    void SetFrameBuffer(int32_t n, std::unique_ptr<CPixelBuffer> buffer);
    // Frame n's pixels, or null.
    CPixelBuffer* GetFrameBuffer(int32_t n) const;
    // A frame 0 buffer of pitch x height, cleared, with pitch = the width.
    CPixelBuffer* CreateSurface(int32_t width, int32_t height);

    // Shared behaviours that derived classes put into their slots.
    void StartGumpDrag(int32_t x, int32_t y);
    void DragGumpByGrabPoint(int32_t x, int32_t y);
    void EndGumpDrag();
    void ReleaseGumpCapture();
    bool HitTestFrameRect(int32_t x, int32_t y) const;
    bool HitTestInterior(int32_t x, int32_t y) const;
    bool HitTestWithMargin(int32_t x, int32_t y) const;
    // The books' and the fighting-style window's test: a non-zero pixel of the frame shown (frame 1
    // while minimized, else frame 0).
    bool HitTestBookFrame(int32_t x, int32_t y) const;
    void DrawGumpSurface(const Rect& update);
    // Frame n, when it exists, at the gump's screen position, clipped to update and to at most
    // width x height of it: 0 pixels see-through when transparent, or every row through blend
    // instead when one is given.
    void DrawFrameToLayer(const Rect& update, int32_t n, bool transparent, SpanRoutine blend = nullptr,
                          int32_t width = INT32_MAX, int32_t height = INT32_MAX) const;
    void DrawVisibleGumpTree(const Rect& update);
    void DrawVisibleGumpSurface(const Rect& update);
    void ActivateOnEnter(int32_t key);

    // ---- fields ----
    const char* m_TypeName = "normal gump";
    // Set by a child control before it calls its parent's callback.
    int32_t m_ReportedId = 0;
    // Repeated steps of an amount counted by the window; a press of one of its buttons resets it.
    int32_t m_RepeatCounter = 0;
    int32_t m_CurrentFrame = 0;
    int32_t m_FrameCount = 0;
    // Row length of the frame buffers in pixels.
    int32_t m_Pitch = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MinimizedWidth = 0;
    int32_t m_MinimizedHeight = 0;
    // Relative to the parent; for a top-level gump to the screen (or the game area).
    int32_t m_X = 0;
    int32_t m_Y = 0;
    // The world object the gump shows, or null. The object keeps a pointer back; both
    // sides clear theirs when they go away.
    CObjectHandle<CSceneObject> m_Object;
    // The mobile a status gump stands for while the mobile is out of range.
    uint32_t m_ObjectSerial = 0;
    std::unique_ptr<GumpFrame[]> m_Frames;
    // Sibling links run front (prev null) to back (next null).
    CGump* m_Next = nullptr;
    CGump* m_Prev = nullptr;
    CGump* m_FirstChild = nullptr; // front-most child (attached last)
    CGump* m_Parent = nullptr;
    CGump* m_LastChild = nullptr; // back-most child (attached first)
    // Gump art that stands for the gump in hit tests and the default tooltip; -1 none.
    int32_t m_ArtId = -1;
    // 0: every page; otherwise the child counts only on its parent's page.
    uint8_t m_Page = 0;
    int32_t m_Drawn = 0;
    int32_t m_Minimized = 0;
    int32_t m_Visible = 1;
    int32_t m_GrabX = 0;
    int32_t m_GrabY = 0;
    int32_t m_RestoreX = 0;
    int32_t m_RestoreY = 0;
    int32_t m_MinimizedX = 0;
    int32_t m_MinimizedY = 0;
    // The grid place of the minimized icon (0, 0 for none); kept after a restore, so that the
    // next minimize returns there.
    int32_t m_IconPlaceX = 0;
    int32_t m_IconPlaceY = 0;
    // Set while the grid place is in the list of taken places (from a minimize that took it to
    // the next restore or the gump's end).
    uint8_t m_HoldsIconPlace = 0;
    // -123: the art id is the tooltip id; -1: no tooltip.
    int32_t m_TooltipId = -123;
    uint8_t m_NotHittable = 0;
    // Set while a held press drags the gump (the shared drag behaviours).
    int32_t m_Dragging = 0;
    // Set once the window's end (LeaveOwnerLists) has run.
    uint8_t m_Ended = 0;
};

// A member function of the parent gump that buttons and other controls call.
using GumpCallback = void (CGump::*)();

// The front (topmost) and back top-level gumps.
extern CGump* g_GumpListHead;
extern CGump* g_GumpListTail;

// True when window is the gump or one of its ancestors (a null gump is inside nothing).
bool IsInside(const CGump* gump, const CGump* window);
// The window is alive and its end has not begun: an owner whose end takes its parts with it is
// told nothing by them.
inline bool IsGumpNotEnding(const CGump* gump) {
    return gump && IsValidObject(gump) && !gump->m_Ended;
}
// What names the gump outside its own tree lets go of it: the mouse capture, hover, focus and
// modal places, the framework's single-instance pointers and owners, the world object's pointers.
// The destructor calls it, and the end of a window whose deletion waits.
void ForgetGumpOutsideTree(CGump* gump);
// A window ends while an entry point of its own runs (DeleteGumpLater): each window of its tree
// leaves what names it (LeaveOwnerLists, ForgetGumpOutsideTree), the window leaves its list, and
// the tree is retired, so that no walk, look-up or handle reaches it; only the memory waits.
void EndGumpAtOnce(CGump* gump);

// Folds a value into a running hash of drawn state (DrawnState), and a buffer's identity and
// count of changes (null: none).
uint64_t MixDrawnState(uint64_t hash, uint64_t value);
uint64_t MixDrawnBuffer(uint64_t hash, const CPixelBuffer* buffer);
// A hash of count pixels, for drawn state read from pixels outside the gump's buffers.
uint64_t HashDrawnPixels(const uint16_t* pixels, size_t count);

// The rule every top-level window keeps with the unfolded menu bar, which stays in front of it:
// a window whose top lies under the bar goes just below it, and keeps its bottom on the screen
// (a window that can be sized gives up its overhang; one of fixed size too tall for the room
// below the bar keeps its working rows there). A window placed where the bar reaches sideways
// with its bottom past the screen's keeps its bottom on the screen the same way. A drag does not
// hold a window too tall for its working rows to fit below the bar: its far side is reached by
// dragging it up under the bar. Nothing while no bar is shown unfolded, for a window the bar does
// not reach sideways, or for the kinds that stay where they are put (KeepsClearOfMenubar).
void KeepClearOfMenubar(CGump* window);
// Every top-level window keeps that rule: the bar has just unfolded over the screen's top, and
// the windows under it step below it.
void KeepWindowsClearOfMenubar();
// The rows the window's shown children span (its working rows, for a window whose controls are
// all children); all of its rows when it has none.
void GetChildRows(const CGump* window, int32_t& top, int32_t& bottom);

// The object keeps the window in the first of its two window slots that holds no live window,
// so that the window goes when the object leaves the world (deleted by the server above all): a
// window over an object the server no longer knows would show what is gone and offer it to the
// player. Nothing for an object that is no item, or when both slots hold live windows.
void KeepWindowWithObject(CGump* window, CSceneObject* object);
// The object no longer keeps the window: for a window that takes the object away itself.
void LetGoOfWindowInObject(CGump* window, CSceneObject* object);

// a becomes the bounding box of a and b; an all-zero a takes b; null leaves a alone.
void UnionGumpRect(Rect* a, const Rect* b);
// Each edge of a inside b's span is kept, else b's edge is taken.
void IntersectGumpRect(const Rect& a, const Rect& b, Rect& out);
// Rows copied with 0 pixels skipped; steps in pixels.
void CopyPixelRows(int32_t rows, int32_t count, uint16_t* destination, const uint16_t* source,
                   int32_t destinationStep, int32_t sourceStep);
