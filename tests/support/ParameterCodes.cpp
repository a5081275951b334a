/*
 * Builds the expected ParameterFile from the same code functions and title encoding the query code
 * offers, so a reader's result can be compared field by field.
 */
#include "support/ParameterCodes.h"

#include "query/CodeTables.h"
#include "query/EngineFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

ParameterFile ParameterFileOf(const QueryRequest& request)
{
    ParameterFile file;
    file.queryCode = QueryCode(request);
    file.modeCode = ModeCode(request);
    file.calcCode = CalcCode(request);
    file.calcDiffCode = CalcDiffCode(request);
    // Copies the views into strings, so the result does not depend on the storage behind them.
    const auto owned = [](const std::vector<std::string_view>& codes) {
        return std::vector<std::string>(codes.begin(), codes.end());
    };
    // At most one list is filled; the other keeps its default.
    switch (ListKind(request)) {
    case CategoryListKind::None:
        break;
    case CategoryListKind::Tier1:
        file.tier1Codes = owned(Tier1CodeList(request));
        break;
    case CategoryListKind::Tier2:
        file.tier2Codes = owned(Tier2CodeList(request));
        break;
    }
    file.title = EncodeTitle(request.reportTitle);
    return file;
}

} // namespace test_support
