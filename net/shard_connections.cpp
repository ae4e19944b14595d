#include "net/shard_connections.h"

void DeleteConnectionRecord(CShardConnectionRecord* record) {}
