// Conference chat against the test server's chat room: what the client sends goes to a direct
// scripted server, and what it answers goes through the client's dispatcher. The chat macro asks
// for chat, the server asks for a name, the window opens with the room's conferences and users;
// a typed line comes back as the player's own line while someone comes and goes; a private
// message through the command menu's prompt is answered privately and marks the minimized icon
// once; the window tells the server it closed only from the game view.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/community_state.h"
#include "direct_server_client.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/drop_down_list.h"
#include "gump/gump_list.h"
#include "gump/text_list.h"
#include "handlers/dispatcher.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "net/transport/stream_mutator.h"
#include "settings/languages_setup.h"
#include "settings/options.h"
#include "support/locale_scope.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/window_func.h"

namespace chat_end_to_end_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n";

class ChatEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        InitLanguages();
        SetClientLanguageCode("ENU");
        ResetCommunityState();
        // The installation's fonts: typed characters need their glyphs.
        OpenDataFiles();
        LoadUnicodeFonts();
        ASSERT_TRUE(m_Server.Connect(kWorld));
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        g_GameViewActive = 0;
        ResetUnicodeFonts();
        ShutdownLanguages();
    }

    // Everything the client queued since the last call goes to the server, and the server's
    // chat answers through the client's handlers.
    void Relay() {
        for (const Bytes& request : m_Sent.Take()) {
            ++m_Requests[request[0]];
            for (Bytes answer : m_Server.Ask(request)) {
                if (answer[0] != 0xB2 && answer[0] != 0xB3) continue;
                LengthWordToHostOrder(answer.data());
                ServerMessageHandler handler = GetServerMessageHandler(answer[0]);
                ASSERT_NE(handler, nullptr);
                handler(answer.data());
            }
        }
    }
    static std::vector<std::u16string> Lines(const CTextListGump* list) {
        std::vector<std::u16string> lines;
        for (int32_t i = 0; i < list->LineCount(); ++i)
            lines.push_back(list->Line(i).text);
        return lines;
    }
    static CChatPromptGump* FindPrompt(CGump* first) {
        for (CGump* gump = first; gump; gump = gump->m_Next)
            if (std::string(gump->GetTypeName()) == "chat prompt gump")
                return static_cast<CChatPromptGump*>(gump);
        return nullptr;
    }
    static void Type(CGump* target, const std::u16string& text) {
        for (char16_t c : text)
            target->OnKey(c);
    }

    CSettingsTestFolder m_Folder;
    CLocaleScope m_Locale{"C"};
    CSentMessages m_Sent;
    CDirectServerClient m_Server;
    std::map<uint8_t, int> m_Requests;
};

TEST_F(ChatEndToEnd, ARoomOfUsersAndLines) {
    // The macro asks for chat; the server wants a name first.
    OpenMacroWindow(6);
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(GetChatWindow(), nullptr);
    CChatPromptGump* prompt = FindPrompt(g_GumpListHead);
    ASSERT_NE(prompt, nullptr);
    // The prompt offers the character's name; the player erases it and types another.
    EXPECT_FALSE(prompt->m_Entry1->GetEditText().empty());
    for (size_t n = prompt->m_Entry1->GetEditText().size(); n > 0; --n)
        prompt->OnKey(8);
    Type(prompt, u"Ann");
    prompt->OnKey(13);
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(m_Requests[0xB5], 2);

    CChatGump* chat = GetChatWindow();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_OwnName, u"Ann");
    ASSERT_EQ(chat->m_Conferences.size(), 3u);
    EXPECT_EQ(chat->m_Conferences[1].command, u"/join \"General\"$");
    EXPECT_EQ(chat->m_Conferences[2].command, u"/join \"Moor Watch\" ");
    EXPECT_EQ(chat->m_ConferenceHeader->Line(0).text, u"General");
    EXPECT_EQ(Lines(chat->m_Users), (std::vector<std::u16string>{u"Wren", u"Tamsin", u"Ann"}));
    EXPECT_EQ(chat->m_Users->Line(1).colour, g_OptionChatColorOpsName);
    EXPECT_EQ(chat->m_Messages->Line(chat->m_Messages->LineCount() - 1).text,
              u"You are now in the conference General.");

    // A typed line comes back as the player's own; someone comes with it and goes with the next.
    Type(chat, u"Lanterns at dusk");
    chat->OnKey(13);
    ASSERT_NO_FATAL_FAILURE(Relay());
    const std::vector<std::u16string> lines = Lines(chat->m_Messages);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], u"Ann: Lanterns at dusk");
    EXPECT_EQ(chat->m_Messages->Line(chat->m_Messages->LineCount() - 2).colour, g_OptionChatColorSelfText);
    EXPECT_EQ(lines.back(), u"Odo has joined the conference.");
    EXPECT_TRUE(chat->m_UserNames.contains(u"Odo"));
    Type(chat, u"again");
    chat->OnKey(13);
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(Lines(chat->m_Messages).back(), u"Odo has left the conference.");
    EXPECT_FALSE(chat->m_UserNames.contains(u"Odo"));

    // A private message through the command menu: the prompt leaves the word and the name
    // waiting, the line goes on Enter, and the answer marks the minimized icon once.
    chat->OnCommand(1);
    chat->OnChildNotify(u"Private message", chat->m_CommandMenu);
    prompt = FindPrompt(chat->m_FirstChild);
    ASSERT_NE(prompt, nullptr);
    Type(prompt, u"Wren");
    prompt->OnCommand(1);
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(m_Requests[0xB3], 2);
    EXPECT_EQ(chat->m_Input->GetEditText(), u"/msg Wren ");
    Type(chat, u"psst");
    chat->Minimize();
    chat->OnKey(13);
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(Lines(chat->m_Messages).back(), u"Wren (private): I hear you.");
    EXPECT_EQ(chat->m_NewMessage, 1);
    chat->m_Input->SetEditText(u"/msg Wren again");
    chat->OnKey(13);
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(chat->m_NewMessage, 1);

    // Closed on the login screens: the server hears nothing; from the game view: 'X'.
    delete chat;
    Relay();
    EXPECT_EQ(m_Requests[0xB3], 4);
    OpenMacroWindow(6);
    ASSERT_NO_FATAL_FAILURE(Relay());
    chat = GetChatWindow();
    ASSERT_NE(chat, nullptr);
    g_GameViewActive = 1;
    OpenMacroWindow(6); // the macro closes the open window, then asks anew
    ASSERT_NO_FATAL_FAILURE(Relay());
    EXPECT_EQ(m_Requests[0xB3], 5);
    EXPECT_NE(GetChatWindow(), nullptr);
}

