// Thin TCP sockets over POSIX: non-blocking I/O, poll(), sends that never raise
// SIGPIPE. Addresses and ports are passed in host order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

inline constexpr int kInvalidSocket = -1;

enum class IoStatus : uint8_t {
    Ok,         // count bytes moved (count > 0)
    WouldBlock, // nothing moved now; try again when poll says so
    Closed,     // receive only: the peer ended the stream
    Failed,     // any other error; the socket is of no further use
};

struct IoResult {
    IoStatus status = IoStatus::Failed;
    size_t count = 0;
};

// A new IPv4 stream socket, or kInvalidSocket.
int OpenTcpSocket();
void CloseSocket(int fd);
// Connects in the socket's current mode (blocking sockets wait for the result).
bool ConnectSocket(int fd, uint32_t address, uint16_t port);

// A connect on a non-blocking socket: done at once, under way (poll reports the
// socket writable when it has ended; FinishConnect tells how), or refused at once.
enum class ConnectStatus : uint8_t { Connected, InProgress, Failed };
ConnectStatus StartConnect(int fd, uint32_t address, uint16_t port);
// How a connect under way stands: Connected, still InProgress, or Failed.
ConnectStatus FinishConnect(int fd);
bool SetSocketBlocking(int fd, bool blocking);

IoResult SendSocket(int fd, std::span<const uint8_t> bytes);
IoResult ReceiveSocket(int fd, std::span<uint8_t> out);

struct PollEntry {
    int fd = kInvalidSocket;
    bool wantRead = true;
    bool wantWrite = false;
    // Results.
    bool readable = false; // data, or the end of the stream, can be read
    bool writable = false;
    bool failed = false; // an error is pending on the socket
};
// Waits at most timeoutMs (0: just looks) and fills the results; returns the
// number of entries with any result, or -1 when poll itself fails.
int PollSockets(std::span<PollEntry> entries, int timeoutMs);

// The first IPv4 address of this host's own name, host order; 0 when it has none.
uint32_t GetLocalHostAddress();

// Server side, for loopback tools: a listening socket on 127.0.0.1 (port 0 picks
// a free one, reported through boundPort), and a non-blocking accept that gives
// kInvalidSocket while nobody is waiting.
int ListenTcpLoopback(uint16_t port, uint16_t* boundPort);
int AcceptSocket(int listenFd);

inline constexpr uint32_t kLoopbackAddress = 0x7F000001;

// UDP datagrams: a non-blocking IPv4 datagram socket bound to a local port (0 picks a
// free one) on any address, or on one loopback address for the test servers' echoes. The
// port can be shared with a socket bound to another address (datagrams go to the socket
// bound most precisely to where they are sent).
int OpenUdpSocket(uint32_t bindAddress, uint16_t port);
// The local port a socket is bound to; 0 when unknown.
uint16_t GetBoundPort(int fd);
IoResult SendDatagram(int fd, std::span<const uint8_t> bytes, uint32_t address, uint16_t port);
// One datagram (cut to the buffer) and its sender; WouldBlock when none waits.
IoResult ReceiveDatagram(int fd, std::span<uint8_t> out, uint32_t& fromAddress, uint16_t& fromPort);

inline constexpr uint32_t kAnyAddress = 0;

// A connected pair of local stream sockets (tests drive a connection through one end).
bool MakeSocketPair(int& first, int& second);

} // namespace platform
