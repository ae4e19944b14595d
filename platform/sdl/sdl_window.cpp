// The SDL backend: the main window, presenting 16-bit frames through a
// streaming texture scaled to the window, and SDL's input pumped into the
// event queue.
#include "platform/sdl/sdl_backend.h"

#include "platform/sdl/sdl_x11.h"
#include "platform/window_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// SDL unloads the libraries it loaded (the message bus, the GL driver) when it
// quits; pinned, they keep their names, so the leak checker can tell their
// own end-of-process allocations from ours (see the suppressions below).
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void PinLoadedLibraries() {}
#endif

// A GPU shows itself as a render node; a display without one (a virtual machine, a
// framebuffer-only X server) draws GL in software.
bool HasGraphicsDevice() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// SDL shows a box that has no window of ours to stand on from a process of its own, and a
// window manager may put such a window beneath the focused one (or a full-screen one): it is
// looked for and brought to the front, kept above, as soon as it shows.
class CBoxRaiser {
public:
    explicit CBoxRaiser(std::string title) : m_Title(std::move(title)) {
        // The boxes already up are another's.
        if (m_Desk.IsOpen()) m_Before = m_Desk.FindWindows(m_Title, false, true);
        if (m_Desk.IsOpen()) m_Thread = std::thread([this] { Run(); });
    }
    ~CBoxRaiser() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }
    CBoxRaiser(const CBoxRaiser&) = delete;
    CBoxRaiser& operator=(const CBoxRaiser&) = delete;

private:
    void Run() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::unique_lock lock(m_Mutex);
        while (!m_Stop && std::chrono::steady_clock::now() < giveUp) {
            lock.unlock();
            for (unsigned long window : m_Desk.FindWindows(m_Title, false, true)) {
                if (std::find(m_Before.begin(), m_Before.end(), window) != m_Before.end()) continue;
                m_Desk.BringForward(window, true);
                return;
            }
            lock.lock();
            m_Wake.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

    std::string m_Title;
    CX11Desk m_Desk;
    std::vector<unsigned long> m_Before;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stop = false;
    std::thread m_Thread;
};

