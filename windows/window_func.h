// What the lower floors (the world model, the world view, the window framework) tell the
// windows: they never see a window's class, only these calls, whose bodies live beside each
// window in windows/.
#pragma once

#include <cstdint>

#include "base/memory.h"

class CContainerItem;
class CGump;
class CItem;
class CMahjongBoardWindow;
class CMapItem;
class CMobile;
class CSceneObject;
class CStaticObject;
struct Rect;

// ---- radar (radar.cpp) ------------------------------------------------------------------

// Rebuilds the open radar's picture; nothing when none is open.
void RefreshRadar();

// ---- profile (profile_gump.cpp) ----------------------------------------------------------

// The keyboard focus left a profile window: it stops editing. Nothing for other gumps.
void EndProfileGumpEditing(CGump* gump);

// ---- menu bar (menubar.cpp) ---------------------------------------------------------------

// Before a repaint walks the gumps: with "DisableMenubar" off the menu bar is made and put in
// front when there is none and the game view is shown, and hidden outside the game view; with
// the option on an existing one is deleted.
void UpdateMenubar();
// The help button is lit while a help page waits for the closed help window; nothing without a
// menu bar.
void SetMenubarHelpHighlight(bool on);
// The screen strip the unfolded menu bar covers, which every other window keeps clear of (the
// bar stays in front and would cover a window's top controls); false while no bar is shown
// unfolded (outside the game view, folded, or turned off by "DisableMenubar") and for the bar
// itself. Before the game view's first frame makes the bar, the strip is the new bar's.
bool GetMenubarStrip(const CGump* window, Rect& strip);

// ---- desktop layout (desktop_layout.cpp) ------------------------------------------------

// The GM chat window's place, size and minimized state from the desktop file (tag 12); false
// (and nothing changed) when the file held none.
bool GetRememberedGMChatLayout(int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool& minimized);

// ---- quest pointer (pointer_gump.cpp) ---------------------------------------------------

// The quest arrow: the first call makes it pointing at world x, y (shown only when active is
// non-zero); later calls with active set move and show it, with active 0 only hide it.
void ShowPointerGump(int32_t x, int32_t y, int32_t active);

// ---- amount picker (stack_gump.cpp) -----------------------------------------------------

// The amount picker for a stack, grabbed at its centre with the mouse capture.
void OpenAmountPicker(CItem* item);
// The picker lost the keyboard focus: it redraws without its caret. Nothing for other gumps.
void RedrawStackGump(CGump* gump);

// ---- path walk (path_walk.cpp) -----------------------------------------------------------

// Per world step: one step of a running walk along a found path.
void StepAlongPath();

// ---- paperdolls (paperdoll.cpp) ---------------------------------------------------------

// Redraws every top-level paperdoll that shows the mobile.
void InvalidatePaperdollsOf(const CItem* mobile);
// Redraws every top-level paperdoll (the mail count changed).
void InvalidateAllPaperdolls();
// Whether the item worn in the layer is hidden by another worn item (the mobile's 30 layer
// items); the world view then skips it too.
bool IsLayerCovered(int32_t layer, CItem* const* layers);
// A draw order holds 25 layer numbers, the first drawn first; 25 means skip.
inline constexpr int32_t kPaperdollOrderLength = 25;
// The paperdoll's draw order for the 30 worn layer items (layer_order.cpp).
void BuildLayerDrawOrder(uint8_t* order, CItem* const* layers);
// Moves layer a to stand directly after layer b; nothing when either is missing or they are equal.
void MoveLayerAfter(uint8_t* order, int32_t a, int32_t b);
// The player's paperdoll war-mode button follows the war flag.
void SetPaperdollWarModeArts(CGump* gump, bool war);

// ---- containers (container_gump.cpp) ----------------------------------------------------

// A content left the container (lifted, moved, deleted, replaced): every container window
// (top-level or child) showing the container redraws the place where it drew the content, a
// pile's second image included. The content is already out of the container's list, its place,
// art and amount still as they were drawn.
void RedrawContainerGumpsOf(const CItem* container, const CItem* content);
// Places a newly added item in the window when it is a container window.
void PlaceInContainerGump(CGump* window, CItem* item);

