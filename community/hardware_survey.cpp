/*
 * Surveys the machine the client runs on, keeps the result in one shared record, writes it out as
 * a text report and sends it to the server about once an hour. CollectSystemInfo has to run first:
 * it fills g_HardwareInfo from the system probe, and SendHardwareInfoHourly and HasHarvestFlag
 * only read that record. Progress, the instance id and the time of the last send live in the
 * registry, so they carry over from one run to the next. With the metrics option off, neither the
 * survey nor the send happens, while the time zone is still read.
 */
#include "community/hardware_survey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/file_manager.h"
#include "base/languages.h"
#include "base/text_utf8.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "platform/file_replace.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "settings/options.h"

HardwareInfo g_HardwareInfo;

namespace {

// Holds the number of the survey step in progress and 0 once a survey has finished, which is how
// the next start recognises one that broke off.
constexpr const char* kStageValue = "HarvestStage";
constexpr const char* kInstanceValue = "UniqueInstanceId";
constexpr const char* kLastSentValue = "LastHarvestTime";
// In seconds, like the values NowSeconds returns.
constexpr uint32_t kSendInterval = 3600;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint8_t kClientKind = 2;
// Separate bits, so a machine with both editions reports 0x06.
constexpr uint8_t kEditionMain = 0x02, kEditionAshfall = 0x04;
// "verinfo" lines are read in pieces of this many characters.
constexpr int kVerinfoLine = 256;

int32_t g_TimeZoneBiasHours = 0;
// Null means the system time is used.
HarvestClock g_Clock = nullptr;

uint32_t NowSeconds() {
    if (g_Clock) return g_Clock();
    return static_cast<uint32_t>(std::time(nullptr));
}

void WriteStage(uint32_t stage) {
    WriteHarvestValue(kStageValue, stage);
}

// Caps at the largest 32-bit value, where a plain cast would wrap round to a small number.
uint32_t ClampToU32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu));
}

// Whole units of `unit` bytes, rounded up, times the unit's size in MiB.
uint32_t RoundUpMiB(uint64_t bytes, uint64_t unitMiB) {
    // With a 4 MiB unit, 8190 MiB is 2047 whole units and a remainder, so 2048 units and a result
    // of 8192.
    const uint64_t unit = unitMiB * kMiB;
    return ClampToU32((bytes / unit + (bytes % unit ? 1 : 0)) * unitMiB);
}

// Zero-fills the whole field first, so nothing old stays behind a short text and the last
// character is zero even when the text is cut. The capacity must be at least 1, since capacity - 1
// would wrap at 0.
void CopyWide(char16_t* out, size_t capacity, const std::u16string& text) {
    std::fill(out, out + capacity, u'\0');
    std::copy_n(text.begin(), std::min(text.size(), capacity - 1), out);
}

