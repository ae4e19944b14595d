/*
 * Takes the program from its command line to the main loop and back down again. WinMain first
 * handles the cases that need no window (usage text and patch hand-over), then runs a fixed list
 * of steps that load data, check for other copies, open the window and start sound and network.
 * Most steps fill globals that later ones read, so their order matters. Clean-up is split between
 * exit handlers registered along the way and the explicit teardown after RunMainLoop.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/patcher.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/video.h"
#include "base/alias_tables.h"
#include "base/ascii_case.h"
#include "base/command_line.h"
#include "base/crt_random.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/languages.h"
#include "base/memory.h"
#include "base/reports.h"
#include "base/tick.h"
#include "community/gm_service.h"
#include "community/hardware_survey.h"
#include "community/help.h"
#include "community/igr_sessions.h"
#include "community/translation.h"
#include "frontend/client_start.h"
#include "frontend/startup_gumps.h"
#include "graphics/animated_art.h"
#include "graphics/lighting.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/roof.h"
#include "graphics/weather.h"
#include "gump/cursors.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/palette.h"
#include "housing/design_catalogs.h"
#include "net/network_poll.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/languages_setup.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "windows/skills.h"
#include "windows/speech_entry.h"
#include "windows/video_gump.h"
#include "world/body_conversions.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/filter_lists.h"
#include "world/journal.h"
#include "world/mob_types.h"
#include "world/multi_preview.h"
#include "world/pathfinding.h"
#include "world/player.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"

namespace {

// With QM_STARTUP_TRACE set, every start-up step and exit handler is appended
// to that file by name, so the order can be checked from outside.
FILE* g_StartupTrace = nullptr;

void Trace(const char* step) {
    if (!g_StartupTrace) return;
    std::fprintf(g_StartupTrace, "%s\n", step);
    // Flushing each line means that after a crash or a hang the file still ends with the last step
    // that was begun.
    std::fflush(g_StartupTrace);
}

void OpenTrace() {
    const char* path = std::getenv("QM_STARTUP_TRACE");
    // An unset or empty variable leaves the file pointer null, which turns every later Trace call
    // into a no-op.
    if (!path || !*path) return;
    g_StartupTrace = std::fopen(path, "w");
    if (!g_StartupTrace) return;
    // Exit handlers share the file with the start-up steps; the "exit " prefix tells the two
    // apart.
    platform::SetExitHandlerTrace([](const char* name) {
        std::string line = std::string("exit ") + name;
        Trace(line.c_str());
    });
}

// The step's own source text becomes its trace line, written before the call so that a step that
// never returns is still named. Rewording a call therefore changes the trace. The do/while makes
// the pair one statement.
#define QM_STEP(call)                                                                                        \
    do {                                                                                                     \
        Trace(#call);                                                                                        \
        call;                                                                                                \
    } while (0)

void AtExit(platform::ExitHandler handler, const char* name) {
    platform::RegisterExitHandler(handler, name);
}

void MarkAppExiting() {
    g_AppExiting = 1;
}
void AppExitHandler() {} // the window menu does not exist on this platform
void ComUninitialize() {}
// Wraps the member call in a plain function, the form in which exit handlers are registered.
void DestroyAliasTables() {
    g_AliasTables.FreeAll();
}

// The single-copy test: one per-user guard named after the window class, held
// for the life of the process.
platform::CNamedGuard g_SingleCopyGuard;
// A second guard, taken later by CheckInstanceGuards and released explicitly at the end of
// WinMain.
platform::CNamedGuard g_ClientAppGuard;

void SingleCopyTest() {
    // Only AlreadyHeld stops the start here; a guard that could not be created lets it go on.
    if (g_SingleCopyGuard.Acquire("Quellmoor") == platform::CNamedGuard::Result::AlreadyHeld) {
        // The copy that runs comes to the front, and the box over it (the box raises itself):
        // the player sees the game that is already there and why no second one starts.
        platform::BringOtherWindowsForward("Quellmoor");
        platform::ShowMessageBox("Another copy of QM is already running!", "",
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
        platform::ExitProgram(0);
    }
}

// Because this never returns, the cases in CheckInstanceGuards that call it need no break and
// cannot fall through.
[[noreturn]] void RefuseToStart(const char* text) {
    platform::ShowMessageBox(text, "ERROR", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    platform::ExitImmediately(1);
}

void CheckInstanceGuards() {
    switch (g_ClientAppGuard.Acquire("QmClientApp")) {
    case platform::CNamedGuard::Result::Failed:
        RefuseToStart("Another instance of QM may already be running.");
    case platform::CNamedGuard::Result::AlreadyHeld:
        RefuseToStart("Another instance of QM is already running.");
    case platform::CNamedGuard::Result::Acquired:
        break;
    }
    // This only asks whether another process holds the patch guard and does not take it.
    if (platform::CNamedGuard::IsHeldElsewhere("QmPatchApp"))
        RefuseToStart("An instance of QM Patch is already running.");
}

void CheckColourDepth() {
    if (platform::GetDesktopBitsPerPixel() >= 16) return;
    platform::ShowMessageBox(
        "ERROR: Quellmoor requires that Windows be in 16-bit color mode in order to run.\n\n"
        "Please go to the Windows Display Settings in the Control Panel and change the color "
        "setting before attempting to run QM.",
        "Error: Color Mode", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    platform::ExitImmediately(1);
}

// The box about the installation's folder is titled for the person who reads it, not with
// the report's kind ("fatal:"); the report's log still gets the text.
constexpr const char* kInstallFolderBoxTitle = "Quellmoor cannot start";

[[noreturn]] void RefuseInstallFolder(const std::string& text) {
    // The text goes through "%s" because it contains a folder name, in which a percent sign would
    // otherwise be read as a format.
    ReportError("%s", text.c_str());
    platform::ShowMessageBox(text, kInstallFolderBoxTitle, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
    platform::ExitProgram(1);
}

// A folder given with -r that is not there, or that holds nothing of an installation, is
// said to be so: the first data file the start-up fails to open would name only itself.
void CheckInstallFolder() {
    // Without -r there is nothing to check. With it, this must run after the file manager is set
    // up and before the first data file is loaded.
    if (GetOptionValue("-r").empty()) return;
    std::string dir = GetInstallDir();
    std::error_code error;
    // The error_code form answers false instead of throwing, so a folder that cannot be examined
    // is also reported as not existing.
    if (!std::filesystem::is_directory(dir, error))
        RefuseInstallFolder("The folder \"" + dir +
                            "\" given with -r does not exist.\nStart with -r and the folder of a "
                            "Quellmoor installation.\n");
    // Every installation holds its data files (".mul") in its folder.
    for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // One data file is enough, in any case: "TILEDATA.MUL" ends in ".mul" once lowered. A file
        // named just ".mul" does not count. If listing the folder fails, the loop ends and the
        // folder is refused.
        if (name.size() > 4 && LowerAsciiText(name.substr(name.size() - 4)) == ".mul") return;
    }
    RefuseInstallFolder("The folder \"" + dir +
                        "\" given with -r holds no Quellmoor installation: none of the game's data "
                        "files (\"tiledata.mul\", \"fonts.mul\" and the others) is in it.\nStart with -r "
                        "and the folder of a Quellmoor installation.\n");
}

void GuardWindowResize() {
    int width = 0, height = 0;
    platform::GetDesktopSize(width, height);
    // This function can only switch resizing off. A 640x480 desktop does so outright; an 800x600
    // one does so only when the play window is set to 800x600 as well.
    if (width == 640 && height == 480) g_ConfigAllowWindowResize = 0;
    if (width == 800 && height == 600) {
        int viewWidth = 0, viewHeight = 0;
        std::string size = GetStringOption(u"GamePlayWindowSize");
        // Both numbers must be read: "800x600" gives 2, while a text without the "x" gives at most
        // 1 and leaves the setting alone.
        if (std::sscanf(size.c_str(), "%dx%d", &viewWidth, &viewHeight) == 2 && viewWidth == 800 &&
            viewHeight == 600)
            g_ConfigAllowWindowResize = 0;
    }
}

void CreatePlayerObject() {
    g_Player = new CPlayerMobile(g_PlayerSerial);
}

void StartLogoVideos() {
    // A first launch shows the intro even when the option is off.
    const bool intro = g_OptionShowIntroAnim || g_ConfigClientFirstLaunch;
    // The trace names the chain: a first start can be told from a later one from outside.
    Trace(intro ? "videos zvlogo.bik dmwlogo.bik intro.bik" : "videos zvlogo.bik dmwlogo.bik");
    StartVideoGump("zvlogo.bik", intro ? kVideoStepStudioLogoThenIntro : kVideoStepStudioLogo, false);
}

void StoreFirstLaunchDone() {
    // Only the stored key changes; the live byte keeps its value for the rest of this run.
    if (g_ConfigClientFirstLaunch) WriteConfigKey("ClientFirstLaunch", "no");
}

void CreateGMSSock() {
    // Deleting a null pointer does nothing, so this serves both the first creation and a
    // replacement.
    delete g_GMSSock;
    g_GMSSock = new CGMSSock;
}

} // namespace

namespace {

// True when the command line asked for nothing but the usage.
bool CheckCommandLine() {
    // Only a request for help ends the program. Unknown arguments and a -r without a folder are
    // reported on stderr and the start goes on.
    const ProgramArgumentCheck check = CheckProgramArguments();
    if (check.help) {
        std::fputs(ProgramUsage(), stdout);
        std::fflush(stdout);
        return true;
    }
    for (const std::string& unknown : check.unknown)
        std::fprintf(stderr, "quellmoor: unknown argument \"%s\" ignored (--help lists the arguments)\n",
                     unknown.c_str());
    if (check.installDirMissing)
        std::fprintf(stderr, "quellmoor: -r without the installation's folder ignored (-r DIR)\n");
    return false;
}

} // namespace

int WinMain(int argc, char** argv) {
    // The arguments are stored first because CheckProgramArguments, and later the lookup of "-r",
    // take no argument vector of their own.
    SetProgramArguments(argc, argv);
    if (CheckCommandLine()) return 0;
    platform::ChooseBackend(argc, argv);
    OpenTrace();

    Trace("RunPatchHandOver");
    // The hand-over may replace installation files, so it comes before any are loaded. On true
    // nothing has been set up and no exit handler is registered yet, so a plain return is enough.
    if (RunPatchHandOver()) return 0;

    std::string whyNot;
    if (!platform::InitBackend(&whyNot)) {
        // The window backend is what failed, so the reason goes to stderr and not into a message
        // box.
        std::fprintf(stderr, "Quellmoor cannot start: %s\n", whyNot.c_str());
        return 1;
    }
    platform::InstallSignalHandlers();

    QM_STEP(InitErrorReporting());
    // Each handler is registered next to its step. If a later step ends the program, handlers
    // exist only for what has been reached by then.
    AtExit(CloseErrorLog, "CloseErrorLog");
    QM_STEP(SingleCopyTest());
    QM_STEP(InitMemory());
    AtExit(ShutdownMemory, "ShutdownMemory");
    QM_STEP(CreateObjectRegistry());
    AtExit(DestroyObjectRegistry, "DestroyObjectRegistry");
    QM_STEP(InitDebugScreen());
    QM_STEP(SetDebugScreenMode(2));
    QM_STEP(InitFileManager());
    AtExit(ShutdownFileManager, "ShutdownFileManager");
    QM_STEP(CheckInstallFolder());
    QM_STEP(BuildSpellTable());
    QM_STEP(InitMouseState());
    AtExit(ShutdownMouseState, "ShutdownMouseState");
    QM_STEP(LoadGamePalette());
    AtExit(FreeGamePalette, "FreeGamePalette");
    QM_STEP(ClearCellGrid());
    QM_STEP(ResetRoofState());
    QM_STEP(InitJournal());
    AtExit(FreeJournal, "FreeJournal");
    QM_STEP(InitViewCentre());
    QM_STEP(CreateIGRListMutex());
    QM_STEP(LoadHues());
    // Glyph drawing reads the live option through the pixel core's pointer.
    g_ShadedFontsOption = &g_OptionShadedFonts;
    QM_STEP(LoadFonts());
    AtExit(FreeFonts, "FreeFonts");
    QM_STEP(BuildCacheFilePath());
    // Registered before the files are opened, so an exit from inside OpenDataFiles already finds
    // the closing handler in place.
    AtExit(CloseDataFiles, "CloseDataFiles");
    QM_STEP(OpenDataFiles());
    QM_STEP(InitTiledata());
    AtExit(FreeTiledata, "FreeTiledata");
    QM_STEP(LoadBodyConversions());
    QM_STEP(g_AliasTables.LoadAll());
    AtExit(DestroyAliasTables, "DestroyAliasTables");
    // The program's one random generator is seeded from the clock before anything draws from
    // it: every draw after this (the music's first pick, the front end's, weather, dice and the
    // start city) differs from run to run. Unseeded, each run repeated the last one's random
    // choices until the first login.
    QM_STEP(CrtSrandFromClock());
    QM_STEP(InitGumpSystem());
    AtExit(ShutdownGumpSystem, "ShutdownGumpSystem");
    AtExit(AppExitHandler, "AppExitHandler");
    // Some trace lines, like this one, have no call behind them and only mark a place in the
    // sequence.
    Trace("ComInitialize");
    AtExit(ComUninitialize, "CoUninitialize");
    g_CursorTimerId = 0;
    g_WindowActive = 1;
    g_SwitchingDisplayMode = 0;
    QM_STEP(InitClientState());
    AtExit(ShutdownClientState, "ShutdownClientState");
    QM_STEP(InitSoundSettings());
    AtExit(ShutdownSound, "ShutdownSound");
    AtExit(ShutdownMusic, "ShutdownMusic");
    QM_STEP(InitPathfinder());
    AtExit(ShutdownPathfinder, "ShutdownPathfinder");
    QM_STEP(ClearHighlightList());
    QM_STEP(InitWeather());
    AtExit(ShutdownWeather, "ShutdownWeather");
    QM_STEP(LoadAnimData());
    AtExit(FreeAnimData, "FreeAnimData");
    QM_STEP(LoadLights());
    AtExit(FreeLights, "FreeLights");
    // The table has to exist before the next step calls Load through its pointer.
    QM_STEP(EnsureMobTypeTable());
    QM_STEP(g_MobTypeTable->Load());
    QM_STEP(InitHelp());
    // Both refusals come before the main window is created, so a second copy shows only its
    // message box.
    QM_STEP(CheckInstanceGuards());
    QM_STEP(CheckColourDepth());
    Trace("ShowStartingCursor");
    AtExit(KillCursorTimer, "KillCursorTimer");
    QM_STEP(g_MultiPreview = new CMultiPreview);
    QM_STEP(g_DesignCatalogs.Load());
    QM_STEP(LoadFilterLists());
    // The resize setting is settled here, ahead of CreateMainWindow.
    QM_STEP(GuardWindowResize());
    QM_STEP(g_CursorSet = new CCursorSet);
    QM_STEP(CreatePlayerObject());
    QM_STEP(LoadSkillNames());
    QM_STEP(CreateMainWindow(nullptr, 0, nullptr, 1));
    QM_STEP(HideSystemCursor());
    QM_STEP(EnableCursorDrawing(1));
    QM_STEP(InitDirectSound());
    QM_STEP(InitMusic());
    Trace("StartSockets");
    // Held by pointer so that the teardown can end it at a chosen moment, after the connections
    // are closed, and not at the end of the function.
    auto sockets = std::make_unique<CWinsockHolder>();
    QM_STEP(InitLanguages());
    QM_STEP(InitTranslationForLanguage());
    QM_STEP(CollectSystemInfo());
    // This step reads the first-launch byte to choose the videos, and the step after it records
    // that the first launch is over.
    QM_STEP(StartLogoVideos());
    QM_STEP(StoreFirstLaunchDone());
    QM_STEP(CreateGMSSock());
    Trace("LoadAccelerators");
    Trace("RestoreCursor");
    QM_STEP(CreateStartupGumps());
    QM_STEP(g_SpeechEntry = new CSpeechEntry);
    QM_STEP(CreateGameConnection());
    Trace("SetMenuChecks");
    Trace("ReadBaseTime");
    // The clock is read just before the loop, so the time spent starting up is not counted in the
    // base time.
    const uint32_t baseTime = g_TickSource();
    AtExit(MarkAppExiting, "MarkAppExiting");

    Trace("RunMainLoop");
    const int exitCode = RunMainLoop(baseTime);

    QM_STEP(StopTranslationClient());
    QM_STEP(ShutdownLanguages());
    QM_STEP(KillCursorTimer());
    delete g_Player;
    // Pointers are cleared after their objects are deleted, so that code running later in the
    // shutdown finds null and not a dangling address.
    g_Player = nullptr;
    delete g_SpeechEntry;
    g_SpeechEntry = nullptr;
    // Connections go before the socket holder, which is released on the next line.
    QM_STEP(CloseAllConnections());
    sockets.reset();
    QM_STEP(CloseVideo());
    QM_STEP(CloseJournalLog());
    // Called while the preview object still exists; the object itself is deleted afterwards.
    FreeMultiPreview();
    delete g_MultiPreview;
    g_MultiPreview = nullptr;
    delete g_GMSSock;
    g_GMSSock = nullptr;
    // Gives up the client guard before the process ends; the single-copy guard is not released
    // here and stays held until the process goes.
    g_ClientAppGuard.Release();
    Trace("ShutdownDone");
    return exitCode;
}
