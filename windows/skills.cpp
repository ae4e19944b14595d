/*
 * Keeps the player's skill tables and draws the skills window, which lists skills under
 * collapsible groups that the player can rename, delete and fill by dragging. Skills are addressed
 * in two ways: by slot, which indexes the names, values, locks and group table, and by position,
 * which is a place in the sorted order and has to go through g_SkillOrder to give a slot. The
 * window works from a row list rebuilt on each use, and Redraw settles the first row, paints, then
 * lays out the row buttons, in that order. Group edits go straight to the shared tables and are
 * saved at once. A separate list shows values, caps and locks from its own copy, yet shares names
 * and groups with the player's window.
 */
#include "windows/skills.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/byte_order.h"
#include "base/byte_reader.h"
#include "base/data_files.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "gump/click_tracker.h"
#include "gump/control_drawing.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "gump/palette.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "net/message_builders.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "windows/desktop_layout.h"
#include "windows/icon_gump.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/journal.h"
#include "world/skill_use.h"

// Number of filled slots in the name table. Both loaders set it back to 0 and count up again, so a
// slot number is valid only until the next load.
int32_t g_SkillCount = 0;
char g_SkillNames[kSkillCount][kSkillNameSize] = {};
// A flag byte per slot, not a plain yes or no: bit 0 gives the skill a use button, bit 1 widens
// its clickable area in RowAt.
uint8_t g_SkillUsable[kSkillCount] = {};
// Sorted position to slot. Rows, presses and drags carry positions, so they must be translated
// here before any other table is read.
uint8_t g_SkillOrder[kSkillCount] = {};
uint16_t g_SkillValues[kSkillCount] = {};
uint16_t g_SkillBaseValues[kSkillCount] = {};
uint16_t g_SkillCaps[kSkillCount] = {};
uint8_t g_SkillLocks[kSkillCount] = {};
CLivePointer<CSkillGump> g_SkillGump;
// At least 1: group 0 is there from the start, cannot be deleted, and takes in skills whose own
// group goes away.
int32_t g_SkillGroupCount = 1;
char g_SkillGroupNames[kSkillGroupLimit][kSkillGroupNameSize] = {"Miscellaneous"};
// Group of each slot. Readers clamp it to the groups that exist, and DeleteGroup renumbers it when
// a group is removed.
int32_t g_SkillGroupOfSkill[kSkillCount] = {};
// Change of each skill since its last report, in tenths. Gains and losses cancel out, so +5
// followed by -5 leaves 0.
int32_t g_SkillChangeSum[kSkillCount] = {};

namespace {

constexpr const char* kSkillGroupFile = "skillgrp.mul";
// The first word of the form whose names are 16-bit units.
constexpr int32_t kWideSkillGroupMarker = -1;

} // namespace

// Back to one group holding each skill. The fixed name is written after the clear, which leaves
// the rest of its field zero.
void ResetSkillGroups() {
    g_SkillGroupCount = 1;
    std::memset(g_SkillGroupNames, 0, sizeof g_SkillGroupNames);
    std::strcpy(g_SkillGroupNames[0], "Miscellaneous");
    std::memset(g_SkillGroupOfSkill, 0, sizeof g_SkillGroupOfSkill);
}

// Fills the name table from the skill data and sorts it. Entries without data leave no gap: if
// entry 3 is missing, entry 4 goes into slot 3. Whatever names LoadSkillGroups had put there are
// replaced.
void LoadSkillNames() {
    g_SkillCount = 0;
    for (int32_t entry = 0; entry < kSkillCount; ++entry) {
        int32_t length = 0;
        const uint8_t* data = GetIndexedData(kRowSkillsIdx, kRowSkills, entry, &length, nullptr);
        if (!data || length < 1) continue;
        const int32_t slot = g_SkillCount++;
        g_SkillUsable[slot] = data[0];
        // The name ends at its zero or at the entry's end, and is cut to the slot.
        const auto* name = reinterpret_cast<const char*>(data + 1);
        // The entry's first byte holds the flags, so the name has length - 1 bytes at most. An
        // entry of length 1 gives an empty name but still takes a slot.
        const size_t size = strnlen(name, static_cast<size_t>(length - 1));
        const size_t kept = std::min(size, static_cast<size_t>(kSkillNameSize - 1));
        std::memcpy(g_SkillNames[slot], name, kept);
        g_SkillNames[slot][kept] = 0;
    }
    // The order starts as the identity and only the order is sorted, so the slots keep their
    // numbers and the value, lock and group tables still match them.
    for (int32_t i = 0; i < g_SkillCount; ++i)
        g_SkillOrder[i] = static_cast<uint8_t>(i);
    // A bubble sort by the names' bytes, unsigned and case-sensitive.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < g_SkillCount; ++i) {
            // Only a strictly greater name is swapped. Equal names stay as they are, without which
            // the loop would swap them back and forth and not end.
            if (std::strcmp(g_SkillNames[g_SkillOrder[i]], g_SkillNames[g_SkillOrder[i + 1]]) > 0) {
                std::swap(g_SkillOrder[i], g_SkillOrder[i + 1]);
                swapped = true;
            }
        }
    }
}

// Reads the group file into local arrays and touches the globals only once everything has been
// read, so a short or malformed file returns false and leaves the current groups alone. The name
// of group 0 is not in the data; ResetSkillGroups supplies it.
bool ParseSkillGroups(std::span<const uint8_t> bytes) {
    CByteReader in(bytes);
    int32_t count = in.S32LE();
    const bool wide = count == kWideSkillGroupMarker;
    // In the wide form the real count follows the marker. The words -1 and 3 mean three groups
    // with two stored names, for groups 1 and 2, in 16-bit units of which the low byte is kept.
    if (wide) count = in.S32LE();
    if (in.Overrun() || count < 1 || count > kSkillGroupLimit) return false;
    char names[kSkillGroupLimit][kSkillGroupNameSize] = {};
    for (int32_t group = 1; group < count; ++group)
        for (int32_t i = 0; i < kSkillGroupNameSize; ++i)
            names[group][i] = static_cast<char>(wide ? in.U16LE() & 0xFF : in.U8());
    int32_t groupOf[kSkillCount] = {};
    for (int32_t& group : groupOf) {
        group = in.S32LE();
        // A skill in a group that does not exist goes to the first one.
        if (group < 0 || group >= count) group = 0;
    }
    // One check covers the names and the group numbers read above. It has to come before the
    // reset, or a truncated file would wipe the groups in use.
    if (in.Overrun()) return false;
    ResetSkillGroups();
    g_SkillGroupCount = count;
    for (int32_t group = 1; group < count; ++group) {
        // A stored name may fill its whole field without a zero. The last byte is forced to zero
        // because the names are later used as C strings.
        names[group][kSkillGroupNameSize - 1] = 0;
        std::memcpy(g_SkillGroupNames[group], names[group], kSkillGroupNameSize);
    }
    std::memcpy(g_SkillGroupOfSkill, groupOf, sizeof groupOf);
    return true;
}

