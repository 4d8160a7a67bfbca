#pragma once
// Meshes: vertex, uv, colour and triangle arrays, and the components that show them.
//
// A MeshFilter holds the mesh of its object; the MeshRenderer beside it draws it with
// a shared material. With sortQuadsByZ the mesh's quads (each 4 vertices and 6
// indices, as tile chunks are built) are ordered by their own z against every other
// renderer, so rows of tiles interleave with actors.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class SceneObject;

class Mesh {
  public:
    // A 1 x 1 quad centred on its origin, uv 0..1 (the built-in template "Quad").
    static std::shared_ptr<Mesh> Quad();

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec2>& UVs() const { return uv_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    void SetVertices(std::vector<Vec3> v);
    void SetUVs(std::vector<Vec2> uv);
    // Optional; white when missing.
    void SetColors(std::vector<Color> c);
    // Indices into the vertices, three per triangle; out-of-range indices are dropped
    // with their triangle when drawn.
    void SetTriangles(std::vector<int> t);
    void Clear();
    // No lighting in this renderer: normals are not kept, so there is nothing to recompute.
    void RecalculateNormals() {}
    // Grows with every change (renderers rebuild their cached world vertices on it).
    std::uint64_t Version() const { return version_; }

  private:
    static std::uint64_t NextVersion();
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    std::uint64_t version_ = NextVersion();
};

class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {
  public:
    bool sortQuadsByZ = false;
    Color color = Color::White();  // multiplies the vertex colours

  protected:
    void Collect(std::vector<DrawItem>& out, const Bounds2D& view) override;
    void Emit(Batch& batch, int sub) override;

  private:
    struct Run {
        std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
        float z;
        Bounds2D bounds;
    };
    void Rebuild(const Mesh& mesh);

    Ref<MeshFilter> filter_;
    const Mesh* cachedMesh_ = nullptr;
    std::uint64_t meshVersion_ = 0, transformVersion_ = 0;
    std::uint32_t cachedColor_ = 0;
    std::vector<Vertex> world_;           // world-space vertices, in run order
    std::vector<std::uint32_t> indices_;  // relative to each run's first vertex
    std::vector<Run> runs_;
    struct QuadRef {
        float z;
        std::uint32_t first;  // first index in the triangle list
        std::uint32_t count;  // 6, or fewer for a trailing partial quad
    };
    std::vector<QuadRef> quads_;  // scratch of Rebuild, kept to spare allocations
};

// Instantiates the built-in template "Quad": an object with a MeshFilter holding a
// 1 x 1 centred quad and a MeshRenderer with the default material.
SceneObject* CreateQuadObject(std::string name = "Quad", SceneObject* parent = nullptr);

}  // namespace engine
