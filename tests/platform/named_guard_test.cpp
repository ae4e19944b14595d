/*
 * Checks that one holder at a time can have a CNamedGuard name, within a process and between two.
 * A held name shows as a lock file in GuardDir(), which the fixture points at a fresh folder
 * through XDG_RUNTIME_DIR, so a test can list what was made there. The last test forks a child
 * that holds a name, with two pipes to fix the order of steps.
 */
#include "platform/files.h"

#include "platform_test_util.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// m_Runtime must stand before m_Env: its path is needed to set the variable, and in the reverse
// order of destruction the variable is restored before the folder goes.
class NamedGuardTest : public ::testing::Test {
protected:
    CTempDir m_Runtime;
    CScopedEnv m_Env{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
};

} // namespace

TEST_F(NamedGuardTest, OneHolderPerNameAndItsOwnHoldIsNotElsewhere) {
    EXPECT_EQ(CNamedGuard::GuardDir(), m_Runtime.Path());
    CNamedGuard first, second;
    EXPECT_FALSE(CNamedGuard::IsHeldElsewhere("QmClientApp"));
    ASSERT_EQ(first.Acquire("QmClientApp"), CNamedGuard::Result::Acquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(second.Acquire("QmClientApp"), CNamedGuard::Result::AlreadyHeld);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_FALSE(CNamedGuard::IsHeldElsewhere("QmClientApp"));
    EXPECT_EQ(second.Acquire("QmPatchApp"), CNamedGuard::Result::Acquired);

    first.Release();
    EXPECT_EQ(second.Acquire("QmClientApp"), CNamedGuard::Result::Acquired);
}

TEST_F(NamedGuardTest, NamesStayInsideTheGuardFolder) {
    // Separators and spaces become underscores, and a name that is empty or starts with a dot gets
    // one in front: .hidden gives _.hidden.lock.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"../../escape/..\\name", "_.._.._escape_.._name.lock"},
        {"", "_.lock"},
        {".hidden", "_.hidden.lock"},
        {"Qm Client-App_2.x", "Qm_Client-App_2.x.lock"},
    };
    for (const Case& c : cases) {
        CNamedGuard guard;
        ASSERT_EQ(guard.Acquire(c.name), CNamedGuard::Result::Acquired) << c.name;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_Runtime.Path())) {
            EXPECT_EQ(entry.path().parent_path().string(), m_Runtime.Path());
            EXPECT_EQ(entry.path().filename().string(), c.file) << c.name;
            ++files;
        }
        EXPECT_EQ(files, 1) << c.name;
        guard.Release();
        // The next case expects its own file to be the only one, so this one must not stay.
        std::filesystem::remove(m_Runtime / c.file);
    }
}

TEST_F(NamedGuardTest, AnOpenRuntimeFolderIsNotTrusted) {
    chmod(m_Runtime.Path().c_str(), 0777);
    const std::string dir = CNamedGuard::GuardDir();
    chmod(m_Runtime.Path().c_str(), 0700);
    EXPECT_NE(dir, m_Runtime.Path());
    EXPECT_EQ(dir, "/tmp/quellmoor-" + std::to_string(getuid()));
}

TEST_F(NamedGuardTest, AGuardHeldByAnotherProcessIsSeenAndFreedWhenItEnds) {
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // Otherwise the child would hold a write end itself, and its read below would not end when
        // the parent closes its own.
        close(finish[1]);
        CNamedGuard guard;
        const char status = guard.Acquire("report") == CNamedGuard::Result::Acquired ? 'y' : 'n';
        [[maybe_unused]] ssize_t written = write(ready[1], &status, 1);
        char byte;
        [[maybe_unused]] ssize_t got = read(finish[0], &byte, 1); // until the parent closes its end
        // _exit runs no destructors, so the name comes free through the end of the process, and
        // the fixture's folder is left to the parent.
        _exit(0);
    }
    close(ready[1]);
    close(finish[0]);
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');

    EXPECT_TRUE(CNamedGuard::IsHeldElsewhere("report"));
    CNamedGuard guard;
    EXPECT_EQ(guard.Acquire("report"), CNamedGuard::Result::AlreadyHeld);

    close(finish[1]);
    int exitStatus = 0;
    ASSERT_EQ(waitpid(child, &exitStatus, 0), child);
    close(ready[0]);
    EXPECT_FALSE(CNamedGuard::IsHeldElsewhere("report"));
    EXPECT_EQ(guard.Acquire("report"), CNamedGuard::Result::Acquired);
}
