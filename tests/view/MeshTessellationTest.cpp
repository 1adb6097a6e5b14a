// The mesh canvas against what libGLU itself emits, captured in GL feedback
// mode: positions from the feedback, eye-space normals through normal-map
// texture generation, texture coordinates from a second pass.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "view/HeadlessContext.h"
#include "GlRequirement.h"

namespace fernwick {
namespace {

// One corner in the form both sides are reduced to before comparison: eye-space position, unit
// normal, texture coordinates.
struct Vertex {
    float p[3];
    float n[3];
    float t[2];
};
using Triangle = std::array<Vertex, 3>;

// For a disk, stacks is the number of rings and height is ignored; for a cylinder, a is the base
// radius and b the top one.
struct Shape {
    const char* name;
    bool isDisk;
    double a, b, height;  // radii (inner/outer for a disk) and height
    int slices, stacks;
};

void drawWithGlu(const Shape& s) {
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    // Without this GLU emits no texture coordinates, and the plain pass would have nothing to
    // compare.
    gluQuadricTexture(q, GL_TRUE);
    if (s.isDisk) {
        gluDisk(q, s.a, s.b, s.slices, s.stacks);
    } else {
        gluCylinder(q, s.a, s.b, s.height, s.slices, s.stacks);
    }
    gluDeleteQuadric(q);
}

// One feedback pass; the window maps the box [-4, 4]^3 onto 8 units.
std::vector<std::vector<float>> feedbackPass(const Shape& s, const Mat4& modelview, bool normals) {
    // With 8 units on 8 pixels, window x and y are eye x and y plus 4. Geometry must stay inside
    // the box: clipping would move vertices or add some, and captureGlu expects plain triangles.
    glViewport(0, 0, 8, 8);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview.m);
    // Feedback then holds unit normals, as meshTriangles makes its own.
    glEnable(GL_NORMALIZE);
    GLuint texture = 0;
    if (normals) {
        // Texture generation only runs with texturing on.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const unsigned char white[4] = {255, 255, 255, 255};
        // One texel is the whole mipmap chain, so the texture is complete even under the default
        // minifying filter, which needs mipmaps.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glEnable(GL_TEXTURE_2D);
        // The eye-space normal's x, y and z replace s, t and r. That overwrites GLU's own texture
        // coordinates, hence the separate pass for those.
        for (GLenum c : {GL_S, GL_T, GL_R}) glTexGeni(c, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
        for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R}) glEnable(c);
    }
    // A triangle takes 2 + 3 * 12 = 38 floats, so 10 slices by 5 stacks, 100 triangles, need
    // 3,800.
    std::vector<GLfloat> buffer(1 << 20);
    // The buffer has to be set before feedback mode is entered. This format writes 12 floats per
    // vertex: x, y, z, w, then four of colour and four of texture.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawWithGlu(s);
    // Leaving feedback mode returns the number of floats written, or a negative number if the
    // buffer overflowed; the loop below then yields no polygons.
    const GLint used = glRenderMode(GL_RENDER);
    if (normals) {
        for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R}) glDisable(c);
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &texture);
    }
    std::vector<std::vector<float>> polygons;
    for (GLint i = 0; i < used;) {
        const int token = static_cast<int>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) {
            // The length of another kind of record isn't known here, so parsing can't resume after
            // it.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const int n = static_cast<int>(buffer[i++]);
        polygons.emplace_back(buffer.begin() + i, buffer.begin() + i + 12 * n);
        i += 12 * n;
    }
    return polygons;
}

// Both passes draw the same shape under the same matrix, so polygon k and its vertex v are the
// same corner in each. The plain pass gives position and texture coordinates, the other the
// normal.
std::vector<Triangle> captureGlu(const Shape& s, const Mat4& modelview) {
    const auto plain = feedbackPass(s, modelview, false);
    const auto withNormals = feedbackPass(s, modelview, true);
    std::vector<Triangle> out;
    EXPECT_EQ(plain.size(), withNormals.size());
    for (size_t k = 0; k < plain.size() && k < withNormals.size(); ++k) {
        EXPECT_EQ(plain[k].size(), 36u) << "GL split GLU's output into triangles";
        if (plain[k].size() != 36u) continue;
        Triangle tri;
        for (int v = 0; v < 3; ++v) {
            const float* a = &plain[k][12 * v];
            const float* b = &withNormals[k][12 * v];
            // Undoes the window mapping. Depth runs from 0 at eye z = 4 to 1 at z = -4: eye z = 2
            // gives depth 0.25, and (1 - 0.5) * 4 is 2 again. Floats 8 onwards are the texture
            // values, which hold the normal in the second pass.
            tri[v] = Vertex{{a[0] - 4, a[1] - 4, (1 - 2 * a[2]) * 4}, {b[8], b[9], b[10]}, {a[8], a[9]}};
        }
        out.push_back(tri);
    }
    return out;
}

