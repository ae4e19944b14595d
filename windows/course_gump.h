// The course map window of a map item: a drawn picture or, for art 5021, the land of a world
// rectangle computed from "mrevorap.rle", with the item's course of numbered pins on top.
// While the server allows editing, the mouse appends, inserts, moves and removes pins; every
// change goes to the server at once (0x56) and into the item's pin list.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gump/gump.h"
#include "world/world_objects.h"

class CButtonGump;

// Window-local offset of the map area: pin points are map pixels plus these.
inline constexpr int32_t kCourseMapLeft = 24;
inline constexpr int32_t kCourseMapTop = 31;
// The gump art that asks for the computed land map; the pin picture; the frame's first piece.
inline constexpr int32_t kCourseLandArt = 5021;
inline constexpr int32_t kCoursePinArt = 5020;
inline constexpr int32_t kCourseFrameArt = 5170;
// A click adds no pin past this many.
inline constexpr int32_t kCourseEditPinLimit = 50;
// The world the land image covers, and the largest map area a window draws.
inline constexpr int32_t kCourseWorldWidth = 5120;
inline constexpr int32_t kCourseWorldHeight = 4096;
inline constexpr int32_t kCourseMaxMapSide = 2048;
// The hue entry whose ramp colours the land by density.
inline constexpr int32_t kCourseLandHue = 348;

// The land counts of a map area: for each map pixel the number of land pixels of the image that
// fall on it (at most 255), and the highest count. Empty when the rectangle holds no land.
struct CourseLandCounts {
    std::vector<uint8_t> counts;
    int32_t levels = 1;
};
// Counts the land of "mrevorap.rle"-style bytes (int32 width, int32 height, run bytes) for the
// world rectangle left..right x top..bottom drawn into mapWidth x mapHeight pixels. A reversed
// or empty rectangle, a damaged header or a map area outside 1..2048 gives no land; runs stop
// at the end of the bytes.
CourseLandCounts CountCourseLand(std::span<const uint8_t> file, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, int32_t mapWidth, int32_t mapHeight);
// The colour of count k (1..levels) from the land hue, in the back buffer's format.
uint16_t CourseLandColour(int32_t count, int32_t levels);

class CCourseGump : public CGump {
public:
    // At (x, y): the gump art, the map item, the world rectangle shown and the map area's size.
    CCourseGump(int32_t x, int32_t y, int32_t artId, CMapItem* map, int32_t left, int32_t top, int32_t right,
                int32_t bottom, int32_t width, int32_t height);
    ~CCourseGump() override;
    // A pin in flight goes back to the course, an edit under way ends at the server, and the map
    // forgets the window.
    void LeaveOwnerLists() override;
    bool IsCourseGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;

    // Redraws frame 0: the map, the course and the preview pin.
    void RenderMap();
    void ClickMap(int32_t x, int32_t y);
    void StartPinDrag(int32_t x, int32_t y);
    // Button callbacks.
    void ClearCourseCallback();
    void ToggleCourseEditCallback();
    // The server's edit state: the edit button follows it, centred, and the clear button shows
    // only while editing.
    void SetEditing(bool on);
    // The server changes the pins: a pin in flight goes back where it was and the press ends,
    // so that the server's list stands.
    void EndPinDrag();

    CMapItem* Map() const;
    bool InMapArea(int32_t x, int32_t y) const;
    bool PinInFlight() const { return m_PinInFlight != 0; }
    // How many times the land was counted from the file (once per window at most).
    int32_t LandBuildCount() const { return m_LandBuilds; }
    const CPixelBuffer* Picture() const { return GetFrameBuffer(0); }

    int32_t m_PinDragging = 0;
    int32_t m_ButtonDown = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_ClickState = 0;
    // Pins are held by place in the list, never by address: the server may change the list.
    int32_t m_PressedPin = -1;
    int32_t m_HiddenSegment = -1;
    int32_t m_BandDrawn = 0;
    int32_t m_SegmentHidden = 0;
    int32_t m_PreviewShown = 0;
    int32_t m_Editing = 0;
    int16_t m_PreviewX = 0;
    int16_t m_PreviewY = 0;
    int32_t m_BandX = 0;
    int32_t m_BandY = 0;
    uint8_t m_NeighbourCount = 0;
    CoursePin m_Neighbours[2];
    int32_t m_NeighbourNumbers[2] = {};
    CButtonGump* m_ClearButton = nullptr;
    CButtonGump* m_EditButton = nullptr;
    int32_t m_MapLeft = 0;
    int32_t m_MapTop = 0;
    int32_t m_MapRight = 0;
    int32_t m_MapBottom = 0;
    int32_t m_MapWidth = 0;
    int32_t m_MapHeight = 0;

private:
    void BuildLand();
    void DrawBand(int32_t x, int32_t y);
    void EraseBand();
    void DrawPinArt(int32_t x, int32_t y, bool lastColumnRule, SpanRoutine span);
    void DrawPinNumber(int32_t number, int32_t x, int32_t y);
    void Send(uint8_t action, int32_t pin, int32_t x, int32_t y);

    CObjectHandle<CMapItem> m_Map;
    std::unique_ptr<CPixelBuffer> m_SaveBuffer;
    // The framed land picture, built once per window; RenderMap starts from it.
    std::unique_ptr<CPixelBuffer> m_Land;
    int32_t m_LandTried = 0;
    int32_t m_LandBuilds = 0;
    int32_t m_PinInFlight = 0;
    // The place the pin in flight came from and its point, for the drop and for a cancel.
    int32_t m_DragIndex = 0;
    CoursePin m_DragPoint;
    // Set when the server ended the drag: the rest of the press does nothing.
    int32_t m_PressEnded = 0;
};
