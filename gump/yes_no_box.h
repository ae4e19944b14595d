// Confirmation boxes: the 8-bit yes/no box (modal), its Unicode variant with one button,
// and the button-less notice its creator removes.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CHtmlGump;

// The shared mouse behaviour of the three boxes: dragged by the grab point, never closed
// by the close-all operations, Enter and Escape ignored.
class CDialogBoxGump : public CGump {
public:
    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t, int32_t) override { EndGumpDrag(); }
    void OnRightUp(int32_t, int32_t) override { ReleaseGumpCapture(); }
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnEnterKey() override {}
    void OnEscapeKey() override {}
    bool IsAutoClosable() const override { return false; }

    CGump* m_Owner = nullptr;

protected:
    // Centred on the back buffer, with a frame of that size.
    void PlaceCentred(int32_t width, int32_t height);
};

// While it exists it is the modal box: only it takes mouse input. The callbacks are
// members of the box's own class (the buttons' parent); one that ends the dialog deletes
// the box.
class CYesNoGump : public CDialogBoxGump {
public:
    CYesNoGump(const char* question, GumpCallback yes, GumpCallback no, CGump* owner);
    ~CYesNoGump() override;

    std::string m_Question;
};

// A long UTF-16 message with one button; not modal.
class CYesNoUnicodeGump : public CDialogBoxGump {
public:
    CYesNoUnicodeGump(const char16_t* text, GumpCallback button, CGump* owner);
    ~CYesNoUnicodeGump() override;

    std::u16string m_Text;
    // The HTML view that shows the text.
    CHtmlGump* m_View = nullptr;
};

// A modal notice without buttons that takes every click while it is open.
class CIGRSaveGump : public CDialogBoxGump {
public:
    CIGRSaveGump(const char16_t* text, CGump* owner);
    ~CIGRSaveGump() override;
    bool HitTest(int32_t, int32_t) override { return true; }

    std::u16string m_Text;
};
