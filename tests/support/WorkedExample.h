#pragma once

// The worked example as a request, in plain C++, so that the Windows check
// programs (built without Qt) share it with the tests.

#include "query/QueryRequest.h"

namespace test_support {

// Report kind 9, VISTAS 2002 Base Case, individual states (boxes 37, 51 and
// 57), tier 1 boxes 0 and 10, the title "Sulfur dioxide by county".
QueryRequest WorkedExampleRequest();

} // namespace test_support
