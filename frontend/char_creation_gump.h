// The second screen of character creation: name, gender, hair and facial hair from drop-down
// lists, five colours from hue grids, and a preview of the figure with these choices.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CButtonGump;
class CCityMapGump;
class CHueControlGump;
class CInputControlGump;
class CInputControlHighlightGump;
class CPanelChoiceGump;

struct HairStyle {
    const char* name;
    int32_t item;
};
// "Buns" (the last) is offered to female characters only.
inline constexpr int32_t kHairStyleCount = 11;
inline constexpr int32_t kFemaleOnlyHairStyle = 10;
inline constexpr int32_t kFacialHairStyleCount = 8;
const HairStyle& GetHairStyle(int32_t index);
const HairStyle& GetFacialHairStyle(int32_t index);

enum CreationHue : int32_t { kSkinHue, kHairHue, kFacialHairHue, kShirtHue, kTrousersHue, kCreationHueCount };
enum CreationPanel : int32_t {
    kHairColourPanel,
    kFacialHairColourPanel,
    kSkinTonePanel,
    kShirtColourPanel,
    kPantsColourPanel,
    kSkirtColourPanel,
    kCreationPanelCount
};

class CCharCreationGump : public CGump {
public:
    CCharCreationGump();
    ~CCharCreationGump() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { EndGumpDrag(); }
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnChildChanged(CGump* child) override;
    void OnEnterKey() override { ConfirmCharacterAppearance(); }
    void OnEscapeKey() override { LeaveCharacterAppearance(); }
    void OnChildActivate(CGump* child) override;
    CWideString GetTooltipText(int32_t x, int32_t y) override { return CWideString(); }
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }
    bool IsCharCreationGump() const override { return true; }

    void ToggleCreationGender();
    void ConfirmCharacterAppearance();
    void LeaveCharacterAppearance();
    // The look, the start city of the map and the name into the create request, which goes out.
    void CreateCharacter(CCityMapGump* map);
    void CancelStartLocation(CCityMapGump* map);
    void Redraw();
    void Refresh() { Redraw(); }
    // The name as typed.
    const char* GetName() const;

    CInputControlHighlightGump* m_HairField = nullptr;
    CInputControlHighlightGump* m_FacialHairField = nullptr;
    CInputControlGump* m_NameEntry = nullptr;
    CButtonGump* m_MaleButton = nullptr;
    CButtonGump* m_FemaleButton = nullptr;
    CHueControlGump* m_HuePickers[kCreationHueCount] = {};
    CPanelChoiceGump* m_Panels[kCreationPanelCount] = {};
    int32_t m_Hues[kCreationHueCount] = {};
    int32_t m_PreviewX = 238;
    int32_t m_PreviewY = 98;
    int32_t m_HairStyle = 1;
    int32_t m_FacialHairStyle = 0;
    int32_t m_HairItem = 8251;
    int32_t m_FacialHairItem = 0;
    int32_t m_Female = 0;
};
