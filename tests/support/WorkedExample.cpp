/*
 * Builds one fixed request by overwriting some fields of a freshly made QueryRequest; those not
 * set here keep that type's own defaults.
 */
#include "support/WorkedExample.h"

namespace test_support {

QueryRequest WorkedExampleRequest()
{
    QueryRequest request;
    request.reportKind = 9;
    request.inventoryFamily = 0;
    request.vistasInventory = 1;
    request.geographyMode = 1;
    request.tier1Categories[0] = request.tier1Categories[10] = true;
    request.stateBoxes[37] = request.stateBoxes[51] = request.stateBoxes[57] = true;
    request.reportTitle = "Sulfur dioxide by county";
    return request;
}

} // namespace test_support
