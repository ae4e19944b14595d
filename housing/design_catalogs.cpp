/*
 * Loads the house design catalogs, one text file per category, and lays their records out as pages
 * of cells. Load takes each file through LoadDesignCatalog, ParseDesignCatalog and the entry's own
 * Parse, then Set replaces that category's records. The Fill methods clear the caller's arrays,
 * write one page and return how many cells it has. The remaining searches go the other way, from a
 * graphic to the record that holds it. Reads go through Catalog, which gives an empty list for an
 * unknown category, so queries before Load find nothing.
 */
#include "housing/design_catalogs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "base/file_manager.h"

CDesignCatalogs g_DesignCatalogs;

namespace {

// Lines are cut here before parsing: numbers beyond are lost, and one that straddles the cut is
// read short.
constexpr size_t kMaxLineLength = 254;
constexpr int32_t kStyleListCells = 16;

// The carriage return counts as a blank, so lines ending in CR LF read like those ending in LF.
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads decimal numbers separated by blanks into the fields in turn, stopping at the first
// text that is not a number (or does not fit 32 bits); the count of numbers read.
size_t ReadNumbers(std::string_view line, int32_t* const* fields, size_t count) {
    size_t read = 0;
    size_t at = 0;
    while (read < count) {
        while (at < line.size() && IsWhite(line[at]))
            ++at;
        if (at == line.size()) break;
        const char* first = line.data() + at;
        const char* last = line.data() + line.size();
        // from_chars takes no plus sign, so it is stepped over here. "+-5" would then pass as -5
        // and is refused; a lone "+" leaves nothing to read and fails below.
        if (*first == '+' && ++first != last && *first == '-') break;
        int32_t value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc()) break;
        *fields[read++] = value;
        // Goes on right behind the number: "12abc" gives 12, and the next round stops at the
        // letter.
        at = static_cast<size_t>(end - line.data());
    }
    return read;
}

// The records of a style that stand for it in the style list.
bool RepresentsStyle(const CDesignCatalogEntry& entry) {
    return entry.m_StyleTooltip != 0;
}

// Either array may be null and is then skipped; pages without tooltips rely on this.
void ClearCells(int32_t* cells, int32_t* tooltips, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (cells) cells[i] = 0;
        if (tooltips) tooltips[i] = 0;
    }
}

// Tooltips from first for the 1-based cells from..to.
void SetTooltips(int32_t* tooltips, int32_t from, int32_t to, int32_t first) {
    // For example, cells 12 to 16 from 1070652 fill tooltips[11] to tooltips[15] with 1070652 to
    // 1070656.
    for (int32_t cell = from; cell <= to; ++cell)
        tooltips[cell - 1] = first + (cell - from);
}

} // namespace

// Lists pointers to the fields in the order of the category's columns, then lets ReadNumbers fill
// them. Values are stored as they are read, so an entry that returns false may be partly filled
// and must not be used.
bool CDesignCatalogEntry::Parse(int32_t category, std::string_view line) {
    // The roof row fills this exactly: 3 leading numbers, 16 pieces and the feature make 20. A
    // longer row needs a larger array.
    int32_t* fields[20] = {};
    size_t n = 0;
    const auto add = [&](int32_t* field) { fields[n++] = field; };
    const auto addPieces = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            add(&m_Pieces[i]);
    };
    // How many numbers make a record worth keeping.
    size_t needed = 0;
    switch (category) {
    case kDesignWalls:
        add(&m_Style), add(&m_Id), add(&m_StyleTooltip);
        addPieces(8);
        for (int32_t& alternate : m_Alternates)
            add(&alternate);
        add(&m_Feature);
        needed = 17;
        break;
    case kDesignFloors:
    case kDesignTeleporters:
        add(&m_Id);
        addPieces(16);
        add(&m_Feature);
        // The id and 16 pieces make 17. The feature comes last and is not counted, so a line
        // without it is still kept.
        needed = 17;
        break;
    case kDesignDoors:
        add(&m_Id);
        addPieces(8);
        add(&m_Feature);
        needed = 9;
        break;
    case kDesignStairs:
        add(&m_Id);
        // The column behind the id goes to the ninth piece, ahead of the first eight.
        // GetStairDirection depends on this place.
        add(&m_Pieces[8]);
        addPieces(8);
        for (int32_t& multi : m_MultiIds)
            add(&multi);
        add(&m_Feature);
        needed = 14;
        break;
    case kDesignMisc:
        add(&m_Style), add(&m_Id), add(&m_StyleTooltip);
        addPieces(8);
        add(&m_Feature);
        needed = 11;
        break;
    case kDesignRoof:
        add(&m_Style), add(&m_Id), add(&m_StyleTooltip);
        addPieces(16);
        add(&m_Feature);
        needed = 18;
        break;
    default:
        return false;
    }
    return ReadNumbers(line, fields, n) >= needed;
}

