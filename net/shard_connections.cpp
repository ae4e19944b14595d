#include "net/shard_connections.h"

void DeleteConnectionRecord(CShardConnectionRecord* record) {}

void ChooseShardByMenu(int32_t) {}
void CloseShardByMenu() {}
void OpenShardConnectionByName(const char*) {}
