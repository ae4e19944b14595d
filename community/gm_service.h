// The GM-service socket object.
#pragma once

#include "net/transport/socket.h"

class CGMSSock : public CMeteredSocket {
public:
    CGMSSock();
    // One pass of the network poll for this socket.
    void Poll();
};
extern CGMSSock* g_GMSSock;
