#pragma once
// What Kingpin's engine does with the texts a Launch hands it, stated once. The engine reads
// its command line and its console scripts by the rules of the Quake II engine it is built on:
// - command line: words are split at every byte <= 32 or >= 127 (quotes do not keep a blank
//   there), joined again with one blank each and cut into console commands at each "+" or "-",
//   inside a word too; the console then keeps text in double quotes as one word;
// - console lines: words end at bytes <= 32 and >= 128, ";" outside quotes ends a command, "//"
//   at a word's start begins a comment, "$name" outside quotes is replaced by a variable's value;
// - info values (host name, player name, game directory): refused when they hold "\", ";" or a
//   double quote, left out of the info string at 64 bytes or more, each byte kept to 7 bits and
//   bytes below 32 dropped;
// - game directory: refused when it holds "..", "/", "\" or ":".
// A value the game would take as something else is refused here, never handed over changed.

#include <string>
#include <string_view>

namespace quorvel {

// The value between double quotes on a console line. The console has no escape character: a
// double quote inside would end the value early, so it becomes a single quote.
std::string quotedConsoleValue(std::string_view value);

// Whether the game takes a host name or player name (quoted on its script line, a double quote
// turned into a single one) whole as an info value: no "\" or ";", only bytes 32 to 126, fewer
// than 64 bytes.
bool gameTakesInfoValue(std::string_view value);

// Whether the map line "map " + `map` starts the map typed: blanks at either end aside, one
// console word of bytes 33 to 126, without ";", double quote or "$", not starting with "//". A
// map of blanks only is the map command without a map, as the map list's first entry is.
bool gameTakesMapName(std::string_view map);

// Whether the map list may offer an installed map: the game takes it and its map line starts
// exactly that map (no blank at either end, which the console would drop).
bool gameStartsListedMap(std::string_view map);

// Whether the game takes a bot directory whole as its game directory on the command line: 1 to
// 63 bytes of 32 to 126, none of + - " ; / \ : $, no "..", and no two blanks in a row, which the
// command line's split and join would make one. (Wine hands a "$" on unquoted, and the console
// would replace it.)
bool gameTakesBotDirectory(std::string_view directory);

// The bot directory as it goes after "+game ": in double quotes when it holds a blank, since the
// command line's console keeps a quoted text as one word; as it is otherwise.
std::string gameDirectoryArgument(std::string_view directory);

// Whether a value written unquoted into a script line (the game mode) stays one command on it:
// no ";", double quote or line break.
bool staysOneCommand(std::string_view text);

// Whether a quoted value, or a name in a comment line, keeps to its script line: no line break.
bool staysOnItsLine(std::string_view text);

// Each throws AppError with the field's message ("Invalid host name: %s", "Invalid player name:
// %s", "Invalid map name: %s", "Invalid bot directory: %s") when the game would not take the
// value whole.
void checkHostName(const std::string& hostName);
void checkPlayerName(const std::string& playerName);
void checkMapName(const std::string& map);
void checkBotDirectory(const std::string& directory);

}  // namespace quorvel
