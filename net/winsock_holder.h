// The object whose lifetime spans the use of sockets: the program makes one
// after the music start-up and deletes it at shutdown. POSIX sockets need no
// start-up, so it holds nothing.
#pragma once

class CWinsockHolder {
public:
    CWinsockHolder() = default;
    virtual ~CWinsockHolder() = default;
    CWinsockHolder(const CWinsockHolder&) = delete;
    CWinsockHolder& operator=(const CWinsockHolder&) = delete;
};
