/*
 * Converts through UTF-16, the form the Windows conversion calls work on. Outgoing characters
 * gather into a run that is converted in one go; incoming bytes are widened first, then decoded to
 * UTF-8 with surrogate pairs joined.
 */
#include "query/CodePage.h"

#include "query/Windows1252.h"

#include <windows.h>

namespace {

bool AnsiIsUtf8()
{
    return GetACP() == CP_UTF8;
}

// The conversion of one run of UTF-16 that the code page may hold.
void AppendConverted(std::string& out, const std::wstring& wide)
{
    if (wide.empty())
        return;
    // UTF-8 takes neither the flag nor a default character.
    const bool utf8 = AnsiIsUtf8();
    // Without this flag Windows may substitute a similar-looking character instead of the "?".
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    const int size = static_cast<int>(wide.size());
    // The first call has no output buffer and only reports the size needed.
    const int needed = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, fallback, nullptr);
    if (needed <= 0) {
        out.append(wide.size(), '?');
        return;
    }
    std::string converted(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), size, converted.data(), needed, fallback, nullptr);
    out += converted;
}

} // namespace

std::string ToEngineCodePage(std::u32string_view text)
{
    std::string out;
    std::wstring wide;
    for (const char32_t cp : text) {
        if (cp < 0x10000) {
            wide += static_cast<wchar_t>(cp);
        } else if (AnsiIsUtf8()) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            const char32_t v = cp - 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (v >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
        } else {
            // An 8-bit code page has no character beyond the first plane;
            // one "?" for it, where the conversion would give one per half.
            AppendConverted(out, wide);
            // The pending run has just been written out, so the "?" lands in its proper place;
            // clearing keeps it from being written twice.
            wide.clear();
            out += '?';
        }
    }
    AppendConverted(out, wide);
    return out;
}

std::string FromEngineCodePage(std::string_view bytes)
{
    std::string text;
    if (bytes.empty())
        return text;
    const int size = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    // A failed conversion leaves this empty, and the result is then empty text.
    std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), needed);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = static_cast<char16_t>(wide[i]);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) {
            const char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate without its partner has no valid UTF-8 form, so it becomes the replacement
        // character.
        AppendUtf8(text, cp >= 0xD800 && cp < 0xE000 ? char32_t(0xFFFD) : cp);
    }
    return text;
}
