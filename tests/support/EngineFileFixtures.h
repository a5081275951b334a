#pragma once

// Requests and bytes that several engine-file tests share.

#include "query/QueryRequest.h"
#include "support/WorkedExample.h"

#include <QByteArray>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The worked example's variable.txt, all 153 bytes, and its getstate.txt, all 18.
QByteArray WorkedExampleParameterFile();
QByteArray WorkedExampleStateListFile();

// A request as the window could hold it, and some it could not (box 19,
// the disabled VISTAS years), with a short title full of awkward characters.
QueryRequest RandomRequest(std::mt19937& random);

// A request a press of the window can hold: a report kind, a family and a
// geographic area chosen (the press is out of reach without them), no
// disabled inventory, a second inventory of a difference only after a
// first, never the hidden box 19; any title.
QueryRequest RandomWindowRequest(std::mt19937& random);

// Requests a press of the window can hold, named: every report kind (with
// its categories), every inventory of every family, differences, every
// category page, every preset, and the titles that test the engine's code
// page (empty, 20,000 characters, every character of Windows-1252 but the
// line ends).
std::vector<std::pair<std::string, QueryRequest>> RequestsOfEveryKind();

// Every character of Windows-1252 that a title may hold, in byte order, as
// UTF-8: all, NUL included, but the line ends, which a one-line title
// cannot keep.
std::string EveryWindows1252Character();

// A query code no report kind has: one past the highest of the table's.
int UnusedQueryCode();

} // namespace test_support
