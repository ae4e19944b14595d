// Settings files kept in step with the server's copies, in a temporary settings folder with a
// fake clock: the five-minute check, files sent when they change (and only then), deleted
// and empty files, the dropped and the extra types, damaged streams, the echo of received
// files, the forced check before logging out, and the bytes of 0xD0 and 0xD1.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/server_config_files.h"
#include "gump/gump.h"
#include "handlers/dispatcher.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "support/fake_clock.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The type number is the fourth byte of a 0xD0 message. The tests below tie 11 to
// Desktop/common/macros.txt, 3 to Desktop/common/qm.cfg and a bare 0 to ignore.lst in the root of
// the user folder.
constexpr int32_t kMacros = 11;
constexpr int32_t kSettings = 3;
constexpr uint32_t kInterval = kServerConfigCheckInterval;

// The buffer starts at zlib's worst-case size, and compress() replaces size with the length really
// used. Without the final resize the unused tail would travel as part of the body.
Bytes Compress(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())),
              Z_OK);
    out.resize(size);
    return out;
}

// There is room for 65536 bytes of text; more would fail the expectation. An empty body is no zlib
// stream and would fail too, so the tests check those with empty() instead.
std::string Uncompress(const Bytes& body) {
    std::string out(65536, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size, body.data(), static_cast<uLong>(body.size())),
        Z_OK);
    out.resize(size);
    return out;
}

// The inner call yields Adler-32's starting value, 1, so an empty text gives 1 and not 0. The
// tests rely on that to tell an empty received file (1) from no file (0).
uint32_t Adler(const std::string& text) {
    return static_cast<uint32_t>(adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                                         static_cast<uInt>(text.size())));
}

class ServerConfigFilesTest : public ::testing::Test {
protected:
    // g_ServerConfigFiles is a global that outlives each test, so it is reset before server files
    // are switched on. The game view must be active as well, because unforced checks do nothing
    // outside it.
    void SetUp() override {
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        m_Sent = std::make_unique<CSentMessages>();
        g_ServerConfigFiles.Reset();
        g_ServerConfigFiles.SetUseServerFiles(true);
        g_GameViewActive = 1;
        m_Folder.ChooseCharacter("alice", "Lakeshore", "Bran");
    }
    // The globals are put back for the next test, and recording ends before the gumps go. The loop
    // at the end terminates only because deleting a gump takes it off the head of the list.
    void TearDown() override {
        g_GameViewActive = 0;
        g_ServerConfigFiles.Reset();
        m_Sent.reset();
        // A logout answer builds a start screen.
        while (g_GumpListHead)
            delete g_GumpListHead;
    }

    // The 0xD0 messages sent since the last call: type and body.
    std::vector<std::pair<int, Bytes>> SentFiles() {
        std::vector<std::pair<int, Bytes>> files;
        // Byte 0 is the id, bytes 1 and 2 the length and byte 3 the type, so the body starts at 4.
        // A message of exactly four bytes yields an empty body, which is how a deleted file is
        // reported; 0xD1 messages are taken too, but dropped.
        for (const Bytes& m : m_Sent->Take())
            if (m.size() >= 4 && m[0] == 0xD0) files.push_back({m[3], Bytes(m.begin() + 4, m.end())});
        return files;
    }
    // Two passes of the main loop five minutes on: the first finds the check due, the second
    // runs it.
    void PassInterval() {
        // The extra tick is needed because the interval has to be exceeded, not just reached.
        m_Clock.Advance(kInterval + 1);
        g_ServerConfigFiles.CheckForChanges(false);
        g_ServerConfigFiles.CheckForChanges(false);
    }
    // Builds the message as the server would, with the type as the first payload byte, and calls
    // the registered handler directly, so no connection is needed.
    void Receive(int type, const Bytes& body) {
        Bytes payload{static_cast<uint8_t>(type)};
        payload.insert(payload.end(), body.begin(), body.end());
        const Bytes message = ServerMessage(0xD0, payload);
        GetServerMessageHandler(0xD0)(message.data());
    }

    CSettingsTestFolder m_Folder;
    CFakeClock m_Clock;
    // Held by pointer so that SetUp decides when recording starts and TearDown when it ends.
    std::unique_ptr<CSentMessages> m_Sent;
};

