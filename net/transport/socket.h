// Socket objects: a plain socket handle and the metered socket that connections
// and the GM-service client derive from.
#pragma once

#include <cstdint>

#include "net/transport/traffic_meter.h"

// This host's IPv4 address, host order; 0 when the lookup fails.
uint32_t GetLocalIPv4Address();
// Tests name the local address (a loopback server is "local" or not as they need);
// nullptr looks the host's name up again.
using LocalAddressSource = uint32_t (*)();
void SetLocalIPv4AddressSource(LocalAddressSource source);

// Holds the socket layer for the program's lifetime. Linux sockets need no
// start-up, so it only marks where the design brings them up and down.
class CWinsockHolder {
public:
    CWinsockHolder() = default;
    virtual ~CWinsockHolder() = default;
    CWinsockHolder(const CWinsockHolder&) = delete;
    CWinsockHolder& operator=(const CWinsockHolder&) = delete;
};

class CNetSocket {
public:
    CNetSocket() = default;
    virtual ~CNetSocket();
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    // Forgets the handle (a connection also clears its stream state).
    virtual void Invalidate();
    // Closes the handle when valid, then Invalidate. Never notifies anyone.
    virtual void Close();

    bool IsOpen() const { return m_Handle != -1; }
    int Handle() const { return m_Handle; }
    bool SetNonBlocking();
    bool SetBlocking();

protected:
    int m_Handle = -1;
};

class CMeteredSocket : public CNetSocket {
public:
    void CountSent(uint32_t bytes) { m_SentBytes.AddBytes(bytes); }
    void CountReceived(uint32_t bytes) { m_ReceivedBytes.AddBytes(bytes); }

protected:
    CTrafficMeter m_ReceivedBytes;
    CTrafficMeter m_SentBytes;
    CMessageStats m_ReceivedStats;
    CMessageStats m_SentStats;
    CMessageTotals m_ReceivedTotals;
    CMessageTotals m_SentTotals;
};