// ---- spellbooks (spellbook_gump.cpp) ----------------------------------------------------

// Refreshes the window's book content when it is a spellbook window.
void RefreshSpellbookGump(CGump* window);
// A spellbook's content arrived: every spellbook window turns to the last spell and refreshes.
void RefreshSpellbookWindows();
// A spell's highlight changed: spellbook windows refresh, the spell's icons redraw.
void RefreshSpellWindows(int32_t id);
// The weapon's abilities changed: the combat ability book rebuilds its pages and the ability
// icons redraw.
void RefreshAbilityWindows();
// Turns a spellbook window to the page of the last spell; nothing for other windows.
void TurnSpellbookToLastSpell(CGump* window);
// Rebuilds the pages of a combat ability book window; nothing for other windows.
void RebuildCombatBookPages(CGump* window);

// ---- skill names (skills.cpp) ------------------------------------------------------------

void LoadSkillNames();
int32_t GetSkillNameCount();
// The name of skill n; null outside 0 to GetSkillNameCount() - 1.
const char* GetSkillNameAt(int32_t skill);
// The one default group, then the character's file (or the shared one while the server keeps
// the settings), else the plain "skillgrp.mul"; a file that does not hold together whole
// leaves the default.
void LoadSkillGroups();
// The keyboard focus left a skills window or its group-name field: the rename is committed.
// Nothing for other gumps.
void EndSkillGumpEditing(CGump* gump);

// ---- macro windows (macro_windows.cpp) -------------------------------------------------

// The 18 windows of the macro actions (0 Configuration ... 17 Guild).
void OpenMacroWindow(int32_t window);
// The front-most top-level window of the kind; null for none.
CGump* FindMacroWindow(int32_t window);
void CloseMacroWindow(int32_t window);
void MinimizeMacroWindow(int32_t window);
void MaximizeMacroWindow(int32_t window);
// Asks "Quit Quellmoor?" unless a modal box is open.
void AskToQuitGame();
// TargetNext's choice in the target bar.
void ShowMacroTargetBar(CMobile* mobile);
// The target bar follows the mobile (the last target from now on); the former one closes.
void ShowTargetBar(CMobile* mobile);

// ---- shops (shop_gump.cpp) --------------------------------------------------------------

// True when the gump is a buy list (not a sell list) of the vendor; never for a null vendor.
bool IsBuyListOf(const CGump* gump, const CSceneObject* vendor);
// The item's amount changed or the item went away: the buy list shows it again.
void BuyListItemChanged(CGump* list, uint32_t serial);
// True when a shop window lists the serial with an amount, in the vendor list or the shopping list.
bool ShopGumpListsSerial(const CGump* gump, uint32_t serial);
// A property list arrived: a shop or bill window rebuilds its lines; nothing for other gumps.
void RedrawShopOrBillGump(CGump* gump);

// ---- item properties (item_props.cpp) ---------------------------------------------------

// 0 "At Icon", 1 "Always Up", 2 "Follow Mouse", 3 "Single Click".
int32_t GetItemPropsMode();
// The serial whose properties the window shows (0 for none).
uint32_t GetItemPropsSerial();
// The window lays out its texts again for the shown serial.
void RefreshItemPropsWindow(int32_t keepPlace);
// Shows the properties of an object: on hover (singleClick 0) or a click in Single Click mode.
void ShowItemProps(uint32_t serial, int32_t singleClick, int32_t nameFlag);
// The mouse left the object shown or waited for.
void HideItemProps();
// Each frame: the window's visibility, the Single Click hide time and a due hover.
void TickItemProps();

// ---- books (book_gump.cpp) --------------------------------------------------------------

// A book window lost the keyboard focus: its pages redraw without the caret.
void RedrawBookGump(CGump* gump);

// ---- bulletin boards (bulletin_board.cpp) -----------------------------------------------

// A message window lost the keyboard focus: its body redraws without the caret.
void RenderBulletinMessage(CGump* gump);