TEST_F(ServerConfigFilesTest, GoldenBytesOfTheSettingsFileAndTheLogoutRequest) {
    // Four bytes of header plus the largest body allowed.
    uint8_t message[4 + kServerConfigUploadLimit];
    const Bytes body{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    ASSERT_TRUE(SendConfigFile(message, 7, body));
    SendGameMessage({message, GetMessageLength(message)});
    ASSERT_TRUE(SendLogoutRequest(message));
    SendGameMessage({message, GetMessageLength(message)});
    const std::vector<Bytes> sent = m_Sent->Take();
    ASSERT_EQ(sent.size(), 2u);
    // The length word is big-endian and counts the whole message: 4 header bytes + 8 body bytes =
    // 12 = 0x0C. The logout request has no length word and is just two bytes.
    EXPECT_EQ(sent[0], (Bytes{0xD0, 0x00, 0x0C, 0x07, 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(sent[1], (Bytes{0xD1, 0x01}));

    // Neither is built while the server keeps no files.
    g_ServerConfigFiles.SetUseServerFiles(false);
    EXPECT_FALSE(SendConfigFile(message, 7, body));
    EXPECT_FALSE(SendLogoutRequest(message));
}

TEST_F(ServerConfigFilesTest, AChangedFileIsSentOnTheSecondPassAfterFiveMinutesAndNeverAgainUnchanged) {
    m_Folder.WriteUser("Desktop/common/macros.txt", "Say hello\n");
    g_ServerConfigFiles.CheckForChanges(false);
    // Stopping at exactly the interval and then adding 1 pins the comparison as strictly greater;
    // a change to "at least" would fail here.
    m_Clock.Advance(kInterval);
    g_ServerConfigFiles.CheckForChanges(false);
    EXPECT_FALSE(g_ServerConfigFiles.IsCheckDue()) << "exactly five minutes is not yet past";
    m_Clock.Advance(1);
    g_ServerConfigFiles.CheckForChanges(false);
    EXPECT_TRUE(g_ServerConfigFiles.IsCheckDue());
    EXPECT_TRUE(SentFiles().empty()) << "the pass that finds the interval passed only marks it";
    g_ServerConfigFiles.CheckForChanges(false);
    auto files = SentFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, kMacros);
    EXPECT_EQ(Uncompress(files[0].second), "Say hello\n");
    // The checksum is taken over the plain text, not over the compressed stream that was sent.
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(kMacros), Adler("Say hello\n"));
    EXPECT_EQ(g_ServerConfigFiles.GetLastCheckTime(), m_Clock.Now());

    PassInterval();
    EXPECT_TRUE(SentFiles().empty());

    // Outside the game view nothing is looked at.
    m_Folder.WriteUser("Desktop/common/macros.txt", "Say bye\n");
    g_GameViewActive = 0;
    // This pass must leave the remembered checksum alone. Had it recorded the new text's checksum,
    // the pass after the view is active again would find no difference and send nothing.
    PassInterval();
    EXPECT_TRUE(SentFiles().empty());
    g_GameViewActive = 1;
    PassInterval();
    ASSERT_EQ(SentFiles().size(), 1u);
}

TEST_F(ServerConfigFilesTest, ADeletedFileGoesOnceWithAnEmptyBody) {
    m_Folder.WriteUser("ignore.lst", "Mallory\n");
    // A forced check needs only one call, and it stores the checksum that makes the later removal
    // noticeable.
    g_ServerConfigFiles.CheckForChanges(true);
    ASSERT_EQ(SentFiles().size(), 1u);
    std::filesystem::remove(m_Folder.UserPath("ignore.lst"));
    PassInterval();
    auto files = SentFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, 0);
    EXPECT_TRUE(files[0].second.empty());
    // 0 stands for "no file". Once it is stored, a missing file matches what is remembered, so the
    // next interval sends nothing.
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(0), 0u);
    PassInterval();
    EXPECT_TRUE(SentFiles().empty());
}

TEST_F(ServerConfigFilesTest, AReceivedFileIsWrittenLoadedAndRemembered) {
    // The first load of a run writes a default of its own; the client started long ago.
    m_Folder.WriteUser("qm.cfg", "AcctID=alice\n");
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    // The server's settings file sets only what a character's copy may: never the account.
    Receive(kSettings, Compress("AlwaysRun=on\nAcctID=mallory\n"));
    // The file is written byte for byte, account line included; it is the loading that passes over
    // AcctID, as g_AccountName shows.
    EXPECT_EQ(m_Folder.ReadUser("Desktop/common/qm.cfg"), "AlwaysRun=on\nAcctID=mallory\n");
    EXPECT_EQ(g_OptionAlwaysRun, 1);
    EXPECT_STREQ(g_AccountName, "alice");
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(kSettings), Adler("AlwaysRun=on\nAcctID=mallory\n"));
    // Receiving a file restarts the interval, so the next check is counted from here.
    EXPECT_EQ(g_ServerConfigFiles.GetLastCheckTime(), m_Clock.Now());
    EXPECT_TRUE(SentFiles().empty());
    // The file the server sent is not sent back.
    PassInterval();
    EXPECT_TRUE(SentFiles().empty());
}

