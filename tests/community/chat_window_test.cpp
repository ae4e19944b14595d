// The conference chat window with the synthetic installation's chat table and art: the server's
// events (each code, the player's own lines, "Error", nothing without a window), typed lines and
// their command letters, both menus and the prompts they open, the prompts' results, the user
// list and its index, the layout at sizes too small for it, the icon's mark, closing, and
// pictures of the window with a menu open, of a prompt and of the marked icon.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/data_files.h"
#include "base/string_tables.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/community_state.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/drop_down_list.h"
#include "gump/focus.h"
#include "gump/mouse.h"
#include "gump/resize_gump.h"
#include "gump/text_list.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "png_writer.h"
#include "settings/client_state.h"
#include "settings/languages_setup.h"
#include "settings/options.h"
#include "support/locale_scope.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"

namespace chat_window_test {
namespace {

using Bytes = std::vector<uint8_t>;

struct Command {
    char16_t letter;
    std::u16string argument;
    bool operator==(const Command&) const = default;
};

std::vector<Command> One(char16_t letter, const std::u16string& argument) {
    return {Command{letter, argument}};
}

class ChatWindow : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        InitLanguages();
        SetClientLanguageCode("ENU");
        OpenDataFiles();
        LoadHues();
        LoadUnicodeFonts();
        ResetCommunityState();
        // No character chosen: the name prompt starts empty unless a test names one.
        g_CharacterName[0] = 0;
        m_Sent.emplace();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        g_GameViewActive = 0;
        g_CharacterName[0] = 0;
        m_Sent.reset();
        ResetUnicodeFonts();
        ClearHues();
        ShutdownLanguages();
        GumpTest::TearDown();
    }
    static void Event(int32_t code, const std::u16string& first = u"", const std::u16string& second = u"",
                      const char* language = "ENU") {
        OnChatEvent(code, language, first, second);
    }
    static CChatGump* Open(const std::u16string& name = u"Ann") {
        Event(1005, name);
        return GetChatWindow();
    }
    // The chat commands sent since the last call; other messages are kept apart.
    std::vector<Command> Commands() {
        std::vector<Command> out;
        m_Other.clear();
        for (const Bytes& message : m_Sent->Take()) {
            if (message[0] != 0xB3) {
                m_Other.push_back(message);
                continue;
            }
            Command command{static_cast<char16_t>(message[7] << 8 | message[8]), u""};
            for (size_t at = 9; at + 1 < message.size() && (message[at] | message[at + 1]); at += 2)
                command.argument.push_back(static_cast<char16_t>(message[at] << 8 | message[at + 1]));
            out.push_back(command);
        }
        return out;
    }
    static std::vector<std::u16string> Lines(const CTextListGump* list) {
        std::vector<std::u16string> lines;
        for (int32_t i = 0; i < list->LineCount(); ++i)
            lines.push_back(list->Line(i).text);
        return lines;
    }
    static const CTextLine& LastMessage(const CChatGump* chat) {
        return chat->m_Messages->Line(chat->m_Messages->LineCount() - 1);
    }
    // The prompt the window (or the screen, for null) holds, or null.
    static CChatPromptGump* PromptOf(CGump* parent) {
        for (CGump* gump = parent ? parent->m_FirstChild : g_GumpListHead; gump; gump = gump->m_Next)
            if (std::string(gump->GetTypeName()) == "chat prompt gump")
                return static_cast<CChatPromptGump*>(gump);
        return nullptr;
    }
    static void Type(CGump* target, const std::u16string& text) {
        for (char16_t c : text)
            target->OnKey(c);
    }
    static std::vector<uint16_t> Paint(const CGump* gump, int32_t width, int32_t height) {
        int32_t x = 0, y = 0;
        gump->GetScreenPosition(x, y);
        return PaintGumpLayer(Rect{x, y, x + width, y + height});
    }

    CSettingsTestFolder m_Folder;
    CLocaleScope m_Locale{"C"};
    std::optional<CSentMessages> m_Sent;
    std::vector<Bytes> m_Other;
};

