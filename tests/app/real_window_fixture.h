// The stage of the real-window tests: a connection to the private X server, a folder of the
// test's own, and the client (or the script that starts it) as a child process, ended after
// the test. Runs only under run_under_xvfb.sh (QM_XVFB_TEST=1), never on a desktop.
#pragma once

#ifdef QM_TEST_X11

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

class RealWindowFixture : public ::testing::Test {
protected:
    explicit RealWindowFixture(std::string folderPrefix) : m_FolderPrefix(std::move(folderPrefix)) {}

    // A suite's own SetUp calls this first and stops when the test is skipped or has failed.
    void SetUp() override {
        if (!std::getenv("QM_XVFB_TEST")) GTEST_SKIP() << "runs under its own X server (run_under_xvfb.sh)";
        XSetErrorHandler(IgnoreXError);
        m_Display = XOpenDisplay(nullptr);
        ASSERT_NE(m_Display, nullptr) << "no X server at DISPLAY";
        m_Dir = MakeTempDir(m_FolderPrefix);
        ASSERT_FALSE(m_Dir.empty());
        mkdir((m_Dir + "/run").c_str(), 0700);
    }
    void TearDown() override {
        if (m_Client.pid > 0) {
            SignalChild(m_Client, SIGTERM);
            WaitChild(m_Client, 20000);
        }
        if (m_Display) XCloseDisplay(m_Display);
        std::error_code ignored;
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir, ignored);
    }

    // The environment of a client on the X server: SDL on X11 without sound, its runtime,
    // settings and data folders in the test's folder.
    std::vector<std::string> ClientEnvironment() const {
        return {"QM_PLATFORM=sdl",
                "SDL_VIDEODRIVER=x11",
                "SDL_AUDIODRIVER=dummy",
                "XDG_RUNTIME_DIR=" + m_Dir + "/run",
                "XDG_CONFIG_HOME=" + m_Dir + "/config",
                "XDG_DATA_HOME=" + m_Dir + "/data"};
    }

    Display* m_Display = nullptr;
    std::string m_Dir;
    CChildProcess m_Client;

private:
    // Windows come and go while the tree is read (SDL makes and drops helper windows): a
    // request about one that is gone fails, and is only that.
    static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

    std::string m_FolderPrefix;
};

#endif
