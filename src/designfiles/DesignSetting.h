#pragma once

#include <string>
#include <vector>

#include "model/TreeParams.h"

namespace fernwick {

// "NAME=VALUE" for one stored scalar of a design, named by its field
// (treeAge, leafType, ...). The value is read by the design file's own
// rules: whole numbers for integers, finite numbers for reals, 0 or 1 for
// showLeaves.
// False, with *error saying why and params untouched, for a setting without
// '=', an unknown name or a bad value.
bool applyDesignSetting(TreeParams& params, const std::string& setting, std::string* error);

// The names applyDesignSetting knows, in the file's order.
std::vector<std::string> designSettingNames();

}  // namespace fernwick
