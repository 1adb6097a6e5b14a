/*
 * Reads GL's state back after the view has set it up, instead of judging pictures, then follows
 * the view through drawing, switching, resizing and shutdown. The fixture supplies the view and
 * model, and the queries go to the current context. GL holds an error until it is asked for, so
 * one glGetError at the end of a test speaks for the calls before it. HeadlessContext is tested by
 * itself, on sizes it refuses and one it accepts.
 */
#include <GL/gl.h>

#include <gtest/gtest.h>

#include "RenderSupport.h"
#include "GlRequirement.h"

namespace fernwick {
namespace {

using GlStateTest = viewtest::ViewTest;

// The drawing code relies on this state being set once and never touched.
TEST_F(GlStateTest, InitialisationLeavesTheFixedState) {
    // With culling off here and two-sided lighting below, a flat shape such as a disk is drawn and
    // lit from either side. Normalising keeps scaled matrices from changing the brightness.
    struct Switch { GLenum cap; const char* name; bool on; };
    const Switch switches[] = {
        {GL_LIGHTING, "lighting", true},     {GL_LIGHT0, "light 0", true},
        {GL_NORMALIZE, "normalise", true},   {GL_DEPTH_TEST, "depth test", true},
        {GL_BLEND, "blending", true},        {GL_COLOR_MATERIAL, "colour material", true},
        {GL_ALPHA_TEST, "alpha test", true}, {GL_TEXTURE_2D, "2D textures", true},
        {GL_CULL_FACE, "face culling", false},
    };
    for (const Switch& s : switches) EXPECT_EQ(glIsEnabled(s.cap) == GL_TRUE, s.on) << s.name;

    struct Setting { GLenum pname; GLint want; const char* name; };
    const Setting settings[] = {
        {GL_BLEND_SRC, GL_SRC_ALPHA, "blend source"},
        {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA, "blend destination"},
        {GL_ALPHA_TEST_FUNC, GL_GREATER, "alpha test"},
        {GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE, "two-sided lighting"},
        {GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE, "viewer at infinity"},
        {GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK, "colour material faces"},
        {GL_COLOR_MATERIAL_PARAMETER, GL_DIFFUSE, "colour material parameter"},
        {GL_UNPACK_ALIGNMENT, 1, "unpack alignment"},
        {GL_SHADE_MODEL, GL_SMOOTH, "shade model"},
    };
    GLint value = 0;
    for (const Setting& s : settings) {
        glGetIntegerv(s.pname, &value);
        EXPECT_EQ(value, s.want) << s.name;
    }
    GLfloat ref = 0;
    // Fragments at or below this alpha are dropped before they write depth; blending alone would
    // let invisible texels hide what lies behind them. In bytes, 2 (0.0078) fails and 3 (0.0118)
    // passes.
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_NEAR(ref, 0.01f, 1e-4);
    GLint modes[2] = {0, 0};
    // This query writes two values, front and back, so a single GLint would be overrun.
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);

    // A white light at full strength over a half-grey ambient; the rest as GL starts.
    struct Colour { GLenum light, pname; GLfloat rgba[4]; const char* name; };
    // A light of 0 marks a value of the light model, which glGetFloatv reads; GL_LIGHT0 itself is
    // not zero.
    const Colour colours[] = {
        {0, GL_LIGHT_MODEL_AMBIENT, {0.5f, 0.5f, 0.5f, 1.0f}, "scene ambient"},
        {GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 1}, "light 0 diffuse"},
        {GL_LIGHT0, GL_AMBIENT, {0, 0, 0, 1}, "light 0 ambient"},
        {GL_LIGHT0, GL_SPECULAR, {1, 1, 1, 1}, "light 0 specular"},
    };
    for (const Colour& c : colours) {
        // No expected component is negative, so a query that writes nothing fails the comparison.
        GLfloat got[4] = {-1, -1, -1, -1};
        if (c.light == 0) glGetFloatv(c.pname, got);
        else glGetLightfv(c.light, c.pname, got);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.rgba[i]) << c.name << " [" << i << "]";
    }
    GLfloat v[4] = {0, 0, 0, 0};
    // Constant 1 and linear 0 keep the light from fading in proportion to distance. Reading the
    // constant first leaves 1 in v[0], so a linear query that wrote nothing would show.
    glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, v);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, v);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    // Stored in eye coordinates: the light sits at the eye.
    glGetLightfv(GL_LIGHT0, GL_POSITION, v);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    // w = 1 makes this a light at a point; w = 0, as GL starts, would make it a direction.
    EXPECT_FLOAT_EQ(v[3], 1.0f);

    // Both textures: repeat, linear, no mipmaps (a mipmap filter without the
    // levels would leave every textured primitive undrawn).
    const GlObjects& objects = view.objects();
    // Name 0 is GL's default texture, and binding it below would check the wrong object.
    ASSERT_NE(objects.barkTexture, 0u);
    ASSERT_NE(objects.leafTexture, objects.barkTexture);
    for (GLuint name : {objects.barkTexture, objects.leafTexture}) {
        SCOPED_TRACE(name);
        // Parameters belong to the bound texture, so the binding must come before the queries.
        glBindTexture(GL_TEXTURE_2D, name);
        const struct { GLenum p; GLint want; } params[] = {
            {GL_TEXTURE_WRAP_S, GL_REPEAT},
            {GL_TEXTURE_WRAP_T, GL_REPEAT},
            {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
            {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        };
        for (const auto& p : params) {
            glGetTexParameteriv(GL_TEXTURE_2D, p.p, &value);
            EXPECT_EQ(value, p.want);
        }
        // An image that was never loaded reports width 0.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, 256);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlStateTest, FramesAndSwitchesRaiseNoGlError) {
    render();
    view.setLighting(false);
    model->renderState.wireframe = true;
    render();
    // The switch must have survived the wireframe frame; the next one is checked without drawing,
    // so setLighting has to reach GL at once.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    view.setLighting(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    view.resizeGl(300, 200);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlStateTest, ShutdownFreesTexturesAndQuadric) {
    // Copied beforehand because shutdown zeroes the field, and glIsTexture(0) is false whatever
    // was freed.
    const GLuint bark = view.objects().barkTexture;
    // Without this, a quadric that never existed would pass for a freed one.
    ASSERT_NE(view.objects().quadric, nullptr);
    view.shutdownGl();
    glUp = false;
    EXPECT_EQ(view.objects().quadric, nullptr);
    EXPECT_EQ(view.objects().barkTexture, 0u);
    EXPECT_EQ(view.objects().leafTexture, 0u);
    EXPECT_FALSE(glIsTexture(bark));
}

TEST(HeadlessContext, RefusesSizesItCannotHave) {
    std::string why;
    FERNWICK_REQUIRE_GL();
    HeadlessContext context;
    // One context serves every attempt, so a refusal must also leave it fit for the successful
    // create below. Each pair has one bad dimension: zero, negative or too large.
    for (const auto& size : {std::pair<int, int>{0, 10}, {10, -1}, {100000, 10}}) {
        std::string error;
        EXPECT_FALSE(context.create(size.first, size.second, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(context.isValid());
    }
    std::string error;
    // Unequal sides, so swapped width and height would show.
    ASSERT_TRUE(context.create(3, 2, &error)) << error;
    EXPECT_EQ(context.width(), 3);
    EXPECT_EQ(context.height(), 2);
}

}  // namespace
}  // namespace fernwick
