#pragma once

// Reasons of a failed hand-off that are the hand-off's own, not the
// system's, so that the warning can put them into words like the others.

#include <system_error>

enum class HandOffError {
    // The engine is a Windows program, this system cannot run it itself,
    // and no Wine is installed to run it.
    WindowsProgramWithoutWine = 1,
};

const std::error_category& HandOffCategory();
std::error_code make_error_code(HandOffError error);

template<> struct std::is_error_code_enum<HandOffError> : std::true_type
{
};
