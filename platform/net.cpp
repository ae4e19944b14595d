/*
 * Wraps the POSIX socket calls so that callers deal in plain descriptors, host-order addresses and
 * small status values instead of errno. Nothing here keeps state: a descriptor from one of the
 * opening functions belongs to the caller until CloseSocket. A non-blocking connect goes through
 * SetSocketBlocking, StartConnect, PollSockets until the socket is writable, then FinishConnect.
 * The transfer calls repeat themselves after an interrupting signal and report a full or empty
 * socket as WouldBlock, which is the cue to go back to PollSockets.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// Takes the errno value as an argument, so it must be read before any other call can overwrite it.
bool IsWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

} // namespace

int OpenTcpSocket() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? kInvalidSocket : fd;
}

// Negative descriptors are ignored, so kInvalidSocket can be passed without a check.
void CloseSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

// Failure leaves the socket open for the caller to close. On a non-blocking socket a connect
// merely under way also gives false; StartConnect tells that case apart.
bool ConnectSocket(int fd, uint32_t address, uint16_t port) {
    sockaddr_in sa = MakeAddress(address, port);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
        if (errno != EINTR) return false;
    }
}

ConnectStatus StartConnect(int fd, uint32_t address, uint16_t port) {
    sockaddr_in sa = MakeAddress(address, port);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
            return ConnectStatus::Connected;
        if (errno == EINTR) continue;
        return errno == EINPROGRESS || errno == EAGAIN ? ConnectStatus::InProgress : ConnectStatus::Failed;
    }
}

// Combines two questions: SO_ERROR tells whether the attempt failed, and getpeername whether a
// peer is there yet. Reading SO_ERROR also clears it, so act on the first Failed rather than
// asking again.
ConnectStatus FinishConnect(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return ConnectStatus::Failed;
    // SO_ERROR is also 0 while the connect is still under way: only a peer makes it done.
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
        return ConnectStatus::Connected;
    // ENOTCONN without a pending error means the handshake has not ended, so the caller should
    // keep polling.
    return errno == ENOTCONN ? ConnectStatus::InProgress : ConnectStatus::Failed;
}

// Reads the flags first and changes only O_NONBLOCK, so the descriptor's other status flags
// survive.
bool SetSocketBlocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// May send less than asked: with 1000 bytes and room for 600 on a non-blocking socket, count is
// 600 and the caller must send the remaining 400 later.
IoResult SendSocket(int fd, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {IoStatus::Ok, 0};
    for (;;) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n >= 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        if (errno == EINTR) continue;
        return {IsWouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Failed, 0};
    }
}

IoResult ReceiveSocket(int fd, std::span<uint8_t> out) {
    // A zero-length recv returns 0, which would be taken below for the end of the stream, so an
    // empty buffer is answered without asking the socket.
    if (out.empty()) return {IoStatus::Ok, 0};
    for (;;) {
        ssize_t n = ::recv(fd, out.data(), out.size(), 0);
        if (n > 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        if (n == 0) return {IoStatus::Closed, 0};
        if (errno == EINTR) continue;
        return {IsWouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Failed, 0};
    }
}

// The pollfd array runs parallel to entries, index for index. poll skips negative descriptors, so
// an entry holding kInvalidSocket may stay in the list and simply gets no results.
int PollSockets(std::span<PollEntry> entries, int timeoutMs) {
    std::vector<pollfd> fds(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        fds[i].fd = entries[i].fd;
        fds[i].events =
            static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
        // Cleared before waiting, so a time-out or a failed poll leaves no results from an earlier
        // call.
        entries[i].readable = entries[i].writable = entries[i].failed = false;
    }
    int count;
    do {
        count = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) return count;
    for (size_t i = 0; i < entries.size(); ++i) {
        short r = fds[i].revents;
        // A hang-up still leaves buffered data to read; the read then sees the end.
        entries[i].readable = (r & (POLLIN | POLLHUP)) != 0;
        entries[i].writable = (r & POLLOUT) != 0;
        // poll reports these conditions, and POLLHUP, even when they were not requested, so an
        // entry with both wants false can still come back with a result.
        entries[i].failed = (r & (POLLERR | POLLNVAL)) != 0;
    }
    return count;
}

uint32_t GetLocalHostAddress() {
    // The zeroed buffer and the length one short of its size keep the name terminated even if it
    // is cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) return 0;
    uint32_t address = 0;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in sa;
            std::memcpy(&sa, ai->ai_addr, sizeof sa);
            address = ntohl(sa.sin_addr.s_addr);
            break;
        }
    }
    ::freeaddrinfo(list);
    return address;
}

int ListenTcpLoopback(uint16_t port, uint16_t* boundPort) {
    int fd = OpenTcpSocket();
    if (fd < 0) return kInvalidSocket;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = MakeAddress(kLoopbackAddress, port);
    // Evaluated left to right: the socket is bound before it listens, and made non-blocking last.
    // The first step to fail skips the rest and the descriptor is closed.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 8) != 0 ||
        !SetSocketBlocking(fd, false)) {
        ::close(fd);
        return kInvalidSocket;
    }
    if (boundPort) {
        // With port 0 the system chooses the port during bind, so the real number has to be read
        // back from the socket.
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        *boundPort = ntohs(sa.sin_port);
    }
    return fd;
}

// The accepted socket starts out blocking even though the listener is not; use SetSocketBlocking
// on it if needed. The caller owns it.
int AcceptSocket(int listenFd) {
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) return fd;
        if (errno != EINTR) return kInvalidSocket;
    }
}

int OpenUdpSocket(uint32_t bindAddress, uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return kInvalidSocket;
    // The port may be shared with a socket bound to another local address: the pinger's port
    // on any address beside a server's echo on a loopback address of its own (the system
    // lets two sockets share a port only when both ask).
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in sa = MakeAddress(bindAddress, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return kInvalidSocket;
    }
    return fd;
}

uint16_t GetBoundPort(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

// Unlike SendSocket, an empty span is not short-circuited, because an empty datagram is a valid
// message.
IoResult SendDatagram(int fd, std::span<const uint8_t> bytes, uint32_t address, uint16_t port) {
    sockaddr_in sa = MakeAddress(address, port);
    for (;;) {
        ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        if (n >= 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        if (errno == EINTR) continue;
        return {IsWouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Failed, 0};
    }
}

IoResult ReceiveDatagram(int fd, std::span<uint8_t> out, uint32_t& fromAddress, uint16_t& fromPort) {
    for (;;) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        // MSG_TRUNC makes recvfrom return the datagram's full length even when the buffer is
        // smaller, hence the min below: 1500 bytes arriving for a 512-byte buffer give count 512,
        // and the rest is lost.
        ssize_t n = ::recvfrom(fd, out.data(), out.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
        // Zero is a valid result here: an empty datagram, not a closed peer as in ReceiveSocket.
        if (n >= 0) {
            fromAddress = sa.sin_family == AF_INET ? ntohl(sa.sin_addr.s_addr) : 0;
            fromPort = sa.sin_family == AF_INET ? ntohs(sa.sin_port) : 0;
            return {IoStatus::Ok, std::min(static_cast<size_t>(n), out.size())};
        }
        if (errno == EINTR) continue;
        return {IsWouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Failed, 0};
    }
}

// Both outputs are written only on success. The two sockets start out blocking, and the caller
// closes each of them.
bool MakeSocketPair(int& first, int& second) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    first = fds[0];
    second = fds[1];
    return true;
}

} // namespace platform
