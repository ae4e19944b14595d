// The house customization tool bar: the window through which an owner designs a custom house.
// Category buttons open pages of components from the design catalogs, a click on a component
// starts the designer's place tool, and further buttons choose the erase and pick tools, the
// floor, how floors are shown, the roof height and the design's file operations.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "gump/gump.h"

class CButtonGump;
class CButtonCaptionGump;
class CHtmlGump;
class CToggleControlGump;

class CHouseCustomizationGump : public CGump {
public:
    // The pages the tool bar shows (-1 the file buttons).
    enum Page : int32_t {
        kPageFiles = -1,
        kPageWallStyles = 0,
        kPageWalls = 1,
        kPageFloors = 2,
        kPageDoors = 3,
        kPageStairs = 4,
        kPageMiscStyles = 5,
        kPageMisc = 6,
        kPageTeleporters = 7,
        kPageRoof = 8,
        kPageRoofStyles = 9,
    };
    // The catalogs in the order of the page indices (and of the pick tool's categories, less one).
    enum Kind : int32_t { kWalls, kFloors, kDoors, kStairs, kMisc, kTeleporters, kRoof, kKindCount };

    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 172;
    static constexpr int32_t kCells = 16;

    CHouseCustomizationGump(int32_t x, int32_t y);
    ~CHouseCustomizationGump() override;
    // Leaves the design: no tool, and the server is told (unless the client is closing); not
    // when another tool bar replaced it or the server ended the design.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnChildChanged(CGump* child) override;
    CWideString GetTooltipText(int32_t x, int32_t y) override;
    bool IsHouseCustomizationGump() const override { return true; }

    void OnDesignNextPage() override;
    void OnDesignPrevPage() override;
    void OnDesignFloor1() override;
    void OnDesignFloor2() override;
    void OnDesignFloor3() override;
    void OnDesignFloor4() override;
    void OnDesignToolA() override;
    void OnDesignToolB() override;
    void OnDesignToolC() override;
    void OnDesignToolD() override;
    void OnDesignToolE() override;
    void OnDesignToolF() override;
    void OnDesignToolG() override;
    void OnDesignToolH() override;
    void OnDesignToolOff() override;
    void OnDesignToolToggle() override;
    void OnDesignShowLevel4() override;
    void OnDesignShowLevel3() override;
    void OnDesignShowLevel2() override;
    void OnDesignShowLevel1() override;
    void OnDesignHelp() override;
    void OnDesignBackup() override;
    void OnDesignCommit() override;
    void OnDesignRestore() override;
    void OnDesignRequest14() override;
    void OnDesignRequest16() override;
    void OnDesignRequest26() override;
    void OnDesignRoofUp() override;
    void OnDesignRoofDown() override;

    void ShowPage(int32_t page);
    // The cells, tooltips and page count of the shown page from the catalogs.
    void FillPage();
    // The page, the buttons that go with it and the whole surface made again.
    void Rebuild();
    // A press on the tool bar at (x, y): selects the component or opens the style under it.
    void SelectCell(int32_t x, int32_t y);
    // Escape while designing: no component, no tool.
    void CancelTool();
    // The pick tool found graphic in a catalog: its page is shown and it is selected.
    void ShowPickedComponent(int32_t graphic, int32_t category, int32_t style, int32_t recordId,
                             bool alternate);
    void UpdateFloorButtons();
    void UpdateVisibilityButtons();

    // Which cell a point falls on, or -1.
    int32_t CellAt(int32_t x, int32_t y) const;
    // Whether the shown record needs a feature the server does not grant.
    bool IsShownRecordLocked() const;
    // The catalog of a page, or -1 for the file buttons.
    static int32_t KindOfPage(int32_t page);

    int32_t m_SelectedStyle = -1;
    int32_t m_Page = kPageWallStyles;
    int32_t m_CellGraphics[kCells] = {};
    int32_t m_CellTooltips[kCells] = {};
    int32_t m_ShownFeature = 0;
    int32_t m_PageIndex[kKindCount] = {};
    int32_t m_PageCount = 0;

    CToggleControlGump* m_EraseToggle = nullptr;
    CToggleControlGump* m_AlternateToggle = nullptr;
    CButtonGump* m_BackButton = nullptr;
    CButtonGump* m_RoofUpButton = nullptr;
    CButtonGump* m_RoofDownButton = nullptr;
    CButtonGump* m_PreviousPageButton = nullptr;
    CButtonGump* m_NextPageButton = nullptr;
    // Index 0 is floor 4, 3 is floor 1.
    CButtonGump* m_VisibilityButtons[4] = {};
    CButtonGump* m_FloorButtons[4] = {};
    CButtonGump* m_PictureFloorButtons[4] = {};
    // Backup, Commit, Restore, Synch, Clear, Revert.
    CButtonCaptionGump* m_FileButtons[6] = {};
    bool m_Dragging = false;
    bool m_TwoRows = false;
    CHtmlGump* m_StairsTexts[2] = {};
    // Set on a tool bar that a newer one replaces: the design goes on in the new one.
    bool m_Replaced = false;

private:
    // The page count of the shown kind as the page turns count it.
    int32_t CountPages() const;
    void TurnPage(int32_t step);
    void DrawSurface();
    void DrawComponentPreviews(uint16_t* pixels);
    void DrawTopBand(uint16_t* pixels);
    void DrawDoorDecorations(uint16_t* pixels);
    void DrawCounts(uint16_t* pixels);
    void UncheckErase();
    void OpenStyle(int32_t kind, int32_t cell, int32_t page);
    void SelectComponent(int32_t graphic, int32_t mode);
};

// The open tool bar, or null.
extern CLivePointer<CHouseCustomizationGump> g_HouseCustomizationGump;
