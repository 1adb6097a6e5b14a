#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "model/TreeVariation.h"

namespace fernwick {

// The most animation frames a command runs.
constexpr long kMaxFrames = 100000;

// The name standing for standard input (a design) or output (a picture, a mesh).
constexpr const char* kStandardStream = "-";

// How messages name a file argument.
std::string displayName(const std::string& argument);
// "cannot write NAME", or "cannot write to standard output" for "-".
std::string cannotWrite(const std::string& argument);

// The largest --seed.
constexpr long kMaxSeed = static_cast<long>(TreeVariation::kMaxSeed);

// The shared option kinds. Each refuses a bad value as a usage error that
// names the option; the value is stored only when it is good.
CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, long& value, long low, long high,
                            const std::string& help);
// A number above 0 and up to high.
CLI::Option* addPositiveNumber(CLI::App& app, const std::string& name, double& value, double high,
                               const std::string& help);
// A number from 0 up to high.
CLI::Option* addAmount(CLI::App& app, const std::string& name, double& value, double high, const std::string& help);
// --size WIDTHxHEIGHT, each a whole number from 1 to maxSide.
CLI::Option* addSize(CLI::App& app, int& width, int& height, long maxSide);
// --area WIDTHxDEPTH, each a number above 0 and up to maxSide.
CLI::Option* addArea(CLI::App& app, double& width, double& depth, double maxSide, const std::string& help);
// --variation AMOUNT (0 to 1) and --seed N (0 to 4294967295).
void addVariation(CLI::App& app, TreeVariation& variation);
// The optional DESIGN.tree positional ("-" reads standard input).
CLI::Option* addDesign(CLI::App& app, std::string& design);
// --set NAME=VALUE, repeatable: a scalar of the design by its field
// name; a bad name or value, or one name set twice, is refused while parsing.
CLI::Option* addDesignSettings(CLI::App& app, std::vector<std::string>& settings);
// --allow-missing-images: go on when an image of the design cannot be loaded.
CLI::Option* addAllowMissingImages(CLI::App& app, bool& allow);
// --quiet: no progress, even on a terminal.
CLI::Option* addQuiet(CLI::App& app, bool& quiet);
// --leaf-normals flat|crown: crown sets crown (see CrownNormals).
CLI::Option* addLeafNormals(CLI::App& app, bool& crown);
// A required file positional that may not be empty.
CLI::Option* addFileArgument(CLI::App& app, const std::string& name, std::string& path, const std::string& help);
// Why name cannot be an output file, or "": an empty name, or one that
// begins with '-' (other than "-" itself), which is an option mistyped far
// more often than a file; ./-name writes such a file.
std::string outputNameProblem(const std::string& name);
// "the file name is empty" for an empty name, else "".
std::string emptyNameProblem(const std::string& name);
// The OUT positional of a design: a .tree file or "-".
CLI::Option* addDesignOutput(CLI::App& app, std::string& path);
// --force: write binary to standard output even when it is a terminal.
CLI::Option* addForce(CLI::App& app, bool& force);
// -o/--output; check returns an empty string for a good name, else why not.
CLI::Option* addOutput(CLI::App& app, std::string& path, const std::string& help,
                       std::function<std::string(const std::string&)> check);

}  // namespace fernwick
