#pragma once

namespace fernwick {

// GL's texturing switch as last set through this object, so that setting it
// again to the same state costs no GL call. Until the first set (and after
// forget) GL's state is not known and the set always reaches GL.
class TexturingSwitch {
public:
    void set(bool on);
    void forget() { known_ = false; }
    bool on() const { return on_; }

private:
    bool known_ = false;
    bool on_ = true;
};

}  // namespace fernwick
