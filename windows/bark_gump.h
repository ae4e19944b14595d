// Texts shown over an object's head (or, without owner, in the system-message area).
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class CStaticObject;

// How the next Unicode bark is prefixed in the journal: 1 plain, 2 the speaker's
// name and ": ", 3 "You see: ".
extern uint8_t g_BarkPrefixMode;
extern std::string g_BarkSpeakerName;
// Set while an object deletes all its texts: a deleted bark then leaves the others alone.
extern uint8_t g_DeletingOverheadTexts;

class CBarkGump : public CGump {
public:
    // Links itself in front of the owner's overhead texts as the newest.
    CBarkGump(CStaticObject* owner, const char* text, uint16_t hue, uint16_t font, int32_t displayValue,
              int32_t keep);
    // A system text without a speaker, shown in the system-message area.
    CBarkGump(const char* text, int32_t messageType);
    // Takes itself out of the owner's chain.
    ~CBarkGump() override;

    bool IsKept() const { return m_Keep != 0; }
    bool IsBarkGump() const override { return true; }
    bool IsAutoClosable() const override { return false; }
    virtual bool IsSingleByteText() const { return true; }
    // The window the bark is attached to (it moves and rises with it), or null.
    virtual CGump* GetTiedGump() const { return nullptr; }
    // False for an item label that stays until it is closed.
    virtual bool IsTimed() const { return true; }
    // Moves the bark with its owner.
    void FollowOwner();
    // On the newest bark: stacks the owner's barks.
    void ArrangeStack();

    CStaticObject* m_Owner = nullptr;
    CBarkGump* m_Older = nullptr; // next older text of the same owner
    CBarkGump* m_Newer = nullptr;
    std::string m_Text;
    uint16_t m_Hue = 0;
    uint16_t m_Font = 0;
    int32_t m_DisplayValue = 0;
    int32_t m_Keep = 0;
    uint32_t m_CreatedTick = 0;
    uint32_t m_DisplayTime = 0;

protected:
    CBarkGump(CStaticObject* owner, uint16_t hue, uint16_t font, int32_t keep);
};

class CUnicodeBarkGump : public CBarkGump {
public:
    CUnicodeBarkGump(CStaticObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                     const char* language, CGump* tiedGump);
    bool IsSingleByteText() const override { return false; }
    CGump* GetTiedGump() const override { return m_TiedGump; }

    std::u16string m_WideText;
    char m_Language[4] = {};
    CGump* m_TiedGump = nullptr;
};
