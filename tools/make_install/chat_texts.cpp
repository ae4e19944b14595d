// The "chat" string table of the synthetic installation, English and German: the menu rows
// and headers, the command words typed lines are matched against (each ends with the
// character that says whether the line waits for more, ' ', or goes at once, '$'), the texts
// of the server's chat events ("%1" the first string, "%2" the second), and the prompts.
#include <array>
#include <string_view>

#include "tools/make_install/install_writer.h"

namespace {

// Both tables take their length from here. One initialiser too many fails to compile, but one too
// few is accepted and leaves the last view empty, and a row left out in the middle moves the later
// texts up one place without an error. Position is the only key a text has. Event n sits at entry
// n + 20, so event 1 is 21, event 36 is 56 and event 41 is 61. A command letter from b to z sits
// at its character code less 33, so b (98) is 65 and z (122) is 89.
constexpr size_t kEntries = 99;

// Entry by entry; unused numbers stay empty.
constexpr std::array<std::u16string_view, kEntries> kEnglish = {
    u"New conference...",                        // 0
    u"Conferences",                              // 1
    u"Commands",                                 // 2
    u"Private message",                          // 3
    u"Leave the conference",                     // 4
    u"Set the conference password",              // 5
    u"Allow private messages",                   // 6
    u"Refuse private messages",                  // 7
    u"",                                         // 8
    u"Show my character name",                   // 9
    u"Hide my character name",                   // 10
    u"Who is this?",                             // 11
    u"List the conferences",                     // 12
    u"",                                         // 13
    u"Help",                                     // 14
    u"",                                         // 15
    u"Choose the name others will see in chat.", // 16
    u"Name:",                                    // 17
    u"Join a conference, or open a new one.",    // 18
    u"Name:",                                    // 19
    u"Password:",                                // 20
    u"You are already ignoring %1.",             // 21: event 1
    u"You are no longer ignoring %1.",           // 22
    u"%1 has left the conference.",              // 23
    u"%1 has joined the conference.",            // 24
    u"You are now ignoring %1.",                 // 25
    u"%1 is not in this conference.",            // 26
    u"There is no conference named %1.",         // 27
    u"The conference %1 already exists.",        // 28
    u"That password is wrong.",                  // 29
    u"The conference %1 is full.",               // 30
    u"%1 was made a moderator.",                 // 31
    u"%1 is no longer a moderator.",             // 32
    u"%1 may speak again.",                      // 33
    u"%1 may no longer speak.",                  // 34
    u"Only moderators may do that.",             // 35
    u"%1 does not take private messages.",       // 36
    u"You now take private messages.",           // 37
    u"You no longer take private messages.",     // 38
    u"Your character name is shown.",            // 39
    u"Your character name is hidden.",           // 40
    u"%1 is played as %2.",                      // 41
    u"%1 does not show a character name.",       // 42
    u"The conference %1 has a new password.",    // 43
    u"%1 was sent out of the conference.",       // 44
    u"You were sent out of the conference.",     // 45
    u"%1 is away: %2",                           // 46
    u"%1 is back.",                              // 47
    u"That chat name is taken.",                 // 48
    u"That chat name cannot be used.",           // 49
    u"You cannot do that now.",                  // 50
    u"%1 is now the conference's topic.",        // 51
    u"You are speaking too fast.",               // 52
    u"%1 was banned from the conference.",       // 53
    u"%1 may come back to the conference.",      // 54
    u"The conference %1 was closed.",            // 55
    u"%1 renamed the conference to %2.",         // 56: event 36
    u"%1: %2",                                   // 57: event 37, a line of the conference
    u"* %1 %2",                                  // 58: event 38, an action
    u"%1 (private): %2",                         // 59: event 39, a private message
    u"You have left chat.",                      // 60: event 40
    u"Chat is closed for now.",                  // 61: event 41
    u"",                                         // 62
    u"",                                         // 63
    u"",                                         // 64
    u"/join ",                                   // 65 b
    u"/create ",                                 // 66 c
    u"/rename ",                                 // 67 d
    u"/msg ",                                    // 68 e
    u"/ignore ",                                 // 69 f
    u"/unignore ",                               // 70 g
    u"/leave$",                                  // 71 h
    u"/showname$",                               // 72 i
    u"/hidename$",                               // 73 j
    u"/kick ",                                   // 74 k
    u"/whois ",                                  // 75 l
    u"/list$",                                   // 76 m
    u"/voice ",                                  // 77 n
    u"/mute ",                                   // 78 o
    u"/op ",                                     // 79 p
    u"/nopm$",                                   // 80 q
    u"/deop ",                                   // 81 r
    u"/emote ",                                  // 82 s
    u"/allowpm$",                                // 83 t
    u"/password ",                               // 84 u
    u"/help$",                                   // 85 v
    u"/topic ",                                  // 86 w
    u"/ban ",                                    // 87 x
    u"/unban ",                                  // 88 y
    u"/away ",                                   // 89 z
    u"/quit$",                                   // 90 A
    u"",                                         // 91
    u"/afk ",                                    // 92 z
    u"/back ",                                   // 93 z
    u"Welcome to conference chat.",              // 94
    u"You are now in the conference %1.",        // 95
    u"To whom do you want to write?",            // 96
    u"The conference's new password:",           // 97
    u"Whose character do you want to know?",     // 98
};

// The command words stay the same in every language: players type them.
constexpr std::array<std::u16string_view, kEntries> kGerman = {
    u"Neue Konferenz...",
    u"Konferenzen",
    u"Befehle",
    u"Private Nachricht",
    u"Konferenz verlassen",
    u"Passwort der Konferenz setzen",
    u"Private Nachrichten erlauben",
    u"Private Nachrichten ablehnen",
    u"",
    u"Meinen Charakternamen zeigen",
    u"Meinen Charakternamen verbergen",
    u"Wer ist das?",
    u"Konferenzen auflisten",
    u"",
    u"Hilfe",
    u"",
    u"W\u00e4hle den Namen, den andere im Chat sehen.",
    u"Name:",
    u"Tritt einer Konferenz bei oder er\u00f6ffne eine neue.",
    u"Name:",
    u"Passwort:",
    u"Du ignorierst %1 bereits.",
    u"Du ignorierst %1 nicht mehr.",
    u"%1 hat die Konferenz verlassen.",
    u"%1 ist der Konferenz beigetreten.",
    u"Du ignorierst jetzt %1.",
    u"%1 ist nicht in dieser Konferenz.",
    u"Es gibt keine Konferenz namens %1.",
    u"Die Konferenz %1 gibt es schon.",
    u"Das Passwort ist falsch.",
    u"Die Konferenz %1 ist voll.",
    u"%1 ist jetzt Moderator.",
    u"%1 ist nicht mehr Moderator.",
    u"%1 darf wieder sprechen.",
    u"%1 darf nicht mehr sprechen.",
    u"Das d\u00fcrfen nur Moderatoren.",
    u"%1 nimmt keine privaten Nachrichten an.",
    u"Du nimmst jetzt private Nachrichten an.",
    u"Du nimmst keine privaten Nachrichten mehr an.",
    u"Dein Charaktername wird gezeigt.",
    u"Dein Charaktername ist verborgen.",
    u"%1 spielt %2.",
    u"%1 zeigt keinen Charakternamen.",
    u"Die Konferenz %1 hat ein neues Passwort.",
    u"%1 wurde aus der Konferenz geschickt.",
    u"Du wurdest aus der Konferenz geschickt.",
    u"%1 ist fort: %2",
    u"%1 ist zur\u00fcck.",
    u"Dieser Chatname ist vergeben.",
    u"Dieser Chatname geht nicht.",
    u"Das geht gerade nicht.",
    u"%1 ist jetzt das Thema der Konferenz.",
    u"Du sprichst zu schnell.",
    u"%1 wurde aus der Konferenz verbannt.",
    u"%1 darf in die Konferenz zur\u00fcck.",
    u"Die Konferenz %1 wurde geschlossen.",
    u"%1 hat die Konferenz in %2 umbenannt.",
    u"%1: %2",
    u"* %1 %2",
    u"%1 (privat): %2",
    u"Du hast den Chat verlassen.",
    u"Der Chat ist gerade geschlossen.",
    u"",
    u"",
    u"",
    u"/join ",
    u"/create ",
    u"/rename ",
    u"/msg ",
    u"/ignore ",
    u"/unignore ",
    u"/leave$",
    u"/showname$",
    u"/hidename$",
    u"/kick ",
    u"/whois ",
    u"/list$",
    u"/voice ",
    u"/mute ",
    u"/op ",
    u"/nopm$",
    u"/deop ",
    u"/emote ",
    u"/allowpm$",
    u"/password ",
    u"/help$",
    u"/topic ",
    u"/ban ",
    u"/unban ",
    u"/away ",
    u"/quit$",
    u"",
    u"/afk ",
    u"/back ",
    u"Willkommen im Konferenz-Chat.",
    u"Du bist jetzt in der Konferenz %1.",
    u"Wem m\u00f6chtest du schreiben?",
    u"Das neue Passwort der Konferenz:",
    u"Wessen Charakter m\u00f6chtest du kennen?",
};

} // namespace

// Element n of the result is entry n in both languages, and there are 99 elements whichever is
// asked for. The gaps come along as empty strings: were entry 8 dropped, the text at 9 would slide
// to 8 and "/join " would move from 65 to a lower number. The strings are copies owned by the
// caller, so changing them leaves the tables alone, and each call builds a new set. Placeholders
// such as %1 and the closing ' ' or '$' of the command words are passed on as they stand; nothing
// is filled in or stripped here.
std::vector<std::u16string> SyntheticChatTexts(bool german) {
    // The two tables share one type because both are sized by kEntries, which lets the conditional
    // yield the chosen array itself and not a copy; with different lengths this line would not
    // compile. The reference points to constant data that lasts for the whole run, as do the
    // literals behind the views. German must stay level with English row by row, though its rows
    // carry no numbers: row 65 is "/join " in both, and row 56 takes the one who renames as %1 and
    // the new name as %2 in both.
    const auto& table = german ? kGerman : kEnglish;
    return {table.begin(), table.end()};
}
