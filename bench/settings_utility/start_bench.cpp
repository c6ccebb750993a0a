// RX5Uty's start against a bare Qt Widgets window of the same size, and against a window of
// that size showing text (a menu bar, a tab, a label), all on a private Xvfb display without a
// window manager, started in turns: the time from starting the program to its window being
// mapped (the X server's MapNotify, taken from the server's own event stream), and the peak
// memory of the program once its start has settled.
#include <poll.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "figure_line.h"
#include "process_figures.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kMapLimit = 20s;
// After its window is mapped a program finishes its start (what it does after the first paint)
// before its peak memory is read.
constexpr auto kSettle = 1s;
constexpr auto kCloseLimit = 10s;

struct Figures {
    double startMillis = 0;
    double peakMiB = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// The top-level windows the programs map on the display, as the server reports them.
class MapWatch final {
public:
    explicit MapWatch(const std::string& display)
        : m_connection(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_connection, cookie), &std::free);
        m_ready = error == nullptr;
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool ready() const { return m_ready; }

    struct Mapped {
        Clock::time_point when;
        xcb_window_t window;
        std::uint16_t width;
        std::uint16_t height;
    };

    // Waits for the next top-level window mapped (menus and pop-ups left out); the moment the
    // event came, the window and its size; nothing when none came in time.
    std::optional<Mapped> nextMap() {
        const auto deadline = Clock::now() + kMapLimit;
        for (;;) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw,
                                                                                       &std::free);
                if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) {
                    continue;
                }
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(raw);
                if (map->event != m_root || map->override_redirect != 0) {
                    continue;
                }
                const auto when = Clock::now();
                std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
                    xcb_get_geometry_reply(m_connection,
                                           xcb_get_geometry(m_connection, map->window), nullptr),
                    &std::free);
                if (geometry) {
                    return Mapped{when, map->window, geometry->width, geometry->height};
                }
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(m_connection) != 0) {
                return std::nullopt;
            }
            pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(left.count()));
        }
    }

    // Asks the window to close, as its close box does (WM_DELETE_WINDOW), so that the program
    // ends the way a user ends it.
    void close(xcb_window_t window) {
        const xcb_atom_t protocols = atom("WM_PROTOCOLS");
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                m_connection,
                xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)),
                                name),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    bool m_ready = false;
};

// VmHWM of a running process in KiB; 0 when it cannot be read.
double peakKiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::strtod(line.c_str() + 6, nullptr);
        }
    }
    return 0;
}

// Starts the program, waits for its window and its settling, and ends it.
std::optional<Figures> startOnce(MapWatch& watch, const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) {
    const auto started = Clock::now();
    rx5::test::ChildProcess child(program, arguments,
                                  {.environment = environment, .passError = true});
    if (!child.started()) {
        std::fprintf(stderr, "%s did not start: %s\n", program.c_str(), child.error().c_str());
        return std::nullopt;
    }
    const auto mapped = watch.nextMap();
    if (!mapped) {
        std::fprintf(stderr, "%s mapped no window\n", program.c_str());
        return std::nullopt;
    }
    std::this_thread::sleep_for(kSettle);
    Figures figures;
    figures.startMillis = std::chrono::duration<double, std::milli>(mapped->when - started).count();
    figures.peakMiB = peakKiBOf(child.pid()) / 1024;
    figures.width = mapped->width;
    figures.height = mapped->height;
    watch.close(mapped->window);
    if (child.waitExit(kCloseLimit) != 0) {
        std::fprintf(stderr, "%s did not end when its window was closed\n", program.c_str());
        return std::nullopt;
    }
    return figures;
}

// Xvfb on a display number it chose itself, listening on no network at all.
class Display final {
public:
    Display()
        : m_server("/usr/bin/Xvfb",
                   {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                   {.environment = {}, .passError = true}) {
        if (const auto number = m_server.readLine(10s)) {
            m_name = ":" + *number;
        }
    }
    const std::string& name() const { return m_name; }

private:
    rx5::test::ChildProcess m_server;
    std::string m_name;
};

}  // namespace

int main(int argc, char** argv) {
    const std::size_t rounds = rx5::bench::countArgument(argc, argv, "--rounds", 15);
    if (rounds == 0) {
        std::fprintf(stderr, "no rounds\n");
        return 1;
    }
    const Display display;
    if (display.name().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    MapWatch watch(display.name());
    if (!watch.ready()) {
        std::fprintf(stderr, "cannot watch the display %s\n", display.name().c_str());
        return 1;
    }
    // The user's folders of one user for the whole run: RX5Uty's preferences, data and lock;
    // its first start writes the preferences, as a user's first start does.
    const rx5::test::TempFolder home;
    const std::filesystem::path runtime = home.path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::vector<std::string> environment = {
        "DISPLAY=" + display.name(),
        "QT_QPA_PLATFORM=xcb",
        "HOME=" + home.path().string(),
        "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
        "XDG_DATA_HOME=" + (home.path() / "data").string(),
        "XDG_CACHE_HOME=" + (home.path() / "cache").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
        "RX5UTY_HOME=" + (home.path() / "rx5uty").string()};

    // A first start of each warms the caches of the system (files, fonts) and gives the size.
    const auto first = startOnce(watch, RX5UTY_PATH, {}, environment);
    if (!first) {
        return 1;
    }
    const std::vector<std::string> size = {std::to_string(first->width),
                                           std::to_string(first->height)};
    struct Program {
        const char* name;
        const char* path;
        std::vector<std::string> arguments;
        std::vector<double> startMillis;
        std::vector<double> peakMiB;
    };
    std::array<Program, 3> programs = {
        Program{"RX5Uty", RX5UTY_PATH, {}, {}, {}},
        Program{"bare Qt window", BARE_WINDOW_PATH, size, {}, {}},
        Program{"Qt window with text", TEXT_WINDOW_PATH, size, {}, {}}};
    for (std::size_t i = 1; i < programs.size(); ++i) {
        if (!startOnce(watch, programs[i].path, programs[i].arguments, environment)) {
            return 1;
        }
    }
    // Each round starts the programs in another order, so that none always follows the same one.
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            Program& program = programs[(round + turn) % programs.size()];
            const auto figures = startOnce(watch, program.path, program.arguments, environment);
            if (!figures) {
                return 1;
            }
            program.startMillis.push_back(figures->startMillis);
            program.peakMiB.push_back(figures->peakMiB);
        }
    }

    std::printf("%zu starts of each, window %u x %u, medians\n", rounds, first->width,
                first->height);
    using rx5::bench::median;
    const Program& ours = programs[0];
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& peer = programs[i];
        // The goal is set against the bare window; the window with text shows how much of the
        // difference any window showing text has to pay.
        const rx5::bench::Goal goal = i == 1 ? rx5::bench::atMost(1.3) : rx5::bench::Goal{};
        const std::string against = std::string(", against the ") + peer.name;
        rx5::bench::printFigure("RX5Uty start to window mapped" + against,
                                {ours.name, median(ours.startMillis), "ms"},
                                {peer.name, median(peer.startMillis), "ms"}, goal);
        rx5::bench::printFigure("RX5Uty peak memory after start" + against,
                                {ours.name, median(ours.peakMiB), "MiB"},
                                {peer.name, median(peer.peakMiB), "MiB"}, goal);
    }
    return 0;
}
