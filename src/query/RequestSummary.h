#pragma once

// A request in a few words each, in the wizard's own captions: the
// columns of the list of past presses, and the words a search finds a
// press by.

#include "query/QueryRequest.h"

#include <string>

// "Select One or more Tier 1 Categories: County", or "none chosen".
std::string ReportKindSummary(const QueryRequest& request);

// "VISTAS, 2002 Base Case" for the chosen family's picker;
// "SAMI 2040 B3 (Beyond Bold) minus CAIR 2020" for a difference.
std::string InventorySummary(const QueryRequest& request);

// The geographic area: the list prepared in ArcView or ArcMap, a preset's
// states ("VISTAS states (10)"), up to three states by name, or a count.
std::string AreaSummary(const QueryRequest& request);
