// Name labels over world objects (the all-names overlay).
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CItem;

// A label with the object's name; it registers under the object's serial while it lives.
class CNameLabelGump : public CGump {
public:
    explicit CNameLabelGump(CItem* object);
    ~CNameLabelGump() override;
    bool IsNameLabelGump() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    uint32_t m_Serial = 0;
    // The name, at most kNameLabelTextLimit characters of it.
    CWideString m_Name;
};

inline constexpr int32_t kNameLabelTextLimit = 64;

// On: name labels over at most 100 nearby objects; off: none.
void ShowAllNames(bool on);
extern bool g_AllNamesShown;