// Writes the narrow form that ParseSkillGroups reads back: the count, the fixed-size names from
// group 1 on, then one 32-bit group number per slot. All kSkillCount slots are written, whatever
// g_SkillCount is, since the parser expects that many.
std::string EncodeSkillGroups() {
    std::string out;
    auto put = [&out](int32_t value) {
        uint8_t b[4];
        StoreU32LE(b, static_cast<uint32_t>(value));
        out.append(reinterpret_cast<const char*>(b), 4);
    };
    const int32_t count = std::clamp(g_SkillGroupCount, 1, kSkillGroupLimit);
    put(count);
    for (int32_t group = 1; group < count; ++group)
        out.append(g_SkillGroupNames[group], kSkillGroupNameSize);
    for (int32_t group : g_SkillGroupOfSkill)
        put(group);
    return out;
}

// Sets up nine built-in names in their listed order, then the groups. The defaults are put in
// place before the file is read, and because a failed parse changes nothing, its result can be
// ignored: a missing or broken file leaves the single default group.
void LoadSkillGroups() {
    // The skill data's names come back with LoadSkillNames when the world is entered or the
    // skills window opens.
    static constexpr const char* kBuiltInNames[] = {"Magic Defense", "Battle Defense", "Stealing",
                                                    "Hiding",        "First Aid",      "Peek",
                                                    "Melee",         "Ranged Weapons", "Alchemy"};
    std::memset(g_SkillNames, 0, sizeof g_SkillNames);
    std::memset(g_SkillUsable, 0, sizeof g_SkillUsable);
    g_SkillCount = 0;
    for (const char* name : kBuiltInNames) {
        std::snprintf(g_SkillNames[g_SkillCount], kSkillNameSize, "%s", name);
        g_SkillOrder[g_SkillCount] = static_cast<uint8_t>(g_SkillCount);
        ++g_SkillCount;
    }
    ResetSkillGroups();
    std::string bytes;
    if (ReadCharacterOrPlainFile(kSkillGroupFile, true, ReadUserBinaryFile, bytes) !=
        CharacterFileSource::None)
        ParseSkillGroups(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void SaveSkillGroups() {
    WriteCharacterOrPlainFile(kSkillGroupFile, true, EncodeSkillGroups());
}

// Tests bit 0 of the flag byte. A slot past the loaded count gives false, so callers may pass an
// unchecked number.
bool IsSkillUsable(int32_t skill) {
    return skill >= 0 && skill < g_SkillCount && (g_SkillUsable[skill] & 1) != 0;
}

int32_t GetSkillNameCount() {
    return g_SkillCount;
}

const char* GetSkillNameAt(int32_t skill) {
    return skill >= 0 && skill < g_SkillCount ? g_SkillNames[skill] : nullptr;
}

// Clears what the server reports about the skills. Names, order, groups and the running report
// sums stay.
void ClearSkillTables() {
    std::memset(g_SkillValues, 0, sizeof g_SkillValues);
    std::memset(g_SkillBaseValues, 0, sizeof g_SkillBaseValues);
    std::memset(g_SkillCaps, 0, sizeof g_SkillCaps);
    std::memset(g_SkillLocks, 0, sizeof g_SkillLocks);
}

// Tells whether a slot gets a row in the window. Slots 49 to 53 depend on feature bits and on the
// extended flags, where a set g_EditServerAddress stands in for the extended flag but not for the
// HasFeature test. Other loaded slots are shown.
bool IsSkillShown(int32_t skill) {
    if (skill < 0 || skill >= g_SkillCount || skill >= kSkillCount) return false;
    const bool edit = g_EditServerAddress != 0;
    switch (skill) {
    case 49:
    case 51:
        return HasFeature(0x10) && (g_ExtendedFeatures || edit);
    case 50:
        return g_ExtendedFeatures || edit;
    case 52:
    case 53:
        return HasFeature(0x40) && (g_LaterExtendedFeatures || edit);
    default:
        return true;
    }
}

// Compares the new value with the one still in the table, so it must be called before the table
// takes the new value; afterwards the difference would be 0 and nothing would be reported.
void ReportSkillChange(int32_t skill, uint16_t value) {
    if (skill < 0 || skill >= kSkillCount) return;
    const int32_t diff = int32_t{value} - int32_t{g_SkillValues[skill]};
    if (diff == 0) return;
    int32_t& sum = g_SkillChangeSum[skill];
    // Every update is at most 65535 tenths: the sum stays far from the edges of its type.
    sum = std::clamp(sum + diff, -(1 << 24), 1 << 24);
    // Small changes wait until together they reach the option. With the option at 10, a gain of 4
    // stays silent and a further 7 makes 11, which reports and starts again at 0. With the option
    // at 0 or 1 each change reports.
    if (std::abs(sum) < g_OptionSkillReportDiff) return;
    sum = 0;
    const char* name = skill < g_SkillCount ? g_SkillNames[skill] : "";
    const int32_t change = std::abs(diff);
    char text[256];
    // Values are in tenths and the text speaks of the latest change: a rise of 7 to 507 reads
    // "increased by 0.7%" and "now 50.7%".
    std::snprintf(text, sizeof text, "Your skill in %s has %s by %d.%d%%.  It is now %d.%d%%.", name,
                  diff > 0 ? "increased" : "decreased", change / 10, change % 10, value / 10, value % 10);
    ShowSystemMessage(kSkillReportHue, kSkillReportFont, text);
}

// Lets callers pass whatever gump they have: null, a dead object or another kind of gump does
// nothing.
void EndSkillGumpEditing(CGump* gump) {
    if (gump && IsValidObject(gump) && gump->IsSkillGump()) static_cast<CSkillGump*>(gump)->EndEditing();
}

// ---- the lock button --------------------------------------------------------------------

namespace {

// Only 0 and 1 have arrows of their own; 2 and any unexpected value show as locked.
int32_t LockArt(uint8_t lock) {
    switch (lock) {
    case 0:
        return kSkillLockUpArt;
    case 1:
        return kSkillLockDownArt;
    default:
        return kSkillLockedArt;
    }
}

void SendLock(int32_t skill, uint8_t lock) {
    uint8_t message[16] = {};
    SendSkillLock(message, static_cast<uint16_t>(skill), lock);
    SendBuiltMessage(message);
}

} // namespace

CSkillLockButtonGump::CSkillLockButtonGump(int32_t x, int32_t y, int32_t skill, uint8_t lock,
                                           bool separateList)
    : CButtonGump(x, y, 0, kPushButton, 0, nullptr, LockArt(lock), LockArt(lock), 0) {
    m_SeparateList = separateList ? 1 : 0;
    SetSkill(skill, lock);
}

// Gives the button another skill. LayoutRowControls uses this to recycle buttons when the list
// scrolls, so the button must not keep anything else that belongs to its old skill.
void CSkillLockButtonGump::SetSkill(int32_t skill, uint8_t lock) {
    m_Skill = skill;
    m_Lock = lock;
    RefreshArt();
}

void CSkillLockButtonGump::RefreshArt() {
    // The player's own window shows the table as it stands now; a separate list its own copy.
    if (!m_SeparateList && m_Skill >= 0 && m_Skill < kSkillCount) m_Lock = g_SkillLocks[m_Skill];
    // All three states share one picture, so the button looks the same pressed, hovered or idle,
    // and only the lock changes it.
    m_ArtId = m_PressedArt = m_HoverArt = LockArt(m_Lock);
}

// Mixes the lock into the drawn state. m_Lock is refreshed only when drawing, so the table is read
// here directly; otherwise a lock changed in the table would leave the state equal and the change
// would go unnoticed.
uint64_t CSkillLockButtonGump::DrawnState() const {
    // The lock the next Draw shows: the player's table as it stands, or the list's own copy.
    const int32_t lock =
        !m_SeparateList && m_Skill >= 0 && m_Skill < kSkillCount ? g_SkillLocks[m_Skill] : m_Lock;
    return MixDrawnState(CButtonGump::DrawnState(), static_cast<uint32_t>(lock));
}

void CSkillLockButtonGump::Draw(const Rect& update) {
    RefreshArt();
    CButtonGump::Draw(update);
}

// In the player's own window the lock steps 0, 1, 2 and back to 0, and a table value above 2 is
// left as it is. The table changes before the message goes out, so the new picture does not wait
// for an answer.
void CSkillLockButtonGump::OnLeftUp(int32_t, int32_t) {
    m_Pressed = 0;
    m_CurrentFrame = 0;
    SetMouseCapture(nullptr);
    if (m_Skill < 0 || m_Skill >= kSkillCount) return;
    uint8_t& lock = g_SkillLocks[m_Skill];
    if (!m_SeparateList && lock <= 2) lock = static_cast<uint8_t>((lock + 1) % 3);
    SendLock(m_Skill, lock);
    RefreshArt();
}

// ---- the skills window ------------------------------------------------------------------

namespace {

constexpr int32_t kListLeft = 28;
constexpr int32_t kListTop = 74;
constexpr int32_t kListRight = 255;
constexpr int32_t kHeaderFont = 6;
constexpr int32_t kSkillFont = 9;
constexpr int32_t kTotalFont = 3;
constexpr int32_t kSkillHue = 648;
constexpr int32_t kTotalHue = 101;
constexpr int32_t kToggleHue = 902;
constexpr int32_t kToggleFont = 1;
// A press may wander this many pixels on either axis and still be a click; the fifth pixel starts
// a drag.
constexpr int32_t kDragSlop = 4;
// How far past the left or right edge a usable skill must be dragged before it becomes an icon.
constexpr int32_t kIconMargin = 20;
constexpr int32_t kFallbackWidth = 345;
constexpr int32_t kMiddlePieces = 2;

// Distance from the top of a text line to its baseline. The drawing calls take a baseline, while
// rows are placed by their top, so PaintRows adds this to the row top.
int32_t BaselineOf(int32_t font) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, "Ag", width, height, baseline);
    return baseline;
}

int32_t TextWidth(int32_t font, const char* text) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, text, width, height, baseline);
    return width;
}

