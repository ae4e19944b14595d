// The base class of every window and control (the parts other subsystems use).
#pragma once

#include <cstdint>

class CGump {
public:
    CGump() = default;
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;
    // Clears every manager pointer to the gump.
    virtual ~CGump();

    // One key code; navigation keys arrive as the virtual key plus 0xE000.
    virtual void OnKey(int32_t key) {}
    // Called on the options window after a raw key was captured into its key field.
    virtual void OnChildChanged(CGump* child) {}
    virtual void ClampToScreen() {}
    virtual void BringToFront(int32_t flag) {}
    virtual bool IsOptionsGump() const { return false; }
    virtual bool IsInputControlGump() const { return false; }
    virtual bool IsUnicodeInputControlGump() const { return false; }
    // The options window's key field (null for every other gump).
    virtual CGump* GetKeyField() { return nullptr; }

    CGump* m_Parent = nullptr;
};
