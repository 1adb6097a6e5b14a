/*
 * Declares the options that the subcommands share, each tied to a variable of the caller's.
 * Numbers and pairs arrive as text and are read by callbacks here, which end in refuse when the
 * text is bad. File names pass through checks instead, which return the problem as text, or an
 * empty string to accept. The callbacks hold references, so the caller's variables must live until
 * parsing is over; a variable whose option is not given keeps the value it had, which is how
 * defaults work.
 */
#include "cli/CliOptions.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "cli/OptionNumbers.h"
#include "designfiles/DesignSetting.h"
#include "designfiles/QuotedText.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

std::string wholeRange(long low, long high) { return std::to_string(low) + " to " + std::to_string(high); }

// "1000000" rather than "1000000.000000".
std::string shortNumber(double v) {
    // %g drops trailing zeros, so 1.0 prints as 1 and 2.50 as 2.5; 32 characters are ample for a
    // double in this form.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
// The limit is cut to a whole number for the message, so it suits whole limits: 8.0 reads "above 0
// and up to 8".
std::string aboveZeroUpTo(double high) { return "above 0 and up to " + std::to_string(static_cast<long>(high)); }

// Zero is refused and high itself is taken. Written as a negated range so that a NaN, which fails
// both comparisons, is refused too. On failure value is left alone.
bool positiveUpTo(const std::string& text, double high, double& value) {
    double v = 0;
    if (!parseDecimal(text, v) || !(v > 0 && v <= high)) return false;
    value = v;
    return true;
}

// Both sides of "AxB" read by one side's reader, stored only when both are good.
template <class Side, class Read>
bool readPair(const std::string& text, Read read, Side& first, Side& second) {
    // Both sides are read into locals first: with "800xabc" the 800 is good, but the second side
    // fails and the caller's pair stays as it was.
    std::string a, b;
    Side x{}, y{};
    if (!splitPair(text, a, b) || !read(a, x) || !read(b, y)) return false;
    first = x;
    second = y;
    return true;
}

// The one form of every bad-number message: the option, what it needs, what it got.
[[noreturn]] void refuse(const std::string& name, const std::string& needs, const std::string& text) {
    // CLI11 catches nothing of this itself: the error leaves the parse call as a CLI::ParseError.
    // Being [[noreturn]], this needs no return after it in the callbacks.
    throw CLI::ValidationError(name, "needs " + needs + ", not '" + text + "'");
}

}  // namespace

// Has the shape of a CLI11 check, where an empty result means the value is accepted.
std::string emptyNameProblem(const std::string& name) { return name.empty() ? "the file name is empty" : ""; }

// For output names only, since as an input "-" stands for standard input.
std::string displayName(const std::string& argument) {
    return argument == kStandardStream ? "standard output" : argument;
}

std::string cannotWrite(const std::string& argument) {
    return argument == kStandardStream ? "cannot write to standard output" : "cannot write " + argument;
}

std::string outputNameProblem(const std::string& name) {
    if (name.empty()) return emptyNameProblem(name);
    // The first character can be read because an empty name has already returned. "-" alone
    // passes, while "-x.glb" is refused with the hint to write ./-x.glb.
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
                // One return for two outcomes: the problem found, or, for "-" and .tree names, the
                // empty string that accepts them.
                if (!problem.empty() || name == kStandardStream || fileExtensionLower(name) == "tree") return problem;
                // A device or a pipe (/dev/stdout) holds no file that the text could replace.
                struct stat info;
                // The /dev/ prefix is tested first because stat follows links: /dev/stdout
                // redirected to a file would look like a regular file. A name that does not exist
                // yet fails stat and falls through to the message, as do regular files and
                // directories.
                if (name.compare(0, 5, "/dev/") == 0 || (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
                                                         !S_ISDIR(info.st_mode))) {
                    // Spelled as a std::string because the lambda's return type is deduced, and
                    // all its returns have to agree.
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
                // Runs during parsing, after addWholeNumber has returned, so the bounds and the
                // name are copies and only value refers to the caller's variable.
                if (!parseWholeNumber(text, low, high, value)) refuse(name, "a whole number from " + wholeRange(low, high), text);
            },
            help)
        ->type_name("N");
}

// Fractions are welcome, zero is not: with high at 1e6, 0.5 and 1000000 are taken and 0 is
// refused.
CLI::Option* addPositiveNumber(CLI::App& app, const std::string& name, double& value, double high,
                               const std::string& help) {
    return app
        .add_option_function<std::string>(
            name,
            [&value, high, name](const std::string& text) {
                if (!positiveUpTo(text, high, value)) refuse(name, "a number " + aboveZeroUpTo(high), text);
            },
            help)
        ->type_name("X");
}

// The help text quotes width and height as they are at this call, so the defaults must be in them
// beforehand. maxSide has to fit an int, to which each side is narrowed.
CLI::Option* addSize(CLI::App& app, int& width, int& height, long maxSide) {
    const auto side = [maxSide](const std::string& text, int& value) {
        long v = 0;
        if (!parseWholeNumber(text, 1, maxSide, v)) return false;
        value = static_cast<int>(v);
        return true;
    };
    return app
        .add_option_function<std::string>(
            "--size",
            [&width, &height, maxSide, side](const std::string& text) {
                if (!readPair(text, side, width, height)) {
                    refuse("--size", "WIDTHxHEIGHT, each a whole number from " + wholeRange(1, maxSide), text);
                }
            },
            "picture size in pixels (default " + std::to_string(width) + "x" + std::to_string(height) + ")")
        ->type_name("WxH");
}