uint16_t HighlightColour() {
    return PackRgb(169, 152, 99);
}

// Fills a highlight bar; right and bottom are exclusive. The area is cut to the frame first
// because the pixels are written directly, and an area wholly outside leaves the loops nothing to
// do.
void FillRow(CPixelBuffer& frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Rect area =
        IntersectRect(Rect{left, top, right, bottom}, Rect{0, 0, frame.Width(), frame.Height()});
    const uint16_t colour = HighlightColour();
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            frame.At(x, y) = colour;
}

} // namespace

// Builds the window from the top down: size and placement first, then the frame, then the controls
// whose positions are computed from the final height. A saved placement therefore has to be
// applied before BuildFrame.
CSkillGump::CSkillGump(int32_t x, int32_t y, bool separateList) {
    m_TypeName = "skill gump";
    m_SeparateList = separateList ? 1 : 0;
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    const bool ownArt = GetGumpArtWidth(kSkillsArt) > 0;
    m_BackgroundArt = ownArt ? kSkillsArt : kSkillsFallbackArt;
    // The width is rounded up to a multiple of 8: the fallback 345 becomes 352.
    m_Width = ((ownArt ? GetGumpArtWidth(kSkillsArt) : kFallbackWidth) + 7) & ~7;
    m_Height = kSkillsLeastHeight;
    m_TooltipId = -1;
    GetGumpArtSize(kSkillsMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    // The player's own window reloads the skill data. It has to happen before the Redraw below,
    // which builds rows from these names; a separate list uses the names already loaded.
    if (!m_SeparateList) LoadSkillNames();

    PendingPlacement place;
    // The test for a separate list comes first, so that such a list does not use up the placement
    // saved for the player's own window.
    const bool placed = !m_SeparateList && TakePendingSkillsPlacement(place);
    if (placed) {
        m_X = m_RestoreX = m_MinimizedX = place.x;
        m_Y = m_RestoreY = m_MinimizedY = place.y;
        m_Height = std::max<int32_t>(place.height, kSkillsLeastHeight);
    }
    BuildFrame();

    const int32_t h2 = GetGumpArtHeight(kSkillsResizeArt);
    auto add = [this](CButtonGump* button) {
        Attach(button, this, 0);
        return button;
    };
    add(new CButtonGump(170, 0, 0, kPushButton, 0, &CGump::Minimize, kSkillsMinimizeArt, kSkillsMinimizeArt,
                        0));
    add(new CButtonGump(290, 56, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CSkillGump::SkillScrollUpCallback), kSkillsUpArt,
                        kSkillsUpArt, 0));
    add(new CButtonGump(290, m_Height - h2 - 66, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CSkillGump::SkillScrollDownCallback), kSkillsDownArt,
                        kSkillsDownArt, 0));
    auto* newGroup = new CButtonCaptionGump(56, m_Height - 59, 0, kPushButton, 0,
                                            static_cast<GumpCallback>(&CSkillGump::AddSkillGroupCallback),
                                            kSkillsNewGroupArt, kSkillsNewGroupArt, 0);
    newGroup->m_HoverArt = kSkillsNewGroupArt;
    newGroup->SetCaptionColor(kSkillsNewGroupCaptionColour);
    newGroup->SetCaption(u"New Group");
    add(newGroup);
    CButtonGump* resize =
        add(new CButtonGump(170, m_Height - h2 - 3, 0, kPushButton, 0, &CGump::ResizeSkillsCallback,
                            kSkillsResizeArt, kSkillsResizeArt, 0));
    resize->m_HoverArt = kSkillsResizeHoverArt;
    // The thumb is handed this window directly instead of passing through add. The lower end of
    // its track depends on the height, and Resize moves that end along.
    m_Thumb = new CThumbGump(m_Width - 50, 72, 1, m_Height - h2 - 70, this, kSkillsThumbArt);
    m_ShowRealToggle =
        new CToggleControlGump(m_Width - 150, m_Height - 60, 0, kSkillsToggleArt, kSkillsToggleOnArt,
                               kToggleFont, kToggleHue, "- Show Real", 0, 0, 0);
    Attach(m_ShowRealToggle, this, 0);
    m_ShowCapsToggle =
        new CToggleControlGump(m_Width - 150, m_Height - 48, 0, kSkillsToggleArt, kSkillsToggleOnArt,
                               kToggleFont, kToggleHue, "- Show Caps", 0, 0, 0);
    Attach(m_ShowCapsToggle, this, 0);
    Redraw(-1);
    // A window that was saved minimized is built at full size first, so its controls and rows
    // exist when it is restored.
    if (placed && place.minimized == 1) Minimize();
}

