#pragma once
// Who draws the title bars on Wayland. Qt draws its own unless told not to, and only to learn
// whether it may, it starts EGL and a GL driver: tens of megabytes and some milliseconds for
// windows that draw no GL. So Qt is told, for this process only, to leave its own off: where the
// compositor draws title bars (KWin, sway and other wlroots desktops) it draws ours; where it
// draws none (weston, GNOME) the program draws them itself.

namespace quorvel::qt {

#if !defined(_WIN32) && !defined(__APPLE__)

class WaylandTitleBars {
public:
    // Made before QApplication: Qt takes a Wayland socket handed over by the parent process out
    // of the environment, and a connection of our own could then reach another compositor.
    WaylandTitleBars();

    // After QApplication is made and before its first window, when Qt runs natively on Wayland
    // and the user has chosen nothing about Qt's title bars.
    void choose() const;

private:
    bool socketHandedOver_;
};

#else

class WaylandTitleBars {
public:
    void choose() const {}
};

#endif

}  // namespace quorvel::qt
