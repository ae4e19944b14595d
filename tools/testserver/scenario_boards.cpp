// Bulletin boards and books as a game server keeps them. A double click on a board opens it
// (0x71 sub-command 0) and puts its messages into it (0x25); the client then asks for each
// summary (sub-command 4, answered with 1) and, on a double click on a row, for the whole
// message (3, answered with 2); a post (5) becomes a new message of the board. A double click
// on a book sends its header (0xD4); a writable book's pages follow at once, every page in one
// 0x66, since the client keeps them all and asks for none; another book's page requests (0x66)
// are answered with the pages asked for. Pages and headers the client sends back are kept.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint16_t kMessageGraphic = 0xEB0;
constexpr uint16_t kAllLines = 0xFFFF;
constexpr uint32_t kFirstPostSerial = 0x40F00000;

// "a|b|c" into its pieces.
std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, '|'))
        pieces.push_back(piece);
    return pieces;
}

std::string RestOfLine(std::istream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t first = rest.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : rest.substr(first);
}

CMessageWriter& ShortText(CMessageWriter& writer, const std::string& text) {
    const std::string cut = text.substr(0, 254);
    writer.Byte(static_cast<uint8_t>(cut.size()));
    return writer.Text(cut, cut.size());
}

// A 0x66 page carries a 16-bit line count: a page with more lines is cut there, and a message
// that would pass its 16-bit length takes no more pages.
constexpr size_t kBookMessageLimit = 0xFFFF;

// One page of a 0x66: its number, its line count and each line with its zero.
void AppendBookPage(std::vector<uint8_t>& page, uint16_t number, const std::vector<std::string>& lines) {
    const size_t count = std::min<size_t>(lines.size(), 0xFFFF);
    page = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), static_cast<uint8_t>(count >> 8),
            static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i) {
        page.insert(page.end(), lines[i].begin(), lines[i].end());
        page.push_back(0);
    }
}

// 0x66 with the book's pages from first to last (the ones it has no text for empty).
std::vector<uint8_t> BookPagesMessage(const ScenarioBook& book, uint32_t serial, uint16_t first,
                                      uint16_t last) {
    static const std::vector<std::string> kNone;
    std::vector<uint8_t> pages;
    uint16_t count = 0;
    constexpr size_t kHeader = 9; // id, length, serial, page count
    for (uint32_t number = first; number <= last; ++number) {
        const auto found = book.pages.find(static_cast<uint16_t>(number));
        std::vector<uint8_t> page;
        AppendBookPage(page, static_cast<uint16_t>(number),
                       found == book.pages.end() ? kNone : found->second);
        if (kHeader + pages.size() + page.size() > kBookMessageLimit) break;
        pages.insert(pages.end(), page.begin(), page.end());
        ++count;
    }
    CMessageWriter message(0x66);
    message.Dword(serial).Word(count);
    for (uint8_t byte : pages)
        message.Byte(byte);
    return message.Done();
}

// A length byte and that many bytes, the zero at their end dropped.
std::string ReadShortText(const ServerBytes& message, size_t& at) {
    if (at >= message.size()) return {};
    const size_t length = std::min<size_t>(message[at], message.size() - at - 1);
    std::string text(message.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     message.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
    at += 1 + length;
    return text.substr(0, text.find('\0'));
}

} // namespace

bool ParseScenarioBoard(const std::string& word, std::istream& in, Scenario& s) {
    long long serial = 0, parent = 0, board = 0, pages = 0, writable = 0;
    std::string t1, t2, t3;
    if (word == "board") {
        if (!(in >> t1) || !ParseNumber(t1, serial)) return false;
        s.boards.push_back({static_cast<uint32_t>(serial), RestOfLine(in)});
        return true;
    }
    if (word == "board-message") {
        if (!(in >> t1 >> t2 >> t3) || !ParseNumber(t1, serial) || !ParseNumber(t2, board) ||
            !ParseNumber(t3, parent))
            return false;
        std::vector<std::string> pieces = SplitBars(RestOfLine(in));
        if (pieces.size() < 3) return false;
        ScenarioBoardMessage message;
        message.serial = static_cast<uint32_t>(serial);
        message.board = static_cast<uint32_t>(board);
        message.parent = static_cast<uint32_t>(parent);
        message.author = pieces[0];
        message.subject = pieces[1];
        message.time = pieces[2];
        message.lines.assign(pieces.begin() + 3, pieces.end());
        s.boardMessages.push_back(std::move(message));
        return true;
    }
    if (word == "book") {
        if (!(in >> t1 >> t2 >> t3) || !ParseNumber(t1, serial) || !ParseNumber(t2, pages) ||
            !ParseNumber(t3, writable) || pages < 0 || pages > 0xFFFF)
            return false;
        std::vector<std::string> pieces = SplitBars(RestOfLine(in));
        ScenarioBook book;
        book.serial = static_cast<uint32_t>(serial);
        book.pageCount = static_cast<uint16_t>(pages);
        book.writable = writable != 0;
        book.title = pieces.size() > 0 ? pieces[0] : std::string();
        book.author = pieces.size() > 1 ? pieces[1] : std::string();
        s.books.push_back(std::move(book));
        return true;
    }
    if (word == "book-page") {
        long long page = 0;
        if (!(in >> t1 >> t2) || !ParseNumber(t1, serial) || !ParseNumber(t2, page) || s.books.empty())
            return false;
        for (ScenarioBook& book : s.books)
            if (book.serial == static_cast<uint32_t>(serial)) {
                book.pages[static_cast<uint16_t>(page)] = SplitBars(RestOfLine(in));
                return true;
            }
        return false;
    }
    return false;
}

