// Shard connections: one record per open connection to a login or game server.
#pragma once

#include <cstdint>

class CConnection;

struct CShardConnectionRecord {
    CConnection* connection = nullptr;
    bool closeRequested = false; // the next poll closes the connection
    bool pendingConnect = false; // the next poll connects to the address below
    uint32_t pendingAddress = 0; // IPv4, host order
    uint16_t pendingPort = 0;
};

// Frees what the record owns besides itself.
void DeleteConnectionRecord(CShardConnectionRecord* record);

// Makes the shard connection of the socket the main one (-1 asks with the shard
// menu first); nothing when it already is.
void ChooseShardByMenu(int32_t socket);
// Shows the menu of open shard connections; the next poll closes the chosen one.
void CloseShardByMenu();
// Opens a further game connection to the named shard without switching to it.
void OpenShardConnectionByName(const char* name);