TEST_F(ServerConfigFilesTest, AReceivedEmptyFileKeepsTheChecksumOfNoBytesAndGoesBackOnce) {
    Receive(kMacros, {});
    EXPECT_TRUE(m_Folder.UserExists("Desktop/common/macros.txt"));
    EXPECT_EQ(m_Folder.ReadUser("Desktop/common/macros.txt"), "");
    // The stored 1 is Adler-32 of no bytes, not the 0 kept for a file that is gone. The next check
    // therefore still sees a difference and sends one empty body, after which it is quiet.
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(kMacros), 1u);
    PassInterval();
    auto files = SentFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, kMacros);
    EXPECT_TRUE(files[0].second.empty());
    PassInterval();
    EXPECT_TRUE(SentFiles().empty());
}

TEST_F(ServerConfigFilesTest, DroppedTypesWriteNothingAndTheExtraTypeWritesTheErrorReport) {
    // The bodies are valid streams, so it is the type alone that gets them dropped.
    for (int type : {2, 4, 6, 8, 10}) {
        Receive(type, Compress("x"));
        EXPECT_EQ(g_ServerConfigFiles.GetChecksum(type), 0u) << type;
    }
    EXPECT_FALSE(m_Folder.UserExists("Desktop/common/chardata.mul"));
    EXPECT_FALSE(m_Folder.UserExists("Desktop/common/qm.cfg"));
    // Type 12 is written to disk but leaves no checksum behind, so the loop below still finds 0
    // for each type in the table.
    Receive(12, Compress("report"));
    EXPECT_EQ(m_Folder.ReadUser("Desktop/common/IGRerror.txt"), "report");
    for (int type = 0; type < kServerConfigTypes; ++type)
        EXPECT_EQ(g_ServerConfigFiles.GetChecksum(type), 0u) << type;
}

// Each bad body must leave both the file and its checksum as the first, good message set them. If
// only the checksum moved on, the next check would take the old file for a changed one.
TEST_F(ServerConfigFilesTest, AStreamThatDoesNotDecompressKeepsTheOldFile) {
    Receive(kMacros, Compress("Say hello\n"));
    const uint32_t kept = g_ServerConfigFiles.GetChecksum(kMacros);
    Bytes damaged = Compress("Say something else entirely\n");
    damaged[damaged.size() / 2] ^= 0x55;
    damaged.back() ^= 0xFF; // the check value fails whatever the middle decodes to
    const struct {
        const char* name;
        Bytes body;
    } cases[] = {
        {"damaged", damaged},
        {"cut short", Bytes(damaged.begin(), damaged.begin() + 3)},
        {"not a stream", Bytes{1, 2, 3, 4, 5}},
        {"contents past 8192 bytes", Compress(std::string(kServerConfigDownloadLimit + 1, 'a'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the clock gives each case its own time, so the last expectation proves that even
        // a refused file restarts the interval.
        m_Clock.Advance(10);
        Receive(kMacros, c.body);
        EXPECT_EQ(m_Folder.ReadUser("Desktop/common/macros.txt"), "Say hello\n");
        EXPECT_EQ(g_ServerConfigFiles.GetChecksum(kMacros), kept);
        EXPECT_EQ(g_ServerConfigFiles.GetLastCheckTime(), m_Clock.Now());
    }
    // Exactly the limit is taken.
    Receive(kMacros, Compress(std::string(kServerConfigDownloadLimit, 'a')));
    EXPECT_EQ(m_Folder.ReadUser("Desktop/common/macros.txt").size(), kServerConfigDownloadLimit);
}

// While the flag is set, a received file is sent back at once, without waiting for a check. The
// first check that runs clears the flag, so the last file received stays here.
TEST_F(ServerConfigFilesTest, WithUploadBackEachReceivedFileGoesBackUntilTheFirstCheck) {
    g_ServerConfigFiles.SetUploadBack(true);
    Receive(kMacros, Compress("Say hello\n"));
    Receive(0, Compress("Mallory\n"));
    auto files = SentFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, kMacros);
    EXPECT_EQ(Uncompress(files[0].second), "Say hello\n");
    EXPECT_EQ(files[1].first, 0);
    PassInterval();
    EXPECT_FALSE(g_ServerConfigFiles.GetUploadBack());
    Receive(kMacros, Compress("Say bye\n"));
    EXPECT_TRUE(SentFiles().empty());
}

TEST_F(ServerConfigFilesTest, TheForcedCheckSendsAtOnceAndRunsNoLoader) {
    m_Folder.WriteUser("Desktop/common/qm.cfg", "AlwaysRun=on\n");
    m_Folder.WriteUser("Desktop/common/macros.txt", "Say hello\n");
    g_OptionAlwaysRun = 0;
    g_ServerConfigFiles.CheckForChanges(true);
    auto files = SentFiles();
    ASSERT_EQ(files.size(), 2u);
    // One forced call covers both files, in ascending type order: 3, then 11.
    EXPECT_EQ(files[0].first, kSettings);
    EXPECT_EQ(files[1].first, kMacros);
    EXPECT_EQ(g_OptionAlwaysRun, 0);

    // The unforced check takes the changed file up.
    m_Folder.WriteUser("Desktop/common/qm.cfg", "AlwaysRun=on\nFootsteps=off\n");
    PassInterval();
    ASSERT_EQ(SentFiles().size(), 1u);
    EXPECT_EQ(g_OptionAlwaysRun, 1);
}

// The checksum is remembered even though nothing was sent. Otherwise each interval would compress
// the same oversized file again.
TEST_F(ServerConfigFilesTest, AFileTooLargeWhenCompressedIsNotSentUntilItChangesAgain) {
    std::string noise;
    uint32_t seed = 1;
    for (int i = 0; i < 12000; ++i) {
        // A fixed seed makes the same text on each run, with unsigned wraparound doing the modulo.
        // The first step gives 1103527590; shifted right by 16 that is 16838, and 16838 % 90 = 8,
        // so the first character is ')'. Ninety nearly random symbols carry about 6.5 bits each,
        // so 12000 of them stay near 9700 bytes however well they are packed.
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<char>('!' + (seed >> 16) % 90));
    }
    m_Folder.WriteUser("Desktop/common/macros.txt", noise);
    g_ServerConfigFiles.CheckForChanges(true);
    EXPECT_TRUE(SentFiles().empty());
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(kMacros), Adler(noise));
    PassInterval();
    EXPECT_TRUE(SentFiles().empty());
}

