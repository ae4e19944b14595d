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

    // Links the gump as the newest (front) child of the parent, or at the front of the
    // top-level list when the parent is null.
    static void Attach(CGump* gump, CGump* parent, int flag);

    int32_t m_X = 0;
    int32_t m_Y = 0;
    CGump* m_Parent = nullptr;
    CGump* m_NextSibling = nullptr;
    CGump* m_FirstChild = nullptr;
    // The world object the gump shows, or null.
    CSceneObject* m_Object = nullptr;
};

// The front (topmost) gump of the top-level list.
extern CGump* g_GumpListHead;
