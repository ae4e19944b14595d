// Bulletin boards and their message lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

// Set while a board row's message request waits for its answer; the reply-to serial the
// row remembered for the next message window.
extern uint8_t g_BulletinRequestPending;
extern uint32_t g_BulletinReplyTo;

class CBulletinboardGump : public CGump {
public:
    static constexpr size_t kNameChars = 31;
    static constexpr size_t kAuthorChars = 29;
    static constexpr size_t kTextChars = 79;
    struct Line {
        uint32_t message = 0;
        uint32_t parent = 0;
        std::u16string author;
        std::u16string subject;
        std::u16string time;
    };

    CBulletinboardGump() = default;
    CBulletinboardGump(CSceneObject* board, std::u16string name);
    bool IsBulletinboardGump() const override { return true; }
    // Removes a message line from the board (and deletes it).
    void RemoveMessageLine(CGump* line);
    // A message summary joins the board's tree (parent 0: a top message).
    void AddMessageLine(uint32_t message, uint32_t parent, std::u16string author, std::u16string subject,
                        std::u16string time);

    std::u16string m_Name;
    std::vector<Line> m_Lines;
};

class CBblineGump : public CGump {
public:
    bool IsBblineGump() const override { return true; }
};

// A bulletin message window: read mode shows a message, compose mode writes one.
class CBbmsgGump : public CGump {
public:
    static constexpr int kBodyLineLimit = 80;
    CBbmsgGump(CSceneObject* message, uint32_t replyTo, std::u16string author, std::u16string subject,
               std::u16string time, uint8_t readMode);
    bool IsBbmsgGump() const override { return true; }
    // Lines past the 80th are dropped.
    void AddBodyLine(std::u16string line);
    void RenderBody();

    uint32_t m_ReplyTo = 0;
    std::u16string m_Author;
    std::u16string m_Subject;
    std::u16string m_Time;
    uint8_t m_ReadMode = 1;
    std::vector<std::u16string> m_Body;
    int32_t m_RenderCount = 0;
};