// Clears the global pointer only when it points here, so closing a separate list does not make the
// player's own window look closed.
CSkillGump::~CSkillGump() {
    m_SelectedGroup = -1;
    if (g_SkillGump == this) g_SkillGump = nullptr;
}

void CSkillGump::LeaveOwnerLists() {
    // A rename in progress is kept when the window ends, not when its memory goes: a skills
    // window opened again in the same call shows the new name, and the groups are saved before
    // anything else writes them. The field goes with the children.
    if (m_Renaming) CommitRename();
}

// Makes a frame and list area for the current m_Height. The constructor and Resize both follow it
// with Redraw, which the new frame needs in order to show anything.
void CSkillGump::BuildFrame() {
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    m_List = Rect{kListLeft, kListTop, kListRight, m_Height - GetGumpArtHeight(kSkillsResizeArt) - 70};
}

// Stores one line of the window's own copy, which is read only in a separate list. An index out of
// range is ignored, and nothing is redrawn here: the caller does that once the lines are in.
void CSkillGump::SetSkill(int32_t index, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap) {
    if (index < 0 || index >= kSkillCount) return;
    m_Rows[index] = {value, base, lock, cap};
}

// Picks what a row shows: the base value with Show Real, the cap with Show Caps, else the current
// value. The slot is not checked, so callers must pass a valid one.
uint16_t CSkillGump::ShownValue(int32_t skill) const {
    const uint16_t value = m_SeparateList ? m_Rows[skill].value : g_SkillValues[skill];
    const uint16_t base = m_SeparateList ? m_Rows[skill].base : g_SkillBaseValues[skill];
    const uint16_t cap = m_SeparateList ? m_Rows[skill].cap : g_SkillCaps[skill];
    return m_ShowReal ? base : m_ShowCaps ? cap : value;
}

// The number a skill adds to the total. Caps are left out on purpose of the sum: with Show Caps
// on, the total still adds up the current values.
uint16_t CSkillGump::TotalValue(int32_t skill) const {
    if (m_SeparateList) return m_ShowReal ? m_Rows[skill].base : m_Rows[skill].value;
    return m_ShowReal ? g_SkillBaseValues[skill] : g_SkillValues[skill];
}

uint8_t CSkillGump::LockOf(int32_t skill) const {
    return m_SeparateList ? m_Rows[skill].lock : g_SkillLocks[skill];
}

// While a skill is dragged it counts as a member of the group under the pointer, so the rows
// preview the drop although the table is unchanged. Everything that must see the real group has to
// read the table or clear the drag first.
int32_t CSkillGump::GroupShownFor(int32_t skill) const {
    if (m_DraggingSkill && m_DropGroup != kSkillNoGroup && m_DraggedPosition >= 0 &&
        m_DraggedPosition < g_SkillCount && g_SkillOrder[m_DraggedPosition] == skill)
        return m_DropGroup;
    return std::clamp(g_SkillGroupOfSkill[skill], 0, g_SkillGroupCount - 1);
}

int32_t CSkillGump::CountGroupSkills(int32_t group) const {
    int32_t count = 0;
    for (int32_t skill = 0; skill < std::min(g_SkillCount, kSkillCount); ++skill)
        if (IsSkillShown(skill) && GroupShownFor(skill) == group) ++count;
    return count;
}

// Builds the whole list: each group's header, followed by its skills in name order when the group
// is open. Group 0 open with two skills and group 1 closed give four rows. Headers carry -1 as
// position and skill, so check the header flag before using either as an index.
std::vector<CSkillGump::ListRow> CSkillGump::AllRows() const {
    std::vector<ListRow> rows;
    const int32_t count = std::clamp(g_SkillGroupCount, 1, kSkillGroupLimit);
    const int32_t skills = std::clamp(g_SkillCount, 0, kSkillCount);
    for (int32_t group = 0; group < count; ++group) {
        rows.push_back({true, group, -1, -1});
        if (!m_GroupOpen[group]) continue;
        for (int32_t position = 0; position < skills; ++position) {
            const int32_t skill = g_SkillOrder[position];
            if (!IsSkillShown(skill) || GroupShownFor(skill) != group) continue;
            rows.push_back({false, group, position, skill});
        }
    }
    return rows;
}

// Remembers the top row by identity, as a group or a position, along with its index. The identity
// survives changes above it; the index is the fallback when the row disappears.
void CSkillGump::SetFirstRow(const ListRow& row, int32_t index) {
    m_FirstIsHeader = row.header ? 1 : 0;
    m_FirstRow = row.header ? row.group : row.position;
    m_FirstRowIndex = index;
}

// Finds the remembered top row again after the list changed. With three closed groups and header 2
// on top at index 2, opening group 0 with five skills puts that header at index 7, and the view
// stays on it.
void CSkillGump::SettleFirstRow(const std::vector<ListRow>& rows) {
    m_RowCount = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < m_RowCount; ++i) {
        const ListRow& row = rows[static_cast<size_t>(i)];
        if (row.header == (m_FirstIsHeader != 0) && (row.header ? row.group : row.position) == m_FirstRow) {
            m_FirstRowIndex = i;
            return;
        }
    }
    // The first row is gone (its group closed or deleted): the row now at its place.
    const int32_t index = std::clamp(m_FirstRowIndex, 0, std::max(m_RowCount - 1, 0));
    if (m_RowCount > 0) SetFirstRow(rows[static_cast<size_t>(index)], index);
}

// The rows that fit, from the first one on; a row that would be cut off at the bottom is left out.
// Painting, button layout and hit tests all use this list, which keeps them in agreement. It
// relies on m_FirstRowIndex, so rows must be settled after a change.
std::vector<CSkillGump::ListRow> CSkillGump::ShownRows() const {
    std::vector<ListRow> rows = AllRows();
    std::vector<ListRow> shown;
    const int32_t first = std::clamp(m_FirstRowIndex, 0, static_cast<int32_t>(rows.size()));
    for (int32_t i = first; i < static_cast<int32_t>(rows.size()); ++i) {
        if (RowTop(static_cast<int32_t>(shown.size())) + kSkillRowHeight > m_List.bottom) break;
        shown.push_back(rows[static_cast<size_t>(i)]);
    }
    return shown;
}

