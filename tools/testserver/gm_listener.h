// A GM service on loopback for tests and for people trying the client: the line connection
// of the GM service, where both sides send UTF-16LE lines, each ended by a zero character.
// It records every line a client sends, sends the lines a test or a scenario scripts (at once,
// or to each client as it connects), and hands each client line to the command handlers
// plugged into it, whose replies go back to that client. The handlers for the mailbox, GM chat
// and the like live in their own files and are plugged in with On().
//
// Single-threaded and non-blocking: a test pumps it between client polls; the test server
// program pumps it in its loop.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CGMServiceListener {
public:
    // A client line (its text up to the zero character, as the client wrote it, "\r\n" and
    // all) and the lines to answer it with. True when the handler took the line: later
    // handlers of the same command do not see it.
    using Handler = std::function<bool(const std::u16string& line, std::vector<std::u16string>& replies)>;

    struct ClientLine {
        size_t client;
        std::u16string line;
    };

    CGMServiceListener() = default;
    ~CGMServiceListener();
    CGMServiceListener(const CGMServiceListener&) = delete;
    CGMServiceListener& operator=(const CGMServiceListener&) = delete;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool Start(uint16_t port = 0);
    uint16_t Port() const { return m_Port; }

    // Lines whose command letter (the character after the "/", in any letter case) is the
    // given one go to the handler; 0 takes the lines no handler of their letter took.
    void On(char16_t command, Handler handler);
    // Called with each client's index as it connects, before its scripted lines go out.
    void OnConnect(std::function<void(size_t client)> hook);
    // Sent to every client as it connects, in this order.
    void ScriptOnConnect(std::u16string line);
    // Sent to every connected client now (or with the next pumps, as the sockets take it).
    void SendToAll(const std::u16string& line);
    void Send(size_t client, const std::u16string& line);
    // Exactly these bytes: for lines cut in odd places or never ended.
    void SendRaw(size_t client, std::span<const uint8_t> bytes);

    // Accepts, reads, answers and flushes, waiting up to timeoutMs for something to happen.
    void Pump(uint32_t timeoutMs);
    // Pumps until done() holds or the time is up; the result is done().
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs);

    // Every client that connected so far, in order, and whether it is still connected.
    size_t ClientCount() const { return m_Clients.size(); }
    size_t ConnectedCount() const;
    bool IsConnected(size_t client) const {
        return client < m_Clients.size() && m_Clients[client].socket >= 0;
    }
    void CloseClient(size_t client);
    // While set, no client is accepted: connects wait in the listen queue.
    void SetAccepting(bool accepting) { m_Accepting = accepting; }

    // Every line received, in order.
    const std::vector<ClientLine>& ClientLines() const { return m_Lines; }
    // The lines received whose text starts with the prefix.
    std::vector<std::u16string> LinesStartingWith(std::u16string_view prefix) const;

    // A line's bytes on the wire: UTF-16LE characters and a zero character.
    static std::vector<uint8_t> Encode(const std::u16string& line);

private:
    struct Client {
        int socket = -1;
        std::vector<uint8_t> input;
        std::vector<uint8_t> output;
    };
    struct Route {
        char16_t command;
        Handler handler;
    };
    void Accept();
    void Read(size_t index);
    void CutLines(size_t index);
    void Answer(size_t index, const std::u16string& line);
    void Flush(Client& client);

    int m_Listener = -1;
    uint16_t m_Port = 0;
    bool m_Accepting = true;
    std::vector<Client> m_Clients;
    std::vector<ClientLine> m_Lines;
    std::vector<std::u16string> m_OnConnect;
    std::vector<std::function<void(size_t)>> m_ConnectHooks;
    std::vector<Route> m_Routes;
};

// The two characters of a GM-service command in lower case ("/p" for "/P"), or empty.
std::u16string GMServiceCommandOf(const std::u16string& line);
// 8-bit text widened (for lines from scenario files and the command line).
std::u16string WidenGMServiceText(const std::string& text);
