// Primitive meshes drawn with shared corners: the same triangles as built, each corner stored once.
#include <gtest/gtest.h>

#include "runtime/render/primitive_mesh.hpp"

namespace {

TEST(SharedVertices, GiveTheSameTrianglesWithEachCornerOnce) {
    struct Case {
        const char* name;
        rt::MeshData mesh;
        std::size_t at_most;  // unique corners
    };
    // Each limit is an upper bound on the corners left after sharing. A box has 8 corners, each on
    // three faces with different normals, so at most 8 * 3 = 24 remain.
    const Case cases[] = {
        {"box", rt::make_box(), 24},
        {"cylinder", rt::make_cylinder(), 21 * 2 + 2 * 22},
        {"sphere", rt::make_sphere(), 13 * 9},
        {"capsule", rt::make_capsule(3.0f), 11 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::IndexedMesh shared = rt::share_vertices(c.mesh);
        // There is one index for each vertex of the built mesh. The loop below reads both by the
        // same i, so a mismatch has to stop the test here.
        ASSERT_EQ(shared.indices.size(), c.mesh.vertices.size());
        for (std::size_t i = 0; i < shared.indices.size(); ++i) {
            // at() throws on an index past the shared vertices, so a bad index fails the test
            // instead of reading stray memory.
            const rt::MeshVertex& v = shared.vertices.at(shared.indices[i]);
            EXPECT_EQ(v.position, c.mesh.vertices[i].position);
            EXPECT_EQ(v.normal, c.mesh.vertices[i].normal);
        }
        // Without this bound, a plain copy of every vertex would pass the checks above.
        EXPECT_LE(shared.vertices.size(), c.at_most);
    }
}

}  // namespace
