#pragma once

// The checks that run the same way in the Linux build and, under Wine, in
// the Windows build; tests/windows/run.sh compares what the two write.
//   files FOLDER COUNT SEED  the worked example and COUNT seeded random
//                            requests through the hand-off's file steps,
//                            one folder each with the files read back and
//                            described, and the title's code page
//   handoff FOLDER           the whole hand-off of the worked example in
//                            FOLDER; prints "started" or the failure

#include <string>
#include <vector>

namespace test_support {

// Arguments as UTF-8, without the program's name. Returns the exit code.
int RunChecks(const std::vector<std::string>& arguments);

} // namespace test_support
