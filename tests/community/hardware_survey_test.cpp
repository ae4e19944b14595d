// The hardware survey on fake facts with a private registry store and installation: the first
// start, a survey left in a stage, the edition flavours, the rounding rules, the time-zone
// hours, the hourly message 0xD9 and "metrics.txt"; and the machine's own facts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/file_manager.h"
#include "base/languages.h"
#include "community/hardware_survey.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "settings/options.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "support/temp_folder.h"

namespace hardware_survey_test {
namespace {

using Bytes = std::vector<uint8_t>;
// The 64-bit type keeps products such as 8 * 1024 * kMiB (2^33) from wrapping, which they would do
// in 32 bits.
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint32_t kNow = 1700000000;

// The tests move this clock by hand. SetUp sets it back to kNow, so a step made in one test
// doesn't reach the next.
uint32_t g_Seconds = kNow;
uint32_t FakeSeconds() {
    return g_Seconds;
}

// Answers each question from a public field, so a test can change one fact between two surveys
// while HarvestHardwareInfo sees just the const probe interface. The defaults describe a complete
// machine, and a test overwrites only what it is about.
class CFakeProbe : public platform::CSystemProbe {
public:
    platform::OsVersion Os() const override { return os; }
    uint64_t PhysicalMemoryBytes() const override { return memory; }
    platform::DisplayFacts Display() const override { return display; }
    bool HasDvdDrive() const override { return dvd; }
    platform::CpuIdentity Cpu() const override { return cpu; }
    uint32_t CpuMHz() const override { return mhz; }
    uint32_t ProcessorCount() const override { return processors; }
    platform::VideoCardFacts VideoCard() const override { return card; }
    int32_t TimeZoneBiasMinutes() const override { return 0; }

    platform::OsVersion os{6, 1, 42};
    // One byte above 8 GiB, so that rounding down or to the nearest step would show: the survey
    // must report 8192 + 4 MB.
    uint64_t memory = 8 * 1024 * kMiB + 1;
    platform::DisplayFacts display{1920, 1080, 32};
    bool dvd = true;
    platform::CpuIdentity cpu = Intel();
    uint32_t mhz = 2400;
    uint32_t processors = 8;
    platform::VideoCardFacts card{true, 0x10DE, 0x1C82, "GP107 [GeForce GTX 1050 Ti]", 256 * kMiB};

