#pragma once

// What the file readers must guarantee for any bytes at all. The fuzz
// targets abort when a check fails; the regression test in files_tests runs
// the same checks over the seed corpora and every input that once failed.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "designfiles/ParameterFile.h"
#include "designfiles/QuotedText.h"
#include "images/TextureImage.h"
#include "meshformats/MeshDesign.h"
#include "safewrite/Prompts.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace readerchecks {

struct Outcome {
    bool accepted = false;  // the reader took the input
    std::string fault;      // empty when every guarantee held
};

inline bool sameBytes(const ParamCurve& a, const ParamCurve& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(CurvePoint)) == 0);
}

inline const char* curveName(int index) {
    static const char* const names[] = {"strands",    "angle",          "length min",
                                        "length max", "length scaling", "gravimorphism"};
    return names[index];
}

// The state a read starts from: the default design, made once.
struct DesignState {
    TreeParams params;
    CurvePairs curves;
};

inline const DesignState& defaultState() {
    static const std::unique_ptr<DesignState> state = [] {
        auto s = std::make_unique<DesignState>();
        std::memset(&s->params, 0, sizeof s->params);
        setDefaultDesign(s->params, s->curves);
        return s;
    }();
    return *state;
}

inline std::string writeDesign(const DesignState& s, bool& written) {
    std::ostringstream out;
    std::string error;
    written = writeParameters(out, s.params, s.curves, &error);
    return written ? out.str() : error;
}


// Reads bytes as a parameter file over the default design.
inline Outcome checkParameterInput(const std::string& bytes) {
    Outcome result;
    const DesignState& before = defaultState();
    auto state = std::make_unique<DesignState>();
    std::memcpy(&state->params, &before.params, sizeof before.params);
    state->curves = before.curves;

    std::istringstream in(bytes);
    std::string error;
    result.accepted = readParameters(in, state->params, state->curves, &error);

    if (!result.accepted) {
        if (error.empty()) result.fault = "a rejected file gave no reason";
        // Whatever of the file the reason quotes is escaped already.
        else if (quoted(error, error.size()) != "\"" + error + "\"")
            result.fault = "a rejected file gave a reason not safe to print: " + quoted(error, error.size());
        else if (std::memcmp(&state->params, &before.params, sizeof before.params) != 0)
            result.fault = "a rejected file changed the parameters";
        for (int q = 0; result.fault.empty() && q < kDesignQuantityCount; ++q) {
            if (!sameBytes(state->curves[q].gravelius, before.curves[q].gravelius) ||
                !sameBytes(state->curves[q].weibull, before.curves[q].weibull))
                result.fault = std::string("a rejected file changed the ") + curveName(q) + " curves";
        }
        return result;
    }

    for (int q = 0; q < kDesignQuantityCount; ++q) {
        if (!isValidCurve(state->curves[q].gravelius) || !isValidCurve(state->curves[q].weibull)) {
            result.fault = std::string("an accepted file left an invalid ") + curveName(q) + " curve";
            return result;
        }
    }
    // The reader takes paths and scalars only; the tables are rebuilt by its caller.
    const std::size_t tablesFrom = offsetof(TreeParams, strandTable);
    const std::size_t tablesTo = offsetof(TreeParams, gravicentralism);
    if (std::memcmp(reinterpret_cast<const char*>(&state->params) + tablesFrom,
                    reinterpret_cast<const char*>(&before.params) + tablesFrom, tablesTo - tablesFrom) != 0 ||
        std::memcmp(&state->params.gravimorphismTable, &before.params.gravimorphismTable,
                    sizeof(DistributionTable)) != 0) {
        result.fault = "an accepted file changed a distribution table";
        return result;
    }

    // What was accepted must save, and saving is then a fixed point: a
    // design written and read back writes the very same text again.
    bool written = false;
    const std::string first = writeDesign(*state, written);
    if (!written) {
        result.fault = "an accepted design cannot be saved: " + first;
        return result;
    }
    auto again = std::make_unique<DesignState>();
    std::memcpy(&again->params, &before.params, sizeof before.params);
    std::istringstream reread(first);
    if (!readParameters(reread, again->params, again->curves, &error)) {
        result.fault = "a saved design cannot be read back: " + error;
        return result;
    }
    const std::string second = writeDesign(*again, written);
    if (!written || second != first) result.fault = "a design read back from its own file saves differently";
    return result;
}

