#include "windows/book_gump.h"

#include <algorithm>
#include <utility>

CBookGump::CBookGump(int32_t x, int32_t y, int32_t artId, CSceneObject* book, std::u16string title,
                     std::u16string author, uint16_t pageCount, uint8_t writable, uint8_t editable,
                     int32_t kind)
    : m_PageCount(pageCount), m_Writable(writable), m_Editable(editable), m_Kind(kind) {
    m_TypeName = "book gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_ArtId = artId;
    m_Object = book;
    SetTitleAndAuthor(std::move(title), std::move(author));
}

void CBookGump::SetTitleAndAuthor(std::u16string title, std::u16string author) {
    m_Title = std::move(title).substr(0, kTitleChars);
    m_Author = std::move(author).substr(0, kAuthorChars);
}

int32_t CBookGump::PageRecordOf(int32_t page) const {
    // A writable book keeps every page; any other only the two of its open spread.
    const int32_t record = m_Writable ? page - 1 : page - m_SpreadFirstPage;
    const int32_t records = m_Writable ? m_PageCount : 2;
    return record >= 0 && record < records ? record : -1;
}

void CBookGump::FillPage(int32_t page, const std::vector<std::u16string>& lines) {
    const int32_t record = PageRecordOf(page);
    if (record < 0) return;
    Page& target = m_Pages[record];
    const int32_t count = static_cast<int32_t>(std::min<size_t>(lines.size(), kLinesPerPage));
    for (int32_t i = 0; i < kLinesPerPage; ++i)
        target.lines[i] = i < count ? lines[static_cast<size_t>(i)].substr(0, kLineChars) : std::u16string();
    target.lineCount = count;
    if (!m_Writable || page == m_SpreadFirstPage || page == m_SpreadFirstPage + 1) RebuildPages();
}

void CBookGump::RebuildPages() {
    // stand-in: the book window lays its pages out again
    ++m_RebuildCount;
}

CBookGump* FindBookGump(const CSceneObject* book) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsBookGump() && gump->m_Object == book) return static_cast<CBookGump*>(gump);
    return nullptr;
}