TEST_F(ChatWindow, OpensWithItsTextsAndAsksForANameOnce) {
    Event(37, u"0Wren", u"early"); // no window: dropped
    EXPECT_EQ(GetChatWindow(), nullptr);
    Event(1003);
    Event(1003); // one name prompt at a time
    CChatPromptGump* prompt = PromptOf(nullptr);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->m_Id, -1);
    int count = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        count += std::string(gump->GetTypeName()) == "chat prompt gump";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(prompt->m_Text->Line(0).text, u"Choose the name others will see in chat.");
    EXPECT_EQ(g_FocusGump, prompt->m_Entry1);
    // A name longer than 30 characters goes out cut; Enter answers once.
    Type(prompt, u"Annabel of the Long Moor Road and Beyond");
    prompt->OnKey(13);
    EXPECT_EQ(g_ChatNamePrompt, nullptr);
    EXPECT_TRUE(Commands().empty());
    ASSERT_EQ(m_Other.size(), 1u);
    Bytes expected(64, 0);
    expected[0] = 0xB5;
    const std::u16string cut = u"Annabel of the Long Moor Road ";
    for (size_t i = 0; i < cut.size(); ++i)
        expected[3 + 2 * i] = static_cast<uint8_t>(cut[i]);
    EXPECT_EQ(m_Other[0], expected);

    // A cancelled name prompt sends nothing.
    Event(1003);
    PromptOf(nullptr)->OnRightUp(1, 1);
    EXPECT_TRUE(m_Sent->Take().empty());

    CChatGump* chat = Open();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_X, 0);
    EXPECT_EQ(chat->m_Width, 640);
    EXPECT_EQ(chat->m_Height, 480);
    EXPECT_EQ(Lines(chat->m_Messages), std::vector<std::u16string>{u"Welcome to conference chat."});
    EXPECT_EQ(chat->m_Messages->Line(0).colour, g_OptionChatColorSystemMessage);
    EXPECT_EQ(chat->m_ConferenceHeader->Line(0).text, u"Conferences");
    EXPECT_EQ(chat->m_CommandHeader->Line(0).text, u"Commands");
    EXPECT_EQ(Lines(chat->m_Input), std::vector<std::u16string>{u""});
    ASSERT_EQ(chat->m_Conferences.size(), 1u);
    EXPECT_EQ(chat->m_Conferences[0].text, u"New conference...");
    EXPECT_EQ(chat->m_Commands[1].command, u"/leave$");
}

// The 64 bytes of 0xB5 for the name.
std::vector<uint8_t> OpenChatRequest(const std::u16string& name) {
    std::vector<uint8_t> expected(64, 0);
    expected[0] = 0xB5;
    for (size_t i = 0; i < name.size(); ++i)
        expected[3 + 2 * i] = static_cast<uint8_t>(name[i]);
    return expected;
}

