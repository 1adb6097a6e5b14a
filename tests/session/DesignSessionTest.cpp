/*
 * Drives a DesignSession as its host would, with commands, curves and image paths, and checks both
 * the outcome it reports and the design it leaves. The design lies in two places, the model's
 * appliedParams and the session's curves, and both are filled with the defaults first.
 * rememberDesign() then sets the mark that designChanged() compares with. Timers and redraws are
 * only reported in the CommandOutcome, so the tests read them there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"
#include "session/DesignSession.h"

namespace fernwick {
namespace {

class DesignSessionTest : public ::testing::Test {
protected:
    // The defaults have to be in place before rememberDesign(). The other way round, the tests
    // would start from a design that already counts as changed.
    DesignSessionTest() : model(std::make_unique<TreeModel>()), session(*model) {
        setDefaultDesign(model->appliedParams, session.curves());
        session.rememberDesign();
    }
    // Declared before the session, because members are built in this order and the session is
    // given *model. It is also destroyed after the session for the same reason.
    std::unique_ptr<TreeModel> model;  // large: kept off the stack
    DesignSession session;
};

// What the page reads from a command's outcome: which commands the session
// runs itself, which it leaves to its host, and which ids are no commands.
TEST_F(DesignSessionTest, CommandsAreRunOrLeftToTheHost) {
    using Timer = CommandOutcome::Timer;
    // Wireframe, LightingEnabled and WindSway set marked, while TreeLeftFast and EnlargeLeafSize
    // set input; no row has both. WindSway asks for the timer instead of a redraw. The rows left
    // to the host and the unknown id 40010 ask for nothing else.
    const struct {
        CommandId id;
        bool known, host, redraw, input, marked;
        Timer timer;
    } cases[] = {
        {CommandId::Wireframe, true, false, true, false, true, Timer::Unchanged},
        {CommandId::LightingEnabled, true, false, true, false, true, Timer::Unchanged},
        {CommandId::WindSway, true, false, false, false, true, Timer::Start},
        {CommandId::TreeLeftFast, true, false, true, true, false, Timer::Unchanged},
        {CommandId::EnlargeLeafSize, true, false, true, true, false, Timer::Unchanged},
        {CommandId::LoadParameters, true, true, false, false, false, Timer::Unchanged},
        {CommandId::DesignGravimorphism, true, true, false, false, false, Timer::Unchanged},
        {CommandId::Exit, true, true, false, false, false, Timer::Unchanged},
        {static_cast<CommandId>(40010), false, false, false, false, false, Timer::Unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        // Each row gets its own model and session in place of the fixture's, as a command's
        // outcome depends on what ran before: WindSway reports Start only while no other animation
        // is running.
        auto fresh = std::make_unique<TreeModel>();
        DesignSession s(*fresh);
        setDefaultDesign(fresh->appliedParams, s.curves());
        s.rememberDesign();
        const CommandOutcome out = s.run(c.id);
        EXPECT_EQ(out.known, c.known);
        EXPECT_EQ(out.host, c.host);
        EXPECT_EQ(out.redraw, c.redraw);
        EXPECT_EQ(out.input, c.input);
        EXPECT_EQ(out.marked, c.marked);
        EXPECT_EQ(out.timer, c.timer);
        EXPECT_EQ(out.lighting, c.id == CommandId::LightingEnabled);
        if (c.host || !c.known) {
            EXPECT_FALSE(s.designChanged()) << "left alone, nothing changes";
        }
    }
}

// The animations share one timer, so only the first to be switched on reports Start and only the
// last to be switched off reports Stop. Those in between report Unchanged, and checked tells the
// new state of the command's own switch.
TEST_F(DesignSessionTest, OneTimerForAllAnimationsAndTheOrbitStep) {
    EXPECT_EQ(session.run(CommandId::OrbitAround).timer, CommandOutcome::Timer::Start);
    const CommandOutcome wind = session.run(CommandId::WindSway);
    EXPECT_EQ(wind.timer, CommandOutcome::Timer::Unchanged);
    EXPECT_TRUE(wind.checked);
    session.advanceFrame();
    session.advanceFrame();
    EXPECT_DOUBLE_EQ(session.camera().orbitAngle, 2 * DesignSession::kOrbitStepDegrees);

    EXPECT_EQ(session.run(CommandId::OrbitAround).timer, CommandOutcome::Timer::Unchanged);
    session.advanceFrame();  // no longer orbiting: the tree stays turned where it is
    EXPECT_DOUBLE_EQ(session.camera().orbitAngle, 2 * DesignSession::kOrbitStepDegrees);
    const CommandOutcome last = session.run(CommandId::WindSway);
    EXPECT_EQ(last.timer, CommandOutcome::Timer::Stop);
    EXPECT_TRUE(last.redraw) << "the still picture after the last animation";
    EXPECT_FALSE(last.checked);
}

// A change is a difference from the remembered design, not a flag that the first edit sets.
// Switching the leaves twice therefore ends with no change.
TEST_F(DesignSessionTest, AnEditIsAChangeUntilRememberedAndUndoingItIsNone) {
    EXPECT_FALSE(session.designChanged());
    session.run(CommandId::DisplayLeaves);
    EXPECT_TRUE(session.designChanged()) << "showing leaves is saved with the design";
    session.run(CommandId::DisplayLeaves);
    EXPECT_FALSE(session.designChanged());
    session.run(CommandId::Wireframe);
    EXPECT_FALSE(session.designChanged()) << "a view switch is not the design";
    session.run(CommandId::EnlargeLeafSize);
    ASSERT_TRUE(session.designChanged());
    session.rememberDesign();
    EXPECT_FALSE(session.designChanged());
}

TEST_F(DesignSessionTest, AnImagePathTooLongForTheDesignIsRefusedWhole) {
    // The capacity includes the terminating zero. By the message below the longest path has 259
    // characters, so this one just fits and one more character is refused.
    const std::string longest(kPathCapacity - 1, 'b');
    // An empty string means success, anything else is the message to show. The flag picks the
    // image: true is the bark, false the leaf.
    EXPECT_EQ(session.setImagePath(true, longest), "");
    EXPECT_EQ(std::string(model->appliedParams.barkTexturePath), longest);
    const std::string leafBefore = model->appliedParams.leafTexturePath;
    const std::string tooLong = longest + "x";
    const std::string message = session.setImagePath(false, tooLong);
    EXPECT_EQ(message, "Load image failed:\nThe path is longer than 259 characters:\n" + tooLong);
    EXPECT_EQ(std::string(model->appliedParams.leafTexturePath), leafBefore) << "a cut path would name another file";
    EXPECT_EQ(session.setImagePath(false, "img/leaf.png"), "");
    EXPECT_EQ(std::string(model->appliedParams.leafTexturePath), "img/leaf.png");
    EXPECT_EQ(std::string(model->appliedParams.barkTexturePath), longest) << "one image's path alone";
}

// Compares the cells exactly, without a tolerance: a table that was left alone has the very same
// values. A NaN cell would make a table differ even from itself.
bool sameTable(const DistributionTable& a, const DistributionTable& b) {
    for (int i = 0; i < kGraveliusOrders * kWeibullOrders; ++i) {
        if (a.cells[i] != b.cells[i]) return false;
    }
    return true;
}

// The page sends the points of a drag as they come: a curve half drawn
// (its end not yet at 1) keeps the table of the last good pair.
TEST_F(DesignSessionTest, ACurveMakesATableOnlyWhenItsPairCanBeEvaluated) {
    const DesignQuantity q = DesignQuantity::BranchingAngle;
    // Makes the table from the default curves first, so that the one kept for comparison surely
    // belongs to the last good pair.
    session.rebuildTable(q);
    // This has to be a copy. A reference would follow the model's table, and the comparisons below
    // would hold it against itself.
    const DistributionTable before = tableOf(model->appliedParams, q);
    const ParamCurve halfDrawn = {{0.0, 0.9}, {0.6, 0.1}};
    // False means that no new table was made, not that the curve was turned down: it is stored all
    // the same, as the next check shows.
    EXPECT_FALSE(session.setCurve(q, true, halfDrawn));
    EXPECT_EQ(pairOf(session.curves(), q).gravelius, halfDrawn) << "the curve is kept for the editor";
    EXPECT_TRUE(sameTable(tableOf(model->appliedParams, q), before));

    const ParamCurve steep = {{0.0, 0.9}, {1.0, 0.1}};
    // Only the gravelius curve of the pair is replaced, by one that reaches x = 1. That is enough
    // for the pair to be evaluated again and the table to change.
    EXPECT_TRUE(session.setCurve(q, true, steep));
    EXPECT_FALSE(sameTable(tableOf(model->appliedParams, q), before));
    EXPECT_TRUE(session.designChanged());
}

}  // namespace
}  // namespace fernwick
