// The drag's screen-sized frames in the window's own size: a segment's
// detail follows the pixels it covers in that window, so a larger window
// gets finer drag frames than a smaller one (a wide one by its wider side),
// and the exact frame beyond both.
#include <gtest/gtest.h>

#include <cstdint>

#include "RenderSupport.h"

namespace fernwick {
namespace {

using GlViewDragDetailTest = viewtest::ViewTest;

TEST_F(GlViewDragDetailTest, DragFramesTakeTheDetailOfTheWindowsSize) {
    model->appliedParams.treeAge = 2000;
    int64_t exact[2], drag[2];
    const int sides[2] = {400, 1200};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(sides[k]);
        open(sides[k], sides[k]);
        render();
        exact[k] = view.meshTriangles();
        view.setScreenDetail(true);
        render();
        drag[k] = view.meshTriangles();
        view.setScreenDetail(false);
        EXPECT_LT(drag[k], exact[k]);
    }
    EXPECT_EQ(exact[0], exact[1]) << "the exact mesh does not depend on the window";
    EXPECT_GT(drag[1], drag[0] * 5 / 4) << "a drag frame three times as wide is no finer";
    // A wide window takes the detail of its wider side.
    open(1200, 400);
    view.setScreenDetail(true);
    render();
    EXPECT_GT(view.meshTriangles(), drag[0] * 5 / 4) << "a wide window's drag frame is sized for its height";
    view.setScreenDetail(false);
}

}  // namespace
}  // namespace fernwick
