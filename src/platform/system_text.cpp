/*
 * Brings system and Wine bytes into Windows-1252 with UTF-8 as the middle form: toUtf8 does the
 * first leg through iconv, windows1252FromUtf8 the second, and programTextFrom joins them.
 * systemMessage uses the result only if nothing was lost, else it turns to the C locale. For Wine,
 * wineConsoleCodePage picks a code page from the environment, which wineOutputText applies to the
 * lines that are not UTF-8.
 */
#include "platform/system_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/windows_1252.h"

#ifndef _WIN32
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

namespace quorvel {

namespace {

#ifndef _WIN32

// `bytes` from `codeset` into UTF-8; "?" for each byte the conversion cannot take. False when
// iconv knows no such codeset.
bool toUtf8(std::string_view bytes, const char* codeset, std::string& utf8) {
    iconv_t converter = ::iconv_open("UTF-8", codeset);
    // iconv_open's failure value is the pointer (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
        return false;
    utf8.clear();
    // iconv takes a pointer to non-const input, hence the copy.
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[1024];
    // Each pass converts as much as fits into the buffer. E2BIG only says the buffer is full, so
    // the next pass goes on from where `in` stopped.
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        // Appended before the error is looked at, since the bytes ahead of a bad one are already
        // converted.
        utf8.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte the codeset does not have, or a sequence cut off at the end.
            utf8 += '?';
            // Skipping one byte guarantees progress: 61 FF 62 read as ASCII gives "a?b".
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(converter);
    return true;
}

#endif

}  // namespace

std::string programTextFrom(std::string_view bytes, const char* codeset, bool* exact) {
    std::string lower(codeset);
    // Codeset names come in either case. The unsigned char parameter matters because tolower is
    // undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "utf-8" || lower == "utf8")
        return windows1252FromUtf8(bytes, exact);
#ifndef _WIN32
    std::string utf8;
    if (toUtf8(bytes, codeset, utf8)) {
        // toUtf8 does not report replacements, so a "?" in its result that the input lacks is
        // taken as one.
        bool whole = utf8.find('?') == std::string::npos || bytes.find('?') != std::string::npos;
        std::string text = windows1252FromUtf8(utf8, exact);
        // windows1252FromUtf8 has just set *exact for the second leg; the text is exact only if
        // both legs were.
        if (exact != nullptr)
            *exact = *exact && whole;
        return text;
    }
#endif
    return windows1252FromUtf8(bytes, exact);
}

std::string systemMessage(int errnum) {
#ifdef _WIN32
    return std::strerror(errnum);
#else
    // Copied at once, because a later strerror call may overwrite the system's buffer.
    const std::string localWords = std::strerror(errnum);
    bool exact = true;
    std::string text = programTextFrom(localWords, ::nl_langinfo(CODESET), &exact);
    if (exact)
        return text;
    // A separate locale object gives the untranslated words without changing the locale of the
    // process.
    const locale_t plain = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // With no such locale to be had, the text with its "?" marks is still better than none.
    if (plain == static_cast<locale_t>(nullptr))
        return text;
    // The copy must come before freelocale, which may invalidate the string strerror_l returned.
    std::string english = ::strerror_l(errnum, plain);
    ::freelocale(plain);
    return english;
#endif
}

namespace {

// One row of the table searched from the top. A two-letter key stands for the language with any
// territory, a longer key for exactly that name.
struct CodePageOf {
    const char* locale;  // a language, or a language and a territory ("en_GB")
    const char* codePage;
};

// The OEM code pages of Windows locales; a territory's entry before its language's.
constexpr CodePageOf kOemCodePages[] = {
    {"en_GB", "CP850"}, {"en_IE", "CP850"}, {"en_AU", "CP850"}, {"en_NZ", "CP850"},
    {"en_CA", "CP850"}, {"zh_TW", "CP950"}, {"zh_HK", "CP950"}, {"zh_MO", "CP950"},
    {"de", "CP850"},    {"fr", "CP850"},    {"es", "CP850"},    {"it", "CP850"},
    {"nl", "CP850"},    {"pt", "CP850"},    {"da", "CP850"},    {"sv", "CP850"},
    {"fi", "CP850"},    {"nb", "CP850"},    {"nn", "CP850"},    {"no", "CP850"},
    {"is", "CP850"},    {"ca", "CP850"},    {"eu", "CP850"},    {"gl", "CP850"},
    {"pl", "CP852"},    {"cs", "CP852"},    {"sk", "CP852"},    {"hu", "CP852"},
    {"sl", "CP852"},    {"hr", "CP852"},    {"ro", "CP852"},    {"sq", "CP852"},
    {"bs", "CP852"},    {"ru", "CP866"},    {"uk", "CP866"},    {"be", "CP866"},
    {"bg", "CP866"},    {"el", "CP737"},    {"tr", "CP857"},    {"az", "CP857"},
    {"lt", "CP775"},    {"lv", "CP775"},    {"et", "CP775"},    {"he", "CP862"},
    {"ja", "CP932"},    {"zh", "CP936"},    {"ko", "CP949"},    {"th", "CP874"},
    {"vi", "CP1258"},
};

}  // namespace

std::string wineConsoleCodePage(const std::vector<std::string>& environment) {
    auto valueOf = [&](std::string_view name) -> std::string {
        for (const std::string& entry : environment) {
            // The size test keeps the index in range, and the "=" test keeps LANG from matching
            // "LANGUAGE=de".
            if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
                return entry.substr(name.size() + 1);
        }
        return {};
    };
    // The C library's own order of precedence. A variable set to nothing counts as unset, so the
    // next one is asked.
    std::string locale = valueOf("LC_ALL");
    if (locale.empty())
        locale = valueOf("LC_CTYPE");
    if (locale.empty())
        locale = valueOf("LANG");
    std::string fallback = "CP437";
#ifndef _WIN32
    // Wine takes the locale the C library sets; one that is not installed leaves "C".
    const locale_t installed =
        locale.empty() ? static_cast<locale_t>(nullptr)
                       : ::newlocale(LC_CTYPE_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
    if (installed == static_cast<locale_t>(nullptr))
        return fallback;
    ::freelocale(installed);
#endif
    // Drops the codeset and modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE". A name
    // with neither stays whole.
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    for (const CodePageOf& entry : kOemCodePages) {
        const std::string_view key = entry.locale;
        // "de_AT" matches the key "de" and gives CP850. "zh_TW" meets its own row first and gives
        // CP950, while "zh_CN" goes on to "zh" and CP936. "en_US" matches no row and ends at the
        // fallback.
        if (name == key ||
            (key.size() == 2 && name.starts_with(key) && name.size() > 2 && name[2] == '_')) {
            return entry.codePage;
        }
    }
    return fallback;
}

std::string wineOutputText(std::string_view output, const std::string& codePage) {
    std::string text;
    while (!output.empty()) {
        std::size_t end = output.find('\n');
        // The newline stays with its line, so line ends survive; a last line without one runs to
        // the end of the output.
        end = end == std::string_view::npos ? output.size() : end + 1;
        const std::string_view line = output.substr(0, end);
        // Decided line by line, since one output can mix both encodings. A lone byte 81 is not
        // valid UTF-8, so with CP850 it becomes "ü"; a plain ASCII line takes the UTF-8 way.
        text += isUtf8(line) ? windows1252FromUtf8(line) : programTextFrom(line, codePage.c_str());
        output.remove_prefix(end);
    }
    return text;
}

}  // namespace quorvel
