// A window's entry point (press, release, drag, the pointer's leaving, a tick, a key) may call
// something that ends the window or the window it is part of (a trade's end takes its panes),
// and then goes on with its own members. The window is hidden at once and goes when the
// outermost entry point returns; walks over the top-level list, nested or not, miss no window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/memory.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump_fixture.h"
#include "windows/gump_update.h"
#include "windows/speech_entry.h"
#include <utility>

namespace window_end_test {
namespace {

enum class Entry { LeftDown, LeftUp, RightDown, RightUp, Drag, Leave, MouseTick, Key, Tick };

// What the window saw of itself right after the call that ended it.
struct AfterEnd {
    bool alive = false;
    bool hidden = false;
    bool hit = false;
    // A walk over the window list, children included, or a handle still reaches the ended window.
    bool reached = false;
};

bool Listed(const CGump* first, const CGump* window) {
    for (const CGump* gump = first; gump; gump = gump->m_Next)
        if (gump == window || Listed(gump->m_FirstChild, window)) return true;
    return false;
}
std::vector<AfterEnd> g_AfterEnds;

// A pane whose entry point, of the kind named, calls end (which ends its parent or itself) and
// then writes to its own members, as a container pane does after a pick-up.
class CEndingPane : public CTestGump {
public:
    CEndingPane(int32_t x, int32_t y, Entry ends, std::function<void()> end)
        : CTestGump(x, y, 40, 40, 0x7C00), m_Ends(ends), m_End(std::move(end)) {}
    void OnLeftDown(int32_t x, int32_t y) override {
        CTestGump::OnLeftDown(x, y);
        Run(Entry::LeftDown);
    }
    void OnLeftUp(int32_t x, int32_t y) override {
        CTestGump::OnLeftUp(x, y);
        Run(Entry::LeftUp);
    }
    void OnRightDown(int32_t, int32_t) override { Run(Entry::RightDown); }
    void OnRightUp(int32_t, int32_t) override { Run(Entry::RightUp); }
    void OnMouseDrag(int32_t, int32_t) override { Run(Entry::Drag); }
    void OnMouseLeave() override { Run(Entry::Leave); }
    void OnMouseTick() override { Run(Entry::MouseTick); }
    void OnKey(int32_t) override { Run(Entry::Key); }
    void Tick() override { Run(Entry::Tick); }
    // Takes keys, so that the focus may rest here.
    bool IsInputControlGump() const override { return true; }

private:
    void Run(Entry entry) {
        if (entry != m_Ends || !m_End) return;
        const std::function<void()> end = std::exchange(m_End, nullptr);
        CGump* top = this;
        while (top->m_Parent)
            top = top->m_Parent;
        const CObjectHandle<CGump> topHandle = top;
        end();
        AfterEnd seen;
        // Ended, but not freed under its own entry point.
        seen.alive = IsAllocatedObject(this);
        if (seen.alive) {
            seen.hidden = top->m_Visible == 0;
            int32_t x = 0, y = 0;
            top->GetScreenPosition(x, y);
            seen.hit = GumpAtPoint(x + 30, y + 30, nullptr, 0) != nullptr;
            seen.reached =
                Listed(g_GumpListHead, top) || Listed(g_GumpListHead, this) || IsValidObject(topHandle);
        }
        g_AfterEnds.push_back(seen);
        // The write an entry point makes after the call (a pane's hover, a press state).
        m_RepeatCounter = 7;
        lastX = lastY = 0;
    }

    Entry m_Ends;
    std::function<void()> m_End;
};

class WindowEnds : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        g_AfterEnds.clear();
    }
};

struct EntryCase {
    const char* name;
    Entry entry;
    // The input that reaches the pane at screen (120, 120) through the real entry points.
    std::function<void()> input;
};

void Move(int32_t x, int32_t y) {
    SetMousePosition(x, y);
    UpdateMouse();
}

const std::vector<EntryCase>& EntryCases() {
    static const std::vector<EntryCase> cases = {
        {"press", Entry::LeftDown, [] { OnLeftButtonDown(120, 120); }},
        {"release", Entry::LeftUp,
         [] {
             OnLeftButtonDown(120, 120);
             OnLeftButtonUp(120, 120);
         }},
        {"right press", Entry::RightDown, [] { OnRightButtonDown(120, 120); }},
        {"right release", Entry::RightUp,
         [] {
             OnRightButtonDown(120, 120);
             OnRightButtonUp(120, 120);
         }},
        {"drag", Entry::Drag,
         [] {
             OnLeftButtonDown(120, 120);
             Move(123, 121);
         }},
        // A press whose pointer leaves the pane by 4 pixels, within a drag's slop, onto the
        // window it is part of.
        {"leave", Entry::Leave,
         [] {
             Move(120, 120);
             OnLeftButtonDown(120, 120);
             Move(154, 120);
         }},
        {"pointer tick", Entry::MouseTick, [] { Move(120, 120); }},
        {"key", Entry::Key, [] { DispatchGameKey('a'); }},
    };
    return cases;
}

