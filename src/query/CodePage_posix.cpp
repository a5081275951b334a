/*
 * Converts one character at a time through the Windows-1252 lookups.
 */
#include "query/CodePage.h"

#include "query/Windows1252.h"

std::string ToEngineCodePage(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) {
        const int byte = Windows1252Byte(cp);
        // A negative lookup result means the code page has no such character.
        out += byte < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(byte));
    }
    return out;
}

std::string FromEngineCodePage(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    // The cast keeps bytes from 0x80 up from turning negative.
    for (const char c : bytes)
        AppendUtf8(text, Windows1252CodePoint(static_cast<unsigned char>(c)));
    return text;
}
