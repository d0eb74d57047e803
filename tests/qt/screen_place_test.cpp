// A window's fixed place on a screen that may be too small for it.

#include <gtest/gtest.h>

#include "qt/screen_place.h"

namespace quorvel::qt {
namespace {

TEST(PlaceOnScreen, KeepsThePlaceWhereItFitsElseMovesJustEnough) {
    struct Row {
        QRect wanted;
        QRect available;
        QPoint place;
    };
    const QRect screen(0, 0, 1024, 768);
    const Row rows[] = {
        {{241, 172, 514, 329}, screen, {241, 172}},
        {{241, 172, 514, 329}, {0, 0, 755, 501}, {241, 172}},  // touching the edges still fits
        // A scale factor of 2 on 1280x900: the screen is 640x450 in the window's units.
        {{241, 172, 514, 329}, {0, 0, 640, 450}, {126, 121}},
        {{241, 172, 514, 329}, {0, 0, 640, 768}, {126, 172}},
        // A panel at the top or left of the screen takes its part.
        {{10, 5, 514, 329}, {0, 32, 1024, 736}, {10, 32}},
        {{-50, 172, 514, 329}, {48, 0, 976, 768}, {48, 172}},
        // Larger than the screen: its top-left corner, so that the title stays in reach.
        {{241, 172, 514, 329}, {0, 0, 400, 300}, {0, 0}},
        // A second screen to the right.
        {{1900, 172, 514, 329}, {1024, 0, 1280, 1024}, {1790, 172}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(placeOnScreen(r.wanted, r.available), r.place)
            << r.wanted.x() << ',' << r.wanted.y() << " in " << r.available.width() << 'x'
            << r.available.height() << '+' << r.available.x() << '+' << r.available.y();
    }
}

}  // namespace
}  // namespace quorvel::qt
