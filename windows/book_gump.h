// The book window: a title page and the book's pages, two to a spread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gump/gump.h"

class CBookGump : public CGump {
public:
    static constexpr int kLinesPerPage = 20;
    static constexpr size_t kLineChars = 79;
    static constexpr size_t kTitleChars = 59;
    static constexpr size_t kAuthorChars = 29;
    struct Page {
        std::u16string lines[kLinesPerPage];
        int32_t lineCount = 0;
    };

    // kind 1: the 8-bit header (0x93); kind 2: the UTF-8 header (0xD4).
    CBookGump(int32_t x, int32_t y, int32_t artId, CSceneObject* book, std::u16string title,
              std::u16string author, uint16_t pageCount, uint8_t writable, uint8_t editable, int32_t kind);
    bool IsBookGump() const override { return true; }
    // Title and author from the server, cut to their limits.
    void SetTitleAndAuthor(std::u16string title, std::u16string author);
    // The page record page n goes into: n - 1 in a writable book (which keeps all its pages),
    // else 0 or 1 for the left and right page of the open spread; -1 for a page not kept.
    int32_t PageRecordOf(int32_t page) const;
    // The lines of page n from the server (each already cut to 79 characters).
    void FillPage(int32_t page, const std::vector<std::u16string>& lines);
    void RebuildPages();

    std::u16string m_Title;
    std::u16string m_Author;
    uint16_t m_PageCount = 0;
    uint8_t m_Writable = 0;
    uint8_t m_Editable = 0;
    int32_t m_Kind = 0;
    // The left page of the open spread (pages 1, 3, 5, ...).
    int32_t m_SpreadFirstPage = 1;
    // Filled records by number; the server's page count never sizes anything by itself.
    std::map<int32_t, Page> m_Pages;
    int32_t m_RebuildCount = 0;
};

// The book window showing the book, or null.
CBookGump* FindBookGump(const CSceneObject* book);
