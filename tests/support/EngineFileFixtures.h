#pragma once

// Requests and bytes that several engine-file tests share.

#include "query/QueryRequest.h"
#include "support/WorkedExample.h"

#include <QByteArray>

#include <random>

namespace testsupport {

// The worked example's variable.txt, all 153 bytes, and its getstate.txt, all 18.
QByteArray WorkedExampleParameterFile();
QByteArray WorkedExampleStateListFile();

// A request as the window could hold it, and some it could not (box 19,
// the disabled VISTAS years), with a short title full of awkward characters.
QueryRequest RandomRequest(std::mt19937& random);

} // namespace testsupport