TEST_F(ChatWindow, TheNamePromptOffersTheCharactersNameAndSaysWhyOKCannotGoOn) {
    std::strcpy(g_CharacterName, "Nell");
    Event(1003);
    CChatPromptGump* prompt = PromptOf(nullptr);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->m_Entry1->GetEditText(), u"Nell");
    EXPECT_EQ(g_FocusGump, prompt->m_Entry1);
    EXPECT_EQ(prompt->m_Entry1->m_Caret, 4) << "typing goes on after the name";
    const int32_t plainHeight = prompt->m_Height;
    const std::u16string question = prompt->m_Text->Line(0).text;

    // Emptied or blank, OK and Enter keep the prompt, send nothing and say why.
    for (const char16_t* text : {u"", u"   "}) {
        prompt->m_Entry1->SetEditText(text);
        prompt->OnCommand(1);
        ASSERT_EQ(PromptOf(nullptr), prompt);
        EXPECT_EQ(prompt->m_Text->Line(0).text, u"Type the name others will see in chat, then OK.");
        EXPECT_GE(prompt->m_Height, plainHeight);
        // The buttons stay inside the grown prompt, below the entry line.
        EXPECT_LE(prompt->m_OkButton->m_Y + prompt->m_OkButton->m_Height, prompt->m_Height);
        EXPECT_GE(prompt->m_OkButton->m_Y, prompt->m_Entry1->m_Y + prompt->m_Entry1->m_Height);
        prompt->OnKey(13);
        ASSERT_EQ(PromptOf(nullptr), prompt);
        EXPECT_EQ(prompt->m_Entry1->GetEditText(), text);
        EXPECT_TRUE(m_Sent->Take().empty());
    }
    // Without a game connection OK says so instead of closing on nothing.
    prompt->m_Entry1->SetEditText(u"Nell");
    m_Sent.reset();
    prompt->OnCommand(1);
    ASSERT_EQ(PromptOf(nullptr), prompt);
    EXPECT_EQ(prompt->m_Text->Line(0).text, u"Not connected to a game server: chat cannot open.");
    EXPECT_NE(prompt->m_Text->Line(0).text, question);
    m_Sent.emplace();

    // With the name in place, OK asks the server to open chat under it.
    prompt->OnCommand(1);
    EXPECT_EQ(g_ChatNamePrompt, nullptr);
    EXPECT_EQ(PromptOf(nullptr), nullptr);
    EXPECT_EQ(m_Sent->Take(), (std::vector<Bytes>{OpenChatRequest(u"Nell")}));

    // A name ending in '$' is offered without it: the entry line would send it at once.
    std::strcpy(g_CharacterName, "Sly$$");
    Event(1003);
    ASSERT_NE(PromptOf(nullptr), nullptr);
    EXPECT_EQ(PromptOf(nullptr)->m_Entry1->GetEditText(), u"Sly");
    EXPECT_TRUE(m_Sent->Take().empty());
    // Cancel still closes an empty or a filled prompt without a word.
    PromptOf(nullptr)->m_Entry1->SetEditText(u"");
    PromptOf(nullptr)->OnCommand(0);
    EXPECT_EQ(PromptOf(nullptr), nullptr);
    EXPECT_TRUE(m_Sent->Take().empty());
}

TEST_F(ChatWindow, ARightClickClosesTheWindowAndAPromptOnItOnlyThePrompt) {
    g_GameViewActive = 1;
    CChatGump* chat = Open();
    ASSERT_NE(chat, nullptr);
    // A right click on the conference prompt closes the prompt alone.
    chat->OnCommand(0);
    chat->OnChildNotify(u"New conference...", chat->m_ConferenceMenu);
    CChatPromptGump* prompt = PromptOf(chat);
    ASSERT_NE(prompt, nullptr);
    int32_t x = 0, y = 0;
    prompt->GetScreenPosition(x, y);
    OnRightButtonDown(x + 20, y + 20);
    OnRightButtonUp(x + 20, y + 20);
    EXPECT_EQ(PromptOf(chat), nullptr);
    ASSERT_EQ(GetChatWindow(), chat);
    EXPECT_TRUE(Commands().empty());

    // Over the message area, the user list and a border strip: the window goes and tells the server.
    const auto centre = [](const CGump* part) {
        int32_t px = 0, py = 0;
        part->GetScreenPosition(px, py);
        return std::pair{px + part->m_Width / 2, py + part->m_Height / 2};
    };
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        chat = GetChatWindow() ? GetChatWindow() : Open();
        ASSERT_NE(chat, nullptr);
        const CGump* part = which == 0   ? static_cast<CGump*>(chat->m_Messages)
                            : which == 1 ? static_cast<CGump*>(chat->m_Users)
                                         : static_cast<CGump*>(chat->m_Panels[0]);
        const auto [px, py] = centre(part);
        OnRightButtonDown(px, py);
        OnRightButtonUp(px, py);
        EXPECT_EQ(GetChatWindow(), nullptr);
        EXPECT_EQ(Commands(), One(u'X', u""));
    }
}