bool CScriptedServer::AnswerBoardOrBookOpen(size_t index, uint32_t serial) {
    for (const ScenarioBoard& board : m_Scenario.boards) {
        if (board.serial != serial) continue;
        Send(index, CMessageWriter(0x71).Byte(0).Dword(serial).Text(board.name, 30).Done());
        for (const ScenarioBoardMessage& message : m_Scenario.boardMessages)
            if (message.board == serial)
                Send(index, CMessageWriter(0x25)
                                .Dword(message.serial)
                                .Word(kMessageGraphic)
                                .Byte(0)
                                .Word(1)
                                .Word(10)
                                .Word(10)
                                .Dword(serial)
                                .Word(0)
                                .Done());
        return true;
    }
    for (const ScenarioBook& book : m_Scenario.books) {
        if (book.serial != serial) continue;
        CMessageWriter header(0xD4);
        header.Dword(serial).Byte(book.writable ? 1 : 0).Byte(book.writable ? 1 : 0).Word(book.pageCount);
        header.Word(static_cast<uint16_t>(book.title.size() + 1)).Text(book.title, book.title.size() + 1);
        header.Word(static_cast<uint16_t>(book.author.size() + 1)).Text(book.author, book.author.size() + 1);
        Send(index, header.Done());
        if (book.writable && book.pageCount > 0)
            Send(index, BookPagesMessage(book, serial, 1, book.pageCount));
        return true;
    }
    return false;
}

void CScriptedServer::AnswerBoard(size_t index, const ServerBytes& message) {
    if (message.size() < 12) return;
    const uint8_t sub = message[3];
    const uint32_t board = LoadU32BE(&message[4]);
    if (sub == 5) {
        size_t at = 12;
        ScenarioBoardMessage post;
        post.serial = kFirstPostSerial + static_cast<uint32_t>(m_Scenario.boardMessages.size());
        post.board = board;
        post.parent = LoadU32BE(&message[8]);
        post.author = m_Scenario.playerName;
        post.subject = ReadShortText(message, at);
        post.time = "just now";
        const uint8_t count = at < message.size() ? message[at++] : 0;
        for (uint8_t i = 0; i < count && at < message.size(); ++i)
            post.lines.push_back(ReadShortText(message, at));
        m_Scenario.boardMessages.push_back(post);
        Send(index, CMessageWriter(0x25)
                        .Dword(post.serial)
                        .Word(kMessageGraphic)
                        .Byte(0)
                        .Word(1)
                        .Word(10)
                        .Word(10)
                        .Dword(board)
                        .Word(0)
                        .Done());
        return;
    }
    if (message.size() < 12) return;
    const uint32_t serial = LoadU32BE(&message[8]);
    for (const ScenarioBoardMessage& post : m_Scenario.boardMessages) {
        if (post.serial != serial || post.board != board) continue;
        if (sub == 4) {
            CMessageWriter summary(0x71);
            summary.Byte(1).Dword(board).Dword(serial).Dword(post.parent);
            ShortText(summary, post.author);
            ShortText(summary, post.subject);
            ShortText(summary, post.time);
            Send(index, summary.Done());
        } else if (sub == 3) {
            CMessageWriter whole(0x71);
            whole.Byte(2).Dword(board).Dword(serial);
            ShortText(whole, post.author);
            ShortText(whole, post.subject);
            ShortText(whole, post.time);
            whole.Word(400).Word(0).Byte(0).Byte(
                static_cast<uint8_t>(std::min<size_t>(post.lines.size(), 255)));
            for (size_t i = 0; i < post.lines.size() && i < 255; ++i)
                ShortText(whole, post.lines[i]);
            Send(index, whole.Done());
        }
        return;
    }
}

void CScriptedServer::AnswerBookPages(size_t index, const ServerBytes& message) {
    if (message.size() < 13) return;
    const uint32_t serial = LoadU32BE(&message[3]);
    const uint16_t page = LoadU16BE(&message[9]);
    const uint16_t lines = LoadU16BE(&message[11]);
    for (ScenarioBook& book : m_Scenario.books) {
        if (book.serial != serial) continue;
        if (lines != kAllLines) {
            // The client's edit of one page: its lines, each ending with a zero.
            std::vector<std::string> text;
            size_t at = 13;
            for (uint16_t i = 0; i < lines && at < message.size(); ++i) {
                const size_t end =
                    std::min(message.size(),
                             static_cast<size_t>(std::find(message.begin() + static_cast<std::ptrdiff_t>(at),
                                                           message.end(), 0) -
                                                 message.begin()));
                text.emplace_back(message.begin() + static_cast<std::ptrdiff_t>(at),
                                  message.begin() + static_cast<std::ptrdiff_t>(end));
                at = end + 1;
            }
            book.pages[page] = std::move(text);
            return;
        }
        Send(index, BookPagesMessage(book, serial, page, page));
        return;
    }
}
