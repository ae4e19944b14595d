#include "windows/bulletin_board.h"

#include <utility>

#include "windows/window_func.h"

uint8_t g_BulletinRequestPending = 0;
uint32_t g_BulletinReplyTo = 0;

CBulletinboardGump::CBulletinboardGump(CSceneObject* board, std::u16string name) : m_Name(std::move(name)) {
    m_TypeName = "bulletinboard gump";
    m_Object = board;
    if (m_Name.size() > kNameChars) m_Name.resize(kNameChars);
    // stand-in: the board window draws its art, name and scroll bar
}

void CBulletinboardGump::RemoveMessageLine(CGump* line) {
    delete line;
}

void CBulletinboardGump::AddMessageLine(uint32_t message, uint32_t parent, std::u16string author,
                                        std::u16string subject, std::u16string time) {
    if (author.size() > kAuthorChars) author.resize(kAuthorChars);
    if (subject.size() > kTextChars) subject.resize(kTextChars);
    if (time.size() > kTextChars) time.resize(kTextChars);
    m_Lines.push_back({message, parent, std::move(author), std::move(subject), std::move(time)});
    // stand-in: the line becomes a row gump under its parent's row
}

CBbmsgGump::CBbmsgGump(CSceneObject* message, uint32_t replyTo, std::u16string author, std::u16string subject,
                       std::u16string time, uint8_t readMode)
    : m_ReplyTo(replyTo), m_Author(std::move(author)), m_Subject(std::move(subject)), m_Time(std::move(time)),
      m_ReadMode(readMode) {
    m_TypeName = "bbmsg gump";
    m_Object = message;
    // stand-in: the message window draws its frames and labels
}

void CBbmsgGump::AddBodyLine(std::u16string line) {
    if (static_cast<int>(m_Body.size()) >= kBodyLineLimit) return;
    m_Body.push_back(std::move(line));
}

void CBbmsgGump::RenderBody() {
    // stand-in: the body lines are drawn from the first shown line
    ++m_RenderCount;
}

void RemoveBulletinMessageLine(CGump* board, CGump* line) {
    if (board && board->IsBulletinboardGump())
        static_cast<CBulletinboardGump*>(board)->RemoveMessageLine(line);
}