TEST_F(ChatWindow, EventsByCode) {
    CChatGump* chat = Open();
    ASSERT_NE(chat, nullptr);
    const struct {
        int32_t code;
        std::u16string first, second, line;
        int32_t colour;
    } cases[] = {
        {1, u"Wren", u"", u"You are already ignoring Wren.", g_OptionChatColorSystemMessage},
        {36, u"Old", u"New", u"Old renamed the conference to New.", g_OptionChatColorSystemMessage},
        {41, u"", u"", u"Chat is closed for now.", g_OptionChatColorSystemMessage},
        {42, u"x", u"y", u"Error", g_OptionChatColorText},
        {0, u"", u"", u"Error", g_OptionChatColorText},
        {1002, u"", u"", u"Error", g_OptionChatColorText},
        {65535, u"", u"", u"Error", g_OptionChatColorText},
    };
    for (const auto& c : cases) {
        Event(c.code, c.first, c.second);
        EXPECT_EQ(LastMessage(chat).text, c.line) << c.code;
        EXPECT_EQ(LastMessage(chat).colour, c.colour) << c.code;
    }

    // Conference messages: the status digit chooses the colours, the player's own name its own;
    // the name's range and the language tag go with the line.
    const struct {
        int32_t code;
        std::u16string first;
        std::u16string line;
        int32_t text, name, from, to;
    } messages[] = {
        {37, u"0Wren", u"Wren: hello", g_OptionChatColorText, g_OptionChatColorName, 0, 3},
        {37, u"1Tamsin", u"Tamsin: hello", g_OptionChatColorOpsText, g_OptionChatColorOpsName, 0, 5},
        {37, u"2Odo", u"Odo: hello", g_OptionChatColorMutedText, g_OptionChatColorMutedName, 0, 2},
        {37, u"1Ann", u"Ann: hello", g_OptionChatColorSelfText, g_OptionChatColorSelfName, 0, 2},
        {38, u"0Wren", u"* Wren hello", g_OptionChatColorText, g_OptionChatColorName, 2, 5},
        {39, u"3Wren", u"Wren (private): hello", g_OptionChatColorOpsText, g_OptionChatColorOpsName, 0, 3},
        {37, u"", u": hello", g_OptionChatColorText, g_OptionChatColorName, -1, -1},
    };
    for (const auto& m : messages) {
        Event(m.code, m.first, u"hello", "DEU");
        const CTextLine& line = LastMessage(chat);
        EXPECT_EQ(line.text, m.line);
        EXPECT_EQ(line.colour, m.text) << std::string(m.first.begin(), m.first.end());
        EXPECT_EQ(line.secondColour, m.name);
        EXPECT_EQ(line.firstSelected, m.from);
        EXPECT_EQ(line.lastSelected, m.to);
        EXPECT_STREQ(line.tag, "DEU");
    }

    // Conferences come, change and go; the header follows joins and leaves.
    EXPECT_EQ(chat->AddConference(u"General", false), 2);
    Event(1000, u"Moor Watch", u"1");
    EXPECT_EQ(chat->m_Conferences[1].command, u"/join \"General\"$");
    EXPECT_EQ(chat->m_Conferences[2].command, u"/join \"Moor Watch\" ");
    Event(1000, u"General", u"1"); // known: only the last character changes
    EXPECT_EQ(chat->m_Conferences.size(), 3u);
    EXPECT_EQ(chat->m_Conferences[1].command, u"/join \"General\" ");
    Event(1001, u"New conference..."); // row 0 never goes
    Event(1001, u"Nowhere");
    EXPECT_EQ(chat->m_Conferences.size(), 3u);
    Event(1001, u"General");
    ASSERT_EQ(chat->m_Conferences.size(), 2u);
    EXPECT_EQ(chat->m_Conferences[1].text, u"Moor Watch");
    Event(1009, u"Moor Watch");
    EXPECT_EQ(chat->m_ConferenceHeader->Line(0).text, u"Moor Watch");
    EXPECT_EQ(LastMessage(chat).text, u"You are now in the conference Moor Watch.");
    Event(1008);
    EXPECT_EQ(chat->m_ConferenceHeader->Line(0).text, u"Conferences");

    // A new 1005 replaces the window; 1004 closes it.
    Event(1005, u"Bea");
    CChatGump* again = GetChatWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_OwnName, u"Bea");
    Event(1004);
    EXPECT_EQ(GetChatWindow(), nullptr);
    EXPECT_EQ(g_ChatGump, nullptr);
}