// Takes a message line off its board (and deletes it); nothing when the board is none.
void RemoveBulletinMessageLine(CGump* board, CGump* line);

// ---- trade (trade_gump.cpp) -------------------------------------------------------------

// Cancels the trade with the server, then closes its window; nothing for a window that is gone.
void CancelTradeGump(CGump* trade);

// ---- game area (game_area.cpp) ----------------------------------------------------------

// The game-area gump, or null before start-up made it.
CGump* GetGameAreaGump();
// Drops the game-area gump without deleting it.
void ForgetGameAreaGump();
// The object goes away: the game area no longer takes it for the hovered one.
void ForgetHoveredObject(const CSceneObject* object);
// The scene object under the mouse in the game area at the last mouse update, or null.
const CSceneObject* GetGameAreaHoveredObject();
// The movable item under the mouse that the game area highlights, or null.
const CItem* GetGameAreaHighlightedItem();
// The game area forgets its highlighted mobile (repainted) after a war-mode request.
void ForgetGameAreaHighlight();
// The player's status windows are redrawn and the paperdoll's war-mode button follows.
void RefreshWarModeWindows(bool war);

// ---- texts (bark_gump.cpp) --------------------------------------------------------------

// A system text without a speaker, centred in the game view.
void ShowViewCentredText(const char* text);
// A text in the system-message area (bitmap font / Unicode font); the journal gets it with
// the prefix that g_BarkPrefixMode asks for.
void ShowSystemBark(const char* text, uint16_t hue, uint16_t font);
void ShowUnicodeSystemBark(const char16_t* text, uint16_t hue, uint16_t font, const char* language);
// Every text of the system-message area goes.
void DeleteSystemBarks();
// The translation client's answer: the translated text over the object whose serial the
// request carried as its user data.
void SayOverObjectCallback(int32_t serial, int32_t value, const char16_t* prefix, const char16_t* text);
// The overhead texts of an object follow it on screen and stack again.
void FollowOverheadTexts(CStaticObject* object);

// ---- journal windows (journal_gump.cpp) --------------------------------------------------

struct JournalLine;
// A journal line was added: following windows scroll to it, every window redraws.
void RefreshJournalWindows();
// The oldest line is about to go: windows that start at it start at the next one.
void JournalLineLeaving(const JournalLine* line);

// ---- saved overhead texts (overhead_texts.cpp) ------------------------------------------

// A deleted object's overhead texts are kept for a few game-clock steps.
void SaveOverheadTexts(CItem* object);
// A new item gets back the kept texts of its serial, with their old creation ticks and
// display times, without journal lines.
void RestoreOverheadTexts(CItem* object);

// ---- speech entry (speech_entry.cpp) ---------------------------------------------------

// Per drawn frame: keeps the frame-rate prefix of the speech line current while the setting
// "FrameCounter" is on, and redraws the line once after RefreshSpeechEntryNextFrame.
void RefreshSpeechLineFrame();

// ---- windows of world objects (object_windows.cpp) ----------------------------------------

// The container's open window, or null when it has none (or it is gone).
CGump* GetOpenWindowOf(const CContainerItem* container);
// The container's open window closes.
void CloseContainerWindowOf(CContainerItem* container);
// The map's window closes.
void CloseMapWindowOf(CMapItem* map);
// Closes every top-level window that shows the object.
void CloseTopLevelWindowsOf(const CSceneObject* object);
// Closes every top-level container window whose container the player cannot reach; a trade's
// panes stay (the walk's check after each step).
void CloseContainerWindowsOutOfReach();
// The buy list showing the vendor, or null.
CGump* FindBuyListShowing(const CSceneObject* vendor);
// The vendor's stock changed: every buy list of the vendor shows the item again.
void BuyListsItemChanged(const CSceneObject* vendor, uint32_t serial);
// An item went into a container whose window (or null) is open: a spellbook refreshes, a
// container window places it, a bulletin board asks the server for the message.
void ShowNewContent(CGump* window, const CItem* container, CItem* item);
// The mahjong board object goes: its window closes.
void CloseMahjongBoardOf(uint32_t serial);
// The mahjong board window for a table, with all its children; the caller attaches it.
CMahjongBoardWindow* CreateMahjongBoardWindow(uint32_t serial);
// The item leaves the world: its attached windows close (a board's message line leaves its
// board, a trade ends), except the status bar of a party member or the player, which stays.
void ReleaseAttachedWindows(CItem* item);
// Brings the open window of the object to the front; false when none is open.
bool RaiseOpenWindowOf(CSceneObject* object);
// True when an open shop window lists the serial.
bool IsListedInOpenShop(uint32_t serial);
// A property list arrived: the item-properties window, shop and bill windows and the mahjong
// board that show the serial refresh.
void RefreshWindowsForProperties(uint32_t serial);

