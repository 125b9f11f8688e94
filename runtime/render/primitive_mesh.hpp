// Triangle meshes of the primitives models are made of, built once on the CPU. Each fills the unit cube
// around the origin (see runtime/fx/model.hpp). Boxes are flat-shaded; round shapes have smooth sides
// with enough segments to read as round from the game camera while staying low-poly.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "runtime/fx/model.hpp"

namespace rt {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // triangle list, counter-clockwise seen from outside
};

// The same triangles with every vertex stored once: the GPU shades a shared corner once, not per
// triangle (a smooth limb shares each corner among six triangles).
struct IndexedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<unsigned int> indices;  // triangle list into `vertices`, in the order of the triangles
};
IndexedMesh share_vertices(const MeshData& mesh);

MeshData make_box();
MeshData make_cylinder(int segments = 20);
// Spheres and capsules are the heads and limbs of every character, so their vertices are paid once per
// character per frame: a dozen segments read as round at the size a character has on a phone.
MeshData make_sphere(int segments = 12, int rings = 8);
// A capsule whose height is `ratio` times its diameter, squeezed into the unit cube: scaled by
// (d, ratio * d, d) it becomes a true capsule of diameter d.
MeshData make_capsule(float ratio, int segments = 10, int cap_rings = 3);

// Capsules are built per height-to-diameter ratio, rounded to this step.
float capsule_ratio_key(glm::vec3 scale);

}  // namespace rt
