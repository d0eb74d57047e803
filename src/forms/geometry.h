#pragma once
// Look-related values of a control, all in the units of a 96 dpi screen.

#include <string>

namespace quorvel::forms {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// System colours by role; the view maps them to its palette.
enum class Color {
    Default,  // whatever the control's kind normally uses
    WindowText,
    Window,
    ButtonFace,
    InactiveCaption,
    Menu,
    MenuText,
    Navy,
    Maroon,
};

struct Font {
    std::string family = "MS Sans Serif";
    int pixelHeight = 11;  // character height in pixels at 96 dpi
    bool bold = false;
    bool underline = false;
    Color color = Color::WindowText;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class BevelCut { None, Raised, Lowered };
enum class Alignment { Left, Center };

}  // namespace quorvel::forms
