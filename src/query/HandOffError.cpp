#include "query/HandOffError.h"

#include <string>

namespace {

class Category : public std::error_category
{
public:
    const char* name() const noexcept override { return "ventorium hand-off"; }

    std::string message(int value) const override
    {
        switch (static_cast<HandOffError>(value)) {
        case HandOffError::WindowsProgramWithoutWine:
            return "It is a Windows program, and Wine, which runs Windows programs here, is not installed; "
                   "installing Wine (the package wine64) lets it run";
        }
        return "Unknown reason " + std::to_string(value);
    }
};

} // namespace

const std::error_category& HandOffCategory()
{
    static const Category category;
    return category;
}

std::error_code make_error_code(HandOffError error)
{
    return { static_cast<int>(error), HandOffCategory() };
}
