// The program's icon: a 32 by 32 crosshair in the 16-colour palette, drawn for Quorvel.
#include "qt/icon.h"

#include <QApplication>
#include <QPixmap>

namespace quorvel::qt {

namespace {

// XPM: width height colours chars-per-pixel, then the palette, then the rows.
const char* const kCrosshair[] = {
    "32 32 5 1",
    ". c None",
    "k c #000000",
    "r c #800000",
    "R c #FF0000",
    "w c #FFFFFF",
    "................................",
    "...............kk...............",
    "...............kk...............",
    "............kkkwwkkk............",
    "..........kkkrrwwrrkkk..........",
    "........kkrrrrrwwrrrrrkk........",
    ".......kkrrrkkkwwkkkrrrkk.......",
    "......kkrrkk...kk...kkrrkk......",
    ".....kkrrk.....kk.....krrkk.....",
    ".....krrk......kk......krrk.....",
    "....krrk.......kk.......krrk....",
    "....krrk.......kk.......krrk....",
    "...kkrk........kk........krkk...",
    "...krrk..................krrk...",
    "...krrk........RR........krrk...",
    ".kkwwwwkkkkkk.RRRR.kkkkkkwwwwkk.",
    ".kkwwwwkkkkkk.RRRR.kkkkkkwwwwkk.",
    "...krrk........RR........krrk...",
    "...krrk..................krrk...",
    "...kkrk........kk........krkk...",
    "....krrk.......kk.......krrk....",
    "....krrk.......kk.......krrk....",
    ".....krrk......kk......krrk.....",
    ".....kkrrk.....kk.....krrkk.....",
    "......kkrrkk...kk...kkrrkk......",
    ".......kkrrrkkkwwkkkrrrkk.......",
    "........kkrrrrrwwrrrrrkk........",
    "..........kkkrrwwrrkkk..........",
    "............kkkwwkkk............",
    "...............kk...............",
    "...............kk...............",
    "................................",
};

}  // namespace

QIcon programIcon() {
    static const QIcon icon{QPixmap(kCrosshair)};
    return icon;
}

}  // namespace quorvel::qt