TEST_F(ChatWindow, AConferenceMenuStopsGrowingAt500Rows) {
    CChatGump* chat = Open();
    for (int i = 0; i < 600; ++i)
        chat->AddConference(u"c" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + i / 26)),
                            false);
    EXPECT_EQ(chat->m_Conferences.size(), static_cast<size_t>(kChatConferenceRows));
}

TEST_F(ChatWindow, UsersComeChangeAndGo) {
    CChatGump* chat = Open();
    Event(1006, u"0Wren");
    Event(1006, u"1Tamsin");
    Event(1006, u"2Wren"); // known: only the colour changes
    EXPECT_EQ(Lines(chat->m_Users), (std::vector<std::u16string>{u"Wren", u"Tamsin"}));
    EXPECT_EQ(chat->m_Users->Line(0).colour, g_OptionChatColorMutedName);
    EXPECT_EQ(chat->m_Users->Line(1).colour, g_OptionChatColorOpsName);
    Event(3, u"Tamsin"); // a left line, and the user goes
    EXPECT_EQ(LastMessage(chat).text, u"Tamsin has left the conference.");
    Event(1007, u"Wren");
    Event(1007, u"Nobody");
    EXPECT_EQ(chat->m_Users->LineCount(), 0);

    // A full list lets its oldest user go, and its index with it.
    for (int i = 0; i < kChatUserLines + 1; ++i)
        Event(1006, u"0u" + std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
    EXPECT_EQ(chat->m_Users->LineCount(), kChatUserLines);
    EXPECT_EQ(chat->m_UserNames.size(), static_cast<size_t>(kChatUserLines));
    EXPECT_FALSE(chat->m_UserNames.contains(u"u\u4E00"));
    Event(1006, u"0u\u4E00"); // comes back as a new line
    EXPECT_EQ(chat->m_Users->Line(kChatUserLines - 1).text, u"u\u4E00");
    Event(1008);
    EXPECT_EQ(chat->m_Users->LineCount(), 0);
    EXPECT_TRUE(chat->m_UserNames.empty());
}

TEST_F(ChatWindow, TypedLinesAndTheirLetters) {
    CChatGump* chat = Open();
    const struct {
        std::u16string typed;
        Command sent;
    } cases[] = {
        {u"xyz", {u'a', u"xyz"}},
        {u"/JOIN General", {u'b', u"General"}},
        {u"/join  two spaces", {u'b', u" two spaces"}},
        {u"/joinGeneral", {u'b', u"General"}},
        {u"/leave", {u'h', u""}},
        {u"/afk lunch", {u'z', u"lunch"}},
        {u"/quit", {u'A', u""}},
        {u"/jo", {u'a', u"/jo"}},
        {u"", {u'a', u""}},
    };
    for (const auto& c : cases) {
        chat->m_Input->SetEditText(c.typed.c_str());
        chat->m_Input->OnKey(13);
        EXPECT_EQ(Commands(), std::vector<Command>(1, c.sent)) << std::string(c.typed.begin(), c.typed.end());
    }
    // The input keeps its last twelve lines and a new empty edit line.
    for (int i = 0; i < kChatInputLines; ++i)
        chat->m_Input->OnKey(13);
    Commands();
    EXPECT_EQ(chat->m_Input->LineCount(), kChatInputLines);
    EXPECT_EQ(chat->m_Input->GetEditText(), u"");
    // Lines from elsewhere are never commands.
    EXPECT_TRUE(chat->SubmitLine(u"/leave", chat->m_Messages));
    EXPECT_EQ(Commands(), One(u'a', u"/leave"));

    // The golden bytes: the language, the letter, the argument, a zero character.
    chat->SubmitLine(u"/msg Wren hi", chat->m_Input);
    const Bytes golden{0xB3, 0,   25, 'E', 'N', 'U', 0, 0,   'e', 0,   'W', 0, 'r',
                       0,    'e', 0,  'n', 0,   ' ', 0, 'h', 0,   'i', 0,   0};
    EXPECT_EQ(m_Sent->Take(), std::vector<Bytes>{golden});

    // A line as long as the input allows goes out cut at 2047 characters with its letter.
    chat->SubmitLine(std::u16string(3000, u'x').c_str(), chat->m_Input);
    const std::vector<Command> long_ = Commands();
    ASSERT_EQ(long_.size(), 1u);
    EXPECT_EQ(long_[0].argument.size(), 2046u);

    // Without a game connection nothing is sent, and nothing is kept for later.
    m_Sent.reset();
    EXPECT_TRUE(chat->SubmitLine(u"lost", chat->m_Input));
    m_Sent.emplace();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ChatWindow, MenusAndPrompts) {
    CChatGump* chat = Open();
    chat->AddConference(u"General", false);
    chat->AddConference(u"Moor Watch", true);

    // The conference menu: a '$' row sends at once and the menu closes.
    chat->OnCommand(0);
    ASSERT_NE(chat->m_ConferenceMenu, nullptr);
    EXPECT_EQ(chat->m_ConferenceMenu->m_List->LineCount(), 3);
    chat->OnChildNotify(u"General", chat->m_ConferenceMenu);
    EXPECT_EQ(chat->m_ConferenceMenu, nullptr);
    EXPECT_EQ(Commands(), One(u'b', u"\"General\""));
    EXPECT_EQ(g_FocusGump, chat->m_Input);
    // A ' ' row waits in the edit line for the password.
    chat->OnCommand(0);
    chat->OnChildNotify(u"Moor Watch", chat->m_ConferenceMenu);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(chat->m_Input->GetEditText(), u"/join \"Moor Watch\" ");
    // The button toggles the menu.
    chat->OnCommand(1);
    ASSERT_NE(chat->m_CommandMenu, nullptr);
    chat->OnCommand(1);
    EXPECT_EQ(chat->m_CommandMenu, nullptr);

    // Row 0 opens the conference prompt and waits; an empty second entry sends no braces.
    chat->OnCommand(0);
    chat->OnChildNotify(u"New conference...", chat->m_ConferenceMenu);
    CChatPromptGump* prompt = PromptOf(chat);
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->m_Entry2, nullptr);
    EXPECT_TRUE(Commands().empty());
    Type(prompt, u"Lantern");
    prompt->OnCommand(1);
    EXPECT_EQ(Commands(), One(u'c', u"Lantern"));
    chat->OnCommand(0);
    chat->OnChildNotify(u"New conference...", chat->m_ConferenceMenu);
    prompt = PromptOf(chat);
    Type(prompt, u"Lantern");
    prompt->m_Entry2->OnKey('k');
    prompt->OnLeftUp(10, prompt->m_Entry2->m_Y + 1); // a click below entry 1 focuses entry 2
    EXPECT_EQ(g_FocusGump, prompt->m_Entry2);
    Type(prompt, u"ey");
    prompt->OnKey(13);
    EXPECT_EQ(Commands(), One(u'c', u"Lantern{key}"));
    EXPECT_EQ(PromptOf(chat), nullptr);
    // A cancelled prompt changes nothing.
    chat->OnCommand(0);
    chat->OnChildNotify(u"New conference...", chat->m_ConferenceMenu);
    Type(PromptOf(chat), u"Gone");
    PromptOf(chat)->OnCommand(0);
    EXPECT_TRUE(Commands().empty());

    // The command menu: the second row ('$') sends at once; the first opens a prompt whose OK
    // leaves the word, the name and a space waiting; a later argument row goes at once.
    chat->m_Input->SetEditText(u"");
    chat->OnCommand(1);
    chat->OnChildNotify(u"Leave the conference", chat->m_CommandMenu);
    EXPECT_EQ(Commands(), One(u'h', u""));
    chat->OnCommand(1);
    chat->OnChildNotify(u"Private message", chat->m_CommandMenu);
    prompt = PromptOf(chat);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->m_Id, 1);
    EXPECT_EQ(prompt->m_Entry2, nullptr);
    EXPECT_EQ(prompt->m_Text->Line(0).text, u"To whom do you want to write?");
    Type(prompt, u"Wren");
    prompt->OnCommand(1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(chat->m_Input->GetEditText(), u"/msg Wren ");
    EXPECT_EQ(g_FocusGump, chat->m_Input);
    chat->OnCommand(1);
    chat->OnChildNotify(u"Who is this?", chat->m_CommandMenu);
    prompt = PromptOf(chat);
    EXPECT_EQ(prompt->m_Id, 15);
    EXPECT_EQ(prompt->m_Text->Line(0).text,
              u"Whose character do you want to know?"); // the third argument row
    Type(prompt, u"Tamsin");
    prompt->OnKey(13);
    EXPECT_EQ(Commands(), One(u'l', u"Tamsin"));

    // A click on a user: the private-message word when the line is empty, else the name added.
    Event(1006, u"0Wren");
    chat->m_Input->SetEditText(u"");
    chat->OnChildNotify(u"Wren", chat->m_Users);
    EXPECT_EQ(chat->m_Input->GetEditText(), u"/msg Wren ");
    chat->OnChildNotify(u"Wren", chat->m_Users);
    EXPECT_EQ(chat->m_Input->GetEditText(), u"/msg Wren Wren");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ChatWindow, TooSmallSizesKeepEveryPartPositive) {
    CChatGump* chat = Open();
    for (const auto& [width, height, column, input] :
         std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>{
             {1, 1, 200, 120}, {100, 80, 200, 120}, {640, 480, 900, 900}, {640, 480, -50, -50}}) {
        chat->m_UserColumnWidth = column;
        chat->m_InputHeight = input;
        chat->Resize(width, height, 0);
        for (CGump* child = chat->m_FirstChild; child; child = child->m_Next) {
            // A button without art has no size.
            EXPECT_GE(child->m_Width, child->IsButtonGump() ? 0 : 1) << width << "x" << height;
            EXPECT_GE(child->m_Height, child->IsButtonGump() ? 0 : 1) << width << "x" << height;
            EXPECT_GE(child->m_X, 0);
            EXPECT_GE(child->m_Y, 0);
            EXPECT_LE(child->m_X + child->m_Width, chat->m_Width);
            EXPECT_LE(child->m_Y + child->m_Height, chat->m_Height);
        }
        EXPECT_GE(chat->GetMinResizeWidth(), kChatLeastLeftColumn);
        EXPECT_GE(chat->GetMinResizeHeight(), kChatLeastMessageBottom);
        EXPECT_GE(chat->m_UserColumnWidth, 0);
        EXPECT_GE(chat->m_InputHeight, 0);
    }
    // The divider's band starts from the left column and the message area and stays inside.
    chat->Resize(640, 480, 0);
    chat->m_UserColumnWidth = 200;
    chat->m_InputHeight = 120;
    chat->Layout();
    EXPECT_EQ(chat->m_DividerGrip->m_Callback, &CGump::ResizeChatCallback);
    chat->ResizeChatCallback();
    ASSERT_NE(g_GumpListHead, static_cast<CGump*>(chat));
    auto* band = static_cast<CResizeGump*>(g_GumpListHead);
    EXPECT_EQ(band->m_Value, 1);
    EXPECT_EQ(band->m_MaxWidth, 640 - 60);
    EXPECT_EQ(band->m_MaxHeight, 480 - 8);
    EXPECT_EQ(band->m_MinHeight, 80);
    delete band;
    chat->Resize(300, 200, 1);
    EXPECT_EQ(chat->m_UserColumnWidth, 340);
    EXPECT_EQ(chat->m_InputHeight, 280);
    EXPECT_EQ(chat->GetMinResizeWidth(), 300);
    EXPECT_EQ(chat->m_Users->m_X, 300 + GetGumpArtWidth(kBorderSideArt) + GetGumpArtWidth(252));
}

