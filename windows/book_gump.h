// The book window: a title page and the book's pages, two to a spread. A writable book lets
// the player edit its title, author and pages (caret, word wrap, lines flowing from page to
// page) and sends what changed when the spread turns or the book closes. The spellbook and
// the combat ability book build on it with pages of their own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gump/gump.h"

class CUnicodeInputControlGump;

class CBookGump : public CGump {
public:
    static constexpr int kLinesPerPage = 20;
    static constexpr size_t kLineChars = 79;
    static constexpr size_t kTitleChars = 59;
    static constexpr size_t kAuthorChars = 29;
    // Lines are drawn, clicked and counted against the page by one step: the Unicode text
    // height. A page holds n lines while n x 18 <= 178 (nine lines).
    static constexpr int32_t kLineHeight = 18;
    static constexpr int32_t kPageTextHeight = 178;
    static constexpr int32_t kLineWidth = 156;
    static constexpr int32_t kTextTop = 32;
    static constexpr int32_t kLeftPageX = 38;
    static constexpr int32_t kRightPageX = 224;
    static constexpr int32_t kBookSound = 85;
    struct Page {
        std::u16string lines[kLinesPerPage];
        int32_t lineCount = 0;
        int32_t changed = 0;
    };

    // The spellbook's and the combat book's start: no art, no pages.
    CBookGump();
    // kind 1: the 8-bit header (0x93); kind 2: the UTF-8 header (0xD4).
    CBookGump(int32_t x, int32_t y, int32_t artId, CSceneObject* book, std::u16string title,
              std::u16string author, uint16_t pageCount, uint8_t writable, uint8_t editable, int32_t kind);
    ~CBookGump() override;
    // A writable book sends its edits; the close sound.
    void LeaveOwnerLists() override;

    bool IsBookGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override { return HitTestBookFrame(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnKey(int32_t key) override;
    void OnChildChanged(CGump* child) override { m_HeaderChanged = 1; }

    // Redraws frame 0 from the open spread.
    virtual void BuildPages();
    virtual void NextSpread();
    virtual void PreviousSpread();
    // A single click and a double click settled on the book.
    virtual void OnPageClick(int32_t x, int32_t y);
    virtual void OnPageDoubleClick(int32_t x, int32_t y);

    // Title and author from the server, cut to their limits.
    void SetTitleAndAuthor(std::u16string title, std::u16string author);
    // The page record page n goes into: n - 1 in a writable book, else 0 or 1 for the left and
    // right page of the open spread; -1 for a page not kept.
    int32_t PageRecordOf(int32_t page) const;
    // The lines of page n from the server (each already cut to 79 characters).
    void FillPage(int32_t page, const std::vector<std::u16string>& lines);
    // A writable book sends the header when an entry changed, then every changed page.
    void CommitChanges();

    // The page (1-based) shown left and right of the open spread; 0 for none.
    int32_t LeftPageNumber() const { return m_Spread > 0 ? m_Spread : 0; }
    int32_t RightPageNumber() const { return m_Spread + 1 <= m_PageCount ? m_Spread + 1 : 0; }
    // The record of page n, or null when it is not kept (an empty page reads as null too).
    const Page* FindPage(int32_t page) const;
    // The page the caret is on (1-based), 0 when it has none.
    int32_t CaretPage() const { return m_CaretOnLeft ? LeftPageNumber() : RightPageNumber(); }

    std::u16string m_Title;
    std::u16string m_Author;
    int32_t m_BookArt = 0;
    uint16_t m_PageCount = 0;
    uint8_t m_Writable = 0;
    uint8_t m_Editable = 0;
    int32_t m_Kind = 1;
    int32_t m_HeaderChanged = 0;
    // The right-hand page's 0-based index: 0, 2, 4 ...; the left-hand page is page m_Spread.
    int32_t m_Spread = 0;
    // Records by number; the server's page count never sizes anything by itself: a writable
    // book keeps only the pages received or edited.
    std::map<int32_t, Page> m_Pages;
    CUnicodeInputControlGump* m_TitleEntry = nullptr;
    CUnicodeInputControlGump* m_AuthorEntry = nullptr;
    int32_t m_CaretOnLeft = 0;
    int32_t m_CaretLine = 0;
    int32_t m_CaretColumn = 0;
    int32_t m_ButtonDown = 0;
    int32_t m_ClickState = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_DragStarted = 0;
    int32_t m_Closing = 0;

protected:
    // The record of page n for writing (made when missing), or null when not kept.
    Page* EditPage(int32_t page);
    // A book that is not writable asks for the pages of the open spread it does not hold.
    void RequestSpreadPages();
    // The open spread changed: entries, records and requests follow, then the pages redraw.
    void ShowSpread();
    void PlayBookSound();
    bool HasFocus() const;

private:
    bool Fits(int32_t lines) const { return lines * kLineHeight <= kPageTextHeight; }
    int32_t LastPage() const { return m_PageCount; }
    // The break index of a line at the page width: the character after the last fitting
    // space (kept up), or -1 when the line fits.
    static int32_t BreakIndex(const std::u16string& text);
    void TypeCharacter(char16_t ch);
    void WrapFrom(int32_t page, int32_t line);
    void Enter();
    void Backspace();
    // Line `line` of page n goes away: later lines move up, and a full page pulls the next
    // page's first line into its freed last line.
    void RemoveLine(int32_t page, int32_t line);
    // Appends `second` onto `first` at the page width: what does not fit stays in `second`
    // and true is returned; else false and the caller removes the second line.
    static bool JoinLines(std::u16string& first, std::u16string& second);
    void MoveCaret(int32_t key);
    void ClampCaretColumn();
    // The caret turns to the next spread's left page (the book keeps the focus).
    void TurnForwardWithCaret();
    void DrawPage(int32_t page, int32_t left, bool caretHere);
};

// Told of every page-turn, open and close sound the book windows play (tests listen here).
extern void (*g_BookSoundHook)(int32_t sound);

// The book window showing the book, or null.
CBookGump* FindBookGump(const CSceneObject* book);
