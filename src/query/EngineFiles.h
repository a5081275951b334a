#pragma once

// Writers of the two files the query engine reads: variable.txt (seven
// lines of parameters) and getstate.txt (one state code per line). Both
// write into a file the caller opened in binary mode and leave closing to
// the caller; the first failing write ends the writer and its error is
// returned (an empty error_code means every byte was handed to stdio).

#include "query/QueryRequest.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

inline constexpr char kParameterFileName[] = "variable.txt";
inline constexpr char kStateListFileName[] = "getstate.txt";
inline constexpr char kEngineFileName[] = "vistas_query.exe";

std::error_code WriteParameterFile(std::FILE* out, const QueryRequest& request);
std::error_code WriteStateListFile(std::FILE* out, const QueryRequest& request);

// Bytes written as they are, with the writers' failures.
std::error_code WriteBytes(std::FILE* out, std::string_view bytes);

// The bytes the writers produce, for callers that want them in memory.
std::string ParameterFileBytes(const QueryRequest& request);
std::string StateListFileBytes(const QueryRequest& request);

// The title as the engine gets it: the engine's 8-bit character set
// (Windows-1252 here, the active ANSI code page on Windows, see
// CodePage.h), "?" for a character outside it or a malformed UTF-8
// sequence, and each carriage return or line feed as one space so the
// title stays on its one line.
std::string EncodeTitle(std::string_view utf8Title);
