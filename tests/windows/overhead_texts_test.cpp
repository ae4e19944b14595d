// The overhead texts of a world object: at most three unkept ones, the oldest unkept going
// first, and a replacement that clears every unkept one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_entry.h"
#include "windows/bark_gump.h"
#include "world/object_pools.h"
#include "world/world_test_support.h"

namespace {

std::vector<std::string> Texts(const CStaticObject* object) {
    std::vector<std::string> out; // newest first
    for (CBarkGump* bark = object->m_OverheadTexts; bark; bark = bark->m_Older)
        out.push_back(bark->m_Text);
    return out;
}

using OverheadTextTest = WorldTest;

TEST_F(OverheadTextTest, TrimmingKeepsAtMostThreeUnkeptTexts) {
    struct Case {
        std::vector<int> keeps; // oldest first
        std::vector<std::string> after;
    } cases[] = {
        {{0, 0, 0}, {"new", "2", "1"}}, {{1, 1, 1}, {"new", "2", "1", "0"}},
        {{0, 1, 0}, {"new", "2", "1"}}, {{1, 0, 0, 0}, {"new", "3", "0"}},
        {{0, 0}, {"new", "1", "0"}},
    };
    for (const Case& c : cases) {
        CStaticObject* object = CreatePooledStatic(1);
        for (size_t i = 0; i < c.keeps.size(); ++i)
            new CBarkGump(object, std::to_string(i).c_str(), 0, 0, 0, c.keeps[i]);
        object->AddOverheadText("new", 0, 0, 0, 0);
        EXPECT_EQ(Texts(object), c.after);
        object->Destroy(); // deletes every text, kept or not
        EXPECT_EQ(object->m_OverheadTexts, nullptr);
    }
}

TEST_F(OverheadTextTest, ReplaceClearsTheUnkeptTextsAndUnicodeTextsTrimToo) {
    CStaticObject* object = CreatePooledStatic(1);
    object->AddOverheadText("a", 0, 0, 0, 1);
    object->AddOverheadText("b", 0, 0, 0, 0);
    object->AddOverheadText("c", 0, 0, 0, 0);
    object->ReplaceOverheadText("d", 0, 0, 0);
    EXPECT_EQ(Texts(object), (std::vector<std::string>{"d", "a"}));
    object->AddOverheadText("e", 0, 0, 0, 0);
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {}); // no font files: the bark measures as empty
    CBarkGump* wide = object->AddUnicodeOverheadText(u"f", 0, 0, "ENU", nullptr);
    ResetUnicodeFonts();
    EXPECT_FALSE(wide->IsSingleByteText());
    EXPECT_EQ(Texts(object).size(), 3u); // "d" went, "a" is kept
    EXPECT_EQ(Texts(object).back(), "a");
    object->ClearOverheadTexts();
    EXPECT_EQ(Texts(object), std::vector<std::string>{"a"});
    object->Destroy();
}

TEST_F(OverheadTextTest, AnObjectThatGoesWhileOneOfItsTextsTakesInputLeavesThatTextNothingToReach) {
    CStaticObject* object = CreatePooledStatic(1);
    CBarkGump* pressed = new CBarkGump(object, "pressed", 0, 0, 0, 0);
    new CBarkGump(object, "other", 0, 0, 0, 1);
    const CObjectHandle<CGump> handle = pressed;
    {
        // The pressed text's entry point runs while its object goes: the object's texts are all
        // taken out of its chain at once, the pressed one waiting hidden for the press to end.
        const CGumpEntry press(pressed);
        object->Destroy();
        // Ended for everyone at once; only its memory waits for the press.
        EXPECT_FALSE(IsValidObject(handle));
        EXPECT_TRUE(IsAllocatedObject(pressed));
        EXPECT_EQ(pressed->m_Visible, 0);
        EXPECT_EQ(pressed->m_Owner, nullptr);
    }
    EXPECT_FALSE(IsValidObject(handle));
}

} // namespace
