#pragma once

#include <optional>
#include <string>

// A variable the engine is to get otherwise than this program has it now:
// with this value, or left out when there is none.
struct EngineVariable
{
    std::string name;
    std::optional<std::string> value;

    bool operator==(const EngineVariable&) const = default;
};