std::vector<Triangle> meshTriangles(const TreeMesh& mesh) {
    std::vector<Triangle> out;
    for (const MeshRun& run : mesh.runs) {
        if (run.primitive != MeshPrimitive::Triangles) continue;
        // Written as i + 2 so that an empty run doesn't wrap the unsigned count.
        for (uint32_t i = 0; i + 2 < run.indexCount; i += 3) {
            Triangle tri;
            for (int v = 0; v < 3; ++v) {
                const MeshVertex& m = mesh.vertices[mesh.indices[run.firstIndex + i + v]];
                const float len = std::sqrt(m.normal[0] * m.normal[0] + m.normal[1] * m.normal[1] +
                                            m.normal[2] * m.normal[2]);
                tri[v] = Vertex{{m.position[0], m.position[1], m.position[2]},
                                {m.normal[0] / len, m.normal[1] / len, m.normal[2] / len},
                                {m.texCoord[0], m.texCoord[1]}};
            }
            out.push_back(tri);
        }
    }
    return out;
}

// Test listings name a case instead of dumping its bytes.
void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class MeshTessellationTest : public ::testing::TestWithParam<Shape> {};

TEST_P(MeshTessellationTest, MatchesGluVertexForVertex) {
    std::string why;
    FERNWICK_REQUIRE_GL();
    HeadlessContext context;
    ASSERT_TRUE(context.create(16, 16, &why)) << why;
    const Shape& s = GetParam();

    // A turned and shifted placement, so the CPU transform is checked too.
    MatrixStack stack;
    // The shift is about 0.62 long and the tallest shape reaches about 2.54 from its origin, so
    // however it is turned it stays within the 4 units feedbackPass maps. Both sides get the same
    // matrix: what is checked is how the canvas applies it, not how the stack builds it.
    stack.translate(0.2f, -0.5f, 0.3f);
    stack.rotate(37.0f, 1.0f, 1.0f, 0.2f);
    stack.rotate(-90.0f, 1.0f, 0.0f, 0.0f);

    MeshCanvas canvas;
    canvas.beginFrame();
    if (s.isDisk) {
        canvas.disk(stack.top(), s.a, s.b, s.slices, s.stacks);
    } else {
        canvas.cylinder(stack.top(), s.a, s.b, s.height, s.slices, s.stacks);
    }
    const std::vector<Triangle> expected = captureGlu(s, stack.top());
    const std::vector<Triangle> actual = meshTriangles(canvas.mesh());
    // Must stop the test on a mismatch, since the loop indexes actual by expected's size. For a
    // shape that GLU refuses, both lists have to be empty and the loop does nothing.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        // Compared in order of emission, so the same surface split along other diagonals, or
        // started at another corner, fails too.
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(::testing::Message() << "triangle " << k << " vertex " << v);
            for (int c = 0; c < 3; ++c) {
                // Positions come back through the window mapping and normals through normalising,
                // so they get more room for rounding than the texture coordinates.
                EXPECT_NEAR(actual[k][v].p[c], expected[k][v].p[c], 2e-5);
                EXPECT_NEAR(actual[k][v].n[c], expected[k][v].n[c], 2e-5);
            }
            for (int c = 0; c < 2; ++c) EXPECT_NEAR(actual[k][v].t[c], expected[k][v].t[c], 1e-6);
        }
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Quadrics, MeshTessellationTest,
    ::testing::Values(Shape{"HighQualityTapered", false, 0.9, 0.45, 2.5, 10, 5},
                      Shape{"LowQualityStraight", false, 0.3, 0.3, 1.5, 5, 1},
                      Shape{"ConeToAPoint", false, 0.6, 0.0, 2.0, 10, 5},
                      Shape{"Leaf", true, 0.0, 0.7, 0.0, 4, 1},
                      // What GLU refuses the mesh refuses too; a flat cylinder it still draws.
                      Shape{"NegativeHeight", false, 0.5, 0.3, -1.0, 10, 5},
                      Shape{"NegativeBaseRadius", false, -0.5, 0.3, 2.0, 10, 5},
                      Shape{"NegativeTopRadius", false, 0.5, -0.01, 2.0, 5, 1},
                      Shape{"FlatCylinder", false, 0.5, 0.3, 0.0, 10, 5},
                      Shape{"LeafWithoutSize", true, 0.0, 0.0, 0.0, 4, 1},
                      Shape{"NegativeLeaf", true, 0.0, -0.1, 0.0, 4, 1},
                      Shape{"RingInsideOut", true, 0.8, 0.5, 0.0, 6, 2}),
    [](const ::testing::TestParamInfo<Shape>& info) { return info.param.name; });

}  // namespace
}  // namespace fernwick
