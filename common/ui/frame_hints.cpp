/*
 * Builds the five-word Motif hint from the wanted buttons and writes it as a property on the
 * window through Qt's own xcb connection. The building part is pure arithmetic and needs no
 * display; the writing part returns early when there is no xcb connection or the atom cannot be
 * had.
 */
#include "common/ui/frame_hints.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace rx5 {
namespace {

// Flags, functions and decorations of the Motif hints, as every X11 window manager reads them.
constexpr std::uint32_t kHintsFunctions = 1U << 0;
constexpr std::uint32_t kHintsDecorations = 1U << 1;
constexpr std::uint32_t kFunctionMove = 1U << 2;
constexpr std::uint32_t kFunctionMinimize = 1U << 3;
constexpr std::uint32_t kFunctionClose = 1U << 5;
constexpr std::uint32_t kDecorationBorder = 1U << 1;
constexpr std::uint32_t kDecorationTitle = 1U << 3;
constexpr std::uint32_t kDecorationMenu = 1U << 4;
constexpr std::uint32_t kDecorationMinimize = 1U << 5;

}  // namespace

// With only close set, functions are 4 + 32 = 36 and decorations 2 + 8 + 16 = 26, so the result is
// {3, 36, 26, 0, 0}. The leading 3 says that both the functions and decorations words count.
std::array<std::uint32_t, 5> motifWmHints(FrameButtons buttons) {
    std::uint32_t functions = kFunctionMove;
    std::uint32_t decorations = kDecorationBorder | kDecorationTitle;
    if (buttons.close) {
        functions |= kFunctionClose;
        decorations |= kDecorationMenu;
    }
    if (buttons.minimize) {
        functions |= kFunctionMinimize;
        decorations |= kDecorationMinimize;
    }
    return {kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
}

void applyFrameHints(QWidget& window, FrameButtons buttons) {
    // Only the X11 platform's own connection; other platforms (offscreen too) have none.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // The 0 lets the server create the atom if no client has named it yet. Waiting for the reply
    // is a round trip to the server.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
    if (atom == nullptr) {
        return;
    }
    const std::array<std::uint32_t, 5> hints = motifWmHints(buttons);
    // The atom serves as both property and type. Format 32 makes the length a count of 32-bit
    // items, here 5, not of bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), atom->atom, atom->atom, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    // xcb buffers requests, so without the flush the hints could reach the server later than the
    // mapping of the window.
    xcb_flush(connection);
    std::free(atom);  // xcb's replies are malloc'ed
}

}  // namespace rx5
