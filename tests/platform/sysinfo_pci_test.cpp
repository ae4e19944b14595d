// The video card's name from a PCI id list: a sound list names the card; a damaged one, on
// which the list library gives up with its fatal error, names nothing and the survey goes on
// without asking again.
#include <gtest/gtest.h>

#include <string>

#include "platform/sysinfo.h"
#include "support/temp_folder.h"

namespace {

TEST(PciCardName, ADamagedIdListNamesNothingAndTheSurveyGoesOn) {
#if !defined(QM_HAVE_LIBPCI_TEST)
    GTEST_SKIP() << "built without the PCI id library";
#else
    CTempFolder folder;
    const std::string list = "10de  Vendor Ten\n\t1c82  Card Eighty\n";
    const std::string good = folder.Write("good.ids", list).string();
    // The card's lines come before the damage: a reader that goes on after the error finds it.
    const std::string damaged = folder.Write("damaged.ids", list + "qqqq  Not An Id\n").string();
    EXPECT_EQ(platform::PciCardName(0x10DE, 0x1C82, good.c_str()), "Vendor Ten Card Eighty");
    EXPECT_EQ(platform::PciCardName(0x10DE, 0x1C82, damaged.c_str()), "");
    EXPECT_EQ(platform::PciCardName(0x10DE, 0x1C82, good.c_str()), "") << "the names are not asked for again";
#endif
}

} // namespace
