#pragma once

#include <string>

// A start of the engine that went through Wine: the prefix Wine uses, and
// whether Wine has still to prepare it (a prefix it never ran in), which
// takes it some seconds before the engine starts.
struct WineStart
{
    std::string prefix;
    bool preparingPrefix = false;

    bool operator==(const WineStart&) const = default;
};