// The argument is ignored. Settling comes first because both later steps take their rows from the
// first row's index. The thumb is not moved here; callers that change the scroll position follow
// up with PlaceThumb.
void CSkillGump::Redraw(int32_t) {
    ++m_RedrawCount;
    SettleFirstRow(AllRows());
    PaintRows();
    LayoutRowControls();
}

void CSkillGump::PaintRows() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // The frame is cleared because the rows and the background are drawn over it from scratch, and
    // old text would otherwise remain in places nothing covers.
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    const int32_t h = GetGumpArtHeight(kSkillsMinimizeArt), h2 = GetGumpArtHeight(kSkillsResizeArt);
    DrawVerticalThreePiece(static_cast<uint32_t>(m_BackgroundArt), kMiddlePieces, *frame, h, h2);
    auto art = [frame](int32_t id, int32_t x, int32_t y) {
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(id), x, y, frame->Pixels(), frame->Width(),
                    frame->Height());
    };
    art(kSkillsHeadingArt, 150, h + 10);
    art(kSkillsFooterArt, 30, m_Height - h2 - 56);
    art(kSkillsSideArt, 65, h + 36);
    art(kSkillsSideArt, 65, m_Height - h2 - 70);

    const Rect clip{0, 0, frame->Width(), frame->Height()};
    const int32_t headerBaseline = BaselineOf(kHeaderFont), skillBaseline = BaselineOf(kSkillFont);
    const std::vector<ListRow> shown = ShownRows();
    for (size_t i = 0; i < shown.size(); ++i) {
        const ListRow& row = shown[i];
        const int32_t top = RowTop(static_cast<int32_t>(i));
        if (row.header) {
            const char* name = g_SkillGroupNames[row.group];
            // A group without shown skills gets no arrow, as there is nothing to open. A skill
            // dragged over it counts already, so the arrow appears during the drag.
            if (CountGroupSkills(row.group) > 0)
                art(m_GroupOpen[row.group] ? kSkillsGroupOpenArt : kSkillsGroupClosedArt, 28, top - 1);
            const int32_t nameRight = std::min(kListRight - 12, 44 + TextWidth(kHeaderFont, name));
            // Only a closed group lights up as a drop target. An open one shows the dragged skill
            // as a highlighted row of its own.
            const bool dropOver = m_DraggingSkill && m_DropGroup == row.group && !m_GroupOpen[row.group];
            if (row.group == m_SelectedGroup || dropOver)
                FillRow(*frame, 44, top, m_Renaming && row.group == m_RenameGroup ? m_List.right : nameRight,
                        top + kSkillRowHeight - 1);
            const Rect nameClip{44, 0, kListRight - 12, frame->Height()};
            // While renamed, the name field shows the name.
            if (!(m_Renaming && row.group == m_RenameGroup))
                DrawFontTextEllipsis(44, top + headerBaseline, kHeaderFont, 0, name, frame->Pixels(),
                                     frame->Width(), nameClip);
            // Missing rule art may give width 0; at least 1 keeps the loop below advancing so that
            // it ends.
            const int32_t ruleWidth = std::max(GetGumpArtWidth(kSkillsRuleArt), 1);
            for (int32_t x = 48 + TextWidth(kHeaderFont, name); x < 243; x += ruleWidth)
                DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(kSkillsRuleArt),
                                   Rect{0, 0, 243, frame->Height()}, x, top + 6, frame->Pixels(),
                                   frame->Width(), frame->Height());
            continue;
        }
        // Marks the dragged skill's row at the place it would land. The right edge is rounded down
        // to an even number.
        if (m_DraggingSkill && row.position == m_DraggedPosition && m_DropGroup != kSkillNoGroup)
            FillRow(*frame, 50, top, (m_Width - 50) & ~1, top + kSkillRowHeight - 1);
        const Rect nameClip{50, 0, m_Width - 90, frame->Height()};
        DrawFontTextEllipsis(50, top + skillBaseline, kSkillFont, kSkillHue, g_SkillNames[row.skill],
                             frame->Pixels(), frame->Width(), nameClip);
        const uint16_t value = ShownValue(row.skill);
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", value / 10, value % 10);
        // Numbers are right-aligned: the measured width is taken off a fixed right edge, so the
        // decimal points line up for values such as 9.5 and 100.0.
        DrawFontText(m_Width - 74 - TextWidth(kSkillFont, text), top + skillBaseline, kSkillFont, kSkillHue,
                     text, frame->Pixels(), frame->Width(), clip);
    }

    // Sums all slots, including skills in closed groups and those IsSkillShown hides.
    int32_t total = 0;
    for (int32_t skill = 0; skill < kSkillCount; ++skill)
        total += TotalValue(skill);
    char text[24];
    std::snprintf(text, sizeof text, "%d.%d", total / 10, total % 10);
    DrawFontText(m_Width - 100, m_Height - 72 + BaselineOf(kTotalFont), kTotalFont, kTotalHue, text,
                 frame->Pixels(), frame->Width(), clip);
}

// Gives each visible skill row a lock button and each usable one a use button as well. Buttons are
// matched to rows by order, not by skill, so every pass has to set position and skill anew.
void CSkillGump::LayoutRowControls() {
    const std::vector<ListRow> shown = ShownRows();
    std::vector<std::pair<int32_t, int32_t>> skills; // skill, row top
    for (size_t i = 0; i < shown.size(); ++i)
        if (!shown[i].header) skills.emplace_back(shown[i].skill, RowTop(static_cast<int32_t>(i)));

    // Buttons are reused row by row; only surplus ones go, and never one that holds the mouse.
    auto retire = [](CGump* button) {
        if (!IsValidObject(button)) return;
        // The button holding the mouse may be in the middle of its own handler, so it is deleted
        // later instead of here.
        if (g_CaptureGump == button)
            DeleteGumpLater(button);
        else
            delete button;
    };
    // Dead pointers are dropped first, because the loops below call methods on what remains
    // without checking again.
    std::erase_if(m_LockButtons, [](CGump* button) { return !IsValidObject(button); });
    std::erase_if(m_UseButtons, [](CGump* button) { return !IsValidObject(button); });
    while (m_LockButtons.size() > skills.size()) {
        retire(m_LockButtons.back());
        m_LockButtons.pop_back();
    }
    for (size_t i = 0; i < skills.size(); ++i) {
        const auto [skill, top] = skills[i];
        if (i == m_LockButtons.size()) {
            auto* button = new CSkillLockButtonGump(279, top, skill, LockOf(skill), m_SeparateList != 0);
            Attach(button, this, 0);
            m_LockButtons.push_back(button);
        }
        CSkillLockButtonGump* button = m_LockButtons[i];
        button->m_Y = top;
        button->SetSkill(skill, LockOf(skill));
    }
    // Counts use buttons apart from rows, since not every row has one. If only the second and
    // fourth rows are usable, they take buttons 0 and 1.
    size_t used = 0;
    for (const auto& [skill, top] : skills) {
        if (!IsSkillUsable(skill)) continue;
        if (used == m_UseButtons.size()) {
            auto* button = new CButtonGump(36, top, 0, kPushButton, 0,
                                           static_cast<GumpCallback>(&CSkillGump::UseSkillCallback),
                                           kSkillsUseArt, kSkillsUseArt, 0);
            button->m_HoverArt = kSkillsUseHoverArt;
            button->m_ReportId = 1;
            Attach(button, this, 0);
            m_UseButtons.push_back(button);
        }
        CButtonGump* button = m_UseButtons[used++];
        button->m_Y = top;
        // The control id carries the slot, which UseSkillCallback expects to find in m_ReportedId.
        button->m_ControlId = skill;
    }
    while (m_UseButtons.size() > used) {
        retire(m_UseButtons.back());
        m_UseButtons.pop_back();
    }
}

