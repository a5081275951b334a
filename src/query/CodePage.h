#pragma once

// The engine's 8-bit character set. The engine is a Windows program that
// reads the ANSI code page: on Windows that is the active one, elsewhere
// Windows-1252, the code page of the engine's users.

#include <string>
#include <string_view>

// Code points (no surrogates) to bytes; "?" for each one the code page
// cannot hold, never a look-alike.
std::string ToEngineCodePage(std::u32string_view text);

// Bytes of the engine's code page back to UTF-8.
std::string FromEngineCodePage(std::string_view bytes);
