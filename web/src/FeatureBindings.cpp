// What the page offers beyond the designer's own object: the leaf
// arrangements by name, the About box's text, and the variation the
// command line's --variation and --seed choose, read by the same rules.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "cli/OptionNumbers.h"
#include "geometry/BranchDrawing.h"
#include "model/TreeVariation.h"

using emscripten::val;

namespace fernwick {
namespace {

val leafTypeNames() {
    val out = val::array();
    for (const char* name : kLeafTypeNames) out.call<void>("push", std::string(name));
    return out;
}

// Digits only, as every option reads them; in 64 bits, since a seed does
// not fit the module's 32-bit long.
bool readSeed(const std::string& text, uint64_t& seed) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > TreeVariation::kMaxSeed) return false;
    seed = v;
    return true;
}

// {amount, seed}, or {error} naming the box and what it needs.
val readVariation(const std::string& amountText, const std::string& seedText) {
    val out = val::object();
    double amount = 0;
    uint64_t seed = 0;
    if (!parseDecimal(amountText, amount) || amount > 1) {
        out.set("error", "Variation needs an amount from 0 to 1, not '" + amountText + "'.");
    } else if (!readSeed(seedText, seed)) {
        out.set("error", "Seed needs a whole number from 0 to " + std::to_string(TreeVariation::kMaxSeed) +
                             ", not '" + seedText + "'.");
    } else {
        out.set("amount", amount);
        out.set("seed", static_cast<double>(seed));
    }
    return out;
}

}  // namespace
}  // namespace fernwick

EMSCRIPTEN_BINDINGS(fernwick_features) {
    emscripten::function("leafTypeNames", &fernwick::leafTypeNames);
    emscripten::function("readVariation", &fernwick::readVariation);
}
