#pragma once

// Requests and bytes that several engine-file tests share.

#include "query/QueryRequest.h"

#include <QByteArray>

#include <random>

namespace testsupport {

// The worked example: report kind 9, VISTAS 2002 Base Case, individual
// states (boxes 37, 51 and 57), tier 1 boxes 0 and 10, the title "Sulfur
// dioxide by county".
QueryRequest WorkedExampleRequest();
// Its variable.txt, all 153 bytes, and its getstate.txt, all 18.
QByteArray WorkedExampleParameterFile();
QByteArray WorkedExampleStateListFile();

// A request as the window could hold it, and some it could not (box 19,
// the disabled VISTAS years), with a short title full of awkward characters.
QueryRequest RandomRequest(std::mt19937& random);

} // namespace testsupport
