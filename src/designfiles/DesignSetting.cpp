/*
 * Changes one scalar of a design from a NAME=VALUE text. The text is split at the first '=', the
 * name is looked up among the scalar fields, and the field's kind picks both the parser and the
 * wording of the message when the value is bad. The new value goes into a copy of the parameters,
 * which replaces the caller's only on success.
 */
#include "designfiles/DesignSetting.h"

#include <cmath>

#include "designfiles/NumberText.h"
#include "designfiles/QuotedText.h"
#include "model/ScalarFields.h"

namespace fernwick {

namespace {

// What a good value is, for the message.
const char* valueKind(ScalarKind kind) {
    switch (kind) {
    case ScalarKind::Integer: return "a whole number";
    case ScalarKind::Real:
    case ScalarKind::Single: return "a finite number";
    case ScalarKind::Flag: return "0 or 1";
    }
    return "";
}

bool setScalar(TreeParams& p, const ScalarField& field, const std::string& text) {
    switch (field.kind) {
    case ScalarKind::Integer: return parseInteger(text, p.*field.integer);
    case ScalarKind::Real: return parseReal(text, p.*field.real);
    case ScalarKind::Single: {
        double wide = 0;
        // 1e39 is finite as a double but not as a float, so the narrowed value is checked as well.
        if (!parseReal(text, wide) || !std::isfinite(static_cast<float>(wide))) return false;
        p.*field.single = static_cast<float>(wide);
        return true;
    }
    case ScalarKind::Flag:
        // Compared as text, so 01, +1 and true are all refused.
        if (text != "0" && text != "1") return false;
        p.*field.flag = text == "1";
        return true;
    }
    return false;
}

}  // namespace

bool applyDesignSetting(TreeParams& params, const std::string& setting, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) return fail(quoted(setting) + " is not NAME=VALUE");
    // For a=b=c the name is a and the value b=c. A setting such as treeAge= gives an empty value,
    // which no kind accepts.
    const std::string name = setting.substr(0, equals);
    const std::string value = setting.substr(equals + 1);
    if (const ScalarField* field = findScalarField(name)) {
        TreeParams scratch = params;
        if (!setScalar(scratch, *field, value)) {
            return fail(name + " needs " + valueKind(field->kind) + ", not " + quoted(value));
        }
        params = scratch;
        return true;
    }
    // An unknown name is answered with the full list of names, joined by commas.
    std::string known;
    for (const std::string& n : designSettingNames()) known += (known.empty() ? "" : ", ") + n;
    return fail("no property is called " + quoted(name) + "; the properties are " + known);
}

std::vector<std::string> designSettingNames() {
    std::vector<std::string> names;
    for (const ScalarField& field : kScalarFields) names.push_back(field.name);
    return names;
}

}  // namespace fernwick
