// The HTML texts of the item-properties window and the shop lists, built from cached lists.
#include <gtest/gtest.h>

#include <string>

#include "cliloc_fixture.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world_test_support.h"

namespace {

// GetText may return null, and a string must not be built from a null pointer, so null reads as
// empty.
std::u16string Text(const CWideString& s) {
    return s.GetText() ? std::u16string(s.GetText()) : std::u16string();
}

// Runs the two builders against a small set of texts. The texts are a member, so they are loaded
// before SetUp and stay for the whole test.
class PropertyHtmlTest : public WorldTest {
protected:
    std::u16string Name(uint32_t serial, bool centred, bool keepFirst) {
        // The old content shows whether the builder replaces the string even when it has nothing
        // to write.
        CWideString out(u"stale");
        BuildObjectNameHtml(serial, out, centred, keepFirst);
        return Text(out);
    }
    std::u16string Properties(uint32_t serial, bool centred, bool noPlaceholder) {
        CWideString out(u"stale");
        BuildPropertiesHtml(serial, out, centred, noPlaceholder);
        return Text(out);
    }

    CClilocFixture m_Texts{{{1050039, "~1_NUMBER~ ~2_ITEMNAME~"},
                            {1061170, "strength requirement ~1_val~"},
                            {1060639, "durability ~1_val~ / ~2_val~"},
                            {1042971, "~1_NOTHING~"},
                            {1020100, "wooden chair"},
                            {500, "a blessed item"}}};
};

TEST_F(PropertyHtmlTest, NameLines) {
    ASSERT_TRUE(m_Texts.Loaded());
    // A tab separates the arguments: 5 fills the first placeholder and apple the second. The name
    // leaves out the first argument unless keepFirst asks for it.
    StorePropertyList(1, 1, 1050039, u"5\tapple");
    StorePropertyList(2, 1, 1050039, u"apple"); // no tab: no arguments at all
    StorePropertyList(3, 1, 1042971, u"a <b>fine</b> sword");
    // Graphic 100 goes with text 1020100 in the fixture, which gives the expected Wooden Chair.
    new CItem(4, 100, 0); // no list: its own name
    auto* mobile = new CMobile(5, 400, 0);
    (void)mobile;
    struct Case {
        uint32_t serial;
        bool centred;
        bool keepFirst;
        std::u16string expected;
    } cases[] = {
        {1, false, false, u"Apple"},
        {1, false, true, u"5 Apple"},
        {1, true, false, u"<CENTER>Apple</CENTER>"},
        {2, false, false, u"~1_NUMBER~ ~2_ITEMNAME~"},
        {3, false, false, u"A <b>fine</b> Sword"}, // capitals only after a space
        {4, false, false, u"Wooden Chair"},
        {5, false, false, u""},                 // a mobile without a list
        {6, true, false, u"<CENTER></CENTER>"}, // no object, no list
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(c.serial, c.centred, c.keepFirst), c.expected) << c.serial << c.centred << c.keepFirst;
}

TEST_F(PropertyHtmlTest, PropertyLines) {
    g_Player = new CPlayerMobile(0x99, 400, 0);
    // The strength that requirements are compared with: 80 is above it and turns red, while 60
    // equals it and stays plain.
    g_Player->m_LastStrength = 60;
    // The first line of a list is the object's name and is left out of the properties, so a list
    // with this line alone counts as having none.
    StorePropertyList(1, 1, 500, nullptr);
    StorePropertyList(2, 1, 500, nullptr);
    // Further calls with the same serial add lines, which are joined by a BR tag in the order
    // stored.
    StorePropertyList(2, 1, 1060639, u"12\t40");
    StorePropertyList(2, 1, 1061170, u"80");
    StorePropertyList(3, 1, 500, nullptr);
    StorePropertyList(3, 1, 1061170, u"60");
    // An argument from another player cannot make a link; the colour tags stay.
    StorePropertyList(4, 1, 500, nullptr);
    // Both link tags go but the words between them stay.
    StorePropertyList(4, 1, 1042971, u"<A HREF=\"http://x\">free gold</a> <basefont color=#00FF00>green");
    StorePropertyList(5, 1, 500, nullptr);
    // With no closing bracket, everything from the opening one on is dropped.
    StorePropertyList(5, 1, 1042971, u"before < a href='x' never closed");
    StorePropertyList(6, 1, 500, nullptr);
    // The tag starts with the letter a but is not a link, so the whole tag name has to be
    // compared.
    StorePropertyList(6, 1, 1042971, u"<abbr>kept</abbr>");
    // Serial 7 has no list and reads like a list with only a name. When the placeholder is turned
    // off the result is wholly empty, without even the CENTER tags.
    struct Case {
        uint32_t serial;
        bool centred;
        bool noPlaceholder;
        std::u16string expected;
    } cases[] = {
        {1, false, false, u"No significant properties..."},
        {1, true, false, u"<CENTER>No significant properties...</CENTER>"},
        {1, true, true, u""},
        {7, false, false, u"No significant properties..."},
        {2, false, false,
         u"Durability 12 / 40<BR><BASEFONT COLOR=#FF0000>Strength Requirement 80<BASEFONT COLOR=#FFFFFF>"},
        {3, true, false, u"<CENTER>Strength Requirement 60</CENTER>"},
        {4, false, false, u"Free Gold <basefont Color=#00FF00>green"},
        {5, false, false, u"Before "},
        {6, false, false, u"<abbr>kept</abbr>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Properties(c.serial, c.centred, c.noPlaceholder), c.expected) << c.serial;

    // Before the first status message the strength is -1: any requirement is red.
    g_Player->m_LastStrength = -1;
    // The same list was plain at strength 60, so the colour is worked out at each build and not
    // stored with the list.
    EXPECT_EQ(Properties(3, false, false),
              u"<BASEFONT COLOR=#FF0000>Strength Requirement 60<BASEFONT COLOR=#FFFFFF>");
}

} // namespace