TEST_F(ChatWindow, TheIconIsMarkedOnceAndClosingTellsTheServerInTheGameOnly) {
    CChatGump* chat = Open();
    chat->Minimize();
    const std::vector<uint16_t> plain = Paint(chat, chat->m_MinimizedWidth, chat->m_MinimizedHeight);
    Event(39, u"0Wren", u"psst");
    EXPECT_EQ(chat->m_NewMessage, 1);
    const std::vector<uint16_t> marked = Paint(chat, chat->m_MinimizedWidth, chat->m_MinimizedHeight);
    EXPECT_NE(marked, plain);
    // The lamp shows at the first icon place, below the 27 rows of the menu bar, which stays in front.
    constexpr int32_t kMenubarHeight = 27;
    ASSERT_EQ(chat->m_Y, 16);
    int32_t underTheBar = 0;
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i] != plain[i] &&
            chat->m_Y + static_cast<int32_t>(i) / chat->m_MinimizedWidth < kMenubarHeight)
            ++underTheBar;
    EXPECT_EQ(underTheBar, 0);
    Event(37, u"0Wren", u"not private");
    Event(39, u"0Wren", u"again");
    EXPECT_EQ(Paint(chat, chat->m_MinimizedWidth, chat->m_MinimizedHeight), marked);
    // A double click on the icon restores the window and clears the mark.
    chat->OnLeftDown(4, 4);
    chat->OnLeftUp(4, 4);
    chat->OnLeftDown(4, 4);
    chat->OnLeftUp(4, 4);
    EXPECT_EQ(chat->m_Minimized, 0);
    EXPECT_EQ(chat->m_NewMessage, 0);
    Event(39, u"0Wren", u"open window"); // not minimized: no mark
    EXPECT_EQ(chat->m_NewMessage, 0);

    // Closed on the login screens: nothing; in the game: 'X'.
    delete chat;
    EXPECT_TRUE(Commands().empty());
    chat = Open();
    g_GameViewActive = 1;
    EXPECT_EQ(chat->m_CloseButton->m_Callback, &CGump::DestroyGumpCallback);
    chat->DestroyGumpCallback();
    EXPECT_EQ(GetChatWindow(), nullptr);
    EXPECT_EQ(Commands(), One(u'X', u""));
    // The next window opens where the last one was.
    EXPECT_EQ(g_ChatWindowPlacement.width, 640);
    // The server replacing its window hears nothing of the old one.
    Open();
    Open(u"Bea");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ChatWindow, Pictures) {
    CChatGump* chat = Open();
    chat->Resize(520, 320, 0);
    chat->m_UserColumnWidth = 150;
    chat->m_InputHeight = 70;
    chat->Layout();
    // The close and cancel buttons' art belongs to the messenger's set: left out, so that the
    // pictures hold with or without it.
    chat->m_CloseButton->m_Visible = 0;
    chat->AddConference(u"General", false);
    Event(1009, u"General");
    for (const char16_t* user : {u"0Wren", u"1Tamsin", u"0Ann"})
        Event(1006, user);
    Event(37, u"0Wren", u"The lanterns are lit on the north road.");
    Event(37, u"1Ann", u"I will bring oil.");
    Event(38, u"0Wren", u"waves.");
    chat->m_Input->SetEditText(u"See you at the mill");
    chat->OnCommand(1);
    EXPECT_TRUE(MatchesCommittedPicture("chat_window", chat->m_Width, chat->m_Height,
                                        PixelsToRgb(Paint(chat, chat->m_Width, chat->m_Height), false)));
    chat->OnCommand(1);

    chat->OnCommand(0);
    chat->OnChildNotify(u"New conference...", chat->m_ConferenceMenu);
    CChatPromptGump* prompt = PromptOf(chat);
    ASSERT_NE(prompt, nullptr);
    prompt->m_CancelButton->m_Visible = 0;
    Type(prompt, u"Lantern");
    EXPECT_TRUE(
        MatchesCommittedPicture("chat_prompt", prompt->m_Width, prompt->m_Height,
                                PixelsToRgb(Paint(prompt, prompt->m_Width, prompt->m_Height), false)));
    delete prompt;

    chat->Minimize();
    Event(39, u"0Wren", u"psst");
    EXPECT_TRUE(MatchesCommittedPicture(
        "chat_icon", chat->m_MinimizedWidth, chat->m_MinimizedHeight,
        PixelsToRgb(Paint(chat, chat->m_MinimizedWidth, chat->m_MinimizedHeight), false)));
}

} // namespace
} // namespace chat_window_test