// Needs m_RowCount from SettleFirstRow, so it is called after Redraw. OnThumbMoved leaves it out,
// so that a thumb being dragged is not moved by its own effect.
void CSkillGump::PlaceThumb() {
    if (m_Thumb) m_Thumb->SetPosition(m_FirstRowIndex, m_RowCount);
}

void CSkillGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (!m_Minimized) {
        CGump::Draw(update);
        return;
    }
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawGumpArtToLayer(kSkillsMinimizedArt, CopyOpaqueSpan, x, y, update);
    // A minimized window shows only the buttons marked as serving that state; the others still
    // exist but are not drawn.
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        if (child->IsButtonGump() && static_cast<CButtonGump*>(child)->m_ServesMinimized) child->Draw(update);
}

// Minimized, the window is hit only where its picture has a non-zero pixel, so clicks on the blank
// corners fall through.
bool CSkillGump::HitTest(int32_t x, int32_t y) {
    if (!m_Minimized) return CGump::HitTest(x, y);
    return x >= 0 && y >= 0 && x < m_MinimizedWidth && y < m_MinimizedHeight &&
           GetGumpArtPixel(kSkillsMinimizedArt, x, y) != 0;
}

// Finds the row under a window point. Being level with a row is not enough: x must lie on its text
// area too, so the empty space to the right counts as no row. The output is written only when the
// result is true.
bool CSkillGump::RowAt(int32_t x, int32_t y, ListRow& row) const {
    if (m_Minimized || x < m_List.left + 2 || x >= m_List.right - 2 || y < m_List.top + 2 ||
        y >= m_List.bottom - 2)
        return false;
    const std::vector<ListRow> shown = ShownRows();
    const int32_t index = (y - m_List.top - 2) / kSkillRowHeight;
    if (index < 0 || index >= static_cast<int32_t>(shown.size())) return false;
    const ListRow& hit = shown[static_cast<size_t>(index)];
    if (hit.header) {
        if (x < 30 || x >= 30 + TextWidth(kHeaderFont, g_SkillGroupNames[hit.group]) + 50) return false;
    } else {
        char text[kSkillNameSize + 24];
        // The clickable width is measured from the name with the shown value behind it, so it
        // changes slightly with the value shown. Bit 1 of the flags adds 30 pixels.
        std::snprintf(text, sizeof text, "%s - %d%%", g_SkillNames[hit.skill], ShownValue(hit.skill));
        const int32_t extra = (g_SkillUsable[hit.skill] & 2) ? 30 : 0;
        if (x < 50 || x >= 50 + TextWidth(kSkillFont, text) + extra) return false;
    }
    row = hit;
    return true;
}

// Starts a press. m_ClickState is 1 while a first click waits to see whether a second follows, 2
// on that second press, and 0 once the press is settled. The pressed row is remembered here, since
// the pointer may have left it by the time a drag starts.
void CSkillGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_MouseDown = 1;
    m_PressX = x;
    m_PressY = y;
    m_HeaderPressed = m_SkillPressed = 0;
    m_PressedGroup = m_PressedPosition = -1;
    if (m_ClickState == 1) {
        m_ClickState = 2;
    } else {
        m_ClickState = 1;
        m_ClickTime = g_TickSource();
    }
    ListRow row;
    if (!RowAt(x, y, row)) return;
    if (row.header) {
        m_HeaderPressed = 1;
        m_PressedGroup = row.group;
        // A header acts on its release: a double click never reaches it.
        m_ClickState = 0;
    } else {
        m_SkillPressed = 1;
        m_PressedPosition = row.position;
    }
}

void CSkillGump::OnLeftUp(int32_t, int32_t) {
    // Read before the flags are cleared: a release that ends a window move must not count as a
    // click too.
    const bool moved = m_MovingWindow != 0;
    m_MouseDown = 0;
    m_MovingWindow = 0;
    m_Dragging = 0;
    SetMouseCapture(nullptr);
    if (m_DraggingSkill) {
        Drop();
        return;
    }
    // In state 1 nothing happens yet. OnMouseTick turns it into a single click when no second
    // press comes in time.
    if (m_ClickState == 2) {
        m_ClickState = 0;
        DoubleClick();
    } else if (m_ClickState == 0 && !moved) {
        SingleClick(m_PressX, m_PressY);
    }
}

// A press on a skill drags the skill, a press elsewhere moves the window. An open rename is
// finished first, because the name field would not follow the rows as they shift.
void CSkillGump::StartDragging() {
    EndEditing();
    if (m_SkillPressed && m_PressedPosition >= 0 && m_PressedPosition < g_SkillCount) {
        m_DraggingSkill = 1;
        m_DraggedPosition = m_PressedPosition;
        // The drop target starts as the skill's own group, so letting go at once changes nothing.
        m_DropGroup = g_SkillGroupOfSkill[g_SkillOrder[m_DraggedPosition]];
        Redraw(-1);
    } else {
        m_MovingWindow = 1;
        StartGumpDrag(m_PressX, m_PressY);
    }
}

void CSkillGump::OnMouseTick() {
    if (LoneClickWaitOver(m_ClickState, m_ClickTime, g_TickSource())) {
        // A button still held when the wait runs out starts a drag even without movement; one
        // already released was a single click.
        if (m_MouseDown) {
            StartDragging();
        } else {
            SingleClick(m_PressX, m_PressY);
            // The click can run handlers, so the window is checked to be open before its members
            // are used again.
            if (!IsGumpOpen(this)) return;
        }
    }
    if (!m_DraggingSkill) return;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    ScreenToLocal(x, y);
    // A skill held above or below the list scrolls it by one row per tick, which makes groups
    // outside the view reachable as targets.
    if (y < m_List.top)
        ScrollRows(-1);
    else if (y >= m_List.bottom)
        ScrollRows(1);
}

void CSkillGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    if (m_ClickState == 1 && (std::abs(x - m_PressX) > kDragSlop || std::abs(y - m_PressY) > kDragSlop)) {
        m_ClickState = 0;
        m_SelectedGroup = -1;
        StartDragging();
    } else if (m_ClickState == 0 && m_HeaderPressed && !m_MovingWindow && !m_DraggingSkill &&
               (std::abs(x - m_PressX) > kDragSlop || std::abs(y - m_PressY) > kDragSlop)) {
        // A press on a header settles at once; moving it still moves the window.
        m_MovingWindow = 1;
        StartGumpDrag(m_PressX, m_PressY);
    }
    if (m_MovingWindow) {
        DragGumpByGrabPoint(x, y);
        return;
    }
    if (!m_DraggingSkill) return;
    const int32_t skill = g_SkillOrder[m_DraggedPosition];
    // Pulling a usable skill out sideways makes an icon of it. The skill stays in its group, as
    // CancelDrag ends the drag without a drop.
    if (IsSkillUsable(skill) && (x < -kIconMargin || x > m_Width + kIconMargin)) {
        int32_t screenX = x, screenY = y;
        LocalToScreen(screenX, screenY);
        auto* icon = new CSkilliconGump(0, 0, skill);
        icon->m_X = screenX - icon->m_Width / 2;
        icon->m_Y = screenY - icon->m_Height / 2;
        Attach(icon, nullptr, 0);
        icon->BringToFront(0);
        CancelDrag();
        // The icon is given a press at its centre and the mouse capture, so the button the player
        // still holds now drags the icon. CancelDrag has to come before this, while the window
        // still owns the drag.
        icon->OnLeftDown(icon->m_Width / 2, icon->m_Height / 2);
        SetMouseCapture(icon);
        return;
    }
    ListRow row;
    // Away from any row the target falls back to the skill's own group, so a release there moves
    // nothing.
    int32_t target = g_SkillGroupOfSkill[skill];
    if (RowAt(x, y, row)) target = row.group;
    if (target != m_DropGroup) {
        m_DropGroup = target;
        Redraw(-1);
    }
}

// Ends a skill drag without moving the skill. m_MouseDown is cleared as well, so further movement
// is ignored until a new press. It redraws only if a drag was running, which makes it cheap to
// call first in other actions.
void CSkillGump::CancelDrag() {
    const bool was = m_DraggingSkill != 0;
    m_DraggingSkill = 0;
    m_DraggedPosition = -1;
    m_DropGroup = kSkillNoGroup;
    m_MouseDown = 0;
    m_SkillPressed = 0;
    if (was) Redraw(-1);
}

// Finishes a skill drag. The drag state is copied and cleared at the start, because GroupShownFor
// would otherwise report the preview group while the rows are rebuilt. The file is written only
// when the group really changes.
void CSkillGump::Drop() {
    const int32_t position = m_DraggedPosition;
    const int32_t target = m_DropGroup;
    m_DraggingSkill = 0;
    m_DraggedPosition = -1;
    m_DropGroup = kSkillNoGroup;
    if (position >= 0 && position < g_SkillCount && target >= 0 && target < g_SkillGroupCount) {
        const int32_t skill = g_SkillOrder[position];
        if (g_SkillGroupOfSkill[skill] != target) {
            // The first shown row stays on screen: a moved first row gives way to the next one.
            if (!m_FirstIsHeader && m_FirstRow == position) {
                const std::vector<ListRow> rows = AllRows();
                const size_t next = static_cast<size_t>(m_FirstRowIndex) + 1;
                if (next < rows.size())
                    SetFirstRow(rows[next], m_FirstRowIndex);
                else
                    SetFirstRow(rows[static_cast<size_t>(std::max(m_FirstRowIndex - 1, 0))],
                                m_FirstRowIndex - 1);
            }
            g_SkillGroupOfSkill[skill] = target;
            SaveSkillGroups();
        }
    }
    Redraw(-1);
    PlaceThumb();
}

// Handles a settled click. Outside a header it ends a rename and clears the selection. On a header
// the left 20 pixels open or close the group; further right, the first click selects the group and
// another click on the selected one starts a rename.
void CSkillGump::SingleClick(int32_t x, int32_t y) {
    ListRow row;
    if (!RowAt(x, y, row) || !row.header) {
        EndEditing();
        m_SelectedGroup = -1;
        Redraw(-1);
        return;
    }
    if (x < m_List.left + 20) {
        m_GroupOpen[row.group] = m_GroupOpen[row.group] ? 0 : 1;
        Redraw(-1);
        PlaceThumb();
        return;
    }
    if (m_SelectedGroup == row.group && !m_Renaming) {
        BeginRename(row.group);
        return;
    }
    EndEditing();
    m_SelectedGroup = row.group;
    // With the focus on the window, the Delete key reaches OnKey and can remove the selected
    // group.
    SetGumpFocus(this);
    Redraw(-1);
}

void CSkillGump::DoubleClick() {
    if (m_Minimized) Restore();
}

// Puts an input field over the group's header, falling back to the first row's place if the header
// is not in view. Any earlier rename is committed first, since there is only one field.
void CSkillGump::BeginRename(int32_t group) {
    if (group < 0 || group >= g_SkillGroupCount) return;
    EndEditing();
    const std::vector<ListRow> shown = ShownRows();
    int32_t top = m_List.top + 2;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].header && shown[i].group == group) top = RowTop(static_cast<int32_t>(i));
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(kHeaderFont, "Ag", width, height, baseline);
    // The field's text lines up with the header's name.
    m_NameField = new CInputControlGump(41, top - 2, 0, m_List.right - m_List.left, height + 4,
                                        kInputTextMode, kSkillGroupNameSize - 1, kHeaderFont, 0, 1, 0, 0);
    Attach(m_NameField, this, 0);
    m_Renaming = 1;
    m_RenameGroup = group;
    m_NameField->SetText(g_SkillGroupNames[group]);
    SetGumpFocus(m_NameField);
    // A simulated End key puts the caret behind the existing name.
    m_NameField->OnKey(kKeyEnd);
    // Drawn again with m_Renaming set, so PaintRows leaves out the name that the field now shows.
    Redraw(-1);
}

// Stores the typed name and saves the groups. The rename state is cleared before anything else, so
// a second call finds nothing to commit. It returns the field for the caller to delete, or null
// when it is already gone. Empty text keeps the old name, and text too long for the slot is cut.
CInputControlGump* CSkillGump::CommitRename() {
    m_Renaming = 0;
    CInputControlGump* field = std::exchange(m_NameField, nullptr);
    const int32_t group = std::exchange(m_RenameGroup, -1);
    if (field && !IsValidObject(field)) field = nullptr;
    if (field) {
        const std::string& text = field->GetText();
        if (!text.empty() && group >= 0 && group < g_SkillGroupCount)
            std::snprintf(g_SkillGroupNames[group], kSkillGroupNameSize, "%s", text.c_str());
    }
    SaveSkillGroups();
    return field;
}

// Does nothing when no rename is open, so other actions can call it first without asking.
void CSkillGump::EndEditing() {
    if (!m_Renaming) return;
    // The field may be running its own key handler: it goes once that returned.
    if (CInputControlGump* field = CommitRename()) DeleteGumpLater(field);
    Redraw(-1);
}

