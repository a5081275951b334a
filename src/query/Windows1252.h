#pragma once

// Windows-1252, the ANSI code page of Windows in the Americas and Western
// Europe: Latin-1 with printable characters (euro sign, curly quotes,
// dashes, ...) in 0x80 to 0x9F. The five bytes that code page leaves
// unassigned stand for the control characters of the same value, as the
// Windows conversion functions have them, so every byte has one meaning.

#include <string>

// The byte for a code point, or -1 where the code page has none.
int Windows1252Byte(char32_t codePoint);

char32_t Windows1252CodePoint(unsigned char byte);

// Appends a code point (not a surrogate, at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
