#include "cli/CliOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace fernwick {

bool parseWholeNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

bool parseSize(const std::string& text, long maxSide, int& width, int& height) {
    const std::string::size_type x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long w = 0;
    long h = 0;
    if (!parseWholeNumber(text.substr(0, x), 1, maxSide, w) ||
        !parseWholeNumber(text.substr(x + 1), 1, maxSide, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseAmount(const std::string& text, double& value) {
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(v >= 0.0 && v <= 1.0)) return false;
    value = v;
    return true;
}

bool takeVariationOption(const std::vector<std::string>& args, size_t& i, TreeVariation& variation,
                         std::string& error) {
    const std::string& a = args[i];
    if (a != "--variation" && a != "--seed") return false;
    const bool hasValue = i + 1 < args.size();
    if (a == "--variation") {
        if (!hasValue || !parseAmount(args[i + 1], variation.amount)) {
            error = "--variation needs an amount from 0 to 1";
        }
    } else {
        long seed = 0;
        if (!hasValue || !parseWholeNumber(args[i + 1], 0, kMaxSeed, seed)) {
            error = "--seed needs a whole number from 0 to " + std::to_string(kMaxSeed);
        }
        variation.seed = static_cast<uint64_t>(seed);
    }
    if (hasValue) ++i;
    return true;
}

int usageError(const char* command, const char* usage, const std::string& message) {
    std::fprintf(stderr, "fernwick-cli %s: %s\nusage: fernwick-cli %s\n", command, message.c_str(), usage);
    return 2;
}

}  // namespace fernwick
