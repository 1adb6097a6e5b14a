#pragma once

namespace fernwick {

// The drag's rule, in one place: whether the frame being drawn takes the
// detail of its size on screen instead of the exact mesh (only while the
// user is moving something, a drag, a slider, a held key, and only when the
// last exact frame took longer than a frame may), and when the exact frame
// follows. Once the input rests for kRestMs the window's one-shot timer
// calls rest() and the exact picture is drawn again. The renderer only
// builds what it is told; a drag's frame may show the input of the frame
// before (the renderer lags it by one), and then another follows. Times are
// in milliseconds on any steady clock.
class InteractiveDetail {
public:
    static constexpr double kFrameBudgetMs = 20.0;
    static constexpr int kRestMs = 60;

    // The user moved something; the window (re)starts its rest timer.
    void input(double nowMs);
    // The rest timer fired or the input was let go: true when the picture on
    // screen is not the exact one and must be drawn again. Input let go of
    // before any frame showed it (a tap of a key) still gets its quick frame
    // first: the rest then comes with that frame's drawn().
    bool rest();
    // Whether the frame about to be drawn at nowMs is the screen-sized one.
    // Without the timer (a lost event) input still counts as resting after a
    // second.
    bool screenSized(double nowMs) const;
    // A frame was drawn: how long the exact ones take decides the next.
    // True when a rest waited for this frame and the exact one must follow.
    bool drawn(bool screenSized, double ms);

    // A frame as the rule decides it before drawing: screen-sized or exact,
    // and whether it is timed to its end (an exact one: its cost decides
    // the frames of a drag).
    struct Frame {
        bool screenSized = false;
        bool timed = true;
    };
    Frame beginFrame(double nowMs) const;
    // The frame ended after ms; behind: it showed the input of the frame
    // before. True when another frame must follow: that input is still to
    // be shown, or the input rested meanwhile and the exact picture is due.
    bool frameEnded(const Frame& frame, double ms, bool behind);

    bool interacting() const { return interacting_; }
    double exactFrameMs() const { return exactMs_; }

private:
    static constexpr double kLostTimerMs = 1000.0;
    bool exactTooSlow() const { return exactMs_ > kFrameBudgetMs; }
    bool interacting_ = false;
    double lastInputMs_ = 0.0;
    double exactMs_ = 0.0;  // unknown until an exact frame was timed
    bool shownScreenSized_ = false;
    bool drawnInInput_ = false;  // a frame was drawn since the input began
    bool restAfterFrame_ = false;
};

}  // namespace fernwick
