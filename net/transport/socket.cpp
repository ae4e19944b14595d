/*
 * Finds the local address through a replaceable source and manages one socket handle, where -1
 * means none.
 */
#include "net/transport/socket.h"

#include "platform/net.h"

namespace {
LocalAddressSource g_LocalAddressSource = nullptr;
}

uint32_t GetLocalIPv4Address() {
    return g_LocalAddressSource ? g_LocalAddressSource() : platform::GetLocalHostAddress();
}

void SetLocalIPv4AddressSource(LocalAddressSource source) {
    g_LocalAddressSource = source;
}

CNetSocket::~CNetSocket() {
    if (IsOpen()) platform::CloseSocket(m_Handle);
    m_Handle = -1;
}

void CNetSocket::Invalidate() {
    m_Handle = -1;
}

void CNetSocket::Close() {
    // The handle must be closed before Invalidate overwrites it; that call is virtual, so a
    // derived class drops its own state too.
    if (IsOpen()) platform::CloseSocket(m_Handle);
    Invalidate();
}

bool CNetSocket::SetNonBlocking() {
    return IsOpen() && platform::SetSocketBlocking(m_Handle, false);
}

bool CNetSocket::SetBlocking() {
    return IsOpen() && platform::SetSocketBlocking(m_Handle, true);
}
