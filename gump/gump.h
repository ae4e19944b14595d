// The base of every window and control.
#pragma once

#include <cstdint>

#include "base/memory.h"

class CPixelBuffer;
class CSceneObject;

class CGump : public CTaggedObject {
public:
    CGump() = default;
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;
    // Unlinks the gump from its parent (or the top-level list) and deletes its children.
    ~CGump() override;

    virtual bool IsPaperdollGump() const { return false; }
    virtual bool IsContainerGump() const { return false; }
    virtual bool IsShopGump() const { return false; }
    virtual bool IsBillGump() const { return false; }
    virtual bool IsStatusGump() const { return false; }
    virtual bool IsBblineGump() const { return false; }
    virtual bool IsMissileGump() const { return false; }
    virtual bool IsSpellbookGump() const { return false; }
    virtual bool IsBulletinboardGump() const { return false; }
    virtual bool IsTradeGump() const { return false; }
    virtual bool IsOptionsGump() const { return false; }
    virtual bool IsInputControlGump() const { return false; }
    virtual bool IsUnicodeInputControlGump() const { return false; }

    // One key code; navigation keys arrive as the virtual key plus 0xE000.
    virtual void OnKey(int32_t key) {}
    // Called on the options window after a raw key was captured into its key field.
    virtual void OnChildChanged(CGump* child) {}
    virtual void ClampToScreen() {
        // stand-in: the gump is kept inside the screen
    }
    virtual void BringToFront(int32_t flag) {
        // stand-in: the gump is raised above its siblings
    }
    // The options window's key field (null for every other gump).
    virtual CGump* GetKeyField() { return nullptr; }
    virtual bool IsCombatAbilityBookGump() const { return false; }
    virtual bool IsAbilityiconGump() const { return false; }
    virtual bool IsTextGump() const { return false; }
    virtual bool IsSpelliconGump() const { return false; }
    // Positioned inside the game area rather than on the screen.
    virtual bool IsGameAreaRelative() const { return false; }
    virtual bool IsAutoClosable() const { return true; }

    virtual void SaveBackground() {
        // stand-in: the pixels under the gump are saved
    }
    virtual void Draw() {
        // stand-in: the gump's frame and its children are drawn
    }
    // True when the point (relative to the gump) hits it.
    virtual bool HitTest(int32_t x, int32_t y) {
        // stand-in: the gump's pixels are tested
        return false;
    }
    virtual void OnLeftDown(int32_t x, int32_t y) {}
    virtual void OnMouseTick() {}
    // A thumb of this gump moved.
    virtual void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) {}
    virtual void Resize() {}
    virtual void Tick() {}

    // Adds the positions of the gump and its ancestors up to the top level.
    void LocalToScreen(int32_t& x, int32_t& y) const;
    // Subtracts what LocalToScreen adds.
    void ScreenToLocal(int32_t& x, int32_t& y) const;
    // Button callbacks: shrink to the minimized art, and back to the saved position.
    void Minimize();
    void Restore();

    // Links the gump as the newest (front) child of the parent, or at the front of the
    // top-level list when the parent is null.
    static void Attach(CGump* gump, CGump* parent, int flag);

    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint8_t m_Visible = 1;
    CGump* m_Parent = nullptr;
    CGump* m_NextSibling = nullptr;
    CGump* m_FirstChild = nullptr;
    // The world object the gump shows, or null.
    CSceneObject* m_Object = nullptr;
    // Lower-case type name such as "container gump".
    const char* m_TypeName = "";
    // Set while a held press drags the gump.
    uint8_t m_Dragging = 0;
    int32_t m_MinWidth = 0;
    int32_t m_MaxWidth = 0;
    int32_t m_MinHeight = 0;
    CPixelBuffer* m_MinimizedImage = nullptr;
    CPixelBuffer* m_Pixels = nullptr;
};

// A member function of the parent gump that buttons and other controls call.
using GumpCallback = void (CGump::*)();

// The front (topmost) gump of the top-level list.
extern CGump* g_GumpListHead;
