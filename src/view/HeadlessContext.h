#pragma once

#include <string>

namespace fernwick {

// An offscreen desktop-GL compatibility context on Mesa's surfaceless EGL
// platform, rendering into a framebuffer of its own size (RGBA8 colour and
// a depth buffer). Needs no display server.
class HeadlessContext {
public:
    HeadlessContext();
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // False, with the reason in *error (when given), if no context of that
    // size can be had. The context is current afterwards.
    bool create(int width, int height, std::string* error);
    // Whether this process can reach the surfaceless EGL display at all;
    // without it no context can be had (the reason goes to *why).
    static bool displayAvailable(std::string* why);
    void makeCurrent();
    void doneCurrent();
    // Frees the context and its framebuffer now instead of at destruction.
    void destroy();

    bool isValid() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Impl;
    Impl* impl_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace fernwick
