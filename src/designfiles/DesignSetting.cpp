#include "designfiles/DesignSetting.h"

#include <cmath>

#include "designfiles/NumberText.h"
#include "designfiles/QuotedText.h"

namespace fernwick {

namespace {

using Setter = bool (*)(TreeParams&, const std::string&);

template <int32_t TreeParams::*field>
bool setInteger(TreeParams& p, const std::string& text) {
    return parseInteger(text, p.*field);
}

template <double TreeParams::*field>
bool setReal(TreeParams& p, const std::string& text) {
    return parseReal(text, p.*field);
}

template <float TreeParams::*field>
bool setSingle(TreeParams& p, const std::string& text) {
    double wide = 0;
    if (!parseReal(text, wide) || !std::isfinite(static_cast<float>(wide))) return false;
    p.*field = static_cast<float>(wide);
    return true;
}

bool setShowLeaves(TreeParams& p, const std::string& text) {
    if (text != "0" && text != "1") return false;
    p.showLeaves = text == "1";
    return true;
}

struct Setting {
    const char* name;
    const char* kind;  // what a good value is, for the message
    Setter set;
};

const Setting kSettings[] = {
    {"treeAge", "a whole number", &setInteger<&TreeParams::treeAge>},
    {"trunkHeight", "a finite number", &setReal<&TreeParams::trunkHeight>},
    {"strandThickness", "a finite number", &setSingle<&TreeParams::strandThickness>},
    {"phyllotaxisAngle", "a finite number", &setReal<&TreeParams::phyllotaxisAngle>},
    {"gravicentralism", "a finite number", &setReal<&TreeParams::gravicentralism>},
    {"showLeaves", "0 or 1", &setShowLeaves},
    {"leafSize", "a finite number", &setSingle<&TreeParams::leafSize>},
    {"leafDensity", "a whole number", &setInteger<&TreeParams::leafDensity>},
    {"windSpeed", "a finite number", &setReal<&TreeParams::windSpeed>},
    {"leafType", "a whole number", &setInteger<&TreeParams::leafType>},
};

}  // namespace

bool applyDesignSetting(TreeParams& params, const std::string& setting, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) return fail(quoted(setting) + " is not NAME=VALUE");
    const std::string name = setting.substr(0, equals);
    const std::string value = setting.substr(equals + 1);
    for (const Setting& s : kSettings) {
        if (name != s.name) continue;
        TreeParams scratch = params;
        if (!s.set(scratch, value)) return fail(name + " needs " + s.kind + ", not " + quoted(value));
        params = scratch;
        return true;
    }
    std::string known;
    for (const std::string& n : designSettingNames()) known += (known.empty() ? "" : ", ") + n;
    return fail("no property is called " + quoted(name) + "; the properties are " + known);
}

std::vector<std::string> designSettingNames() {
    std::vector<std::string> names;
    for (const Setting& s : kSettings) names.push_back(s.name);
    return names;
}

}  // namespace fernwick
