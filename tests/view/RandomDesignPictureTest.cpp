// The picture rule on designs nobody made by hand: the batched renderer
// against the immediate one on random valid designs, still and after frames
// of wind, growth and orbit. A few seeds run here; bench/random-designs.sh
// runs the whole set at the full size (FERNWICK_RANDOM_DESIGNS,
// FERNWICK_RANDOM_SIZE; FERNWICK_RANDOM_SEEDS=24,50 names seeds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderSupport.h"
#include "ScriptedPrompts.h"
#include "images/TextureImage.h"
#include "model/RandomDesign.h"
#include "view/PictureDiff.h"

namespace fernwick {
namespace {

struct Motion {
    const char* name;
    int frames;  // drawn before the compared one
    bool wind, grow, orbit;
};

const Motion kMotions[] = {
    {"still", 0, false, false, false},
    {"wind", 4, true, false, false},
    {"growth", 4, false, true, false},
    {"orbit", 3, false, false, true},
};

long fromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

class RandomDesignPictureTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const long side = fromEnvironment("FERNWICK_RANDOM_SIZE", 300);
        open(int(side), int(side));
        ScriptedPrompts prompts;
        const TreeParams& p = model->appliedParams;
        loadTextureImages(*model, p.barkTexturePath, p.leafTexturePath, true, true, prompts);
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
        uploadTextures();
    }

    // The last of the motion's frames, drawn by kind from the same start.
    std::vector<uint8_t> draw(RendererKind kind, const Motion& m, const RenderState& start) {
        context.makeCurrent();
        view.setRenderer(kind);
        model->renderState = start;
        model->renderState.windSway = m.wind;
        model->renderState.growthProgress = 0.0;
        model->painter.leafFlutter = 0.0;
        double orbit = 0.0;
        for (int i = 0; i <= m.frames; ++i) {
            if (m.orbit) orbit += 5.5;
            view.renderScene(*model, -10.0, 0.0, -15.0, 0.0, 0.0, orbit, m.grow);
        }
        return view.readPixels(width, height);
    }
};

// A broken picture's two renderings and where they differ (white over 32
// levels, grey over 8), kept beside the other failures' pictures.
void keepBroken(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& batched, uint64_t seed,
                const char* motion) {
    const int side = int(fromEnvironment("FERNWICK_RANDOM_SIZE", 300));
    std::vector<uint8_t> where(reference.size(), 0);
    for (size_t i = 0; i + 2 < reference.size(); i += 3) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(reference[i + c]) - int(batched[i + c])));
        const uint8_t level = most > 32 ? 255 : most > 8 ? 128 : 0;
        where[i] = where[i + 1] = where[i + 2] = level;
    }
    const std::string name = "random-" + std::to_string(seed) + "-" + motion;
    viewtest::keepImage(viewtest::Image{side, side, reference}, name + "-immediate");
    viewtest::keepImage(viewtest::Image{side, side, batched}, name + "-batched");
    std::printf("pictures kept at %s\n", viewtest::keepImage(viewtest::Image{side, side, where}, name + "-where").c_str());
}

TEST_F(RandomDesignPictureTest, BatchedKeepsToThePictureRuleOnRandomDesigns) {
    // Chosen to cover every leaf type, young and old trees, hanging leaves.
    std::vector<uint64_t> seeds = {3, 11, 28, 41, 57};
    const long count = fromEnvironment("FERNWICK_RANDOM_DESIGNS", 0);
    if (count > 0) {
        seeds.clear();
        for (long s = 1; s <= count; ++s) seeds.push_back(uint64_t(s));
    }
    // Or the seeds named, to look at one again.
    if (const char* named = std::getenv("FERNWICK_RANDOM_SEEDS")) {
        seeds.clear();
        for (char* p = const_cast<char*>(named); *p;) {
            char* end = nullptr;
            const unsigned long long s = std::strtoull(p, &end, 10);
            if (end == p) break;
            seeds.push_back(s);
            p = *end ? end + 1 : end;
        }
    }
    const RenderState start = model->renderState;
    int broken = 0;
    for (uint64_t seed : seeds) {
        RandomDesign::make(seed, model->appliedParams, curves);
        const TreeParams& p = model->appliedParams;
        for (const Motion& m : kMotions) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " (age " << p.treeAge << ", leaf type "
                                              << p.leafType << "), " << m.name);
            const std::vector<uint8_t> reference = draw(RendererKind::Immediate, m, start);
            const std::vector<uint8_t> batched = draw(RendererKind::Batched, m, start);
            const PictureDiff diff = PictureDiff::between(reference, batched);
            const bool ok = diff.over8 * 2000 <= diff.pixels && diff.over32 * 10000 <= diff.pixels;
            EXPECT_TRUE(ok) << diff.over8 << " pixels over 8 levels, " << diff.over32 << " over 32, of "
                            << diff.pixels;
            if (std::getenv("FERNWICK_RANDOM_REPORT")) {
                std::printf("seed %llu %s age %d leafType %d over8 %lld over32 %lld pixels %lld %s\n",
                            static_cast<unsigned long long>(seed), m.name, p.treeAge, p.leafType,
                            static_cast<long long>(diff.over8), static_cast<long long>(diff.over32),
                            static_cast<long long>(diff.pixels), ok ? "ok" : "BROKEN");
            }
            if (!ok) {
                ++broken;
                keepBroken(reference, batched, seed, m.name);
            }
        }
    }
    if (broken) std::printf("%d of %zu pictures broke the rule\n", broken, seeds.size() * std::size(kMotions));
}

}  // namespace
}  // namespace fernwick
