// Spellbook windows: the spellbook of each school (index pages by circle, a page per spell
// with its icon, words, reagents and costs) and the combat ability book (index pages, a spread
// per weapon ability, the current weapon's two ability icons). Both are books whose pages are
// drawn from tables instead of text; a double click casts or arms, dragging an icon out puts
// it on the desktop.
#pragma once

#include <cstdint>

#include "windows/book_gump.h"

class CSpellbook;

// The click counting, dragging and corners both kinds share. Here the spread is the 1-based
// number of the left-hand page, always odd.
class CActionBookGump : public CBookGump {
public:
    static constexpr int32_t kBackCornerArt = 2235;
    static constexpr int32_t kForwardCornerArt = 2236;
    static constexpr int32_t kBackCornerX = 50;
    static constexpr int32_t kForwardCornerX = 321;
    static constexpr int32_t kCornerY = 8;
    // A press must move further than this before an icon leaves the book.
    static constexpr int32_t kDragSlop = 4;

    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void NextSpread() override;
    void PreviousSpread() override;
    // Opens the spread holding the given page (turned silently).
    void ShowSpread(int32_t spread);

    int32_t m_IndexPages = 0;
    // The art of the open book and of its minimized picture.
    int32_t m_Art = 0;
    int32_t m_MinimizedArt = 0;

protected:
    // Frames, size and the minimize button; centred in the view when x is -1.
    void SetUpFrames(int32_t x, int32_t y);
    // Clears frame 0 and draws the book and its corners; null without a frame.
    CPixelBuffer* StartPages();
    bool OnBackCorner(int32_t x, int32_t y) const;
    bool OnForwardCorner(int32_t x, int32_t y) const;
    // The corner double clicks: true when one of them took the click.
    bool DoubleClickCorner(int32_t x, int32_t y);
    void PressBook(int32_t x, int32_t y);
    // The icon a press started on leaves the book as its own gump (true), once the press
    // moved far enough.
    virtual bool HasDragIcon() const = 0;
    virtual void DragIconOut(int32_t x, int32_t y) = 0;
    void MakeOdd() { m_Spread -= (m_Spread & 1) == 0 ? 1 : 0; }
};

class CSpellbookGump : public CActionBookGump {
public:
    static constexpr int32_t kHighlightHue = 33;
    // The book and the index layout of a school.
    struct Kind {
        int32_t art;
        int32_t minimizedArt;
        int32_t indexPages;
    };
    static Kind KindOf(int32_t school);

    // A bare window (tests and the drop code build their own frames).
    CSpellbookGump();
    // Opens on the spread of the last spell when the book holds it; centred when x is -1.
    CSpellbookGump(int32_t x, int32_t y, CSceneObject* book);
    ~CSpellbookGump() override;
    // The close sound.
    void LeaveOwnerLists() override;

    bool IsSpellbookGump() const override { return true; }
    bool AcceptsDrop() override { return true; }
    CWideString GetTooltipText(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void BuildPages() override;
    void OnPageClick(int32_t x, int32_t y) override;
    void OnPageDoubleClick(int32_t x, int32_t y) override;

    // Refreshes the book's content after a spell joined it.
    virtual void RefreshContent();
    // The school number of the book the window shows.
    int32_t GetBookType() const;
    // Turns to the index spread of the last cast spell's circle when the book holds it.
    void TurnToLastSpell();

    // The book position of the entry under an index page point, -1 for none.
    int32_t IndexEntryAt(int32_t x, int32_t y) const;
    // The spell under the point: an index entry (unless iconsOnly) or a content page's icon.
    int32_t SpellAt(int32_t x, int32_t y, bool iconsOnly) const;
    // The spell shown on page p (1-based), -1 for an index page or past the book.
    int32_t SpellOnPage(int32_t page) const;
    // The page a spell of the book is shown on, 0 when the book does not hold it.
    int32_t PageOfSpell(int32_t spell) const;

    int32_t m_School = 0;
    uint16_t m_SpellCount = 0;
    int32_t m_DragSpell = -1;

protected:
    bool HasDragIcon() const override { return m_DragSpell >= 1; }
    void DragIconOut(int32_t x, int32_t y) override;

private:
    const CSpellbook* Book() const;
    int32_t BookSpellAt(int32_t index) const;
    // The spells of circle c in the book's order.
    int32_t CircleSpellAt(int32_t circle, int32_t row) const;
    void DrawIndexPage(CPixelBuffer* frame, int32_t circle, bool left);
    void DrawContentPage(CPixelBuffer* frame, int32_t page, bool left);
    void IconSize(int32_t& width, int32_t& height) const;
    int32_t CircleButtonAt(int32_t x, int32_t y) const;
};

class CCombatAbilityBookGump : public CActionBookGump {
public:
    static constexpr int32_t kArt = 11010;
    static constexpr int32_t kMinimizedArt = 11013;
    static constexpr int32_t kPageCount = 50;
    static constexpr int32_t kIndexRowsLeft = 9;
    static constexpr int32_t kIndexRowsRight = 4;

    // Attaches itself at the front of the top level; centred when x is -1.
    CCombatAbilityBookGump(int32_t x, int32_t y);
    ~CCombatAbilityBookGump() override;
    // The close sound.
    void LeaveOwnerLists() override;

    bool IsCombatAbilityBookGump() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void BuildPages() override;
    void OnPageClick(int32_t x, int32_t y) override;
    void OnPageDoubleClick(int32_t x, int32_t y) override;

    // The ability listed under an index point (1 to 23), -1 for none.
    int32_t IndexEntryAt(int32_t x, int32_t y) const;
    // The ability of the open spread, 0 on an index spread.
    int32_t SpreadAbility() const { return m_Spread > m_IndexPages ? (m_Spread - m_IndexPages) / 2 + 1 : 0; }
    // 1 over the primary, 2 over the secondary icon of an index spread, else 0.
    int32_t IndexIconAt(int32_t x, int32_t y) const;

    int32_t m_DragIcon = 0;

protected:
    bool HasDragIcon() const override { return m_DragIcon != 0; }
    void DragIconOut(int32_t x, int32_t y) override;
};

// The rune initials drawn under a school-1 spell's name; null for other ids.
const char* GetSpellRuneInitials(int32_t id);
