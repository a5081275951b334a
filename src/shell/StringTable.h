#pragma once

#include <QString>

#include <optional>

// The program's string table (resources/strings.tsv): text by number.
std::optional<QString> LoadResString(int number);
