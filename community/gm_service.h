// The GM-service connection.
#pragma once

#include "net/socket.h"

class CGMSSock : public CMeteredSocket {
public:
    // One pass of the network poll for this socket.
    void Poll();
};

// The one instance, or null.
extern CGMSSock* g_GMSSock;
