// Index keys from a key equation, for q7db: the equation compiled against a database's
// fields and evaluated on each record image, the result made a key as the index manager
// makes it (a C or L result cut to the key length and padded with blanks, an N or D result
// as an 8-byte IEEE double).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/record_manager.h"

namespace q7 {
struct ExprContext;
}

namespace q7db {

struct EquationKeys {
  q7::engine::KeyBuilder build;  // empty when the equation does not compile
  char type = 0;                 // the equation's result type letter
  std::string error;             // "parse error: 3 ..." when it does not compile
  // The evaluation's context: set record.currentRecord and record.deleted before a build.
  std::shared_ptr<q7::ExprContext> context;
  // The length of the last C or L result before it was cut or padded.
  std::shared_ptr<std::size_t> resultLength;
};

// Keys for an index of keyLength (for C and L keys) on a database with these fields and
// recordCount records. The builder's failures (an evaluation error) put their message into
// *evalError when given.
EquationKeys equationKeys(const std::vector<q7::engine::FieldInfo>& fields, uint32_t recordCount,
                          const std::string& equation, int keyLength, std::string* evalError = nullptr);

}  // namespace q7db