std::vector<CDesignCatalogEntry> ParseDesignCatalog(std::string_view text, int32_t category) {
    std::vector<CDesignCatalogEntry> entries;
    int32_t lineNumber = 0;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a newline the rest is the last line, and emptying the text ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // The first two lines are headings, whatever they hold.
        if (lineNumber++ < 2) continue;
        // A fresh entry for each line keeps the numbers of a rejected line out of the next record.
        CDesignCatalogEntry entry;
        if (entry.Parse(category, line.substr(0, std::min(line.size(), kMaxLineLength))))
            entries.push_back(entry);
    }
    return entries;
}

// A file that cannot be opened gives an empty catalog, the same result as a file with no usable
// records.
std::vector<CDesignCatalogEntry> LoadDesignCatalog(std::string_view fileName, int32_t category) {
    FILE* file = OpenFileOnSearchPaths(fileName, "rb");
    if (!file) return {};
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return ParseDesignCatalog(text, category);
}

const char* DesignCatalogFileName(int32_t category) {
    switch (category) {
    case kDesignWalls:
        return "walls.txt";
    case kDesignFloors:
        return "floors.txt";
    case kDesignDoors:
        return "doors.txt";
    case kDesignStairs:
        return "stairs.txt";
    case kDesignMisc:
        return "misc.txt";
    case kDesignTeleporters:
        return "teleprts.txt";
    case kDesignRoof:
        return "roof.txt";
    default:
        return nullptr;
    }
}

void CDesignCatalogs::Load() {
    // Each number in this range needs a file name: the null that DesignCatalogFileName gives
    // otherwise cannot be made into a string_view. A file that is missing empties its category, as
    // Set replaces the old records.
    for (int32_t category = 1; category <= kDesignCategoryCount; ++category)
        Set(category, LoadDesignCatalog(DesignCatalogFileName(category), category));
}

void CDesignCatalogs::Clear() {
    for (auto& catalog : m_Catalogs)
        catalog.clear();
}

void CDesignCatalogs::Set(int32_t category, std::vector<CDesignCatalogEntry> entries) {
    // Categories count from 1 and the array from 0; a number outside the range is ignored.
    if (category < 1 || category > kDesignCategoryCount) return;
    m_Catalogs[category - 1] = std::move(entries);
}

const std::vector<CDesignCatalogEntry>& CDesignCatalogs::Catalog(int32_t category) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<CDesignCatalogEntry> kNone;
    if (category < 1 || category > kDesignCategoryCount) return kNone;
    return m_Catalogs[category - 1];
}

// Answers two questions: for a style, how many records it has; for -1, how many pages the style
// list takes.
int32_t CDesignCatalogs::CountStyled(int32_t category, int32_t style) const {
    const auto& catalog = Catalog(category);
    if (style != -1)
        return static_cast<int32_t>(std::count_if(catalog.begin(), catalog.end(),
                                                  [&](const auto& entry) { return entry.m_Style == style; }));
    int32_t styles = 0, extra = 0;
    for (const CDesignCatalogEntry& entry : catalog) {
        if (RepresentsStyle(entry)) ++styles;
        // A record of no style is a page of the list on its own.
        if (entry.m_Style == -1 && (category == kDesignWalls || entry.m_StyleTooltip == 0)) ++extra;
    }
    // Rounded up: 17 styles give (17 + 15) / 16 = 2 pages, 16 give 1, and none give 0.
    return (styles + kStyleListCells - 1) / kStyleListCells + extra;
}

