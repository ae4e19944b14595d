#include <gtest/gtest.h>

#include "community/translation_requests.h"

namespace {

TEST(ServicesCommunity, ForeignLanguageComparesTwoLettersIgnoringCase) {
    struct Case {
        const char* code;
        const char* own;
        bool foreign;
    };
    const Case cases[] = {{"ENU", "enu", false}, {"ENG", "enu", false}, {"DEU", "enu", true},
                          {"esp", "ENU", true},  {"KOR", "kor", false}, {"e", "enu", true},
                          {"", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsForeignLanguageCode(c.code, c.own), c.foreign) << c.code << c.own;
}

TEST(ServicesCommunity, TranslationIsNeverAvailable) {
    EXPECT_EQ(RequestTranslation(0, u"hello", nullptr, nullptr, 1), -1);
}

} // namespace
