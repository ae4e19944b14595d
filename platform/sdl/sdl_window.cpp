// The SDL backend: the main window, presenting 16-bit frames through a
// streaming texture scaled to the window, and SDL's input pumped into the
// event queue.
#include "platform/sdl/sdl_backend.h"

#include "platform/window_backend.h"

#include <thread>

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
        if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_Window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    m_WindowedWidth, m_WindowedHeight, flags);
        if (!m_Window) return false;
        m_Renderer = SDL_CreateRenderer(m_Window, -1, 0);
        if (!m_Renderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_Renderer) {
            DestroyWindow();
            return false;
        }
        SDL_StartTextInput();
        Render();
        SDL_ShowWindow(m_Window);
        Render(); // black, not whatever was on the screen where the window opened
        int width = 0, height = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        PostNewWindowEvents(width, height);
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
        m_Map = CSdlMouseMap{};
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
        if (!IsFullScreen()) SDL_SetWindowSize(m_Window, width, height);
    }

    void GetClientSize(int& width, int& height) override {
        if (m_Window) SDL_GetWindowSize(m_Window, &width, &height);
    }

    void SetFullScreen(bool on) override {
        if (!m_Window || on == IsFullScreen()) return;
        SDL_SetWindowFullscreen(m_Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) SDL_SetWindowSize(m_Window, m_WindowedWidth, m_WindowedHeight);
    }

    bool IsFullScreen() override {
        return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    void ShowCursor(bool show) override {
        if (m_VideoUp) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    void Present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) override {
        if (!m_Renderer) return;
        if (!m_Texture || width != m_Map.frameWidth || height != m_Map.frameHeight ||
            format != m_TextureFormat) {
            if (m_Texture) SDL_DestroyTexture(m_Texture);
            const uint32_t sdlFormat =
                format == PixelFormat::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
            m_Texture = SDL_CreateTexture(m_Renderer, sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!m_Texture) return;
            m_TextureFormat = format;
            m_Map.frameWidth = width;
            m_Map.frameHeight = height;
        }
        SDL_UpdateTexture(m_Texture, nullptr, pixels, pitch * static_cast<int>(sizeof(uint16_t)));
        Render();
    }

    void Pump() override {
        // SDL's events belong to the thread that brought video up.
        if (!m_VideoUp || std::this_thread::get_id() != m_VideoThread) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_RENDER_DEVICE_RESET && m_Texture) {
                SDL_DestroyTexture(m_Texture); // lost with the device; made again on the next frame
                m_Texture = nullptr;
            }
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                Render(); // show the last frame again at once, fitted to the new size
            TranslateSdlEvent(event, m_Map);
        }
    }

    uint32_t WaitSliceMs() override {
        return m_VideoUp ? 5 : 0;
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
        const std::optional<MessageBoxResult> answer =
            ShowSdlMessageBox(m_Window, text, caption, buttons, icon);
        // The box's thread is about to end, and SDL frees what it keeps for a thread
        // (its error text) only for threads of its own.
        SDL_TLSCleanup();
        return answer;
    }

    void AbortBox(int threadId) override {
        EndSdlMessageBox(threadId);
    }

private:
    int DisplayIndex() const {
        const int index = m_Window ? SDL_GetWindowDisplayIndex(m_Window) : 0;
        return index >= 0 ? index : 0;
    }

    // Draws the last frame as large as fits the window with its own shape,
    // centred on black; whole-number scales stay sharp. Black alone before the
    // first frame.
    void Render() {
        if (!m_Renderer) return;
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
        const int frameW = map.frameWidth, frameH = map.frameHeight;
        const int outW = map.outputWidth, outH = map.outputHeight;
        SDL_Rect dest{0, 0, outW, outH};
        if (outW != frameW || outH != frameH) {
            if (static_cast<int64_t>(outW) * frameH <= static_cast<int64_t>(outH) * frameW) {
                dest.w = outW;
                dest.h = static_cast<int>(static_cast<int64_t>(outW) * frameH / frameW);
            } else {
                dest.h = outH;
                dest.w = static_cast<int>(static_cast<int64_t>(outH) * frameW / frameH);
            }
            dest.x = (outW - dest.w) / 2;
            dest.y = (outH - dest.h) / 2;
        }
        map.dest = dest;
        const bool wholeScale = dest.w % frameW == 0 && dest.h % frameH == 0;
        SDL_SetTextureScaleMode(m_Texture, wholeScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        SDL_RenderCopy(m_Renderer, m_Texture, nullptr, &dest);
        SDL_RenderPresent(m_Renderer);
    }

    bool m_VideoUp = false;
    std::thread::id m_VideoThread;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    PixelFormat m_TextureFormat = PixelFormat::Rgb555;
    int m_WindowedWidth = 640;
    int m_WindowedHeight = 480;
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