// Unlike addSize the sides may be fractions, and the help quotes no default, so the caller's text
// has to give it.
CLI::Option* addArea(CLI::App& app, double& width, double& depth, double maxSide, const std::string& help) {
    const auto side = [maxSide](const std::string& text, double& value) { return positiveUpTo(text, maxSide, value); };
    return app
        .add_option_function<std::string>(
            "--area",
            [&width, &depth, maxSide, side](const std::string& text) {
                if (!readPair(text, side, width, depth)) {
                    refuse("--area", "WIDTHxDEPTH, each a number " + aboveZeroUpTo(maxSide), text);
                }
            },
            help)
        ->type_name("WxD");
}

// Zero is accepted here, in contrast to addPositiveNumber.
CLI::Option* addAmount(CLI::App& app, const std::string& name, double& value, double high, const std::string& help) {
    return app
        .add_option_function<std::string>(
            name,
            [name, &value, high](const std::string& text) {
                double amount = 0;
                if (!parseDecimal(text, amount) || amount > high) {
                    refuse(name, "an amount from 0 to " + shortNumber(high), text);
                }
                value = amount;
            },
            help)
        ->type_name("AMOUNT");
}

void addVariation(CLI::App& app, TreeVariation& variation) {
    app.add_option_function<std::string>(
           "--variation",
           [&variation](const std::string& text) {
               double amount = 0;
               if (!parseDecimal(text, amount) || amount > 1) refuse("--variation", "an amount from 0 to 1", text);
               variation.amount = amount;
           },
           "how far the tree strays from its design, from 0 (not at all) to 1")
        ->type_name("AMOUNT");
    app.add_option_function<std::string>(
           "--seed",
           [&variation](const std::string& text) {
               // Read as a signed long, then widened; the range starts at 0, so the cast to
               // unsigned cannot change the value.
               long seed = 0;
               if (!parseWholeNumber(text, 0, kMaxSeed, seed)) refuse("--seed", "a whole number from " + wholeRange(0, kMaxSeed), text);
               variation.seed = static_cast<uint64_t>(seed);
           },
           "which variant of the design (default 0)")
        ->type_name("N");
}

// Optional: left out, the check does not run and design stays empty, which loadDesign takes as the
// defaults. An empty name given outright is refused, so that an unset shell variable does not
// quietly select them.
CLI::Option* addDesign(CLI::App& app, std::string& design) {
    return app.add_option("DESIGN", design, "the design file (- reads standard input; default: the defaults)")
        ->type_name("FILE.tree")
        ->check(emptyNameProblem, "", "");
}

// CLI11 runs the check on each setting first, then hands the callback all of them together, where
// repeats can be seen. Extra arguments are off so that each --set takes one value and does not
// swallow a DESIGN that follows it.
CLI::Option* addDesignSettings(CLI::App& app, std::vector<std::string>& settings) {
    return app
        .add_option_function<std::vector<std::string>>(
            "--set",
            [&settings](const std::vector<std::string>& given) {
                // As with an option given twice, a property set twice is a
                // mistake, not a choice between the two.
                std::vector<std::string> names;
                for (const std::string& setting : given) {
                    // The text before the '=': treeAge=100 and treeAge=200 both give treeAge and
                    // so clash. Without an '=' the whole text is the name.
                    const std::string name = setting.substr(0, setting.find('='));
                    for (const std::string& seen : names) {
                        if (seen == name) throw CLI::ValidationError("--set", quoted(name) + " is set twice; set each property once");
                    }
                    names.push_back(name);
                }
                // Reached only when no name repeats; the order given is kept, and loadDesign
                // applies the settings in that order.
                settings = given;
            },
            "override a scalar of the design, e.g. treeAge=200 (repeatable, each name once)")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false)
        ->check(
            [](const std::string& setting) {
                // The model is large; the check needs only its parameters.
                static auto scratch = std::make_unique<TreeParams>();
                // Only success or the reason matters here. The scratch parameters keep what
                // earlier checks wrote, and the real design gets its settings later, in
                // loadDesign.
                std::string error;
                return applyDesignSetting(*scratch, setting, &error) ? std::string() : error;
            },
            "", "");
}

CLI::Option* addAllowMissingImages(CLI::App& app, bool& allow) {
    return app.add_flag("--allow-missing-images", allow,
                        "go on when an image of the design cannot be loaded (it is drawn transparent)");
}

// Required, unlike the argument of addDesign. The option is returned so that a command can refine
// it, as check does with its type name.
CLI::Option* addFileArgument(CLI::App& app, const std::string& name, std::string& path, const std::string& help) {
    return app.add_option(name, path, help)->required()->check(emptyNameProblem, "", "");
}

// The caller's check sees only names that passed the general rule, so never an empty one, though
// it must be ready for "-". It has to be callable, as an empty std::function throws when called.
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

// IsMember lets only the two words through before the callback runs, so anything but crown there
// is flat.
CLI::Option* addLeafNormals(CLI::App& app, bool& crown) {
    return app
        .add_option_function<std::string>(
            "--leaf-normals", [&crown](const std::string& kind) { crown = kind == "crown"; },
            "flat: each leaf's own, as the window lights it (default); crown: bent outward from the crown's "
            "centre, for softer light in engines")
        ->check(CLI::IsMember({"flat", "crown"}));
}

}  // namespace fernwick
