/*
 * Checks how language codes are compared, that the language step starts the translation client,
 * and that a request without a started client returns -1.
 */
#include <gtest/gtest.h>

#include "base/languages.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "settings/languages_setup.h"

namespace {

TEST(ServicesCommunity, ForeignLanguageComparesTwoLettersIgnoringCase) {
    struct Case {
        const char* code;
        const char* own;
        bool foreign;
    };
    // "ENG" and "enu" agree in their first two letters; "e" lacks the second and counts as
    // foreign.
    const Case cases[] = {{"ENU", "enu", false}, {"ENG", "enu", false}, {"DEU", "enu", true},
                          {"esp", "ENU", true},  {"KOR", "kor", false}, {"e", "enu", true},
                          {"", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsForeignLanguageCode(c.code, c.own), c.foreign) << c.code << c.own;
}

TEST(ServicesCommunity, TheLanguageStepStartsTheTranslationClientWithTheClientsLanguage) {
    StopTranslationClient();
    // A code that the language step has to replace, which the comparison with GetLanguageCode
    // below shows.
    SetClientLanguageCode("xxx");
    InitTranslationForLanguage();
    EXPECT_EQ(g_TranslationClientStarted, 1);
    EXPECT_STREQ(g_ClientLanguageCode, GetLanguageCode());
    StopTranslationClient();
    EXPECT_EQ(g_TranslationClientStarted, 0);
    SetClientLanguageCode("\0\0\0");
}

TEST(ServicesCommunity, TranslationIsUnavailableBeforeTheClientStarts) {
    EXPECT_EQ(RequestTranslation(nullptr, u"hello", nullptr, 0, 1), -1);
}

} // namespace