// ---- the held item's drag (drag_gump.cpp) ------------------------------------------------

// The drag window of the held item (called by the pick-up), held by identity.
CObjectHandle<CGump> CreateDragGump();
// The held item's drag window closes (the world that held the item starts over).
void DeleteDragGump();

// ---- the window system (windows_state.cpp, gump_update.cpp) -------------------------------
// The gump system starts: the windows' own pointers to none, the container cascade and the
// desktop state back to their start, the all-names overlay off.
void ResetWindowSystem();
// Re-places the bark gumps, damage numbers and name labels over their objects.
void RefreshAttachedGumps();

// ---- name labels (name_label.cpp) -------------------------------------------------------

// The object's name label (when it has one) moves over it, or goes when the object left the view.
void FollowNameLabel(CItem* object);

// ---- server-described gumps (generic_gump.cpp) ---------------------------------------------

// True when the gump is a server-described gump of that gump id.
bool IsServerGumpOfId(const CGump* gump, uint32_t gumpId);
// The server gump lost the keyboard focus: its entry stops showing the caret.
void ReleaseServerGumpFocus(CGump* gump);
// The server gump is closed with the others: it answers as a right click would (button 0).
void ReplyToClosedServerGump(CGump* gump);

// ---- what the window framework asks of windows ---------------------------------------------
// Every status window redraws its bars (the gump layer was repainted).
void RedrawStatusGumps();
// The speech line redraws; nothing while there is none.
void RefreshSpeechEntry();
// The speech line redraws with the next drawn frame: for changes made while gumps are torn
// down, when the line's own gump may not be touched.
void RefreshSpeechEntryNextFrame();
// The item under a point of a container window (local pixels); null for another window.
const CItem* ContainerGumpItemAt(const CGump* gump, int32_t x, int32_t y);
// Item drop rectangle of a container gump art, in the gump's own pixels (gump_factory.cpp).
void GetContainerDropRect(int32_t artId, Rect& rect);
// True while a context menu is shown (context_menu.cpp).
bool IsContextMenuOpen();
// True when the screen point lies on the open menu.
bool ContextMenuHitTest(int32_t x, int32_t y);
void CloseContextMenu();

// ---- speech entry (speech_entry.cpp) ----------------------------------------------------

// The speech entry takes text in its party mode (what the player types next goes to the party
// or the member the text names); the next key is no longer swallowed. Nothing without an entry.
void StartPartySpeech(const char16_t* text);

// ---- house customization tool bar (house_customization_gump.cpp) -------------------------

// The tool bar at (x, y) for the design just opened (a tool bar already open is replaced).
void OpenHouseCustomizationGump(int32_t x, int32_t y);
// The tool bar goes (the design has ended): nothing when none is open.
void CloseHouseCustomizationGump();
// Escape while designing: the tool bar's tool is cancelled.
void CancelHouseCustomizationTool();
// The player moved: the tool bar's floor buttons follow the player's floor.
void RefreshHouseCustomizationFloors();
// The design changed (a new revision, the roof level): the tool bar draws itself again.
void RebuildHouseCustomizationGump();
// The pick tool found a piece in the catalogs: the open tool bar shows its page and selects
// it there. False when no tool bar is open.
bool ShowPickedHouseComponent(int32_t graphic, int32_t category, int32_t style, int32_t recordId,
                              bool alternate);
