// The screens of the login road, as far as the network's login handlers open, fill,
// hide and delete them: the account box, the server list, the character list and
// the creation screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

// The account box of the start screen.
extern CGump* g_AcctLoginGump;

// The server list screen (640 x 480). Closing it stops the server pinger.
class CServerListGump : public CGump {
public:
    CServerListGump();
    ~CServerListGump() override;
};
extern CServerListGump* g_ServerListGump;

// The character selection screen: the named characters with their slots.
class CLoginGump : public CGump {
public:
    struct Character {
        std::string name;
        int32_t slot = -1;
    };
    CLoginGump();
    ~CLoginGump() override;
    void AddCharacter(const char* name, int32_t slot);
    void RemoveCharacter(int32_t slot);
    int32_t GetCharacterCount() const { return static_cast<int32_t>(m_Characters.size()); }
    const std::vector<Character>& GetCharacters() const { return m_Characters; }

private:
    std::vector<Character> m_Characters;
};
extern CLoginGump* g_LoginGump;

// The creation screens and the start-location map.
extern CGump* g_CreationStatsGump;
extern CGump* g_CharCreationGump;
extern CGump* g_CityMapGump;

// Adds the buttons every front-end screen carries.
void AddFrontEndButtons(CGump* screen);
// Opens the first screen of character creation.
void StartNewCharacter();
// The older login list (0x81): the choice of a game server by name over the start screen.
void OpenLoginServerChoice();
// Deletes a screen when it exists and clears the pointer to it.
template <class T> void DeleteScreen(T*& screen) {
    T* doomed = screen;
    screen = nullptr;
    delete doomed;
}
