// The login and game-server connection steps the front end drives: open the
// connection to a login server, send the account login, follow the relay to the
// game server, and ask to play or to create a character.
#pragma once

#include <cstddef>
#include <cstdint>

class CGameConnection;

// A login is under way or done: a lost main connection shows "Connection lost".
extern bool g_LoginActive;
// The game login 0x91 was queued on the main connection.
extern bool g_GameLoginSent;

inline constexpr int kGameServerConnectTries = 3;

// Chooses the login server at the current index of the main (0) or backup (1) list,
// or the direct game server, into g_ConnectAddress. With no list entry nothing is
// chosen and disconnects are suppressed.
void SelectLoginServer(int32_t useBackup);
// Starts connecting the game connection to a login server (a random one first, then
// the next ones in turn). 1 once a connect is under way or the game connection is
// already open; 0 when no login server could be tried. A connect that fails later
// tries the next login server; when every one has failed the player is told so.
int ConnectLoginServer();
// The "Verifying Account... " notice and the account login (0x80, or 0xCF for
// internet-game-room logins) on the game connection.
void RequestAccountLogin(const char* account, const char* password, int32_t nextLoginKey);
// Connects to the game server the relay named (run by the poll for a record with a
// pending connect, that record current) and queues the game login.
void ConnectGameServer(uint32_t address, uint16_t port);
// The notice and the play request 0x5D; the password is not used.
void RequestPlayCharacter(const char* name, const char* password, int32_t slot);
// The notice and the create request 0x00 from the creation values.
void RequestCreateCharacter();
// The creation values the create request sends (the creation screens fill them).
struct CreateCharacterRequest;
extern CreateCharacterRequest g_NewCharacter;
extern int32_t g_NewCharacterProfession;

// The next try of a connect that failed; when none is left, the failure of the step.
void ContinueConnectAttempts(CGameConnection& connection);
// The 30-byte client-info block of the play and create requests: raises and stores
// the login counter first.
void BuildClientInfoBlock(uint8_t* block, bool create);
// The local address as the play, create and delete requests carry it: 0, since the
// server has the connection's own address and needs no other.
uint32_t GetLocalAddressForMessages();
