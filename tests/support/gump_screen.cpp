/*
 * Builds the headless stage for gump tests and takes it down again, all through global state. Each
 * successful open needs one close before the next test.
 */
#include "gump_screen.h"

#include <gtest/gtest.h>

#include "base/data_files.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scene_fixtures.h"

void OpenGumpScreen(const char* title) {
    platform::SetBackend(platform::Backend::Headless);
    platform::WindowDesc desc;
    desc.title = title;
    ASSERT_TRUE(platform::CreateMainWindowSurface(desc));
    platform::HeadlessClearPresentedFrames();
    ResetWorldView(640, 480);
    InitGumpSystem();
    ResetGumpDC();
    InitMouseState();
}

void CloseGumpScreen() {
    // Relies on a gump's destructor taking it off the list; otherwise the head would never change.
    while (g_GumpListHead)
        delete g_GumpListHead;
    ShutdownGumpSystem();
    ShutdownMouseState();
    CloseDataFiles();
    TearDownWorldView();
    platform::DestroyMainWindowSurface();
}