void CSkillGump::OnKey(int32_t key) {
    if (key != kKeyDelete || m_SelectedGroup < 0 || m_SelectedGroup >= g_SkillGroupCount) return;
    // Group 0 is refused because the skills of deleted groups move there.
    if (m_SelectedGroup == 0) {
        OpenMessageBox("Cannot delete this group.", this, 0, 0, 0, 0);
        return;
    }
    DeleteGroup(m_SelectedGroup);
}

// Removes a group and closes the gap in the numbering. Deleting group 2 of 0 to 4 sends its skills
// to 0 and turns 3 into 2 and 4 into 3, with names and open flags shifted alike. The rename and
// drag end first, as both hold group numbers that would go stale.
void CSkillGump::DeleteGroup(int32_t group) {
    if (group <= 0 || group >= g_SkillGroupCount) return;
    EndEditing();
    CancelDrag();
    bool moved = false;
    for (int32_t& of : g_SkillGroupOfSkill) {
        if (of == group) {
            of = 0;
            moved = true;
        } else if (of > group) {
            --of;
        }
    }
    for (int32_t g = group; g + 1 < g_SkillGroupCount; ++g) {
        std::memcpy(g_SkillGroupNames[g], g_SkillGroupNames[g + 1], kSkillGroupNameSize);
        m_GroupOpen[g] = m_GroupOpen[g + 1];
    }
    --g_SkillGroupCount;
    std::memset(g_SkillGroupNames[g_SkillGroupCount], 0, kSkillGroupNameSize);
    m_GroupOpen[g_SkillGroupCount] = 0;
    // A later header on top keeps its place under its new number. If the deleted group itself was
    // on top, the number now belongs to the group after it, or SettleFirstRow finds a substitute.
    if (m_FirstIsHeader && m_FirstRow > group) --m_FirstRow;
    m_SelectedGroup = -1;
    SaveSkillGroups();
    Redraw(-1);
    PlaceThumb();
    if (moved) ShowSystemMessage(kSkillReportHue, kSkillReportFont, "Skills moved to Miscellaneous.");
}

void CSkillGump::AddSkillGroupCallback() {
    EndEditing();
    CancelDrag();
    if (g_SkillGroupCount > kSkillGroupLimit - 1) {
        OpenMessageBox("Too many skill groups.", this, 0, 0, 0, 0);
        return;
    }
    const int32_t group = g_SkillGroupCount++;
    std::memset(g_SkillGroupNames[group], 0, kSkillGroupNameSize);
    std::strcpy(g_SkillGroupNames[group], "New Group");
    m_GroupOpen[group] = 0;
    // The new group becomes the top row so the player sees it even in a long list. Its index is
    // not known yet; SettleFirstRow finds it during Redraw.
    m_FirstIsHeader = 1;
    m_FirstRow = group;
    SaveSkillGroups();
    Redraw(-1);
    PlaceThumb();
}

// Moves the top row by a step within the list, so even the last row can be scrolled to the top. At
// either end the index does not change and nothing is redrawn.
void CSkillGump::ScrollRows(int32_t step) {
    const std::vector<ListRow> rows = AllRows();
    SettleFirstRow(rows);
    if (rows.empty()) return;
    const int32_t index = std::clamp(m_FirstRowIndex + step, 0, static_cast<int32_t>(rows.size()) - 1);
    if (index == m_FirstRowIndex) return;
    SetFirstRow(rows[static_cast<size_t>(index)], index);
    Redraw(-1);
    PlaceThumb();
}

void CSkillGump::SkillScrollUpCallback() {
    // The name field sits at a fixed height, so the rename ends before the rows move away under
    // it.
    EndEditing();
    ScrollRows(-1);
}

void CSkillGump::SkillScrollDownCallback() {
    EndEditing();
    ScrollRows(1);
}

void CSkillGump::UseSkillCallback() {
    if (m_ReportedId < 0 || m_ReportedId >= g_SkillCount) return;
    UseSkill(m_ReportedId, true);
}

void CSkillGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    const std::vector<ListRow> rows = AllRows();
    // A track without length keeps the first row where it is.
    if (rows.empty() || extent <= 0) return;
    // Maps the thumb's place to a row in proportion: position 50 of 200 with 40 rows gives row 10.
    // At the far end the result is 40, which the clamp turns into 39. The product is formed in 64
    // bits so that it cannot overflow.
    const int64_t wanted = int64_t{std::max(position, 0)} * static_cast<int64_t>(rows.size()) / extent;
    const int32_t index =
        static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(rows.size()) - 1));
    SetFirstRow(rows[static_cast<size_t>(index)], index);
    Redraw(-1);
}

// Keeps the two toggles exclusive: switching one on unchecks the other and repaints it. With both
// off, the rows show the current values.
void CSkillGump::OnChildChanged(CGump* child) {
    if (child == m_ShowRealToggle && m_ShowRealToggle) {
        m_ShowReal = m_ShowRealToggle->m_Checked;
        if (m_ShowReal && m_ShowCapsToggle && m_ShowCapsToggle->m_Checked) {
            m_ShowCapsToggle->m_Checked = 0;
            m_ShowCapsToggle->Redraw();
        }
        m_ShowCaps = 0;
    } else if (child == m_ShowCapsToggle && m_ShowCapsToggle) {
        m_ShowCaps = m_ShowCapsToggle->m_Checked;
        if (m_ShowCaps && m_ShowRealToggle && m_ShowRealToggle->m_Checked) {
            m_ShowRealToggle->m_Checked = 0;
            m_ShowRealToggle->Redraw();
        }
        m_ShowReal = 0;
    } else {
        return;
    }
    Redraw(-1);
}

// Only the height can change, and not below the least height. Controls in the lower half move with
// the bottom edge and the rest stay: going from 400 to 450, a button at 330 moves to 380 and one
// at 56 does not move. The half is taken from the old height because the positions still belong to
// it.
void CSkillGump::Resize(int32_t width, int32_t height, int32_t) {
    (void)width;
    height = std::max(height, kSkillsLeastHeight);
    const int32_t dy = height - m_Height;
    const int32_t halfHeight = m_Height / 2;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child == m_Thumb) {
            m_Thumb->m_MaxY = std::max(m_Thumb->m_MaxY + dy, m_Thumb->m_MinY);
            // When the window shrinks, the thumb may lie past the new end of its track and is
            // pulled back to it.
            m_Thumb->m_Y = std::min(m_Thumb->m_Y, m_Thumb->m_MaxY);
        } else if (child->IsSkillLockButtonGump() || child == m_NameField) {
            continue; // the rows lay them out
        } else if (child->m_Y > halfHeight) {
            child->m_Y += dy;
        }
    }
    m_Height = height;
    // The new frame comes after the height and before Redraw, which paints into it and also puts
    // the use buttons back on their rows if the loop above moved them.
    BuildFrame();
    Redraw(-1);
    PlaceThumb();
}
