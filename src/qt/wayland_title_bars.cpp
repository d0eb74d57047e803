#include "qt/wayland_title_bars.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/own_variables.h"
#include "qt/title_bar.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace quorvel::qt {

namespace {

struct Globals {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
};

void onPing(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShellListener{onPing};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 &&
        globals.compositor == nullptr) {
        globals.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 &&
               globals.shell == nullptr) {
        globals.shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(globals.shell, &kShellListener, nullptr);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 &&
               globals.decorations == nullptr) {
        globals.decorations = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    }
}

void onGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

// What the compositor said about the probe window.
struct Answer {
    bool configured = false;  // the configure sequence has ended
    std::uint32_t mode = 0;   // the decoration mode it chose; 0 while it has chosen none
};

void onSurfaceConfigure(void* data, xdg_surface* /*surface*/, std::uint32_t /*serial*/) {
    static_cast<Answer*>(data)->configured = true;
}

void onDecorationMode(void* data, zxdg_toplevel_decoration_v1* /*decoration*/, std::uint32_t mode) {
    static_cast<Answer*>(data)->mode = mode;
}

const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemoved};
const xdg_surface_listener kSurfaceListener{onSurfaceConfigure};
const zxdg_toplevel_decoration_v1_listener kDecorationListener{onDecorationMode};

// Offering the decoration protocol is not enough: a compositor may still leave the title bar to
// the program. So a window that is never shown asks, as Qt's windows do, with no mode of its own.
bool decidesServerSide(wl_display* display, const Globals& globals) {
    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(globals.shell, surface);
    Answer answer;
    xdg_surface_add_listener(shellSurface, &kSurfaceListener, &answer);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    zxdg_toplevel_decoration_v1* decoration =
        zxdg_decoration_manager_v1_get_toplevel_decoration(globals.decorations, toplevel);
    zxdg_toplevel_decoration_v1_add_listener(decoration, &kDecorationListener, &answer);
    wl_surface_commit(surface);
    // A compositor may send the first configure once it is idle, after the round trip's answer.
    for (int trip = 0; trip < 3 && !answer.configured; ++trip) {
        if (wl_display_roundtrip(display) < 0)
            break;
    }
    zxdg_toplevel_decoration_v1_destroy(decoration);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(shellSurface);
    wl_surface_destroy(surface);
    return answer.mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

// On a connection of its own, so that Qt's is left as Qt made it. No answer is taken as no:
// Qt then draws the title bars, as it does by default.
bool compositorDrawsTitleBars() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    bool serverSide = false;
    if (wl_display_roundtrip(display) >= 0 && globals.compositor != nullptr &&
        globals.shell != nullptr && globals.decorations != nullptr) {
        serverSide = decidesServerSide(display, globals);
    }
    if (globals.decorations != nullptr)
        zxdg_decoration_manager_v1_destroy(globals.decorations);
    if (globals.shell != nullptr)
        xdg_wm_base_destroy(globals.shell);
    if (globals.compositor != nullptr)
        wl_compositor_destroy(globals.compositor);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return serverSide;
}

bool isSet(const char* name) {
    return std::getenv(name) != nullptr;
}

}  // namespace

WaylandTitleBars::WaylandTitleBars() : socketHandedOver_(isSet("WAYLAND_SOCKET")) {}

void WaylandTitleBars::choose() const {
    if (socketHandedOver_ || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // The user's own choice of Qt's title bars, or of a shell whose windows Qt's choice here
    // does not fit, stands.
    const char* shell = std::getenv("QT_WAYLAND_SHELL_INTEGRATION");
    if (isSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") || isSet("QT_WAYLAND_DECORATION") ||
        (shell != nullptr && std::strcmp(shell, "xdg-shell") != 0))
        return;
    // Qt's title bars are left off either way: where the compositor draws none, the program
    // draws its own.
    const bool serverSide = compositorDrawsTitleBars();
    setForThisProcessOnly("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    if (!serverSide)
        drawOwnTitleBars();
}

}  // namespace quorvel::qt