    // The vendor is 12 characters copied without a terminator, so it must be read by length. In
    // the signature 0x000906EA the family is the digit 6, and the model joins the 9 and the E to
    // 0x9E.
    static platform::CpuIdentity Intel() {
        platform::CpuIdentity id;
        id.found = true;
        std::memcpy(id.vendor, "GenuineIntel", 12);
        id.highestLeaf = 22;
        id.signature = 0x000906EA;
        return id;
    }
};

// Gives each test a temporary installation and the hand-moved clock. The clock hook, the metrics
// option and g_HardwareInfo are global, so TearDown puts them back for whichever test runs next.
class HardwareSurvey : public ::testing::Test {
protected:
    void SetUp() override {
        // The empty readme gives the installation a folder that holds neither map0.mul nor
        // verinfo. Tests that need one of those write it later.
        m_Folder.Write("install/readme", "");
        UseInstallationAt(m_Folder.Path() + "/install");
        g_Seconds = kNow;
        SetHarvestClock(&FakeSeconds);
        g_OptionCollectMetrics = 1;
    }
    void TearDown() override {
        SetHarvestClock(nullptr);
        g_HardwareInfo = HardwareInfo{};
        g_OptionCollectMetrics = 1;
    }
    // Turns a fixed-size field into a string that ends at its first zero. The copy into a string
    // comes first because c_str() then supplies a terminator even when the field is filled to its
    // last unit, so the length search can't run past it.
    static std::u16string Wide(const char16_t* field, size_t size) {
        std::u16string text(field, size);
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return text;
    }
    CSettingsTestFolder m_Folder;
    CFakeProbe m_Probe;
};

TEST_F(HardwareSurvey, AFirstStartCreatesTheInstanceIdAndEndsAtStageZero) {
    EXPECT_FALSE(ReadHarvestValue("UniqueInstanceId").has_value());
    HardwareInfo r;
    HarvestHardwareInfo(r, m_Probe);
    // A new id is the clock's seconds at the first start, which is why it equals kNow here.
    EXPECT_EQ(ReadHarvestValue("UniqueInstanceId"), kNow);
    // Stage 0 means the survey ran to its end. Any other value found at the next start makes that
    // start skip the survey, as the next test shows.
    EXPECT_EQ(ReadHarvestValue("HarvestStage"), 0u);
    EXPECT_EQ(r.instanceId, kNow);
    EXPECT_EQ(r.osMajor, 6u);
    EXPECT_EQ(r.osMinor, 1u);
    EXPECT_EQ(r.osRevision, 42u);
    EXPECT_EQ(r.memoryMb, 8192u + 4) << "rounded up to 4 MiB";
    EXPECT_EQ(r.screenWidth, 1920u);
    EXPECT_EQ(r.screenDepth, 32u);
    EXPECT_EQ(r.directXMajor, 0u);
    EXPECT_EQ(r.cpuManufacturer, 2);
    EXPECT_EQ(r.cpuFamily, 6u);
    EXPECT_EQ(r.cpuModel, 0x9Eu);
    EXPECT_EQ(r.cpuClockMhz, 2400u);
    EXPECT_EQ(r.cpuCount, 8);
    EXPECT_EQ(Wide(r.videoCardDescription, 64), u"GP107 [GeForce GTX 1050 Ti]");
    EXPECT_EQ(r.videoCardVendorId, 0x10DEu);
    // 256 MiB and the screen's 7.9 MiB, in 8 MiB steps.
    EXPECT_EQ(r.videoCardMemoryMb, 264u);
    EXPECT_EQ(r.clientsRunning, 2);
    EXPECT_EQ(r.partialInstalled, kHarvestPartialInstall | kHarvestDvdDrive) << "no map0.mul here";
    std::u16string language;
    // Builds the expected text from the current language code: lower case and cut at three
    // letters, because the field has four units and the last one holds the terminator. A null code
    // gives an empty string.
    for (const char* c = GetLanguageCode(); c && *c && language.size() < 3; ++c)
        language += static_cast<char16_t>(std::tolower(static_cast<unsigned char>(*c)));
    EXPECT_EQ(Wide(r.language, 4), language);

    // The next start keeps the id.
    g_Seconds += 100;
    // The clock has moved on by 100 seconds, so an id made anew would be kNow + 100 and fail the
    // check.
    HarvestHardwareInfo(r, m_Probe);
    EXPECT_EQ(r.instanceId, kNow);
    // A map on a later search path is not the installation's.
    m_Folder.Write("later/map0.mul", "x");
    AddSearchPath(m_Folder.Path() + "/later/");
    HarvestHardwareInfo(r, m_Probe);
    EXPECT_EQ(r.partialInstalled, kHarvestPartialInstall | kHarvestDvdDrive);
    // With the map the installation is whole.
    m_Folder.Write("install/map0.mul", "x");
    // The same readme folder now holds map0.mul, so the partial flag goes away while the DVD flag
    // stays: the two bits are set independently.
    HarvestHardwareInfo(r, m_Probe);
    EXPECT_EQ(r.partialInstalled, kHarvestDvdDrive);
}

TEST_F(HardwareSurvey, AStageLeftBehindIsReportedOnceThenTheNextStartSurveys) {
    // Imitates a survey that stopped in the middle by storing a stage other than 0 before the
    // first call.
    ASSERT_TRUE(WriteHarvestValue("HarvestStage", 28));
    HardwareInfo r;
    // A leftover value in the record, to show that the skipped survey clears what was there
    // before.
    r.memoryMb = 99;
    HarvestHardwareInfo(r, m_Probe);
    HardwareInfo skipped;
    skipped.instanceId = 28;
    // Comparing the two built messages checks the sent fields at once without naming them. The
    // arrays start uninitialised, so the comparison relies on SendHardwareInfo writing all 268
    // bytes.
    uint8_t a[268], b[268];
    SendHardwareInfo(a, r);
    SendHardwareInfo(b, skipped);
    EXPECT_EQ(Bytes(a, a + 268), Bytes(b, b + 268)) << "the stage as the id, every other field 0";
    // The skipped start leaves the id alone; it is the following start, with the stage back at 0,
    // that creates it.
    EXPECT_FALSE(ReadHarvestValue("UniqueInstanceId").has_value());
    EXPECT_EQ(ReadHarvestValue("HarvestStage"), 0u) << "reported once, then cleared";
    HarvestHardwareInfo(r, m_Probe);
    EXPECT_EQ(r.instanceId, kNow);
    EXPECT_EQ(r.cpuCount, 8);
}

TEST_F(HardwareSurvey, EditionFlavoursTestTheLongerPrefixFirst) {
    // The order of the tests inside EditionFlavourOfLine matters for the KOR lines:
    // "Win32_KOR3D_FanEvent" also begins with "Win32_KOR3D", so trying the short prefix first
    // would give 7 instead of 6. Text after a prefix is ignored, but a leading space or an
    // incomplete prefix gives 0.
    struct Case {
        const char* line;
        uint8_t flavour;
    } cases[] = {{"Win32_RQ", 10},
                 {"Win32_VEX3D x", 9},
                 {"Win32_VEX2D", 8},
                 {"Win32_KOR3D_FanEvent", 6},
                 {"Win32_KOR3D", 7},
                 {"Win32_KOR2D_FanEvent\n", 4},
                 {"Win32_KOR2D", 5},
                 {"Win32_QMAF", 3},
                 {"Win32_QM_Zinc", 2},
                 {"Rev32_odizar_555", 1},
                 {" Win32_RQ", 0},
                 {"Win32_R", 0},
                 {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EditionFlavourOfLine(c.line), c.flavour) << c.line;
    EXPECT_EQ(ReadEditionFlavour(), 0) << "no file";
    // A line longer than 255 characters is read in pieces: its tail is no line of its own start.
    m_Folder.Write("install/verinfo",
                   std::string(300, 'x') + "Win32_RQ\nnothing\nWin32_KOR3D_FanEvent build 7\n");
    // The first line splits after 255 characters, leaving 45 x's in front of "Win32_RQ", so that
    // piece doesn't match and 10 is not returned. "nothing" gives 0 and the reading goes on until
    // the third line gives 6.
    EXPECT_EQ(ReadEditionFlavour(), 6);
}

TEST_F(HardwareSurvey, ProcessorsAndRounding) {
    // Each row runs through a whole survey. 0x00A20F12 yields family 0xAF, with the extended digit
    // A placed before the F, and model 0x21 from the digits 2 and 1. In the row with highest leaf
    // 0 the signature is not used, so family and model stay 0 although it holds the same value as
    // the first row.
    struct CpuCase {
        const char* vendor;
        uint32_t leaf, signature;
        uint8_t code;
        uint32_t family, model;
    } cpus[] = {
        {"GenuineIntel", 22, 0x000906EA, 2, 6, 0x9E}, {"AuthenticAMD", 16, 0x00A20F12, 3, 0xAF, 0x21},
        {"AMD ISBETTER", 1, 0x00000500, 3, 5, 0},     {"CentaurHauls", 1, 0x000006A9, 7, 6, 0xA},
        {"Some other!!", 0, 0x000906EA, 1, 0, 0},     {"UMC UMC UMC ", 1, 0x00000400, 5, 4, 0},
    };
    for (const CpuCase& c : cpus) {
        SCOPED_TRACE(c.vendor);
        // Starts again from a known processor, so no field of the previous row is carried over.
        m_Probe.cpu = CFakeProbe::Intel();
        std::memcpy(m_Probe.cpu.vendor, c.vendor, 12);
        m_Probe.cpu.highestLeaf = c.leaf;
        m_Probe.cpu.signature = c.signature;
        HardwareInfo r;
        HarvestHardwareInfo(r, m_Probe);
        EXPECT_EQ(r.cpuManufacturer, c.code);
        EXPECT_EQ(r.cpuFamily, c.family);
        EXPECT_EQ(r.cpuModel, c.model);
        // The clock speed is reported from family 5 upward. The rows with family 4 and family 0
        // must give 0 although the probe still says 2400.
        EXPECT_EQ(r.cpuClockMhz, c.family >= 5 ? 2400u : 0u);
    }
    // A default identity has found unset. The survey then reports manufacturer 1, the code an
    // unknown vendor also gets, but with family 5 instead of 0.
    m_Probe.cpu = platform::CpuIdentity{};
    HardwareInfo r;
    HarvestHardwareInfo(r, m_Probe);
    EXPECT_EQ(r.cpuManufacturer, 1) << "no identification instruction";
    EXPECT_EQ(r.cpuFamily, 5u);

    // Memory is rounded up to the next 4 MiB, and an exact multiple stays: 4 MiB gives 4, one byte
    // more gives 8. One byte above 1 TiB gives 1048576 + 4, which needs the byte count in 64 bits.
    struct MemoryCase {
        uint64_t bytes;
        uint32_t mb;
    } memories[] = {{0, 0}, {1, 4}, {4 * kMiB, 4}, {4 * kMiB + 1, 8}, {(1ull << 40) + 1, 1048580}};
    for (const MemoryCase& c : memories) {
        m_Probe.memory = c.bytes;
        HarvestHardwareInfo(r, m_Probe);
        EXPECT_EQ(r.memoryMb, c.mb) << c.bytes;
    }
    // The expected size is the card's memory plus width * height * depth / 8 bytes, rounded up.
    // For 1024x768x16 the screen takes 1.5 MiB, and with the card's 15 that makes 16.5, so 24;
    // steps of 2 would give 18. The last row's screen needs about 16383.5 MiB, whose byte count
    // doesn't fit in 32 bits.
    struct VideoCase {
        uint32_t width, height, depth;
        uint64_t card;
        bool found;
        uint32_t mb;
    } videos[] = {
        {640, 480, 16, 0, false, 2},          // 0.6 MiB in 2 MiB steps
        {1920, 1080, 32, 0, true, 8},         // 7.9 MiB
        {1024, 768, 16, 15 * kMiB, true, 24}, // 16.5 MiB in 8 MiB steps
        {65535, 65535, 32, 0, true, 16384},   // 64-bit sum
    };
    for (const VideoCase& c : videos) {
        m_Probe.display = {c.width, c.height, c.depth};
        m_Probe.card.memoryBytes = c.card;
        m_Probe.card.found = c.found;
        HarvestHardwareInfo(r, m_Probe);
        EXPECT_EQ(r.videoCardMemoryMb, c.mb) << c.width;
        // The fake card still carries its name and vendor id 0x10DE, so these checks show that
        // nothing of a card is used once found is false.
        if (!c.found) {
            EXPECT_EQ(Wide(r.videoCardDescription, 64), u"Unknown");
            EXPECT_EQ(r.videoCardVendorId, 0u);
        }
    }
    m_Probe.card = {true, 1, 2, "", 0};
    HarvestHardwareInfo(r, m_Probe);
    EXPECT_EQ(Wide(r.videoCardDescription, 64), u"Unknown") << "a card without a name";
    m_Probe.card.description = std::string(100, 'n');
    HarvestHardwareInfo(r, m_Probe);
    // The field has 64 units. A name of 100 characters is cut to 63, so that the last unit can
    // hold the terminator.
    EXPECT_EQ(Wide(r.videoCardDescription, 64).size(), 63u);
}

TEST_F(HardwareSurvey, TimeZoneHoursWestAndEast) {
    // Minutes west of Greenwich are positive and give positive hours. The division drops the
    // remainder toward zero on both sides: 59 becomes 0, and -330 becomes -5, where rounding down
    // would give -6.
    struct Case {
        int32_t minutes, hours;
    } cases[] = {{300, 5}, {480, 8}, {0, 0}, {59, 0}, {-60, -1}, {-330, -5}, {-345, -5}, {-720, -12}};
    for (const Case& c : cases)
        EXPECT_EQ(BiasMinutesToHours(c.minutes), c.hours) << c.minutes;
}

TEST_F(HardwareSurvey, TheMessageGoesAtMostOnceAnHour) {
    CSentMessages sent;
    // SendHardwareInfoHourly takes no record and sends g_HardwareInfo, so the survey has to fill
    // that one first.
    HarvestHardwareInfo(g_HardwareInfo, m_Probe);
    SendHardwareInfoHourly();
    std::vector<Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    const Bytes& m = messages[0];
    ASSERT_EQ(m.size(), 268u);
    EXPECT_EQ(m[0], 0xD9);
    EXPECT_EQ(m[1], 2);
    // Numbers are big-endian, while the text fields are little-endian UTF-16, hence the two
    // loaders. The description starts at 52 and takes 64 units of 2 bytes, which puts the vendor
    // id at 180.
    EXPECT_EQ(LoadU32BE(&m[2]), kNow);
    EXPECT_EQ(LoadU32BE(&m[6]), 6u);
    EXPECT_EQ(m[18], 2);
    EXPECT_EQ(LoadU32BE(&m[27]), 2400u);
    EXPECT_EQ(m[31], 8);
    EXPECT_EQ(LoadU32BE(&m[36]), 1920u);
    EXPECT_EQ(LoadU16LE(&m[52]), u'G') << "UTF-16 little-endian";
    EXPECT_EQ(LoadU32BE(&m[180]), 0x10DEu);
    EXPECT_EQ(m[193], 2);
    EXPECT_EQ(Bytes(m.begin() + 204, m.end()), Bytes(64, 0));
    // Sending stores the time, and the next call measures its hour from this value: 3599 seconds
    // later is too early, 3600 is enough.
    EXPECT_EQ(ReadHarvestValue("LastHarvestTime"), kNow);

    g_Seconds = kNow + 3599;
    SendHardwareInfoHourly();
    EXPECT_TRUE(sent.Take().empty()) << "within the hour";
    g_Seconds = kNow + 3600;
    SendHardwareInfoHourly();
    EXPECT_EQ(sent.Take().size(), 1u);
    // A time stamp more than an hour ahead counts as absent.
    ASSERT_TRUE(WriteHarvestValue("LastHarvestTime", g_Seconds + 7200));
    SendHardwareInfoHourly();
    EXPECT_EQ(sent.Take().size(), 1u);
    ASSERT_TRUE(WriteHarvestValue("LastHarvestTime", g_Seconds + 1800));
    SendHardwareInfoHourly();
    EXPECT_TRUE(sent.Take().empty()) << "within an hour ahead: a clock a little off";
    // Switched off: nothing.
    g_OptionCollectMetrics = 0;
    // This is 98200 seconds past the stored time stamp, so the hour is long over and just the
    // switched-off option can hold the message back.
    g_Seconds += 100000;
    SendHardwareInfoHourly();
    EXPECT_TRUE(sent.Take().empty());
}

TEST_F(HardwareSurvey, TheMetricsFileGoesToTheUsersDataFolder) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", (m_Folder.Path() + "/data").c_str(), 1);
    HardwareInfo r;
    r.instanceId = 77;
    r.osMajor = 6;
    r.osMinor = 1;
    r.osRevision = 2;
    r.cpuManufacturer = 3;
    r.cpuFamily = 25;
    r.cpuModel = 33;
    r.cpuClockMhz = 3600;
    r.cpuCount = 16;
    r.memoryMb = 32768;
    r.screenWidth = 1024;
    r.screenHeight = 768;
    r.screenDepth = 16;
    // The accented letter must come out as the two UTF-8 bytes C3 A9, and the percent signs must
    // reach the file as they are, which they would not if the name were used as a format string.
    const std::u16string card = u"Carte vid\u00e9o 100%s %n";
    // The copy brings no terminator; the text ends because the rest of the field in a fresh record
    // is zero. The language below relies on the same.
    std::copy(card.begin(), card.end(), r.videoCardDescription);
    r.videoCardVendorId = 4098;
    r.videoCardDeviceId = 29695;
    r.videoCardMemoryMb = 8192;
    r.distribution = 6;
    r.clientsRunning = 2;
    r.clientsInstalled = 2;
    // Only the partial flag is set, so the file must say "yes" for the partial installation and
    // "no" for the DVD drive, both read from this one field.
    r.partialInstalled = kHarvestPartialInstall;
    std::copy_n(u"deu", 3, r.language);
    ASSERT_TRUE(WriteMetricsFile(r));
    const std::string expected = "Instance Id: 77\n\n"
                                 "OS Version: 6.1.2\n\n"
                                 "CPU Manufacturer: 3\n"
                                 "CPU Family: 25\n"
                                 "CPU Model: 33\n"
                                 "CPU Clock Speed: 3600MHz\n"
                                 "CPU Quantity: 16\n\n"
                                 "Physical Memory: 32768MB\n\n"
                                 "Desktop Resolution and Color Depth: 1024x768x16\n"
                                 "DirectX Version: 0.0\n"
                                 "Video Card Description: Carte vid\xC3\xA9o 100%s %n\n"
                                 "Video Card Vendor Id: 4098\n"
                                 "Video Card Device Id: 29695\n"
                                 "Video Card Memory: 8192MB\n\n"
                                 "Distribution: 6\n"
                                 "Client Running: 2\n"
                                 "Clients Installed: 2\n"
                                 "Partial Install: yes\n\n"
                                 "Language Preference: deu\n\n"
                                 "DVD-ROM drive: no\n";
    const std::vector<uint8_t> written = ReadFileBytes(m_Folder.Path() + "/data/quellmoor/metrics.txt");
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path() + "/install/metrics.txt"));
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(HardwareSurvey, TheFilesParsersAndTheMachinesOwnFacts) {
    // Parsing stops at the first character that fits neither a number nor a dot, and parts not
    // reached stay 0. A number too large is held at 0xFFFFFFFF and parsing goes on, so the minor
    // version 2 after it is still read.
    struct Release {
        const char* text;
        uint32_t major, minor, build;
    } releases[] = {{"6.1.0-18-amd64", 6, 1, 0},
                    {"5.15.153.1-microsoft", 5, 15, 153},
                    {"4", 4, 0, 0},
                    {"", 0, 0, 0},
                    {"99999999999.2", 0xFFFFFFFF, 2, 0},
                    {"x.1", 0, 0, 0}};
    for (const Release& r : releases) {
        const platform::OsVersion v = platform::ParseKernelRelease(r.text);
        EXPECT_EQ(v.major, r.major) << r.text;
        EXPECT_EQ(v.minor, r.minor) << r.text;
        EXPECT_EQ(v.build, r.build) << r.text;
    }
    // One drive that can read DVDs is enough, here the one in the second column.
    EXPECT_TRUE(platform::ParseCdromInfoForDvd("drive name:\t\tsr1\tsr0\nCan read DVD:\t\t0\t1\n"));
    EXPECT_FALSE(platform::ParseCdromInfoForDvd("drive name:\t\tsr0\nCan read DVD:\t\t0\n"));
    EXPECT_FALSE(platform::ParseCdromInfoForDvd(""));
    // The clock is rounded to the nearest whole number, 2399.6 to 2400. Values that are no usable
    // speed, such as nan or a negative one, give 0.
    EXPECT_EQ(platform::ParseCpuInfoMHz("processor\t: 0\ncpu MHz\t\t: 2399.6\n"), 2400u);
    EXPECT_EQ(platform::ParseCpuInfoMHz("cpu MHz : nan\n"), 0u);
    EXPECT_EQ(platform::ParseCpuInfoMHz("cpu MHz : -5\n"), 0u);

    // The facts differ from machine to machine, so the checks from here on set bounds instead of
    // exact values.
    const platform::CSystemProbe& live = platform::LiveSystemProbe();
    EXPECT_GT(live.PhysicalMemoryBytes(), 0u);
    EXPECT_GT(live.ProcessorCount(), 0u);
    EXPECT_GT(live.Os().major, 0u);
#if defined(__x86_64__) || defined(__i386__)
    const platform::CpuIdentity cpu = live.Cpu();
    ASSERT_TRUE(cpu.found);
    // Code 1 stands for a vendor the survey doesn't know, so this fails on an x86 processor whose
    // vendor text is not in its list.
    EXPECT_NE(CpuVendorCode(cpu.vendor), 1) << std::string(cpu.vendor, 12);
#endif
    HardwareInfo r;
    HarvestHardwareInfo(r, live);
    EXPECT_GT(r.memoryMb, 0u);
    EXPECT_GT(r.cpuCount, 0);
    // This holds for 0 as well, so a machine that reports neither a screen nor a card passes.
    EXPECT_GT(r.videoCardMemoryMb + 1, 0u);
    EXPECT_NE(r.videoCardDescription[0], 0) << "a name or \"Unknown\"";
}

} // namespace
} // namespace hardware_survey_test