// Answers nothing and keeps the errors shown.
class SilentPrompts : public Prompts {
public:
    void showError(const std::string& message) override {
        ++errorCount;
        lastError = message;
    }
    bool askOpenPath(FileKind, const std::vector<FileFilter>&, int&, std::string&) override { return false; }
    bool askSavePath(FileKind, const std::vector<FileFilter>&, int&, std::string&) override { return false; }

    int errorCount = 0;
    std::string lastError;
};

#if defined(__clang__)
#define FERNWICK_UNINSTRUMENTED __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define FERNWICK_UNINSTRUMENTED
#endif

// The first texel that is neither transparent black nor opaque non-white,
// or -1. Left out of the instrumentation: it only looks at the output, and
// it runs on every input.
FERNWICK_UNINSTRUMENTED inline long firstBadTexel(const PixelBuffer& buffer) {
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
        const uint8_t* t = buffer.data() + i;
        const bool transparent = t[3] == 0 && t[0] == 0 && t[1] == 0 && t[2] == 0;
        const bool opaque = t[3] == 255 && !(t[0] == 255 && t[1] == 255 && t[2] == 255);
        if (!transparent && !opaque) return static_cast<long>(i / 4);
    }
    return -1;
}

// Loads the image file at path into a buffer full of a known pattern.
inline Outcome checkTextureFile(const std::string& path) {
    Outcome result;
    // Kept across calls: under the sanitizers a fresh 256 KiB block per input
    // costs more than the load itself.
    static const std::unique_ptr<PixelBuffer> pattern = [] {
        auto p = std::make_unique<PixelBuffer>();
        for (std::size_t i = 0; i < p->size(); ++i) (*p)[i] = static_cast<uint8_t>(i * 37 + 11);
        return p;
    }();
    static const std::unique_ptr<PixelBuffer> buffer = std::make_unique<PixelBuffer>();
    *buffer = *pattern;
    SilentPrompts prompts;
    result.accepted = loadTextureImage(path, *buffer, prompts);

    if (!result.accepted) {
        const std::string expected = "Load image failed:\n80004005 - ";
        if (prompts.errorCount != 1)
            result.fault = "a failed load showed " + std::to_string(prompts.errorCount) + " errors";
        else if (prompts.lastError.compare(0, expected.size(), expected) != 0 ||
                 prompts.lastError.size() == expected.size())
            result.fault = "a failed load showed the wrong message: " + prompts.lastError;
        else if (*buffer != *pattern)
            result.fault = "a failed load changed the buffer";
        return result;
    }
    if (prompts.errorCount != 0) {
        result.fault = "a successful load showed an error: " + prompts.lastError;
        return result;
    }
    const long bad = firstBadTexel(*buffer);
    if (bad >= 0)
        result.fault = "texel " + std::to_string(bad) + " is neither transparent black nor opaque non-white";
    return result;
}

// bytes in a file of their own, read from its start by what reads designs
// out of meshes; -1 when no such file can be made.
inline int memoryFile(const std::string& bytes) {
    const int fd = memfd_create("mesh", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Any bytes as a glTF file, an OBJ and standard input: a design found is
// never longer than the input and reads like any design text; a refusal
// gives its reason; standard input that is no mesh comes back unchanged.
inline Outcome checkMeshDesignInput(const std::string& bytes) {
    Outcome outcome;
    for (int pass = 0; pass < 3 && outcome.fault.empty(); ++pass) {
        const int fd = memoryFile(bytes);
        if (fd < 0) {
            outcome.fault = "no memory file";
            break;
        }
        std::string text, error;
        bool isMesh = true;
        const bool read = pass == 2 ? readDesignStream(fd, kMaxDesignBytes, text, isMesh, error)
                                    : readMeshDesign(fd, pass == 0 ? MeshKind::Gltf : MeshKind::Obj, text, error);
        close(fd);
        if (!read && error.empty()) outcome.fault = "a refusal without a reason";
        if (read && text.size() > bytes.size()) outcome.fault = "a design longer than its file";
        if (read && !isMesh && text != bytes.substr(0, kMaxDesignBytes + 1)) outcome.fault = "a design text altered";
        if (read && isMesh) {
            outcome.accepted = true;
            // Whatever was found goes on to the design reader, as the tool sends it.
            DesignState state = defaultState();
            std::istringstream in(text);
            std::string designError;
            if (!readParameters(in, state.params, state.curves, &designError) && designError.empty())
                outcome.fault = "a design refused without a reason";
        }
    }
    return outcome;
}

}  // namespace readerchecks
}  // namespace fernwick
