#pragma once

// What the writer puts into variable.txt for a request, as the reader's
// codes: the reader's tests compare what they read with it. Plain C++, for
// the fuzz target too.

#include "query/EngineFileReader.h"
#include "query/QueryRequest.h"

namespace test_support {

ParameterFile ParameterFileOf(const QueryRequest& request);

} // namespace test_support
