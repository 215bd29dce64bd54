// The verbs of the q7db utility. Each takes the arguments after the verb and returns the
// exit status: 0 done, 1 an equation or a check failed, 2 a bad argument or a damaged file.
#pragma once

#include <string>
#include <vector>

namespace q7db {

using Args = std::vector<std::string>;

// Storage verbs (verbs_engine.cpp).
int runDump(const Args& args);
int runKeys(const Args& args);
int runCheck(const Args& args);
int runCreate(const Args& args);

// The table as CSV (verbs_export.cpp).
int runExport(const Args& args);

// Expression verbs (verbs_expr.cpp).
int runCompile(const Args& args);
int runEval(const Args& args);

// Building an index from an equation (verbs_index.cpp).
int runIndex(const Args& args);

// Search lists (verbs_search.cpp): the search, and the dump of a list (dump FILE.SLT).
int runSearch(const Args& args);
int dumpSearchList(const std::string& path);

// Prints "q7db: " and the message on stderr and returns 2.
int badArgument(const std::string& message);

}  // namespace q7db