class CSdlWindowBackend final : public CWindowBackend {
public:
    bool Init(std::string* whyNot) override {
        if (m_VideoUp) return true;
        // The program's own handlers turn signals into a close request.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Closing the window is a Close event; the window procedure decides.
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (whyNot) *whyNot = std::string("no display: start with --headless (") + SDL_GetError() + ")";
            return false;
        }
        // With no display SDL falls back on drivers that show nothing; the
        // player would face a client running unseen. Only asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            if (whyNot) *whyNot = "no display: start with --headless";
            return false;
        }
        m_VideoUp = true;
        m_VideoThread = std::this_thread::get_id();
        // Without a graphics device, GL is drawn in software by Mesa: eight threads and some
        // 60 MB of compiled code to show one frame. SDL's own software renderer copies the frame
        // into the window directly (a setting of the user's in the environment still wins).
        if (!HasGraphicsDevice()) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        return true;
    }

    void Shutdown() override {
        DestroyWindow();
        if (!m_VideoUp) return;
        PinLoadedLibraries();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
        m_VideoUp = false;
    }

    bool CreateWindow(const WindowDesc& desc) override {
        if (!m_VideoUp) return false;
        DestroyWindow();
        m_WindowedWidth = desc.width > 0 ? desc.width : 640;
        m_WindowedHeight = desc.height > 0 ? desc.height : 480;
        // Shown only once it can draw: a window on the screen before its renderer is up
        // shows whatever lay beneath it until the first frame.
        uint32_t flags = SDL_WINDOW_HIDDEN;
        if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
        m_Window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    m_WindowedWidth, m_WindowedHeight, flags);
        if (!m_Window) return false;
        FitFrameToDesktop(m_WindowedWidth, m_WindowedHeight);
        if (!CreateRenderer()) {
            DestroyWindow();
            return false;
        }
        m_DisplayFd = X11ConnectionFd(m_Window);
        // The window manager's refusals of a size come only as the display's own events.
        if (m_DisplayFd >= 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_StartTextInput();
        Render();
        SDL_ShowWindow(m_Window);
        Render(); // black, not whatever was on the screen where the window opened
        if (desc.fullScreen) SetFullScreen(true);
        int width = 0, height = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        PostNewWindowEvents(width, height);
        return true;
    }

    // The accelerated renderer where the machine has one; else SDL's software renderer, said
    // once a run when it stands in for a renderer that failed. A display without a working GL driver answers
    // the GL context with an X error that would end the program: caught, it counts as no accelerated
    // renderer.
    bool CreateRenderer() {
        const bool xErrors =
            X11CatchErrors(m_Window, [this] { m_Renderer = SDL_CreateRenderer(m_Window, -1, 0); });
        SDL_RendererInfo info{};
        const bool software =
            m_Renderer && SDL_GetRendererInfo(m_Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        if (m_Renderer && xErrors && !software) {
            SDL_DestroyRenderer(m_Renderer);
            m_Renderer = nullptr;
        }
        if (!m_Renderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_Renderer) return false;
        // Only a fallback is told: where the software renderer is the one asked for (no graphics
        // device, so GL would be drawn in software as well, or the user's choice), it is no news.
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const bool chosen = asked && SDL_strcasecmp(asked, "software") == 0;
        if (SDL_GetRendererInfo(m_Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) && !chosen &&
            !m_SaidSoftware) {
            m_SaidSoftware = true;
            std::fprintf(stderr,
                         "quellmoor: no accelerated drawing here; drawing with the software renderer\n");
        }
        return true;
    }

    void DestroyWindow() override {
        if (m_Texture) SDL_DestroyTexture(m_Texture);
        if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
        if (m_Window) {
            SDL_StopTextInput();
            SDL_DestroyWindow(m_Window);
        }
        m_Texture = nullptr;
        m_Renderer = nullptr;
        m_Window = nullptr;
        m_SizeAsked = false;
        m_Map = CSdlMouseMap{};
        m_FullScreen = false;
        m_DisplayFd = -1;
        m_Shown.clear();
        m_WholeShown = false;
        m_KeepsPicture = -1;
        m_KnownBorders = {};
    }

    bool WindowExists() override {
        return m_Window != nullptr;
    }

    void SetTitle(const std::string& title) override {
        if (m_Window) SDL_SetWindowTitle(m_Window, title.c_str());
    }

    void SetClientSize(int width, int height) override {
        if (!m_Window || width <= 0 || height <= 0) return;
        m_WindowedWidth = width;
        m_WindowedHeight = height;
        if (m_FullScreen) return;
        // The frame goes before the window grows to fill the desktop, and comes back after it
        // has shrunk: a frame around a window that fills the desktop has the window manager
        // hold it at a size of its own.
        const bool fills = FillsDesktop(width, height);
        if (fills) FitFrameToDesktop(width, height);
        SDL_SetWindowSize(m_Window, width, height);
        if (!fills) FitFrameToDesktop(width, height);
        // SDL waits a moment for the window manager's answer, then takes the window for the
        // size asked whatever the answer: until the window has it, or the refusal has come,
        // the window is not drawn for it (see SizeSettled).
        if (!HoldsBelievedSize()) {
            m_SizeAsked = true;
            m_SizeAskedAt = std::chrono::steady_clock::now();
        }
    }

    void GetClientSize(int& width, int& height) override {
        if (m_Window) SDL_GetWindowSize(m_Window, &width, &height);
    }

    // A window's place is where its frame begins, title bar included, as the client's own
    // window code knows it; SDL places the drawing area inside the frame. Placed at the
    // desktop's corner, the title bar stays on the screen.
    void SetPosition(int x, int y) override {
        if (!m_Window || m_FullScreen) return;
        int left = 0, top = 0;
        FrameExtents(left, top);
        SDL_SetWindowPosition(m_Window, x + left, y + top);
    }

    void GetPosition(int& x, int& y) override {
        if (!m_Window) return;
        SDL_GetWindowPosition(m_Window, &x, &y);
        int left = 0, top = 0;
        FrameExtents(left, top);
        x -= left;
        y -= top;
    }

    void GetBordersSize(int& left, int& top, int& right, int& bottom) override {
        left = top = right = bottom = 0;
        if (!m_Window || m_FullScreen) return;
        if (SDL_GetWindowBordersSize(m_Window, &top, &left, &bottom, &right) != 0)
            left = top = right = bottom = 0;
    }

    void SetMaximized(bool on) override {
        if (!m_Window || m_FullScreen) return;
        if (on)
            SDL_MaximizeWindow(m_Window);
        else
            SDL_RestoreWindow(m_Window);
    }

    bool IsMaximized() override {
        return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_MAXIMIZED) != 0;
    }

    void SetFullScreen(bool on) override {
        if (!m_Window || on == m_FullScreen) return;
        if (on) {
            GetPosition(m_WindowedX, m_WindowedY);
            SDL_GetWindowSize(m_Window, &m_WindowedWidth, &m_WindowedHeight);
            // SDL asks the window manager and from then on takes the window for the desktop's
            // size; where no window manager does what it asks, the X window would stay as it
            // was and every frame would be drawn for a size it does not have. There the window
            // itself becomes the borderless desktop-size window that full screen is.
            m_FullScreenByManager = m_DisplayFd < 0 || X11WindowManagerDoesFullScreen(m_Window);
            if (m_FullScreenByManager) {
                SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else {
                SDL_Rect bounds{0, 0, 0, 0};
                if (SDL_GetDisplayBounds(DisplayIndex(), &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
                    return;
                SDL_SetWindowBordered(m_Window, SDL_FALSE);
                SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
                SDL_SetWindowSize(m_Window, bounds.w, bounds.h);
                SDL_RaiseWindow(m_Window);
            }
        } else {
            if (m_FullScreenByManager)
                SDL_SetWindowFullscreen(m_Window, 0);
            else
                SDL_SetWindowBordered(m_Window,
                                      FillsDesktop(m_WindowedWidth, m_WindowedHeight) ? SDL_FALSE : SDL_TRUE);
            SDL_SetWindowSize(m_Window, m_WindowedWidth, m_WindowedHeight);
            // Placed by its frame's corner: SDL moves the frame by the drawing area's place less
            // the frame's extents as it last learnt them, and a window manager that has just
            // taken the window out of full screen may not have told the extents back yet (none
            // in full screen). Given as the frame's corner plus those same extents, the move
            // lands the frame where it was whatever SDL knows of them.
            m_FullScreen = false;
            SetPosition(m_WindowedX, m_WindowedY);
        }
        m_FullScreen = on;
        Render();
    }

    bool IsFullScreen() override {
        return m_Window && m_FullScreen;
    }

    void SetResizable(bool resizable) override {
        if (m_Window) SDL_SetWindowResizable(m_Window, resizable ? SDL_TRUE : SDL_FALSE);
    }

    void BringOthersForward(const std::string& title) override {
        if (!m_VideoUp) return;
        CX11Desk desk;
        for (unsigned long window : desk.FindWindows(title, true, false))
            desk.BringForward(window, false);
    }

    void ShowCursor(bool show) override {
        if (m_VideoUp) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    void Present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format,
                 const ChangedRows* changed) override {
        if (!m_Renderer) return;
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        const bool sameShape = m_Texture && width == m_Map.frameWidth && height == m_Map.frameHeight &&
                               format == m_TextureFormat && m_Shown.size() == count;
        if (!sameShape) {
            if (m_Texture) SDL_DestroyTexture(m_Texture);
            const uint32_t sdlFormat =
                format == PixelFormat::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
            m_Texture = SDL_CreateTexture(m_Renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
            m_Shown.clear();
            if (!m_Texture) return;
            m_TextureFormat = format;
            m_Map.frameWidth = width;
            m_Map.frameHeight = height;
            m_Shown.resize(count);
        }
        // Only the rows that changed since the last frame go to the texture; a frame that
        // changed nothing costs neither an upload nor drawing (the window's own changes show
        // the texture again as they come). Where the caller says which rows changed, no row is
        // compared.
        int first = sameShape ? -1 : 0, last = sameShape ? -1 : height - 1;
        const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint16_t);
        const bool told = sameShape && changed;
        const int from = told ? changed->first : 0, to = told ? changed->last : height - 1;
        for (int row = from; row <= to; ++row) {
            uint16_t* shown = m_Shown.data() + static_cast<size_t>(row) * width;
            const uint16_t* source = pixels + static_cast<size_t>(row) * pitch;
            if (sameShape && !told && std::memcmp(shown, source, rowBytes) == 0) continue;
            std::memcpy(shown, source, rowBytes);
            if (first < 0) first = row;
            last = row;
        }
        if (first < 0) return;
        const SDL_Rect rows{0, first, width, last - first + 1};
        SDL_UpdateTexture(m_Texture, &rows, m_Shown.data() + static_cast<size_t>(first) * width,
                          static_cast<int>(rowBytes));
        if (!sameShape || !RenderRows(first, last)) Render();
    }

    void Pump() override {
        // SDL's events belong to the thread that brought video up.
        if (!m_VideoUp || std::this_thread::get_id() != m_VideoThread) return;
        // What the events ask for waits on the display's answers (a frame drawn, a size asked
        // for), and whatever the display sent meanwhile is read along and kept in Xlib's queue,
        // where a wait on the connection no longer sees it: a window manager's answer to a
        // size, taken in while the last frame was drawn, would lie there until the next input.
        // Such events are taken at once, a few rounds at most (each round draws and may take in
        // more); what still waits after them shortens the next wait (WaitSliceMs).
        for (int round = 0; round < 3; ++round) {
            // One look at the display per round: taking each event with SDL_PollEvent would ask
            // the display again for every one.
            SDL_PumpEvents();
            TakeEvents();
            if (!m_Window || !X11EventsWaiting(m_Window)) break;
        }
        // A size given as asked comes as no event of SDL's (it took the window for it already):
        // the frame waiting for it is drawn once the server holds it.
        if (m_SizeAsked) Render();
        // SDL learns the window manager's frame around the window (its extents property) along
        // with the display's other events, and says so by no event of its own: a window placed
        // before it knew them was placed as if it had none.
        if (m_Window) {
            Borders borders;
            GetBordersSize(borders.left, borders.top, borders.right, borders.bottom);
            if (borders != m_KnownBorders) {
                m_KnownBorders = borders;
                FrameExtentsChanged();
            }
        }
    }

    // The events SDL has queued, each handled here first where it changes what the window
    // shows, then given to the program.
    void TakeEvents() {
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (event.type == SDL_RENDER_DEVICE_RESET && m_Texture) {
                SDL_DestroyTexture(m_Texture); // lost with the device; made again on the next frame
                m_Texture = nullptr;
                m_Shown.clear();
                m_WholeShown = false;
            }
            int keptWidth = 0, keptHeight = 0;
            if (X11SizeRefused(event, m_Window, keptWidth, keptHeight)) {
                // SDL still takes the window for the size it asked for: it learns the real one
                // (asking for it is asking for what the window manager keeps), and the frame is
                // drawn for it.
                SDL_SetWindowSize(m_Window, keptWidth, keptHeight);
                Render();
                continue;
            }
            // A window whose size, or place, changed shows the whole last frame again at once,
            // fitted to its size: rows drawn since over a picture of another size or place
            // would leave the rest of it as it was.
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                  event.window.event == SDL_WINDOWEVENT_MOVED))
                Render();
            TranslateSdlEvent(event, m_Map);
        }
    }

    uint32_t WaitSliceMs() override {
        // Waiting on the display connection, nothing needs pumping in between; without it
        // (another video driver, no window yet) input is looked for every few milliseconds.
        if (m_VideoUp && m_DisplayFd < 0) return 5;
        // A size asked for and not yet answered is looked at again soon (see SizeSettled).
        if (m_SizeAsked) return 20;
        // Events already read off the connection (see Pump) are taken after the shortest wait.
        return m_Window && X11EventsWaiting(m_Window) ? 1 : 0;
    }

    int WaitDescriptor() override {
        return m_DisplayFd;
    }

    std::string GetClipboard() override {
        if (!m_VideoUp) return {};
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }

    bool SetClipboard(const std::string& utf8) override {
        return m_VideoUp && SDL_SetClipboardText(utf8.c_str()) == 0;
    }

    void GetDesktopSize(int& width, int& height) override {
        SDL_DisplayMode mode{};
        if (m_VideoUp && SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) == 0) {
            width = mode.w;
            height = mode.h;
        }
    }

    void GetWorkArea(int& x, int& y, int& width, int& height) override {
        SDL_Rect bounds{0, 0, 0, 0};
        if (UsableBounds(bounds)) {
            x = bounds.x;
            y = bounds.y;
            width = bounds.w;
            height = bounds.h;
            return;
        }
        GetDesktopSize(width, height);
    }

    bool GetScreenBounds(int x, int y, int width, int height, int& screenX, int& screenY, int& screenWidth,
                         int& screenHeight) override {
        if (!m_VideoUp) return false;
        // The screen the window would show on: the display that holds the rectangle's centre,
        // else the one nearest to it; the window's own display where SDL cannot tell.
        int index = -1;
#if SDL_VERSION_ATLEAST(2, 24, 0)
        // SDL adds half the size to find the centre: a place from a file, however far, is
        // brought near enough to the desktops there are for that sum to hold.
        constexpr int kFar = 1 << 24;
        const SDL_Rect rect{std::clamp(x, -kFar, kFar), std::clamp(y, -kFar, kFar),
                            std::clamp(width, 1, kFar), std::clamp(height, 1, kFar)};
        index = SDL_GetRectDisplayIndex(&rect);
#else
        (void)x, (void)y, (void)width, (void)height;
#endif
        if (index < 0) index = DisplayIndex();
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
        screenX = bounds.x;
        screenY = bounds.y;
        screenWidth = bounds.w;
        screenHeight = bounds.h;
        return true;
    }

    int GetDesktopBitsPerPixel() override {
        SDL_DisplayMode mode{};
        if (m_VideoUp && SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) == 0 &&
            SDL_BITSPERPIXEL(mode.format) >= 16)
            return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        return 32; // every desktop this runs on has at least 16 bits
    }

    bool CanShowBox() override {
        return m_VideoUp;
    }

    std::optional<MessageBoxResult> ShowBox(const std::string& text, const std::string& caption,
                                            MessageBoxButtons buttons, MessageBoxIcon icon) override {
        if (!m_VideoUp) return std::nullopt;
        // A box over a window of ours is that window's, and stays above it; one without is
        // raised by hand.
        std::unique_ptr<CBoxRaiser> raiser;
        if (!m_Window) raiser = std::make_unique<CBoxRaiser>(caption);
        const std::optional<MessageBoxResult> answer =
            ShowSdlMessageBox(m_Window, text, caption, buttons, icon);
        raiser.reset();
        // The box's thread is about to end, and SDL frees what it keeps for a thread
        // (its error text) only for threads of its own.
        SDL_TLSCleanup();
        return answer;
    }

    void AbortBox(int threadId) override {
        EndSdlMessageBox(threadId);
    }

