// The page's own questions to the core: what a property takes, and how big
// a design can be, so that the page refuses what the core would.
#include <emscripten/bind.h>

#include <string>

#include "designfiles/DesignSetting.h"
#include "designfiles/ParameterFile.h"
#include "editors/AdvancedPropertiesRows.h"
#include "model/TreeParams.h"

namespace {

// Why text is no value for the property name, or "" when it is one: the
// rule and message of the command line's --set.
std::string settingError(const std::string& name, const std::string& text) {
    fernwick::TreeParams scratch{};
    std::string error;
    return fernwick::applyDesignSetting(scratch, name + "=" + text, &error) ? "" : error;
}

double maxDesignBytes() { return static_cast<double>(fernwick::kMaxDesignBytes); }

int advancedRowCount() { return fernwick::kAdvancedRowCount; }

}  // namespace

EMSCRIPTEN_BINDINGS(fernwick_page) {
    emscripten::function("settingError", &settingError);
    emscripten::function("maxDesignBytes", &maxDesignBytes);
    emscripten::function("advancedRowCount", &advancedRowCount);
}
