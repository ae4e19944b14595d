// The patch script carried out in a temporary installation.
#include <unistd.h>

#include <optional>

#include "app/patcher.h"
#include "patcher_fixture.h"

using namespace patcher_test;

namespace {

// Drives RunPatchHandOver with scripts written into the fixture's installation, then checks the
// files, the fake process table and the captured reports. It returns true when the script was
// dealt with and the starter was started again, and false when the client has to start by itself,
// which can be so even though the script was carried out. Some tests call the helpers for names,
// folders and verinfo directly. Cases in a loop share one installation, so each writes its files
// anew.
class PatchScriptTest : public PatcherTest {
protected:
    void ExpectReplaced(const std::string& target, const std::string& source, const std::string& text) {
        EXPECT_EQ(Read(target), text) << target;
        // The source has to be gone as well: a replacement is a move, not a copy.
        EXPECT_FALSE(Exists(source)) << source;
    }
};

TEST_F(PatchScriptTest, LineEndsAndCommandCaseGiveTheSameCommands) {
    for (const char* name : {"a", "b", "c", "d"}) {
        Write(name, std::string("old ") + name);
        Write(std::string(name) + ".new", std::string("new ") + name);
    }
    // Besides letter case, the lines vary their ends (LF, CR, CRLF), empty lines, tabs, runs of
    // spaces and surplus words. The last two, an unknown command and one short of an argument, are
    // passed over without changing the result.
    Write("patpat.def", "moveandreplacefile a a.new\n\n"
                        "MoveAndReplaceFile b b.new\r\r"
                        "MOVEANDREPLACEFILE\tc   c.new\r\n\r\n"
                        "  mOvEaNdRePlAcEfIlE d d.new extra words\n"
                        "unknowncommand a b\n"
                        "moveandreplacefile onlyone\n");
    EXPECT_TRUE(RunPatchHandOver());
    ExpectReplaced("a", "a.new", "new a");
    ExpectReplaced("b", "b.new", "new b");
    ExpectReplaced("c", "c.new", "new c");
    ExpectReplaced("d", "d.new", "new d");
    EXPECT_FALSE(Exists("patpat.def"));
    // The starter is started again in its own folder, from an argument vector.
    ASSERT_EQ(table.spawned.size(), 1u);
    EXPECT_EQ(table.spawned[0].argv, std::vector<std::string>{starter});
    // The folder is the starter's path up to and including its last slash.
    EXPECT_EQ(table.spawned[0].folder, (root / "starter").string() + "/");
}

TEST_F(PatchScriptTest, SizeLimitOnBothSides) {
    const std::string command = "moveandreplacefile a a.new\n";
    struct Case {
        // The size has to stay below 1048576: one byte less is carried out, exactly that many is
        // not.
        size_t size;
        bool carriedOut;
    } cases[] = {{1048575, true}, {1048576, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Write("a", "old");
        Write("a.new", "new");
        // The table lives through all cases, while the count below is for one.
        table.spawned.clear();
        // Newlines add only empty lines, so size alone decides. The command takes 27 bytes, so the
        // first case adds 1048548. Size 0 needs its own branch because the unsigned subtraction
        // would wrap.
        std::string script = c.size ? command + std::string(c.size - command.size(), '\n') : std::string();
        Write("patpat.def", script);
        ASSERT_EQ(std::filesystem::file_size(install / "patpat.def"), c.size);
        EXPECT_EQ(RunPatchHandOver(), c.carriedOut);
        EXPECT_EQ(Read("a"), c.carriedOut ? "new" : "old");
        EXPECT_EQ(table.spawned.size(), c.carriedOut ? 1u : 0u);
        // Carried out or unusable, the script is gone afterwards.
        EXPECT_FALSE(Exists("patpat.def"));
    }
}

TEST_F(PatchScriptTest, MissingTargetLeavesSourceInPlace) {
    Write("new.bin", "new");
    Write("patpat.def", "moveandreplacefile absent.bin new.bin\n");
    // True although the only command did nothing: the result does not tell whether single lines
    // succeeded.
    EXPECT_TRUE(RunPatchHandOver());
    EXPECT_FALSE(Exists("absent.bin"));
    EXPECT_EQ(Read("new.bin"), "new");
}

TEST_F(PatchScriptTest, HostilePathsAreRefused) {
    std::filesystem::create_directories(install / "sub");
    std::filesystem::create_directories(root / "outside");
    // The folder outside lies next to install, so "../outside/victim" taken from install would
    // reach this file.
    const std::filesystem::path victim = root / "outside" / "victim";
    const std::filesystem::path secret = root / "outside" / "secret";
    {
        std::ofstream(victim) << "victim";
        std::ofstream(secret) << "secret";
    }
    Write("good", "good");
    Write("good.new", "good.new");
    Write("sub/inner", "inner");
    std::filesystem::create_symlink(victim, install / "victimlink");
    std::filesystem::create_symlink(secret, install / "secretlink");
    const std::string victimRelative = "../outside/victim";
    // Each line pairs a refused name with a plain file that exists, so the other half cannot be
    // the reason for the refusal. All of them share good and good.new, whose contents are checked
    // once at the end.
    const std::string lines[] = {
        "moveandreplacefile " + victimRelative + " good.new",
        "moveandreplacefile " + victim.string() + " good.new",
        "moveandreplacefile good ../outside/secret",
        "moveandreplacefile good " + secret.string(),
        "moveandreplacefile sub/inner good.new",
        "moveandreplacefile good sub/inner",
        "moveandreplacefile sub\\inner good.new",
        "moveandreplacefile .. good.new",
        "moveandreplacefile . good.new",
        "moveandreplacefile victimlink good.new", // a link is never replaced through
        "moveandreplacefile good secretlink",     // nor installed
        "moveandreplacefile good sub",            // a folder is not a file
    };
    std::string script;
    for (const std::string& line : lines)
        script += line + "\n";
    Write("patpat.def", script);
    // Refused lines do not stop the hand-over; the starter is still started again.
    EXPECT_TRUE(RunPatchHandOver());
    EXPECT_EQ(Read("good"), "good");
    EXPECT_EQ(Read("good.new"), "good.new");
    EXPECT_EQ(Read("sub/inner"), "inner");
    EXPECT_TRUE(std::filesystem::is_symlink(install / "victimlink"));
    EXPECT_TRUE(std::filesystem::is_symlink(install / "secretlink"));
    std::ifstream victimIn(victim), secretIn(secret);
    std::string text;
    victimIn >> text;
    EXPECT_EQ(text, "victim");
    // If this read failed, text would still hold "victim", so a lost file cannot pass the check.
    secretIn >> text;
    EXPECT_EQ(text, "secret");
    EXPECT_FALSE(fatal.Reports().empty());
}

TEST_F(PatchScriptTest, PlainNames) {
    // The name "a..b" has no separator, yet it is expected to be refused along with the real ways
    // out of the folder.
    for (const char* name : {"art.mul", "verinfo", "a..b", "..", ".", "", "a/b", "/abs", "a\\b", "..\\x"}) {
        bool plain = std::string_view(name) == "art.mul" || std::string_view(name) == "verinfo";
        EXPECT_EQ(IsPlainPatchName(name), plain) << name;
    }
    // A name cut at the word limit would be some other name: the line is dropped.
    Write("a", "old");
    Write("a.new", "new");
    // The second line shows that only the overlong line is lost and that reading goes on properly
    // at the next one.
    Write("patpat.def", "moveandreplacefile a " + std::string(300, 'x') + "\nmoveandreplacefile a a.new\n");
    EXPECT_TRUE(RunPatchHandOver());
    EXPECT_EQ(Read("a"), "new");
}

TEST_F(PatchScriptTest, ScriptIsReadOnlyFromTheInstallation) {
    // A script reached through a link is not carried out (nor removed).
    std::filesystem::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere" / "patpat.def") << "moveandreplacefile a a.new\n";
    Write("a", "old");
    Write("a.new", "new");
    std::filesystem::create_symlink(root / "elsewhere" / "patpat.def", install / "patpat.def");
    EXPECT_FALSE(RunPatchHandOver());
    EXPECT_EQ(Read("a"), "old");
    EXPECT_TRUE(std::filesystem::exists(root / "elsewhere" / "patpat.def"));

    // Without "-r" the installation is the folder of the registry's "ExePath".
    std::filesystem::remove(install / "patpat.def");
    // The link had to be removed first: opening it for writing would follow it and change the file
    // in elsewhere, and the installation would still hold only a link.
    Write("patpat.def", "moveandreplacefile a a.new\n");
    SetProgramArguments(std::vector<std::string>{});
    // Just the folder part of this value counts; no file named quellmoor exists in the
    // installation.
    platform::RegistrySet(platform::kClientRegistryKey, "ExePath", PathOf("quellmoor"));
    EXPECT_EQ(FindPatchInstallDir(), install.string() + "/");
    EXPECT_TRUE(HasPatchFile());
    EXPECT_TRUE(RunPatchHandOver());
    EXPECT_EQ(Read("a"), "new");
}

TEST_F(PatchScriptTest, NoInstallationOrNoScriptStartsNormally) {
    EXPECT_FALSE(HasPatchFile());
    EXPECT_FALSE(RunPatchHandOver());
    // Now there is neither "-r" nor a recorded "ExePath", so the folder comes back empty. SetUp
    // did record a starter, but without a script it is not started.
    SetProgramArguments(std::vector<std::string>{});
    EXPECT_EQ(FindPatchInstallDir(), "");
    EXPECT_FALSE(RunPatchHandOver());
    EXPECT_TRUE(table.spawned.empty());
}

TEST_F(PatchScriptTest, ChangePatchNumberKeepsHeaderAndEveryEntry) {
    // Two names that differ only in case, then 600 more, make 602 entries. Name fileN sits at
    // index N + 2, so file3 is entry 5 and file599 is entry 601.
    std::string verinfo = "0 Release 7.0.1 1 2 3 4 5\nMap0 3\nmap0 4\n";
    for (int i = 0; i < 600; ++i)
        verinfo += "file" + std::to_string(i) + " " + std::to_string(i) + "\n";
    Write("verinfo", verinfo);
    // The words "notanumber" and 4294967296, which is 2 to the power of 32 and too big for 32
    // bits, leave the old numbers 3 and 4 in place; wrapping would have given 0. An unknown name
    // adds no entry, so the count stays at 602.
    Write("patpat.def", "changepatchnumber map0 9\n"
                        "ChangePatchNumber file599 1\n"
                        "changepatchnumber file599 -77\n"
                        "changepatchnumber file3 notanumber\n"
                        "changepatchnumber file4 4294967296\n"
                        "changepatchnumber nosuchname 5\n");
    EXPECT_TRUE(RunPatchHandOver());

    std::vector<VerinfoEntry> entries;
    ASSERT_TRUE(ReadVerinfoPairs(PathOf("verinfo"), entries));
    ASSERT_EQ(entries.size(), 602u);
    // The header is kept with the entry that follows it, and without the 0 that opens it.
    EXPECT_EQ(entries[0].header, (std::vector<std::string>{"Release", "7.0.1", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(entries[0].name, "Map0");
    EXPECT_EQ(entries[0].number, 3); // the case of a name matters
    EXPECT_EQ(entries[1].name, "map0");
    EXPECT_EQ(entries[1].number, 9);
    EXPECT_EQ(entries[5].number, 3);
    EXPECT_EQ(entries[6].number, 4);
    EXPECT_EQ(entries[601].name, "file599");
    EXPECT_EQ(entries[601].number, -77); // the last line wins
    // These 26 characters are the whole header line with its newline.
    EXPECT_EQ(Read("verinfo").substr(0, 26), "0 Release 7.0.1 1 2 3 4 5\n");
}

TEST_F(PatchScriptTest, VerinfoReaderCases) {
    // A 0 where a name is due opens a header of seven words, two of text and five numbers.
    // Directly after a header, a 0 is an ordinary name, so "0 h v 1 2 3 4 5 0 7" is one entry
    // named 0 with number 7. The count is checked only for texts that can be read.
    struct Case {
        const char* text;
        bool ok;
        size_t entries;
    } cases[] = {
        {"", true, 0},
        {"a 1 b 2", true, 2},
        {"a 1\r\nb\t2\n", true, 2},
        {"a", false, 0},             // a name without its number
        {"a x", false, 0},           // a number that is not one
        {"0 h v 1 2 3 4", false, 0}, // the end inside the header
        {"0 h v 1 2 3 4 x a 1", false, 0},
        {"0 h v 1 2 3 4 5", true, 1}, // a header alone is kept
        {"0 h v 1 2 3 4 5 0 7", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write("verinfo", c.text);
        std::vector<VerinfoEntry> entries;
        EXPECT_EQ(ReadVerinfoPairs(PathOf("verinfo"), entries), c.ok);
        if (c.ok) {
            EXPECT_EQ(entries.size(), c.entries);
        }
    }
    // What is read is written back the same way.
    Write("verinfo", "0 h v 1 2 3 4 5 0 7 x -2 0 t u 9 9 9 9 9");
    std::vector<VerinfoEntry> entries;
    ASSERT_TRUE(ReadVerinfoPairs(PathOf("verinfo"), entries));
    ASSERT_TRUE(WriteVerinfoPairs(PathOf("verinfo"), entries));
    // The input sat on one line; written back, each header and each pair gets its own. The
    // trailing header has no pair after it and still survives.
    EXPECT_EQ(Read("verinfo"), "0 h v 1 2 3 4 5\n0 7\nx -2\n0 t u 9 9 9 9 9\n");
    // A missing file is a failure, unlike an empty one, which reads as no entries.
    EXPECT_FALSE(ReadVerinfoPairs(PathOf("missing"), entries));
}

TEST_F(PatchScriptTest, VerinfoIsNotWrittenThroughALink) {
    std::filesystem::create_directories(root / "outside");
    std::ofstream(root / "outside" / "verinfo") << "map0 1\n";
    std::filesystem::create_symlink(root / "outside" / "verinfo", install / "verinfo");
    Write("patpat.def", "changepatchnumber map0 2\n");
    // The entry stays unchanged, yet the hand-over still succeeds: a verinfo that is not written
    // does not hold back the starter.
    EXPECT_TRUE(RunPatchHandOver());
    std::ifstream in(root / "outside" / "verinfo");
    std::string name;
    int number = 0;
    in >> name >> number;
    EXPECT_EQ(number, 1);
}

TEST_F(PatchScriptTest, WithNoStarterRecordedTheScriptRunsAndTheClientStarts) {
    struct Case {
        const char* name;
        // No value and an empty value are different cases: only a value that is recorded but
        // cannot be used is reported.
        std::optional<std::string> starterPath; // nullopt: no value recorded at all
        bool reported;
    } cases[] = {
        {"no value", std::nullopt, false},
        {"empty", std::string(), true},
        {"too long", std::string(261, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the starter recorded by SetUp or by the case before, so that "no value" really has
        // none.
        std::filesystem::remove(root / "registry");
        if (c.starterPath)
            platform::RegistrySet(platform::kClientRegistryKey, "StartExePath", *c.starterPath);
        Write("a", "old");
        Write("a.new", "new");
        Write("verinfo", "map0 1\n");
        Write("patpat.def", "moveandreplacefile a a.new\nchangepatchnumber map0 7\n");
        // Reports pile up over the cases, so each case compares with the count before its own run.
        const size_t reportsBefore = fatal.Reports().size();
        // Nothing to wait for and nothing to start again: the client starts normally.
        EXPECT_TRUE(HasPatchFile());
        // False even though the script is carried out, as the checks below show: with no starter
        // to hand over to, this client has to go on itself.
        EXPECT_FALSE(RunPatchHandOver());
        EXPECT_EQ(Read("a"), "new");
        EXPECT_EQ(Read("verinfo"), "map0 7\n");
        EXPECT_FALSE(Exists("patpat.def"));
        EXPECT_FALSE(HasPatchFile()); // the next start is a plain one
        EXPECT_TRUE(table.spawned.empty());
        // An unusable starter path is reported but is not fatal, since the client can still start.
        EXPECT_EQ(fatal.LastFatalText(), "");
        ASSERT_EQ(fatal.Reports().size(), reportsBefore + (c.reported ? 1 : 0));
        if (c.reported) {
            EXPECT_EQ(fatal.Reports().back().caption, "error: ");
            EXPECT_NE(fatal.Reports().back().text.find("starter"), std::string::npos);
        }
    }
}

TEST_F(PatchScriptTest, FailuresAreReportedInWordsAndTheClientStillStarts) {
    // An unusable script goes unread; the next start is a plain one.
    struct Case {
        const char* name;
        std::string script;
        // A part of the report's text, looked up with find, so the rest of the wording is free to
        // change.
        const char* words;
    } cases[] = {
        {"empty", "", "empty"},
        {"too large", std::string(kPatchScriptLimit, '\n'), "bytes or larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("patpat.def", c.script);
        EXPECT_FALSE(RunPatchHandOver());
        EXPECT_FALSE(Exists("patpat.def"));
        ASSERT_FALSE(fatal.Reports().empty());
        EXPECT_EQ(fatal.Reports().back().caption, "error: ");
        EXPECT_NE(fatal.Reports().back().text.find(c.words), std::string::npos)
            << fatal.Reports().back().text;
    }

    // The starter cannot be started again: the script has run, so the client starts itself.
    Write("a", "old");
    Write("a.new", "new");
    Write("patpat.def", "moveandreplacefile a a.new\n");
    // Makes the fake table fail the start. It records the attempt before returning, which is why
    // one start is still counted below.
    table.spawnResult = -1;
    EXPECT_FALSE(RunPatchHandOver());
    EXPECT_EQ(Read("a"), "new");
    EXPECT_FALSE(Exists("patpat.def"));
    ASSERT_EQ(table.spawned.size(), 1u);
    EXPECT_NE(fatal.Reports().back().text.find("could not be started"), std::string::npos);
    EXPECT_EQ(fatal.LastFatalText(), "");
}

TEST_F(PatchScriptTest, AScriptThatCannotBeDeletedIsNotCarriedOut) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    Write("a", "old");
    Write("a.new", "new");
    Write("patpat.def", "moveandreplacefile a a.new\n");
    // Removing a file needs write permission on its folder, not on the file. Read and execute
    // remain, so the script can still be found and opened, and only the deletion fails.
    std::filesystem::permissions(install,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::replace);
    // Carried out on every start, it would replace files again and again.
    EXPECT_FALSE(RunPatchHandOver());
    // Gives the folder its write permission back, without which its files could not be removed
    // after the test.
    std::filesystem::permissions(install, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(Read("a"), "old");
    EXPECT_TRUE(table.spawned.empty());
    ASSERT_FALSE(fatal.Reports().empty());
    // The report has to name the deletion as the reason, which tells this case from a script that
    // is empty or too large.
    EXPECT_NE(fatal.Reports().back().text.find("cannot be deleted"), std::string::npos);
}

} // namespace