private:
    // The desktop's work area, where SDL can tell it.
    bool UsableBounds(SDL_Rect& bounds) const {
        return m_VideoUp && SDL_GetDisplayUsableBounds(DisplayIndex(), &bounds) == 0 && bounds.w > 0 &&
               bounds.h > 0;
    }

    // Whether a window of this drawing area is as wide or as high as the desktop's work area.
    bool FillsDesktop(int width, int height) const {
        SDL_Rect bounds{0, 0, 0, 0};
        return UsableBounds(bounds) && (width >= bounds.w || height >= bounds.h);
    }

    // A window that fills the desktop's work area leaves no room for a window manager's frame:
    // framed, its title bar would push its bottom rows (an entry line, the login screen's arrow)
    // past the screen's edge. Such a window goes without a frame, at the work area's corner; a
    // smaller one keeps its frame. Without a window manager there is no frame either way.
    void FitFrameToDesktop(int width, int height) {
        if (!m_Window || m_FullScreen) return;
        SDL_Rect bounds{0, 0, 0, 0};
        const bool fills = UsableBounds(bounds) && (width >= bounds.w || height >= bounds.h);
        const bool framed = (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_BORDERLESS) == 0;
        if (fills != framed) return;
        SDL_SetWindowBordered(m_Window, fills ? SDL_FALSE : SDL_TRUE);
        if (fills) SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
    }

    // The frame's left border and title bar (0 without a window manager, or in full screen).
    void FrameExtents(int& left, int& top) const {
        int bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(m_Window, &top, &left, &bottom, &right) != 0) left = top = 0;
    }

    int DisplayIndex() const {
        const int index = m_Window ? SDL_GetWindowDisplayIndex(m_Window) : 0;
        return index >= 0 ? index : 0;
    }

    // Draws the last frame as large as fits the window with its own shape,
    // centred on black; whole-number scales stay sharp. Black alone before the
    // first frame.
    void Render() {
        if (!m_Renderer) return;
        if (!SizeSettled()) {
            m_WholeShown = false;
            return;
        }
        if (!m_Texture || m_Map.frameWidth <= 0 || m_Map.frameHeight <= 0) {
            SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
            SDL_RenderClear(m_Renderer);
            SDL_RenderPresent(m_Renderer);
            return;
        }
        CSdlMouseMap& map = m_Map;
        SDL_GetWindowSize(m_Window, &map.windowWidth, &map.windowHeight);
        if (SDL_GetRendererOutputSize(m_Renderer, &map.outputWidth, &map.outputHeight) != 0) {
            map.outputWidth = map.windowWidth;
            map.outputHeight = map.windowHeight;
        }
        const FrameFit fit = FitFrame(map.frameWidth, map.frameHeight, map.outputWidth, map.outputHeight);
        map.dest = SDL_Rect{fit.x, fit.y, fit.width, fit.height};
        const bool wholeScale = fit.width % map.frameWidth == 0 && fit.height % map.frameHeight == 0;
        SDL_SetTextureScaleMode(m_Texture, wholeScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        SDL_RenderCopy(m_Renderer, m_Texture, nullptr, &map.dest);
        SDL_RenderPresent(m_Renderer);
        m_WholeShown = true;
    }

    // Whether the X server holds the window at the size SDL takes it to have (true off X11).
    bool HoldsBelievedSize() {
        int width = 0, height = 0, heldWidth = 0, heldHeight = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        return !X11WindowSize(m_Window, heldWidth, heldHeight) ||
               (heldWidth == width && heldHeight == height);
    }

    // Whether a frame may be drawn for the size SDL takes the window to have. Between a size
    // asked for and the window manager's answer, SDL takes the window for the new size while
    // the server still holds the old one: a frame drawn then lands at the window's corner,
    // unscaled, over what the rest of the window showed, and stays so wherever later frames
    // change only some rows. Nothing is drawn until the two agree (the answer's own event
    // draws the frame whole), or for a second at most: a window manager that has not answered
    // by then may never do, and the frame is drawn for the size SDL takes (asking for the
    // server's size instead could undo a change a slow window manager is still making).
    bool SizeSettled() {
        if (!m_SizeAsked) return true;
        if (HoldsBelievedSize() || std::chrono::steady_clock::now() - m_SizeAskedAt >= kSizeAnswerWait) {
            m_SizeAsked = false;
            return true;
        }
        return false;
    }

    // Whether the renderer draws into the window's own picture, which keeps what was drawn
    // from one frame to the next (a GL back buffer does not).
    bool KeepsPicture() {
        if (m_KeepsPicture < 0) {
            SDL_RendererInfo info{};
            m_KeepsPicture = SDL_GetRendererInfo(m_Renderer, &info) == 0 && info.name &&
                             SDL_strcmp(info.name, "software") == 0;
        }
        return m_KeepsPicture == 1;
    }

    // Draws only the frame's rows first to last over the picture the window keeps, and sends
    // only them to the display: a frame where a few rows changed costs a few rows. False
    // where the whole frame must be drawn: a renderer that keeps nothing, a window whose size
    // changed since the whole frame was drawn, or a scale with smoothing (which blends rows).
    bool RenderRows(int first, int last) {
        if (!m_WholeShown || m_SizeAsked || !KeepsPicture()) return false;
        const CSdlMouseMap& map = m_Map;
        int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
        SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
        if (SDL_GetRendererOutputSize(m_Renderer, &outputWidth, &outputHeight) != 0) return false;
        if (windowWidth != map.windowWidth || windowHeight != map.windowHeight ||
            outputWidth != windowWidth || outputHeight != windowHeight || map.frameWidth <= 0 ||
            map.frameHeight <= 0 || map.dest.w % map.frameWidth != 0 || map.dest.h % map.frameHeight != 0)
            return false;
        const int scale = map.dest.h / map.frameHeight;
        const SDL_Rect source{0, first, map.frameWidth, last - first + 1};
        const SDL_Rect target{map.dest.x, map.dest.y + first * scale, map.dest.w, source.h * scale};
        if (SDL_RenderCopy(m_Renderer, m_Texture, &source, &target) != 0 || SDL_RenderFlush(m_Renderer) != 0)
            return false;
        return SDL_UpdateWindowSurfaceRects(m_Window, &target, 1) == 0;
    }

    bool m_VideoUp = false;
    bool m_SaidSoftware = false;
    std::thread::id m_VideoThread;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    PixelFormat m_TextureFormat = PixelFormat::Rgb555;
    int m_WindowedWidth = 640;
    int m_WindowedHeight = 480;
    // The frame's place before full screen (see GetPosition).
    int m_WindowedX = 0;
    int m_WindowedY = 0;
    bool m_FullScreen = false;
    bool m_FullScreenByManager = true;
    int m_DisplayFd = -1;
    // The frame the texture holds, as it was presented.
    std::vector<uint16_t> m_Shown;
    // The window shows the whole of that frame (drawn by Render, since the last change of size
    // or renderer).
    bool m_WholeShown = false;
    // A size was asked for that the server did not hold yet when SDL stopped waiting for it,
    // and when (see SizeSettled).
    static constexpr std::chrono::milliseconds kSizeAnswerWait{1000};
    bool m_SizeAsked = false;
    std::chrono::steady_clock::time_point m_SizeAskedAt;
    // KeepsPicture's answer: -1 not asked yet.
    int m_KeepsPicture = -1;
    // The frame's extents as last told to the window layer (see Pump).
    struct Borders {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Borders&) const = default;
    };
    Borders m_KnownBorders;
    CSdlMouseMap m_Map;
};

} // namespace

CWindowBackend* SdlWindowBackend() {
    static CSdlWindowBackend* backend = new CSdlWindowBackend;
    return backend;
}

} // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// The desktop's message bus library and the GL drivers keep allocations until
// the process ends; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:_dri.so\n";
}
#endif
