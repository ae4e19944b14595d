// The start-location map of character creation: the offered cities with markers and names,
// the chosen city's description, and the back and create buttons.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CHtmlGump;

inline constexpr int32_t kStartCityCount = 9;

struct StartCity {
    const char* name;
    int32_t x, y;
    int32_t markerX, markerY;
};
const StartCity& GetStartCity(int32_t city);

// The description of city n from the "citytext" table: the entries after the (n + 1)-th
// ".END" up to the next one, joined by two line breaks. False when there is none or it is empty.
bool GetCityText(int32_t n, std::u16string& text);

class CCityMapGump : public CGump {
public:
    CCityMapGump(CGump* parent, int32_t mapArt);
    ~CCityMapGump() override;

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void Tick() override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    void Redraw();
    void ShowCityText();
    // The first offered city whose name's box holds the point; -1 none.
    int32_t CityAt(int32_t x, int32_t y) const;
    // A city under the point becomes the chosen one.
    void ChooseAt(int32_t x, int32_t y);
    // The buttons' callbacks: on to the appearance screen's create or back.
    void CreateCharacter();
    void CancelStartLocation();
    // The city create uses: the chosen one, 0 for none.
    int32_t GetChosenCity() const { return m_ChosenCity < 0 ? 0 : m_ChosenCity; }

    uint8_t m_Held = 0;
    uint32_t m_ClickTime = 0;
    int32_t m_ClickCount = 0;
    int32_t m_HeldTicks = 0;
    int32_t m_ButtonDown = 0;
    int32_t m_HighlightedCity = 2;
    int32_t m_ChosenCity = 2;
    CHtmlGump* m_TextPane = nullptr;
    Rect m_ClipRect{0, 0, 640, 480};
    int32_t m_HoveredCity = 2;
    std::string m_ChosenName;
    CGump* m_CreateButton = nullptr;
    CGump* m_BackButton = nullptr;
    CObjectHandle<CGump> m_Owner;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
};