// A fixed UTF-16 field (perhaps without its zero) as UTF-8.
std::string FieldToUtf8(const char16_t* text, size_t capacity) {
    // Copying exactly capacity characters puts a zero behind a completely filled field, so the
    // length search on the next line can't run past it.
    std::u16string field(text, capacity);
    field.resize(std::char_traits<char16_t>::length(field.c_str()));
    std::string out(static_cast<size_t>(WideToUtf8(nullptr, field.c_str(), 0)) + 1, '\0');
    // The count returned includes the terminator, hence n - 1; a result of 0 or less gives an
    // empty string.
    const int32_t n = WideToUtf8(out.data(), field.c_str(), static_cast<int32_t>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

std::u16string Utf8ToField(const std::string& text) {
    // UTF-8 text never needs more UTF-16 units than it has bytes, so this size plus the zero is
    // enough.
    std::u16string out(text.size() + 1, u'\0');
    Utf8ToWide(out.data(), text.c_str(), static_cast<int32_t>(out.size()));
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

} // namespace

std::optional<uint32_t> ReadHarvestValue(const char* name) {
    const std::optional<std::string> text = platform::RegistryGet(platform::kMakerRegistryKey, name);
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text->c_str(), &end, 10);
    // The whole text must be digits: "12x" stops before its end and is refused. The first
    // character is checked as well because strtoull accepts blanks and signs, and would turn a
    // negative number into a huge positive one. An overflowing number comes back as the largest
    // 64-bit value and fails the range test.
    if (*end != 0 || value > 0xFFFFFFFFull || !std::isdigit(static_cast<unsigned char>((*text)[0])))
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

bool WriteHarvestValue(const char* name, uint32_t value) {
    return platform::RegistrySet(platform::kMakerRegistryKey, name, std::to_string(value));
}

void SetHarvestClock(HarvestClock clock) {
    g_Clock = clock;
}

// Compares exactly 12 bytes, so the vendor text needs no terminator but must have 12 readable
// bytes. An unlisted vendor gives 1.
uint8_t CpuVendorCode(const char* vendor) {
    static const struct {
        const char* text;
        uint8_t code;
    } kVendors[] = {{"GenuineIntel", 2}, {"AuthenticAMD", 3}, {"AMD ISBETTER", 3},
                    {"CyrixInstead", 4}, {"UMC UMC UMC ", 5}, {"NexGenDriven", 6},
                    {"CentaurHauls", 7}, {"RiseRiseRise", 8}, {"GenuineTMx86", 9}};
    for (const auto& known : kVendors)
        if (std::memcmp(vendor, known.text, 12) == 0) return known.code;
    return 1;
}

uint8_t EditionFlavourOfLine(const char* line) {
    // Longer prefixes first: "Win32_KOR3D_FanEvent" is not "Win32_KOR3D".
    static const struct {
        const char* prefix;
        uint8_t flavour;
    } kFlavours[] = {
        {"Win32_RQ", 10},     {"Win32_VEX3D", 9},          {"Win32_VEX2D", 8}, {"Win32_KOR3D_FanEvent", 6},
        {"Win32_KOR3D", 7},   {"Win32_KOR2D_FanEvent", 4}, {"Win32_KOR2D", 5}, {"Win32_QMAF", 3},
        {"Win32_QM_Zinc", 2}, {"Rev32_odizar_555", 1}};
    // The first match wins, which is why the order of the table matters; 0 means that no prefix
    // fits.
    for (const auto& known : kFlavours)
        if (std::strncmp(line, known.prefix, std::strlen(known.prefix)) == 0) return known.flavour;
    return 0;
}

uint8_t ReadEditionFlavour() {
    FILE* file = OpenFileOnSearchPaths("verinfo", "r");
    if (!file) return 0;
    uint8_t flavour = 0;
    char line[kVerinfoLine];
    // Stops at the first line that names a flavour. fgets stores at most 255 characters here, so a
    // longer line arrives in pieces and each piece is matched as if it began a line.
    while (flavour == 0 && std::fgets(line, sizeof line, file))
        flavour = EditionFlavourOfLine(line);
    std::fclose(file);
    return flavour;
}

int32_t BiasMinutesToHours(int32_t minutes) {
    // Integer division drops the part hour towards zero: 330 minutes give 5 and -330 give -5.
    return minutes / 60;
}

void HarvestHardwareInfo(HardwareInfo& r, const platform::CSystemProbe& probe) {
    // Clears the record first, so fields that a later step skips, or that the early return leaves
    // alone, hold their defaults and not values from a previous survey.
    r = HardwareInfo{};
    const uint32_t left = ReadHarvestValue(kStageValue).value_or(0);
    if (left >= kFirstHarvestStage) {
        // A survey that stopped in a stage is reported once by its stage; the value is then
        // cleared, so that the next start surveys again instead of never again.
        r.instanceId = left;
        WriteStage(0);
        return;
    }
    // Each stage number is stored before its step runs. If the process dies in that step, the
    // number stays in the registry and the next call finds it in the check above.
    WriteStage(21);
    WriteStage(22);
    std::optional<uint32_t> instance = ReadHarvestValue(kInstanceValue);
    if (!instance) {
        // The first survey's time becomes the id, and storing it lets later surveys report the
        // same one.
        instance = NowSeconds();
        WriteHarvestValue(kInstanceValue, *instance);
    }
    r.instanceId = *instance;

    WriteStage(23);
    const platform::OsVersion os = probe.Os();
    r.osMajor = os.major;
    r.osMinor = os.minor;
    r.osRevision = os.build;

    WriteStage(24);
    r.memoryMb = RoundUpMiB(probe.PhysicalMemoryBytes(), 4);

    WriteStage(25);
    const platform::DisplayFacts display = probe.Display();
    r.screenWidth = display.width;
    r.screenHeight = display.height;
    r.screenDepth = display.bitsPerPixel;

    // Stage 26: there is no DirectX here; it stays 0.0.
    WriteStage(26);

    WriteStage(27);
    std::u16string language;
    // At most three lower-case letters, which leaves the fourth place of the field for the zero. A
    // null code leaves the field empty.
    if (const char* code = GetLanguageCode())
        for (size_t i = 0; i < 3 && code[i]; ++i)
            language += static_cast<char16_t>(std::tolower(static_cast<unsigned char>(code[i])));
    CopyWide(r.language, 4, language);

    WriteStage(28);
    if (probe.HasDvdDrive()) r.partialInstalled |= kHarvestDvdDrive;

    WriteStage(29);
    const platform::CpuIdentity cpu = probe.Cpu();
    // An unidentified processor is given family 5, which also lets it pass the clock test further
    // down.
    if (!cpu.found) {
        r.cpuManufacturer = 1;
        r.cpuFamily = 5;
        r.cpuModel = 0;
    } else {
        r.cpuManufacturer = CpuVendorCode(cpu.vendor);
        if (cpu.highestLeaf >= 1) {
            // The low four bits of each number come from the base field of the CPUID signature,
            // and the extended field is placed above them. For 0x000906EA the family is 6 and the
            // model is 0xE with 0x90 above it, 0x9E.
            const uint32_t v = cpu.signature;
            r.cpuFamily = ((v >> 8) & 0xF) | ((v >> 16) & 0xFF0);
            r.cpuModel = ((v >> 4) & 0xF) | ((v >> 12) & 0xF0);
        }
    }
    if (r.cpuFamily >= 5) r.cpuClockMhz = probe.CpuMHz();
    // Capped because the field is one byte: 256 processors would otherwise be reported as 0.
    r.cpuCount = static_cast<uint8_t>(std::min<uint32_t>(probe.ProcessorCount(), 0xFF));

    WriteStage(30);
    r.distribution = ReadEditionFlavour();
    r.clientsRunning = kClientKind;
    const std::string mainKey = "SOFTWARE\\Dunmarrowsoft\\Quellmoor";
    // The client's own key lies under the main edition's.
    if (platform::RegistryKeyExists(mainKey) || platform::RegistryKeyExists(platform::kClientRegistryKey))
        r.clientsInstalled |= kEditionMain;
    if (platform::RegistryKeyExists(mainKey + " Ashfall")) r.clientsInstalled |= kEditionAshfall;
    // The map is read from the installation, the first search path: one found on a later
    // path is not the one the client plays with.
    const char* installation = GetSearchPath(0);
    // Having no search path at all counts the same as a missing map.
    if (!installation || !FindExistingPath(installation, "map0.mul"))
        r.partialInstalled |= kHarvestPartialInstall;

    // Stages 31 to 38: the video card, read from the system's device list.
    WriteStage(31);
    WriteStage(32);
    // The card is probed under this stage, so a survey that dies inside the probe is reported as
    // 35.
    WriteStage(35);
    const platform::VideoCardFacts card = probe.VideoCard();
    WriteStage(36);
    WriteStage(37);
    CopyWide(r.videoCardDescription, 64,
             card.found && !card.description.empty() ? Utf8ToField(card.description) : u"Unknown");
    r.videoCardVendorId = card.found ? card.vendorId : 0;
    r.videoCardDeviceId = card.found ? card.deviceId : 0;
    WriteStage(38);

    WriteStage(39);
    // The visible screen counts as video memory; sums in 64 bits.
    const uint64_t bytes = (card.found ? card.memoryBytes : 0) +
                           static_cast<uint64_t>(r.screenWidth) * r.screenHeight * r.screenDepth / 8;
    // Small sums round up to 2 MiB steps and larger ones to 8. A 1920x1080 screen at 32 bits takes
    // about 7.9 MiB: alone it gives 8, and with an 8192 MiB card the sum rounds up to 8200.
    r.videoCardMemoryMb = bytes < 16 * kMiB ? RoundUpMiB(bytes, 2) : RoundUpMiB(bytes, 8);
    // Marks the survey as finished; without it the next start would report stage 39 instead of
    // surveying.
    WriteStage(0);
}

std::string FormatMetrics(const HardwareInfo& r) {
    std::string out;
    char line[512];
    // Each call is cut at 511 characters, which is ample for the numbers; the two converted text
    // fields are appended directly. The casts to unsigned long make the arguments match %lu where
    // uint32_t is a different type.
    const auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    // After a survey that broke off, this is the stage number, not an id.
    add("Instance Id: %lu\n\n", static_cast<unsigned long>(r.instanceId));
    add("OS Version: %lu.%lu.%lu\n\n", static_cast<unsigned long>(r.osMajor),
        static_cast<unsigned long>(r.osMinor), static_cast<unsigned long>(r.osRevision));
    add("CPU Manufacturer: %d\n", r.cpuManufacturer);
    add("CPU Family: %lu\n", static_cast<unsigned long>(r.cpuFamily));
    add("CPU Model: %lu\n", static_cast<unsigned long>(r.cpuModel));
    add("CPU Clock Speed: %luMHz\n", static_cast<unsigned long>(r.cpuClockMhz));
    add("CPU Quantity: %d\n\n", r.cpuCount);
    add("Physical Memory: %luMB\n\n", static_cast<unsigned long>(r.memoryMb));
    add("Desktop Resolution and Color Depth: %lux%lux%lu\n", static_cast<unsigned long>(r.screenWidth),
        static_cast<unsigned long>(r.screenHeight), static_cast<unsigned long>(r.screenDepth));
    add("DirectX Version: %lu.%lu\n", static_cast<unsigned long>(r.directXMajor),
        static_cast<unsigned long>(r.directXMinor));
    // The UTF-16 fields are written as UTF-8 text, never through a wide format.
    out += "Video Card Description: " + FieldToUtf8(r.videoCardDescription, 64) + "\n";
    add("Video Card Vendor Id: %lu\n", static_cast<unsigned long>(r.videoCardVendorId));
    add("Video Card Device Id: %lu\n", static_cast<unsigned long>(r.videoCardDeviceId));
    add("Video Card Memory: %luMB\n\n", static_cast<unsigned long>(r.videoCardMemoryMb));
    add("Distribution: %d\n", r.distribution);
    add("Client Running: %d\n", r.clientsRunning);
    add("Clients Installed: %lu\n", static_cast<unsigned long>(r.clientsInstalled));
    add("Partial Install: %s\n\n", (r.partialInstalled & kHarvestPartialInstall) ? "yes" : "no");
    out += "Language Preference: " + FieldToUtf8(r.language, 4) + "\n\n";
    add("DVD-ROM drive: %s\n", (r.partialInstalled & kHarvestDvdDrive) ? "yes" : "no");
    return out;
}

bool WriteMetricsFile(const HardwareInfo& record) {
    // The per-user data folder, never the installation; a failed write keeps the old file.
    return platform::ReplaceFileContents(platform::UserDataDir() + "/metrics.txt", FormatMetrics(record),
                                         0644);
}

void CollectSystemInfo() {
    const platform::CSystemProbe& probe = platform::LiveSystemProbe();
    // Read before the option is checked, so GetTimeZoneBiasHours has its value even with metrics
    // turned off.
    g_TimeZoneBiasHours = BiasMinutesToHours(probe.TimeZoneBiasMinutes());
    if (!g_OptionCollectMetrics) return;
    HarvestHardwareInfo(g_HardwareInfo, probe);
    // The result is not used: the record in memory can still be sent when the file could not be
    // written.
    WriteMetricsFile(g_HardwareInfo);
}

void SendHardwareInfoHourly() {
    if (!g_OptionCollectMetrics) return;
    const uint32_t now = NowSeconds();
    // A time stamp more than an hour ahead (a clock set back, an edited store) would silence
    // the survey for as long: it counts as absent.
    if (const std::optional<uint32_t> last = ReadHarvestValue(kLastSentValue)) {
        const uint64_t then = *last, at = now;
        // With a stamp of 10000, nothing is sent from 6400 to 13599; at 13600 the hour is over,
        // and at 6399 the stamp lies too far ahead to count. The 64-bit copies keep the sums from
        // wrapping near the top of the 32-bit range.
        if (then <= at + kSendInterval && then + kSendInterval > at) return;
    }
    uint8_t message[268];
    SendHardwareInfo(message, g_HardwareInfo);
    const CShardConnectionRecord* record = GetCurrentConnectionRecord();
    if (record && record->connection)
        record->connection->QueueMessage(message);
    else
        SendGameMessage(message);
    // Stored whichever route the message took, so the hour also holds across a restart of the
    // client.
    WriteHarvestValue(kLastSentValue, now);
}

int32_t GetTimeZoneBiasHours() {
    return g_TimeZoneBiasHours;
}

bool HasHarvestFlag(uint32_t mask) {
    // True when at least one bit of the mask is set. It reads the shared record, so the answer
    // means something only after a completed survey.
    return (g_HardwareInfo.partialInstalled & mask) != 0;
}