int32_t CDesignCatalogs::FillStyleList(int32_t category, int32_t page, int32_t* cells,
                                       int32_t* tooltips) const {
    ClearCells(cells, tooltips, kStyleListCells);
    // A page out of range shows the first one. This includes the -1 that the wall, misc and roof
    // pages can pass on.
    if (page < 0 || page >= CountStyled(category, -1)) page = 0;
    // Only records that stand for a style use up the skip: page 2 passes over 32 of them, however
    // many others lie between.
    int32_t skip = page * kStyleListCells;
    int32_t filled = 0;
    for (const CDesignCatalogEntry& entry : Catalog(category)) {
        if (!RepresentsStyle(entry)) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (filled == kStyleListCells) break;
        // Piece 5 pictures the style.
        cells[filled] = entry.m_Pieces[4];
        tooltips[filled] = entry.m_StyleTooltip;
        ++filled;
    }
    return kStyleListCells;
}

// The first of equal records wins. The pointer leads into the catalog's vector and is good only
// until that category is set or cleared.
const CDesignCatalogEntry* CDesignCatalogs::FindStyled(int32_t category, int32_t style, int32_t id) const {
    for (const CDesignCatalogEntry& entry : Catalog(category))
        if (entry.m_Style == style && entry.m_Id == id) return &entry;
    return nullptr;
}

const CDesignCatalogEntry* CDesignCatalogs::FindPlain(int32_t category, int32_t id) const {
    for (const CDesignCatalogEntry& entry : Catalog(category))
        if (entry.m_Id == id) return &entry;
    return nullptr;
}

int32_t CDesignCatalogs::FillWallPage(int32_t style, int32_t page, int32_t* cells, int32_t* tooltips,
                                      int32_t& feature, bool alternates) const {
    feature = 0;
    // -1 for either number asks for the style list, which writes 16 cells where a wall page writes
    // 8. Callers need room for 16 in both arrays and should go by the returned count.
    if (style == -1 || page == -1) return FillStyleList(kDesignWalls, page, cells, tooltips);
    ClearCells(cells, tooltips, 8);
    // The page is matched against the record's id, not its place in the file.
    const CDesignCatalogEntry* entry = FindStyled(kDesignWalls, style, page);
    if (!entry) return 8;
    feature = entry->m_Feature;
    std::copy_n(entry->m_Pieces, 8, cells);
    if (alternates) {
        const int32_t* a = entry->m_Alternates;
        const auto take = [&](int32_t cell, int32_t alternate) {
            if (a[alternate - 1] != 0) cells[cell - 1] = a[alternate - 1];
        };
        // The first alternate picks the layout. When set, alternates 1, 2, 5, 3, 4 and 6 go to
        // cells 1, 2, 3, 5, 6 and 7; otherwise only 2 and 3 go to cells 2 and 6. An alternate of 0
        // leaves the plain piece in its cell.
        if (a[0] != 0) {
            take(1, 1), take(2, 2), take(3, 5), take(5, 3), take(6, 4), take(7, 6);
        } else {
            take(2, 2), take(6, 3);
        }
    }
    return 8;
}

int32_t CDesignCatalogs::FillMiscPage(int32_t style, int32_t page, int32_t* cells, int32_t* tooltips,
                                      int32_t& feature) const {
    feature = 0;
    if (style == -1 || page == -1) return FillStyleList(kDesignMisc, page, cells, tooltips);
    ClearCells(cells, tooltips, 8);
    const CDesignCatalogEntry* entry = FindStyled(kDesignMisc, style, page);
    if (!entry) return 8;
    feature = entry->m_Feature;
    std::copy_n(entry->m_Pieces, 8, cells);
    return 8;
}

