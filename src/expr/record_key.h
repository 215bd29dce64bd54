// The key of a record for an index, from the index's compiled key equation. This is the one
// place keys are made: the key builders that keep indexes current on every write, the
// rebuild of an index (the record manager's rebuildIndex, fed by such a builder), and the
// tool that builds and checks index files all come here, so that they agree.
//
// The equation is evaluated on the record image with the record's number (RECNO()) and its
// deletion mark (DELETED()). A C or L result (a logical one as "Y" or "N") is cut to the key
// length and padded with blanks; an N or D result is the 8-byte IEEE double of its number (a
// date's day number). INVERT in the equation makes a descending key and is never suppressed
// here. Fields are read as the language reads them everywhere: a damaged date such as
// "20240231" runs on into March, a number text is read up to its first character that cannot
// continue a number ("  12abc" is 12).
#pragma once

#include <string>
#include <string_view>

#include "base/handover.h"
#include "engine/record_manager.h"
#include "expr/equation.h"

namespace q7 {

// Evaluates code against context (whose tables are the database's) for the record and puts
// the key of an index of keyLength into key. Returns kEvalOk, or the evaluation error with key
// left as it was. A failure of the number format raises Failure as any evaluation does.
// result keeps the equation's value (its text length is that of the uncut key).
int recordKey(std::string_view code, ExprContext& context, const engine::KeyRecord& record,
              int keyLength, EvalResult& result, std::string& key);

// A key builder for the record manager running recordKey on a context of its own over
// tables. A key that cannot be built (an evaluation error or a failure of the number format)
// gives false, which the manager reports as a key that cannot be built. Empty when code is.
engine::KeyBuilder recordKeyBuilder(std::string code, ExprTables tables);

// The key builder of index 1..5 of the hand-over block: its compiled key equation over the
// block's tables. Empty when the block holds no compiled equation for it; the record manager
// then refuses writes to that index.
engine::KeyBuilder indexKeyBuilder(const HandoverBlock& block, int index);

}  // namespace q7
