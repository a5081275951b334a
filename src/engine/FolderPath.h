#pragma once

#include <QString>

#include <filesystem>

// A folder's name as the system spells paths.
std::filesystem::path FolderPath(const QString& folder);