int32_t CDesignCatalogs::FillRoofPage(int32_t style, int32_t page, int32_t* cells, int32_t* tooltips,
                                      int32_t& feature) const {
    feature = 0;
    if (style == -1 || page == -1) return FillStyleList(kDesignRoof, page, cells, tooltips);
    ClearCells(cells, tooltips, 16);
    // Set before the record is looked up, so a page without a record can have tooltips over empty
    // cells.
    GetRoofPieceTooltips(style, page, tooltips);
    const CDesignCatalogEntry* entry = FindStyled(kDesignRoof, style, page);
    if (!entry) return 16;
    feature = entry->m_Feature;
    std::copy_n(entry->m_Pieces, 16, cells);
    return 16;
}

// Writes only the cells named below and leaves the others as they are, so the caller clears the
// array first. It needs room for 16.
void CDesignCatalogs::GetRoofPieceTooltips(int32_t style, int32_t id, int32_t* tooltips) {
    if (style < 0 || style > 15) return;
    if (style <= 5) {
        if (id == 0) SetTooltips(tooltips, 1, 15, 1070640);
    } else if (style <= 7) {
        if (id == 0) {
            // Two runs, because 1070651 is passed over: cell 11 gets 1070650 and cell 12 gets
            // 1070652.
            SetTooltips(tooltips, 1, 11, 1070640);
            SetTooltips(tooltips, 12, 16, 1070652);
        } else if (id == 1) {
            SetTooltips(tooltips, 1, 3, 1070657);
        }
    } else if (style <= 13) {
        if (id == 0) {
            SetTooltips(tooltips, 1, 6, 1070660);
            // Cells 7 and 8 interrupt the run: cell 6 has 1070665, and cell 9 goes on with
            // 1070666.
            SetTooltips(tooltips, 7, 8, 1070680);
            SetTooltips(tooltips, 9, 16, 1070666);
        } else if (id == 1) {
            SetTooltips(tooltips, 3, 5, 1070674);
            SetTooltips(tooltips, 11, 13, 1070677);
        }
    } else {
        if (id == 0) {
            SetTooltips(tooltips, 1, 15, 1070640);
        } else if (id == 1) {
            SetTooltips(tooltips, 2, 5, 1070656);
            SetTooltips(tooltips, 6, 7, 1070682);
            SetTooltips(tooltips, 10, 14, 1070684);
            // Continues the run above, which ends with 1070688 in cell 14; style 14 leaves this
            // cell without a tooltip.
            if (style == 15) SetTooltips(tooltips, 15, 15, 1070689);
        }
    }
}

int32_t CDesignCatalogs::FillPlainPage(int32_t page, int32_t category, int32_t* cells,
                                       int32_t& feature) const {
    feature = 0;
    int32_t count = 8;
    if (category == kDesignFloors || category == kDesignStairs || category == kDesignTeleporters) count = 16;
    ClearCells(cells, nullptr, count);
    // Categories with styles leave here with 8 empty cells, since an id alone does not name one of
    // their records.
    if (category != kDesignFloors && category != kDesignDoors && category != kDesignStairs &&
        category != kDesignTeleporters)
        return count;
    const CDesignCatalogEntry* entry = FindPlain(category, page);
    if (!entry) return count;
    feature = entry->m_Feature;
    std::copy_n(entry->m_Pieces, count, cells);
    return count;
}

int32_t CDesignCatalogs::CountPlainRecords(int32_t category) const {
    return static_cast<int32_t>(Catalog(category).size());
}

int32_t CDesignCatalogs::FillStairsPage(int32_t page, int32_t* cells, int32_t rowMode,
                                        int32_t& feature) const {
    feature = 0;
    ClearCells(cells, nullptr, 16);
    const CDesignCatalogEntry* entry = FindPlain(kDesignStairs, page);
    // A row mode other than 0 or 1 gives an empty page with feature 0, like a missing record.
    if (!entry || (rowMode != 0 && rowMode != 1)) return 16;
    feature = entry->m_Feature;
    if (rowMode == 0) {
        // Pieces 1 to 4 go to cells[4] to cells[7] and pieces 5 to 9 to cells[10] to cells[14];
        // piece 1 is then shown again in the last cell.
        for (int32_t i = 0; i < 4; ++i)
            cells[4 + i] = entry->m_Pieces[i];
        for (int32_t i = 0; i < 5; ++i)
            cells[10 + i] = entry->m_Pieces[4 + i];
        cells[15] = entry->m_Pieces[0];
    } else {
        for (int32_t i = 0; i < 4; ++i)
            cells[4 + i] = entry->m_MultiIds[i];
    }
    return 16;
}

