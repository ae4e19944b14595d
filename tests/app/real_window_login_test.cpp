// scripts/run in a real window on a private X server: the loopback test server starts with
// the client, and a player's keys and clicks log in, choose the server and a character and
// enter the world. The steps are read from the window's title, which the login road sets.
//
// Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <string>

#include "child_process.h"
#include "real_window_fixture.h"

namespace {

class RealWindowLogin : public RealWindowFixture {
protected:
    RealWindowLogin() : RealWindowFixture("qm-login-") {}
};

TEST_F(RealWindowLogin, ScriptsRunLogsInToTheTestServerAndEntersTheWorld) {
    std::vector<std::string> env = ClientEnvironment();
    env.push_back("QM_RUN_BUILD=" + std::string(QM_BUILD_DIR));
    m_Client = StartChild("/bin/bash", {std::string(QM_SOURCE_DIR) + "/scripts/run"}, env, m_Dir);
    ASSERT_GT(m_Client.pid, 0);
    std::string title;
    ASSERT_TRUE(WaitForTitle("Quellmoor", 60000, title)) << ReadFileText(m_Client.stderrPath);
    ASSERT_TRUE(WaitForPainted(60000).Painted()) << "the start screen was never drawn";
    // The keys go to the window under the pointer.
    MovePointer(320, 240);
    Serve(1000);

    // The password entry has the focus: Tab to the account, then the password and Enter.
    Key(XK_Tab);
    Type("alice");
    Key(XK_Tab);
    Type("secret");
    Key(XK_Return);
    ASSERT_TRUE(WaitForTitle("alice", 20000, title)) << title << ReadFileText(m_Client.stdoutPath);
    // The server list: Enter chooses the preselected server.
    Key(XK_Return);
    ASSERT_TRUE(WaitForTitle("(Lakeshore)", 20000, title)) << title;
    // The character list: a double click on the second row plays Bran.
    Serve(1000);
    Click(240, 200);
    Click(240, 200);
    EXPECT_TRUE(WaitForTitle("Bran (Lakeshore)", 20000, title)) << title;

    SignalChild(m_Client, SIGTERM);
    EXPECT_EQ(WaitChild(m_Client, 20000), 0) << ReadFileText(m_Client.stderrPath);
    m_Client = {};
}

} // namespace

#endif
