#pragma once
// Text crosses between the model and Qt as Windows-1252 bytes. Our own table, so every byte
// round-trips: the five bytes Windows-1252 leaves unassigned map to the C1 control characters of
// the same number. Characters Windows-1252 cannot hold become "?".

#include <QString>
#include <string>

namespace quorvel::qt {

QString fromAnsi(const std::string& bytes);
std::string toAnsi(const QString& text);
// One UTF-16 unit's byte; "?" for a unit Windows-1252 cannot hold, a surrogate among them.
char ansiByteOf(char16_t unit);
// The character a byte stands for.
QChar ansiCharOf(char byte);

// Text in the file system's own encoding (a path, a command line): UTF-8 on Linux and macOS,
// the program's Windows-1252 on Windows, where the ANSI calls take the model's bytes as they are.
QString fromNative(const std::string& bytes);

// The memo holds CR LF line breaks; Qt's editor holds "\n" between paragraphs. A lone CR or LF
// also breaks a line on the way in. The way back is the memo editor's, edit by edit
// (qt/memo_text.h).
QString memoFromAnsi(const std::string& bytes);

}  // namespace quorvel::qt