// A chat event as the server sends it: code, language, two zero-ended UTF-16BE strings.
Bytes ChatEventMessage(uint16_t code, const std::u16string& first, const std::u16string& second) {
    Bytes message{0xB2, 0, 0, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 'D', 'E', 'U', 0};
    for (const std::u16string* text : {&first, &second}) {
        for (char16_t c : *text)
            message.insert(message.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
        message.insert(message.end(), {0, 0});
    }
    return message;
}

// Valid events and lines of every kind as seeds, mutated (bytes changed, cut short, strings
// without their end), each in a buffer of exactly its length while a window is open.
TEST_F(ChatEndToEnd, MutatedChatMessagesStayInTheirBounds) {
    std::vector<Bytes> seeds;
    for (uint16_t code : {1, 3, 36, 37, 38, 39, 40, 42, 1000, 1001, 1003, 1004, 1005, 1006, 1007, 1008, 1009})
        seeds.push_back(ChatEventMessage(code, u"1Wren", u"hello there"));
    seeds.push_back(Bytes{0xB3, 0, 0, 'E', 'N', 'U', 0, 0, 5, 0, 'h', 0, 'i', 0, 0});
    Mutator mutator(0xC4A7);
    for (int round = 0; round < 1500; ++round) {
        if (!GetChatWindow()) OnChatEvent(1005, "ENU", u"Ann", u"");
        Bytes message = seeds[mutator.Below(static_cast<uint32_t>(seeds.size()))];
        const uint32_t flips = mutator.Below(6);
        for (uint32_t i = 0; i < flips; ++i)
            message[3 + mutator.Below(static_cast<uint32_t>(message.size() - 3))] =
                static_cast<uint8_t>(mutator.Below(256));
        if (mutator.Below(3) == 0)
            message.resize(3 + mutator.Below(static_cast<uint32_t>(message.size() - 2)));
        if (mutator.Below(4) == 0) // a string that runs to the end without its zero
            message.insert(message.end() - std::min<size_t>(2, message.size() - 3), 40, 'x');
        auto buffer = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), buffer.get());
        StoreHostLengthWord(buffer.get(), static_cast<uint16_t>(message.size()));
        GetServerMessageHandler(message[0])(buffer.get());
        if (round % 500 == 499)
            while (g_GumpListHead)
                delete g_GumpListHead;
    }
    // Whatever came, the window's lists kept their limits.
    if (CChatGump* chat = GetChatWindow()) {
        EXPECT_LE(chat->m_Messages->LineCount(), kChatMessageLines);
        EXPECT_LE(static_cast<int32_t>(chat->m_Conferences.size()), kChatConferenceRows);
    }
}

} // namespace
} // namespace chat_end_to_end_test
