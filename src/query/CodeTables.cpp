#include "query/CodeTables.h"
