/*
 * Puts four shared globals back to zero or false; it closes no connection itself.
 */
#include "net/transport/transport_state.h"

#include "net/transport/connection.h"
#include "net/transport/message_codec.h"
#include "net/transport/traffic_cipher.h"

void ResetTransportState() {
    g_LoginSeed = 0;
    g_EditServerAddress = 0;
    g_SuppressDisconnect = false;
    g_MessageWritePos = 0;
}
