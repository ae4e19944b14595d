// The base of every window and control.
#pragma once

#include <cstdint>

#include "app/memory.h"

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
    virtual void ClampToScreen() {}
    virtual void BringToFront(int32_t flag) {}
    // The options window's key field (null for every other gump).
    virtual CGump* GetKeyField() { return nullptr; }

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
};

// The front (topmost) gump of the top-level list.
extern CGump* g_GumpListHead;
