// A memo edited range by range, as the view does it on every keystroke, on any sequence of edits
// and reads. What must hold after every step:
//   - the text is what the same replacements on a plain string give (a range past the end is cut
//     at the end, an offset past the end appends);
//   - size() and every at() agree with text(), whether or not text() was read in between;
//   - every edit gives a new text revision.
// Each step of the input: one byte that selects the step (low two bits: replace, read text(),
// read 256 bytes from a position given by the next three), three bytes of offset, three of removed
// length, one of a piece's length, one of how many times the piece is inserted less one, and the
// piece.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/form.h"
#include "forms/text_controls.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

struct Input {
    std::string_view bytes;
    std::size_t read(std::size_t count) {
        std::size_t value = 0;
        for (std::size_t i = 0; i < count && !bytes.empty(); ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes.front());
            bytes.remove_prefix(1);
        }
        return value;
    }
    std::string_view take(std::size_t count) {
        const std::string_view part = bytes.substr(0, count);
        bytes.remove_prefix(part.size());
        return part;
    }
};

// Compares at() with the plain string over [from, to) and size() with its size.
void checkBytes(const quorvel::forms::Memo& memo, const std::string& expected, std::size_t from,
                std::size_t to) {
    if (memo.size() != expected.size())
        broken("size() differs from a plain string's");
    for (std::size_t i = from; i < to && i < expected.size(); ++i) {
        if (memo.at(i) != expected[i])
            broken("at() differs from a plain string's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quorvel::forms::Memo;
    quorvel::forms::Form window("Window", "Fuzz", quorvel::forms::Bounds{0, 0, 100, 100},
                                quorvel::forms::FrameStyle::FixedSingle);
    Memo& memo = window.add<Memo>("Memo", nullptr, quorvel::forms::Bounds{});
    Input input{std::string_view(reinterpret_cast<const char*>(data), size)};
    std::string expected = std::string(input.take(input.read(1) * 4));
    memo.setText(expected);
    while (!input.bytes.empty()) {
        const std::size_t step = input.read(1) & 3;
        if (step == 1) {
            if (memo.text() != expected)
                broken("text() differs from a plain string's");
            continue;
        }
        if (step == 2) {
            const std::size_t from = input.read(3) % (expected.size() + 1);
            checkBytes(memo, expected, from, from + 256);
            continue;
        }
        const std::size_t offset = input.read(3);
        const std::size_t removed = input.read(3);
        const std::string_view piece = input.take(input.read(1));
        std::string inserted;
        for (std::size_t times = input.read(1) + 1; times > 0; --times)
            inserted += piece;
        const std::size_t at = offset < expected.size() ? offset : expected.size();
        expected.replace(at, removed < expected.size() - at ? removed : expected.size() - at,
                         inserted);
        const auto revision = memo.textRevision();
        memo.userReplace(offset, removed, inserted);
        if (memo.textRevision() == revision)
            broken("an edit kept the revision");
    }
    checkBytes(memo, expected, 0, expected.size());
    if (memo.text() != expected)
        broken("text() differs from a plain string's at the end");
    return 0;
}
