#include "cli/CliOptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "designfiles/DesignSetting.h"
#include "safewrite/FileNames.h"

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

std::string displayName(const std::string& argument) {
    return argument == kStandardStream ? "standard output" : argument;
}

namespace {

std::string notEmpty(const std::string& text) { return text.empty() ? "the file name is empty" : ""; }

}  // namespace

std::string outputNameProblem(const std::string& name) {
    if (name.empty()) return "the file name is empty";
    if (name[0] == '-' && name != kStandardStream) {
        return "an output name may not begin with '-', as an option does: " + name + " (write ./" + name +
               " for a file of that name)";
    }
    return "";
}

CLI::Option* addDesignOutput(CLI::App& app, std::string& path) {
    return app.add_option("OUT", path, "where to write it (- writes standard output)")
        ->required()
        ->type_name("FILE.tree")
        ->check(
            [](const std::string& name) {
                const std::string problem = outputNameProblem(name);
                if (!problem.empty() || name == kStandardStream || fileExtensionLower(name) == "tree") return problem;
                // A device or a pipe (/dev/stdout) holds no file that the text could replace.
                struct stat info;
                if (name.compare(0, 5, "/dev/") == 0 || (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
                                                         !S_ISDIR(info.st_mode))) {
                    return std::string();
                }
                return "a design is written as .tree text; the output file must end in .tree: " + name;
            },
            "", "");
}

CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, long& value, long low, long high,
                            const std::string& help) {
    // Our own reading: CLI11's would take 010 as octal and 0x10 as hex.
    return app
        .add_option_function<std::string>(
            name,
            [&value, low, high, name](const std::string& text) {
                if (!parseWholeNumber(text, low, high, value)) {
                    throw CLI::ValidationError(name, "needs a whole number from " + std::to_string(low) + " to " +
                                                         std::to_string(high) + ", not '" + text + "'");
                }
            },
            help)
        ->type_name("N");
}

CLI::Option* addSize(CLI::App& app, int& width, int& height, long maxSide) {
    return app
        .add_option_function<std::string>(
            "--size",
            [&width, &height, maxSide](const std::string& text) {
                if (!parseSize(text, maxSide, width, height)) {
                    throw CLI::ValidationError("--size", "needs WIDTHxHEIGHT, each 1 to " + std::to_string(maxSide) +
                                                             ", not '" + text + "'");
                }
            },
            "picture size in pixels (default " + std::to_string(width) + "x" + std::to_string(height) + ")")
        ->type_name("WxH");
}

void addVariation(CLI::App& app, TreeVariation& variation) {
    app.add_option_function<std::string>(
           "--variation",
           [&variation](const std::string& text) {
               if (!parseAmount(text, variation.amount)) {
                   throw CLI::ValidationError("--variation", "needs an amount from 0 to 1, not '" + text + "'");
               }
           },
           "how far the tree strays from its design, from 0 (not at all) to 1")
        ->type_name("AMOUNT");
    app.add_option_function<std::string>(
           "--seed",
           [&variation](const std::string& text) {
               long seed = 0;
               if (!parseWholeNumber(text, 0, kMaxSeed, seed)) {
                   throw CLI::ValidationError("--seed", "needs a whole number from 0 to " + std::to_string(kMaxSeed) +
                                                            ", not '" + text + "'");
               }
               variation.seed = static_cast<uint64_t>(seed);
           },
           "which variant of the design (default 0)")
        ->type_name("N");
}

CLI::Option* addDesign(CLI::App& app, std::string& design) {
    return app.add_option("DESIGN", design, "the design file (- reads standard input; default: the defaults)")
        ->type_name("FILE.tree")
        ->check(notEmpty, "", "");
}

CLI::Option* addDesignSettings(CLI::App& app, std::vector<std::string>& settings) {
    return app.add_option("--set", settings, "override a scalar of the design, e.g. treeAge=200 (repeatable)")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false)
        ->check(
            [](const std::string& setting) {
                // The model is large; the check needs only its parameters.
                static auto scratch = std::make_unique<TreeParams>();
                std::string error;
                return applyDesignSetting(*scratch, setting, &error) ? std::string() : error;
            },
            "", "");
}

CLI::Option* addAllowMissingImages(CLI::App& app, bool& allow) {
    return app.add_flag("--allow-missing-images", allow,
                        "go on when an image of the design cannot be loaded (it is drawn transparent)");
}

CLI::Option* addFileArgument(CLI::App& app, const std::string& name, std::string& path, const std::string& help) {
    return app.add_option(name, path, help)->required()->check(notEmpty, "", "");
}

CLI::Option* addOutput(CLI::App& app, std::string& path, const std::string& help,
                       std::function<std::string(const std::string&)> check) {
    return app.add_option("-o,--output", path, help)
        ->required()
        ->type_name("FILE")
        ->check(
            [check](const std::string& name) {
                const std::string problem = outputNameProblem(name);
                return problem.empty() ? check(name) : problem;
            },
            "", "");
}

CLI::Option* addForce(CLI::App& app, bool& force) {
    return app.add_flag("--force", force, "write to standard output even when it is a terminal");
}

CLI::Option* addQuiet(CLI::App& app, bool& quiet) {
    return app.add_flag("--quiet", quiet, "no progress on a terminal");
}

}  // namespace fernwick