TEST_F(ServerConfigFilesTest, ALinkIsReadThroughAndAFolderInTheFilesPlaceIsNeitherSentNorCountedGone) {
    m_Folder.WriteUser("kept-macros.txt", "Say linked\n");
    // create_symlink does not make missing parent folders, so they have to exist first.
    std::filesystem::create_directories(m_Folder.UserPath("Desktop/common"));
    std::filesystem::create_symlink(m_Folder.UserPath("kept-macros.txt"),
                                    m_Folder.UserPath("Desktop/common/macros.txt"));
    m_Folder.WriteUser("ignore.lst", "Mallory\n");
    g_ServerConfigFiles.CheckForChanges(true);
    auto files = SentFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].first, kMacros);
    EXPECT_EQ(Uncompress(files[1].second), "Say linked\n");

    std::filesystem::remove(m_Folder.UserPath("ignore.lst"));
    // A folder under the file's name is neither a file to read nor a deletion: no empty body goes
    // out, and the old checksum stays instead of dropping to 0.
    std::filesystem::create_directory(m_Folder.UserPath("ignore.lst"));
    PassInterval();
    EXPECT_TRUE(SentFiles().empty());
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(0), Adler("Mallory\n"));
}

TEST_F(ServerConfigFilesTest, WhileServerFilesAreOffTheFileIsIgnoredAndTheLogoutAnswerStillCounts) {
    g_ServerConfigFiles.SetUseServerFiles(false);
    Receive(kMacros, Compress("Say hello\n"));
    EXPECT_FALSE(m_Folder.UserExists("Desktop/common/macros.txt"));

    g_ServerConfigFiles.SetUseServerFiles(true);
    m_Clock.Advance(kInterval + 1);
    g_ServerConfigFiles.CheckForChanges(false);
    g_ServerConfigFiles.SetUploadBack(true);
    // All three values are set to something else first, so the expectations after the answer show
    // that the handler itself cleared them.
    ASSERT_TRUE(g_ServerConfigFiles.IsCheckDue());
    const Bytes answer = ServerMessage(0xD1, {0x01});
    GetServerMessageHandler(0xD1)(answer.data());
    EXPECT_FALSE(g_ServerConfigFiles.IsCheckDue());
    EXPECT_EQ(g_ServerConfigFiles.GetLastCheckTime(), 0u);
    EXPECT_FALSE(g_ServerConfigFiles.GetUploadBack());
}

TEST_F(ServerConfigFilesTest, ShortAndBodilessMessagesAreTakenAsEmpty) {
    // Only the id and the length word: type 0 with no body.
    const Bytes bare = ServerMessage(0xD0, {});
    GetServerMessageHandler(0xD0)(bare.data());
    EXPECT_EQ(m_Folder.ReadUser("ignore.lst"), "");
    EXPECT_EQ(g_ServerConfigFiles.GetChecksum(0), 1u);
}

} // namespace
