// The index equation screen: the key equation, the duplicates rule and the case
// sensitivity of an index, edited in turn. An equation is accepted once it compiles against
// the database and its trial evaluation gives a key type and length.
#pragma once

#include <optional>
#include <string>

#include "expr/equation.h"
#include "indexes/index_state.h"
#include "indexes/trial_evaluation.h"

namespace q7 {

inline constexpr int kMaxIndexEquation = 245;

struct IndexSettings {
  std::string equation;
  int duplicates = index_flags::kAll;
  bool caseSensitive = false;
};

// An accepted equation: its text in capitals, the code compiled from that text, the key
// type and length of its trial evaluation, and the two settings.
struct AcceptedIndex {
  IndexSettings settings;
  CompiledEquation compiled;
  TrialResult trial;
};

enum class EquationItem { equation = 0, allow = 1, caseSensitive = 2 };

// The equation checked as the screen checks it: turned to capitals, compiled and
// trial-evaluated. parseError or trial.error tell why it is refused.
struct CheckedEquation {
  std::string text;
  CompiledEquation compiled;
  TrialResult trial;
  bool accepted() const { return compiled.error == kParseOk && trial.error == 0; }
};
CheckedEquation checkIndexEquation(std::string_view text, const ExprTables& tables);

// Runs the screen from item `start`; nullopt after Esc.
std::optional<AcceptedIndex> indexEquationScreen(IndexState& state, const IndexSettings& initial,
                                                 EquationItem start);

}  // namespace q7