TEST_F(WindowEnds, AWindowEndedFromInsideItsPanesEntryPointGoesWhenTheEntryPointReturns) {
    for (const EntryCase& c : EntryCases()) {
        SCOPED_TRACE(c.name);
        g_AfterEnds.clear();
        auto* window = new CTestGump(100, 100, 200, 200, 0x001F);
        CGump::Attach(window, nullptr, 0);
        // The pane's call ends the whole window, as a pick-up out of a trade's pane ends the trade.
        auto* pane = new CEndingPane(10, 10, c.entry, [window] { delete window; });
        CGump::Attach(pane, window, 0);
        if (c.entry == Entry::Key) SetGumpFocus(pane);
        const CObjectHandle<CGump> windowHandle = window, paneHandle = pane;

        c.input();

        ASSERT_EQ(g_AfterEnds.size(), 1u);
        EXPECT_TRUE(g_AfterEnds[0].alive) << "the pane was deleted under its own entry point";
        EXPECT_TRUE(g_AfterEnds[0].hidden);
        EXPECT_FALSE(g_AfterEnds[0].reached) << "the ended window was still found while the entry point ran";
        EXPECT_FALSE(IsValidObject(windowHandle));
        EXPECT_FALSE(IsValidObject(paneHandle));
        EXPECT_EQ(g_CaptureGump, nullptr);
        EXPECT_EQ(g_FocusGump, nullptr);
        EXPECT_EQ(g_HoverGump == pane || g_HoverGump == window, false);
        OnLeftButtonUp(120, 120);
        Move(0, 0);
        CloseAllGumps();
    }
}

TEST_F(WindowEnds, AWindowWhoseTickEndsItGoesAfterTheTickAndTheOthersStillTick) {
    auto* after = new CTestGump(300, 300, 20, 20, 0x03E0);
    CGump::Attach(after, nullptr, 0);
    CEndingPane* window = nullptr;
    window = new CEndingPane(100, 100, Entry::Tick, [&window] { delete window; });
    CGump::Attach(window, nullptr, 0);
    auto* before = new CTestGump(10, 10, 20, 20, 0x03E0);
    CGump::Attach(before, nullptr, 0);
    const CObjectHandle<CGump> handle = window;

    UpdateGumps();

    ASSERT_EQ(g_AfterEnds.size(), 1u);
    EXPECT_TRUE(g_AfterEnds[0].alive);
    EXPECT_TRUE(g_AfterEnds[0].hidden);
    EXPECT_FALSE(IsValidObject(handle));
    EXPECT_EQ(before->ticks, 1);
    EXPECT_EQ(after->ticks, 1);
}

TEST_F(WindowEnds, AWindowWhoseEndWaitsTakesNoInputAndOneOutsideAnyEntryPointGoesAtOnce) {
    auto* window = new CTestGump(100, 100, 200, 200, 0x001F);
    CGump::Attach(window, nullptr, 0);
    auto* pane = new CEndingPane(10, 10, Entry::LeftDown, [window] { delete window; });
    CGump::Attach(pane, window, 0);
    OnLeftButtonDown(120, 120);
    ASSERT_EQ(g_AfterEnds.size(), 1u);
    EXPECT_FALSE(g_AfterEnds[0].hit);
    OnLeftButtonUp(120, 120);
    auto* plain = new CTestGump(10, 10, 20, 20, 0x03E0);
    CGump::Attach(plain, nullptr, 0);
    const CObjectHandle<CGump> handle = plain;
    EXPECT_FALSE(IsInGumpEntry());
    delete plain;
    EXPECT_FALSE(IsValidObject(handle));
}

// A window whose end closes others through a walk of its own, as a container window closes its
// labels.
class CClosingOthers : public CTestGump {
public:
    CClosingOthers(int32_t x, const char* kind, std::function<void()> atEnd)
        : CTestGump(x, 10, 20, 20, 0x03E0), m_AtEnd(std::move(atEnd)) {
        m_TypeName = kind;
    }
    ~CClosingOthers() override {
        if (m_AtEnd) m_AtEnd();
    }

private:
    std::function<void()> m_AtEnd;
};

TEST_F(WindowEnds, AWalkInsideAWalkLeavesNoPickedWindowOpen) {
    // Front to back: a container window, its label, two more container windows and a window
    // that stays. The first container's end closes its label, the outer walk's next window.
    std::vector<CObjectHandle<CGump>> containers;
    auto* keep = new CClosingOthers(200, "other", nullptr);
    CGump::Attach(keep, nullptr, 0);
    for (int32_t x : {150, 100}) {
        auto* container = new CClosingOthers(x, "container", nullptr);
        CGump::Attach(container, nullptr, 0);
        containers.emplace_back(container);
    }
    auto* label = new CClosingOthers(50, "label", nullptr);
    CGump::Attach(label, nullptr, 0);
    const CObjectHandle<CGump> labelHandle = label;
    auto* first = new CClosingOthers(0, "container", [&labelHandle] {
        CloseTopLevel([&labelHandle](CGump* gump) { return gump == labelHandle.Get(); });
    });
    CGump::Attach(first, nullptr, 0);
    containers.emplace_back(first);

    CloseTopLevel([](CGump* gump) { return std::string(gump->GetTypeName()) == "container"; });

    for (const CObjectHandle<CGump>& container : containers)
        EXPECT_FALSE(IsValidObject(container));
    EXPECT_FALSE(IsValidObject(labelHandle));
    EXPECT_TRUE(IsValidObject(keep));
}

} // namespace
} // namespace window_end_test
