// The fuzz targets' guarantees, checked over the seed corpora, every input
// that once broke a reader, and the truncations of the seeds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/ReaderChecks.h"
#include "TempFolder.h"

namespace fernwick {
namespace {

namespace fs = std::filesystem;
using readerchecks::Outcome;

const fs::path kFuzzData = fs::path(FERNWICK_TEST_DATA) / "fuzz";

// The regular files of dir, in name order; dot files only keep empty
// folders in the repository.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Broken images make the codecs warn for every one; the checks say what matters.
class QuietCodecs {
public:
    QuietCodecs() : previous_(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietCodecs() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_;
};

// The lengths a seed of `size` bytes is cut to: every one up to 4 KiB, and
// beyond, one in 97 and those around `near` (where the result changes), so
// the seeds past libFuzzer's default length cost what a small one does.
std::vector<std::size_t> cutLengths(std::size_t size, std::initializer_list<std::size_t> near = {}) {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= size; ++length) {
        bool close = false;
        for (std::size_t n : near) close = close || (length + 2 >= n && length <= n + 2);
        if (length <= 4096 || length % 97 == 0 || close || length + 2 >= size) lengths.push_back(length);
    }
    return lengths;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzRegression, ParameterSeedsAreReadAndKeepEveryGuarantee) {
    const std::vector<fs::path> seeds = filesIn(kFuzzData / "parameter");
    ASSERT_FALSE(seeds.empty()) << "no seeds under " << kFuzzData;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.string());
        const Outcome outcome = readerchecks::checkParameterInput(contents(seed));
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(outcome.fault, "");
    }
}

// The inputs kept for a reader: those that once broke it and hand-made
// hostile ones. A folder without any says so instead of passing on nothing.
std::vector<fs::path> keptInputs(const std::string& reader) {
    const fs::path dir = kFuzzData / "regressions" / reader;
    std::vector<fs::path> inputs = filesIn(dir);
    if (inputs.empty()) std::printf("no kept inputs under %s\n", dir.string().c_str());
    return inputs;
}

TEST(FuzzRegression, ParameterInputsThatOnceFailedKeepEveryGuarantee) {
    const std::vector<fs::path> inputs = keptInputs("parameter");
    if (inputs.empty()) GTEST_SKIP() << "no kept parameter inputs";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        EXPECT_EQ(readerchecks::checkParameterInput(contents(input)).fault, "");
    }
}

// A file cut anywhere before its last number is incomplete: rejected, and nothing changed.
TEST(FuzzRegression, EveryTruncatedParameterSeedIsRejectedCleanly) {
    for (const fs::path& seed : filesIn(kFuzzData / "parameter")) {
        const std::string text = contents(seed);
        const std::size_t lastTokenEnd = text.find_last_not_of(" \t\r\n") + 1;
        const std::size_t lastTokenStart = text.find_last_of(" \t\r\n", lastTokenEnd - 1) + 1;
        for (std::size_t length : cutLengths(text.size(), {lastTokenStart, lastTokenEnd})) {
            SCOPED_TRACE(seed.filename().string() + " cut to " + std::to_string(length) + " bytes");
            const Outcome outcome = readerchecks::checkParameterInput(text.substr(0, length));
            ASSERT_EQ(outcome.fault, "");
            if (length <= lastTokenStart) {
                ASSERT_FALSE(outcome.accepted);
            }
            if (length >= lastTokenEnd) {
                ASSERT_TRUE(outcome.accepted);
            }
        }
    }
}

TEST(FuzzRegression, TextureSeedsLoadAndKeepEveryGuarantee) {
    const std::vector<fs::path> seeds = filesIn(kFuzzData / "texture");
    ASSERT_FALSE(seeds.empty()) << "no seeds under " << kFuzzData;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.string());
        const Outcome outcome = readerchecks::checkTextureFile(seed.string());
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(outcome.fault, "");
    }
}

TEST(FuzzRegression, TextureInputsThatOnceFailedKeepEveryGuarantee) {
    const std::vector<fs::path> inputs = keptInputs("texture");
    if (inputs.empty()) GTEST_SKIP() << "no kept texture inputs";
    QuietCodecs quiet;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        EXPECT_EQ(readerchecks::checkTextureFile(input.string()).fault, "");
    }
}

// Cut images either decode partly or fail; both must keep the guarantees.
TEST(FuzzRegression, EveryTruncatedTextureSeedKeepsEveryGuarantee) {
    QuietCodecs quiet;
    TempFolder folder;
    // Thousands of rewrites of one file: in memory-backed storage where there is one.
    const fs::path scratch = access("/dev/shm", W_OK) == 0
                                 ? fs::path("/dev/shm/fernwick-truncated-" + std::to_string(getpid()))
                                 : fs::path(folder.file("truncated-image"));
    struct Removal {
        fs::path path;
        ~Removal() { std::remove(path.c_str()); }
    } removal{scratch};
    for (const fs::path& seed : filesIn(kFuzzData / "texture")) {
        const std::string bytes = contents(seed);
        for (std::size_t length : cutLengths(bytes.size() - 1)) {
            SCOPED_TRACE(seed.filename().string() + " cut to " + std::to_string(length) + " bytes");
            {
                std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(length));
                ASSERT_TRUE(out.good());
            }
            ASSERT_EQ(readerchecks::checkTextureFile(scratch.string()).fault, "");
        }
    }
}

TEST(FuzzRegression, MeshSeedsGiveTheirDesignAndKeepEveryGuarantee) {
    const std::vector<fs::path> seeds = filesIn(kFuzzData / "mesh");
    ASSERT_FALSE(seeds.empty()) << "no seeds under " << kFuzzData;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.string());
        const Outcome outcome = readerchecks::checkMeshDesignInput(contents(seed));
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(outcome.fault, "");
    }
    for (const fs::path& input : keptInputs("mesh")) {
        SCOPED_TRACE(input.string());
        EXPECT_EQ(readerchecks::checkMeshDesignInput(contents(input)).fault, "");
    }
}

// A mesh cut anywhere inside its design is refused with a reason, never read past its end.
TEST(FuzzRegression, EveryTruncatedMeshSeedKeepsEveryGuarantee) {
    for (const fs::path& seed : filesIn(kFuzzData / "mesh")) {
        const std::string bytes = contents(seed);
        for (std::size_t length : cutLengths(bytes.size() - 1)) {
            SCOPED_TRACE(seed.filename().string() + " cut to " + std::to_string(length) + " bytes");
            ASSERT_EQ(readerchecks::checkMeshDesignInput(bytes.substr(0, length)).fault, "");
        }
    }
}

}  // namespace
}  // namespace fernwick
