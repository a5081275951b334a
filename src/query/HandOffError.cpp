/*
 * Gives the hand-off's own failures the form of a std::error_code, so that they travel and print
 * like the system's. A HandOffError returned where an error_code is expected passes through
 * make_error_code, which pairs its number with the one category object; message() later turns that
 * number back into a sentence. The category holds no state.
 */
#include "query/HandOffError.h"

#include <string>

namespace {

class Category : public std::error_category
{
public:
    const char* name() const noexcept override { return "ventorium hand-off"; }

    // The sentences name neither path nor step; those travel beside the code in HandOffFailure.
    std::string message(int value) const override
    {
        switch (static_cast<HandOffError>(value)) {
        case HandOffError::WindowsProgramWithoutWine:
            return "It is a Windows program, and Wine, which runs Windows programs here, is not installed; "
                   "installing Wine (the package wine64) lets it run";
        case HandOffError::NotAWindowsProgram:
            return "It starts with \"MZ\" as Windows programs do, but it is no Windows program that Wine "
                   "could run";
        case HandOffError::NamedPipe:
            return "It is a named pipe (FIFO), not a file";
        case HandOffError::Socket:
            return "It is a socket, not a file";
        case HandOffError::Device:
            return "It is a device, not a file";
        case HandOffError::Link:
            return "It is a link, not a file";
        // The half second in this text repeats kEngineFilesLockWaitMs (500), so the two have to
        // change together.
        case HandOffError::LockHeld:
            return "Another program has held it for longer than half a second (another Ventorium Tool "
                   "handing over a query there, or a program that is stuck), so nothing was replaced";
        case HandOffError::WineFolderIsAFolder:
            return "A folder of its own stands there. It was left as it is: move what it holds elsewhere "
                   "and remove it, then try again, and the program makes the link";
        case HandOffError::WineFolderIsALink:
            return "A link to another place stands there. It was left as it is: remove it, then try "
                   "again, and the program makes the link";
        case HandOffError::WineFolderIsNoFolder:
            return "Something that is no folder stands there. It was left as it is: move it elsewhere, "
                   "then try again, and the program makes the link";
        case HandOffError::WinePrefixNotAbsolute:
            return "Wine finds its prefix through WINEPREFIX, or else the home folder (HOME), and that is "
                   "not an absolute path, so Wine cannot run";
        }
        // Reached by numbers without an enumerator: 0, or 12, one past WinePrefixNotAbsolute,
        // gives "Unknown reason 12".
        return "Unknown reason " + std::to_string(value);
    }
};

} // namespace

const std::error_category& HandOffCategory()
{
    // Error codes compare their categories by address, so every caller has to get this same
    // object.
    static const Category category;
    return category;
}

std::error_code make_error_code(HandOffError error)
{
    return { static_cast<int>(error), HandOffCategory() };
}
