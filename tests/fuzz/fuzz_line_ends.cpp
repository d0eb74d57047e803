// Line-end normalisation of the bot files on any bytes. What must hold:
//   - no CR without an LF after it and no LF without a CR before it in the output;
//   - the bytes other than CR and LF are the input's, in order;
//   - there are as many line ends as the input had (a CR LF pair, a lone CR or a lone LF is one);
//   - a text whose line ends are all CR LF already comes back unchanged;
//   - normalising twice gives what normalising once gave.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bots/bot_file_editor.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::string withoutLineEndBytes(std::string_view text) {
    std::string rest;
    for (char ch : text) {
        if (ch != '\r' && ch != '\n')
            rest += ch;
    }
    return rest;
}

std::size_t lineEnds(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            ++count;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            ++count;
        }
    }
    return count;
}

bool onlyPairs(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool cr = text[i] == '\r';
        const bool lf = text[i] == '\n';
        if (cr && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (lf && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string output = quorvel::normalizeLineEnds(input);

    if (!onlyPairs(output))
        broken("a lone CR or LF is left");
    if (withoutLineEndBytes(output) != withoutLineEndBytes(input))
        broken("other bytes changed");
    if (lineEnds(output) != lineEnds(input))
        broken("the number of line ends changed");
    if (onlyPairs(input) && output != input)
        broken("CR LF text was changed");
    if (quorvel::normalizeLineEnds(output) != output)
        broken("not idempotent");
    return 0;
}
