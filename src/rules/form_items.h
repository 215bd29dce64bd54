// The editing of each item of the rule form: the field editor at the item's place with its
// width and help line, the answers it accepts and what they change in the rule. Each returns
// the key that ended the edit; a refused answer beeps and is edited again, a refused text (a
// formula, a bound, a default) after its reason is shown on row 24 until Enter.
#pragma once

#include "platform/keys.h"
#include "rules/rule_form.h"

namespace q7 {

Key editFormItem(RulesState& state, int field, FormItem item);

}  // namespace q7