int32_t CDesignCatalogs::GetStairsMultiId(int32_t cell, int32_t page) const {
    if (cell < 0 || cell > 15) return 0;
    int32_t cells[16];
    int32_t feature = 0;
    // Row mode 1 lays out the multi ids, so the cell number means the same here as on the page.
    // Only cells 4 to 7 can give an id; the others were cleared to 0.
    FillStairsPage(page, cells, 1, feature);
    return cells[cell];
}

// On a miss only alternate is written; category, style and id keep the caller's values.
bool CDesignCatalogs::FindComponentInCatalogs(int32_t graphic, int32_t& category, int32_t& style, int32_t& id,
                                              bool& alternate) const {
    alternate = false;
    // Empty cells are 0: no piece of a house is found among them.
    if (graphic == 0) return false;
    const auto has = [graphic](const int32_t* pieces, int32_t count) {
        return std::find(pieces, pieces + count, graphic) != pieces + count;
    };
    // The order decides for a graphic listed in several catalogs: a wall is reported before a
    // floor, and a roof last.
    static constexpr int32_t kSearchOrder[] = {kDesignWalls, kDesignFloors,      kDesignDoors, kDesignStairs,
                                               kDesignMisc,  kDesignTeleporters, kDesignRoof};
    for (int32_t searched : kSearchOrder) {
        for (const CDesignCatalogEntry& entry : Catalog(searched)) {
            bool found = false;
            switch (searched) {
            case kDesignWalls:
                found = has(entry.m_Pieces, 8);
                // Set only when the plain pieces lack the graphic, so one found in both places
                // counts as plain.
                if (!found && has(entry.m_Alternates, 6)) found = alternate = true;
                break;
            case kDesignDoors:
            case kDesignMisc:
                found = has(entry.m_Pieces, 8);
                break;
            case kDesignStairs:
                found = has(entry.m_Pieces, 9);
                break;
            default:
                found = has(entry.m_Pieces, 16);
                break;
            }
            if (!found) continue;
            category = searched;
            id = entry.m_Id;
            // The other categories read no style column, so 0 is reported for them.
            style = (searched == kDesignWalls || searched == kDesignMisc || searched == kDesignRoof)
                        ? entry.m_Style
                        : 0;
            return true;
        }
    }
    return false;
}

bool CDesignCatalogs::IsDoorOrTeleporterPiece(int32_t graphic) const {
    if (graphic == 0) return false;
    for (const CDesignCatalogEntry& entry : Catalog(kDesignDoors))
        if (std::find(entry.m_Pieces, entry.m_Pieces + 8, graphic) != entry.m_Pieces + 8) return true;
    for (const CDesignCatalogEntry& entry : Catalog(kDesignTeleporters))
        if (std::find(entry.m_Pieces, entry.m_Pieces + 16, graphic) != entry.m_Pieces + 16) return true;
    return false;
}

// Covers all nine pieces but not the multi ids, which are numbers of another kind.
bool CDesignCatalogs::IsStairsPiece(int32_t graphic) const {
    if (graphic == 0) return false;
    for (const CDesignCatalogEntry& entry : Catalog(kDesignStairs))
        if (std::find(entry.m_Pieces, entry.m_Pieces + 9, graphic) != entry.m_Pieces + 9) return true;
    return false;
}

// The ninth piece gives 0 and the first four give 1 to 4. Pieces 5 to 8 give -1, although
// IsStairsPiece accepts them, so -1 does not mean the graphic is no stair.
int32_t CDesignCatalogs::GetStairDirection(int32_t graphic) const {
    if (graphic == 0) return -1;
    for (const CDesignCatalogEntry& entry : Catalog(kDesignStairs)) {
        if (entry.m_Pieces[8] == graphic) return 0;
        for (int32_t i = 0; i < 4; ++i)
            if (entry.m_Pieces[i] == graphic) return i + 1;
    }
    return -1;
}
