#pragma once

// The request a pair of engine files holds, as the wizard makes it: the
// way back from the files to the window's controls. Many requests give the
// same files (a choice in another family's picker, tier 2 boxes under a
// tier 1 report kind); this gives the one with nothing chosen but what the
// files need, so that a press of it writes the same bytes again.

#include "query/EngineFileReader.h"
#include "query/QueryRequest.h"

#include <vector>

// A pair the window could not have made is refused with the line of
// variable.txt and the reason: no report kind or geographic area (the
// press is out of reach without them), an inventory that cannot be chosen,
// or a second inventory of a difference without a first.
EngineFileResult<QueryRequest> RequestOfEngineFiles(
    const ParameterFile& parameters, const std::vector<int>& stateCodes);
