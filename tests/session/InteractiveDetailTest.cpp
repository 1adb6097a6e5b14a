#include "session/InteractiveDetail.h"

#include <gtest/gtest.h>

namespace fernwick {
namespace {

// A frame that keeps up stays exact, even during a drag; one that cannot
// makes the drag's later frames screen-sized until the input rests.
TEST(InteractiveDetailTest, ScreenSizedOnlyWhileDraggingAFrameThatCannotKeepUp) {
    struct Case {
        const char* name;
        double exactMs;  // the last exact frame's time; negative: none timed
        bool input;      // the user moved something at t = 0
        bool rested;     // and the rest timer has fired since
        double atMs;     // when the next frame is drawn
        bool screenSized;
    };
    const Case cases[] = {
        {"still, slow tree", 190, false, false, 10, false},
        {"drag, nothing timed yet", -1, true, false, 10, false},
        {"drag, fast tree", 12, true, false, 10, false},
        {"drag, just over a frame", 21, true, false, 10, true},
        {"drag, slow tree", 190, true, false, 10, true},
        {"drag rested", 190, true, true, 120, false},
        {"rest timer lost", 190, true, false, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractiveDetail d;
        if (c.exactMs >= 0) d.drawn(false, c.exactMs);
        if (c.input) d.input(0);
        if (c.rested) {
            d.drawn(d.screenSized(5), 30);  // the input's frame
            d.rest();
        }
        EXPECT_EQ(d.screenSized(c.atMs), c.screenSized);
    }
}

TEST(InteractiveDetailTest, RestRedrawsOnlyWhenTheScreenShowsTheScreenSizedFrame) {
    InteractiveDetail d;
    d.drawn(false, 190);
    d.input(0);
    ASSERT_TRUE(d.screenSized(5));
    d.drawn(true, 30);
    // The screen-sized frame's time says nothing about the exact one's.
    EXPECT_EQ(d.exactFrameMs(), 190);
    d.input(20);
    EXPECT_TRUE(d.screenSized(40));
    EXPECT_TRUE(d.rest());
    EXPECT_FALSE(d.screenSized(130));
    d.drawn(false, 150);
    EXPECT_FALSE(d.rest());  // the exact picture is up already

    // A drag of a fast tree never left the exact picture.
    InteractiveDetail fast;
    fast.drawn(false, 8);
    fast.input(0);
    fast.drawn(fast.screenSized(1), 8);
    EXPECT_FALSE(fast.rest());
}

// A tap of a key is let go before its first frame: that frame is still the
// quick one, and the exact picture follows it.
TEST(InteractiveDetailTest, InputLetGoBeforeItsFrameGetsTheQuickFrameFirst) {
    InteractiveDetail d;
    d.drawn(false, 190);
    d.input(0);
    EXPECT_FALSE(d.rest());
    EXPECT_TRUE(d.screenSized(5));
    EXPECT_TRUE(d.drawn(true, 30));
    EXPECT_FALSE(d.screenSized(40));
    EXPECT_FALSE(d.drawn(false, 190));

    // Input again before that frame: the rest waits for the input's own.
    d.input(300);
    EXPECT_FALSE(d.rest());
    d.input(310);
    EXPECT_FALSE(d.drawn(true, 30));
    EXPECT_TRUE(d.screenSized(350));
    EXPECT_TRUE(d.rest());  // a frame showed the input: at once

    // A fast tree has no quick frame to wait for.
    InteractiveDetail fast;
    fast.drawn(false, 8);
    fast.input(0);
    EXPECT_FALSE(fast.rest());
    EXPECT_FALSE(fast.screenSized(1));
    EXPECT_FALSE(fast.drawn(false, 8));
}

// A tap after a drag that ended (its frames drawn, its rest come) is an
// input of its own: its first frame is still the quick one.
TEST(InteractiveDetailTest, ATapAfterAFinishedDragGetsItsQuickFrame) {
    InteractiveDetail d;
    d.drawn(false, 190);
    d.input(0);
    d.drawn(d.screenSized(5), 30);
    d.input(20);
    d.drawn(d.screenSized(25), 30);
    ASSERT_TRUE(d.rest());
    ASSERT_FALSE(d.screenSized(100));
    d.drawn(false, 190);
    // The tap: pressed and let go before its frame.
    d.input(500);
    EXPECT_FALSE(d.rest()) << "the tap's rest came before its quick frame";
    EXPECT_TRUE(d.screenSized(505));
    EXPECT_TRUE(d.drawn(true, 30));
    EXPECT_FALSE(d.screenSized(540));
}

}  // namespace
}  // namespace fernwick
