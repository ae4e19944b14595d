#include "net/shard_connections.h"

void DeleteConnectionRecord(CShardConnectionRecord* record) {
    // stand-in: the record's marked-object set is freed
}

void ChooseShardByMenu(int32_t) {
    // stand-in: the chosen shard connection becomes the main one
}
void CloseShardByMenu() {
    // stand-in: the shard menu marks a connection to close
}
void OpenShardConnectionByName(const char*) {
    // stand-in: a further connection opens to the named shard
}
