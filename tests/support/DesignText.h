#pragma once

#include <string>
#include <vector>

namespace fernwick {

// The default design as the file's tokens, written out by hand: ten
// scalars, then per curve its count and its x y pairs.
inline std::vector<std::string> defaultDesignTokens() {
    return {
        "1000", "5", "0.01", "85", "0.3", "1", "0.1", "5", "1.5", "0",
        "2", "0", "0.5", "1", "0.8",                 // strands
        "2", "0", "0.5", "1", "0.5",
        "2", "0", "0.25", "1", "0.25",               // branching angle
        "2", "0", "0.5", "1", "0.5",
        "3", "0", "0.1", "0.5", "0.045", "1", "0.1", // length minimum
        "2", "0", "0.5", "1", "0.5",
        "2", "0", "0.1", "1", "0.1",                 // length maximum
        "2", "0", "0.5", "1", "0.5",
        "2", "0", "0.1", "1", "0.1",                 // length scaling
        "2", "0", "0.5", "1", "0.5",
        "2", "0", "0.5", "1", "0.5",                 // gravimorphism
        "2", "0", "0.5", "1", "0.5",
    };
}

// Two path lines, then the tokens joined by sep.
inline std::string designText(const std::vector<std::string>& tokens, const std::string& sep = " ",
                              const std::string& lineEnd = "\n", const std::string& bark = "img\\bark256.jpg",
                              const std::string& leaf = "img\\leaf256.jpg") {
    std::string text = bark + lineEnd + leaf + lineEnd;
    for (std::size_t i = 0; i < tokens.size(); ++i) text += (i ? sep : "") + tokens[i];
    return text + lineEnd;
}

}  // namespace fernwick
