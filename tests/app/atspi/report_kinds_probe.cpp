// Prints the code table's report kinds, one a line in the table's order:
// the column heading and the caption, apart by a tab. check_atspi.py
// compares them with what a screen reader hears in step 1.
#include "query/CodeTables.h"

#include <cstdio>

int main()
{
    for (const ReportKindRow& row : ReportKinds()) {
        std::printf("%.*s\t%.*s\n", static_cast<int>(row.columnHeading.size()), row.columnHeading.data(),
            static_cast<int>(row.caption.size()), row.caption.data());
    }
    return 0;
}
