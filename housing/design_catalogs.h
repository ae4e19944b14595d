// The seven catalogs of pieces a house owner builds with: each line of a catalog is one page
// of the customization tool bar (or one page of a style), the pieces it shows, and the
// feature bits a server must grant before the page can be used.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Category numbers, as the tool bar and the pick tool use them.
enum DesignCategory : int32_t {
    kDesignWalls = 1,
    kDesignFloors = 2,
    kDesignDoors = 3,
    kDesignStairs = 4,
    kDesignMisc = 5,
    kDesignTeleporters = 6,
    kDesignRoof = 7,
};
inline constexpr int32_t kDesignCategoryCount = 7;

// One record of a catalog. Pieces are static graphics, 0 for an empty cell. In a stairs
// record pieces 1-4 picture the four staircases, 5-8 single stair pieces and piece 9 the
// block under the steps.
struct CDesignCatalogEntry {
    int32_t m_Id = 0;
    int32_t m_Pieces[16] = {};
    // 0: always available; else tested against the server's feature bits.
    int32_t m_Feature = 0;
    // Walls, misc and roof only.
    int32_t m_Style = 0;
    // Non-zero only on the record that stands for its style in the style list.
    int32_t m_StyleTooltip = 0;
    // Walls only.
    int32_t m_Alternates[6] = {};
    // Stairs only: the staircase multi of each of pieces 1-4.
    int32_t m_MultiIds[4] = {};

    // Reads one line of the category's catalog; false when too few numbers were read for a
    // record (a missing feature value, and in the roof catalog a missing last piece, are
    // taken as 0).
    bool Parse(int32_t category, std::string_view line);
};

// Reads a catalog's text: the first two lines are headings, each later line one record;
// lines are cut at 254 characters.
std::vector<CDesignCatalogEntry> ParseDesignCatalog(std::string_view text, int32_t category);
// The catalog file of the search paths; a file that cannot be opened gives an empty list.
std::vector<CDesignCatalogEntry> LoadDesignCatalog(std::string_view fileName, int32_t category);
// "walls.txt" and the other six by category; null for another number.
const char* DesignCatalogFileName(int32_t category);

// The seven catalogs and the tool bar's questions about them. Cells and tooltips given to
// the page fills hold 16 values.
class CDesignCatalogs {
public:
    // Reads all seven files again.
    void Load();
    void Clear();
    void Set(int32_t category, std::vector<CDesignCatalogEntry> entries);
    // Empty for a number outside 1..7.
    const std::vector<CDesignCatalogEntry>& Catalog(int32_t category) const;

    // With style -1 the pages of the style list, else the records of that style.
    int32_t CountWallRecords(int32_t style) const { return CountStyled(kDesignWalls, style); }
    int32_t CountMiscRecords(int32_t style) const { return CountStyled(kDesignMisc, style); }
    int32_t CountRoofRecords(int32_t style) const { return CountStyled(kDesignRoof, style); }

    // Style or page -1: the style list's page (16 style pictures and their tooltips); else
    // the pieces of the style's page, with the page's feature. The number of cells.
    int32_t FillWallPage(int32_t style, int32_t page, int32_t* cells, int32_t* tooltips, int32_t& feature,
                         bool alternates) const;
    int32_t FillMiscPage(int32_t style, int32_t page, int32_t* cells, int32_t* tooltips,
                         int32_t& feature) const;
    int32_t FillRoofPage(int32_t style, int32_t page, int32_t* cells, int32_t* tooltips,
                         int32_t& feature) const;
    // The fixed tooltips of the roof pieces' cells; cells without one keep theirs.
    static void GetRoofPieceTooltips(int32_t style, int32_t id, int32_t* tooltips);

    // Floors, doors, stairs (all 16 pieces) and teleporters: the record whose id is the page.
    int32_t FillPlainPage(int32_t page, int32_t category, int32_t* cells, int32_t& feature) const;
    int32_t CountPlainRecords(int32_t category) const;
    // Row mode 0: the pictures of the staircases and the single pieces; row mode 1: the
    // staircases' multi ids under their pictures.
    int32_t FillStairsPage(int32_t page, int32_t* cells, int32_t rowMode, int32_t& feature) const;
    int32_t CountStairsRecords() const { return CountPlainRecords(kDesignStairs); }
    int32_t GetStairsMultiId(int32_t cell, int32_t page) const;

    // Where a piece of a house comes from: the first record that shows it, walls first.
    // alternate tells a wall piece found among the alternates.
    bool FindComponentInCatalogs(int32_t graphic, int32_t& category, int32_t& style, int32_t& id,
                                 bool& alternate) const;
    bool IsDoorOrTeleporterPiece(int32_t graphic) const;
    // Any of pieces 1-9 of a stairs record.
    bool IsStairsPiece(int32_t graphic) const;
    // 0 for a block piece, 1-4 for a staircase's piece, -1 for another graphic.
    int32_t GetStairDirection(int32_t graphic) const;

private:
    int32_t CountStyled(int32_t category, int32_t style) const;
    int32_t FillStyleList(int32_t category, int32_t page, int32_t* cells, int32_t* tooltips) const;
    const CDesignCatalogEntry* FindStyled(int32_t category, int32_t style, int32_t id) const;
    const CDesignCatalogEntry* FindPlain(int32_t category, int32_t id) const;

    std::vector<CDesignCatalogEntry> m_Catalogs[kDesignCategoryCount];
};
extern CDesignCatalogs g_DesignCatalogs;
