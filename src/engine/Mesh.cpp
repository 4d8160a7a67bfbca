/*
 * Turns indexed meshes into world-space vertices and hands them to batches in one or more runs.
 * Each change to a mesh takes a fresh version number, and Collect compares that number, the mesh
 * address, the transform version and the tint with what it cached before deciding to call Rebuild.
 * It then offers a draw item for each run that overlaps the view, carrying the run's index. Emit
 * copies that run out of the cached arrays, so it depends on a Collect having filled them.
 */
#include "engine/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Quads whose z differ by less than this share one draw item.
constexpr float kSameZ = 1e-5f;

// The first vertex replaces the box instead of widening it, so whatever the box held before cannot
// stretch the bounds.
void Grow(Bounds2D& b, const Vertex& v, bool first) {
    if (first) {
        b = {v.x, v.y, v.x, v.y};
        return;
    }
    b.xMin = std::min(b.xMin, v.x);
    b.yMin = std::min(b.yMin, v.y);
    b.xMax = std::max(b.xMax, v.x);
    b.yMax = std::max(b.yMax, v.y);
}
}  // namespace

std::uint64_t Mesh::NextVersion() {
    // Unique across meshes, so a new mesh at a freed one's address never looks cached.
    static std::uint64_t counter = 0;
    // The first number handed out is 1, so a renderer's initial meshVersion_ of 0 matches no mesh.
    return ++counter;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Both triangles share the diagonal from 0 to 2 and wind the same way. Together they fill one
    // group of six, the unit sortQuadsByZ works in.
    m->SetTriangles({0, 2, 1, 0, 3, 2});
    return m;
}

SceneObject* CreateQuadObject(std::string name, SceneObject* parent) {
    SceneObject* o = SceneObject::Create(std::move(name), parent);
    o->AddComponent<MeshFilter>()->mesh = Mesh::Quad();
    o->AddComponent<MeshRenderer>();
    return o;
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    version_ = NextVersion();
}
void Mesh::SetUVs(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    version_ = NextVersion();
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    version_ = NextVersion();
}
void Mesh::SetTriangles(std::vector<int> t) {
    triangles_ = std::move(t);
    version_ = NextVersion();
}
void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    version_ = NextVersion();
}

void MeshRenderer::Rebuild(const Mesh& mesh) {
    const Affine& m = Object()->LocalToWorld();
    const auto& verts = mesh.Vertices();
    const auto& uvs = mesh.UVs();
    const auto& colors = mesh.Colors();
    const auto& tris = mesh.Triangles();
    const int nv = static_cast<int>(verts.size());
    auto vertexAt = [&](int i) {
        Vec3 p = m.Apply(verts[i]);
        // The uv and colour arrays may be shorter than the vertex array: a vertex past their end
        // gets a default uv and the plain tint.
        Vec2 uv = i < static_cast<int>(uvs.size()) ? uvs[i] : Vec2{};
        Color c = i < static_cast<int>(colors.size()) ? colors[i] * color : color;
        return Vertex{p.x, p.y, p.z, uv.x, uv.y, c.ToRGBA8()};
    };
    // Here t is a position in the index list, not a triangle number. The caller must make sure
    // that t + 2 is still inside the list.
    auto valid = [&](std::size_t t) {
        return tris[t] >= 0 && tris[t] < nv && tris[t + 1] >= 0 && tris[t + 1] < nv &&
               tris[t + 2] >= 0 && tris[t + 2] < nv;
    };
    world_.clear();
    indices_.clear();
    runs_.clear();
    // Integer division leaves out an unfinished triangle: 8 indices give 2 triangles and the last
    // two are ignored.
    const std::size_t triCount = tris.size() / 3;

    if (!sortQuadsByZ) {
        Run run{0, 0, 0, 0, 0, {}};
        // All vertices are copied, used or not, so the mesh's own indices stay correct without
        // renumbering. Unused ones therefore count towards the bounds and z too.
        for (int i = 0; i < nv; ++i) {
            world_.push_back(vertexAt(i));
            Grow(run.bounds, world_.back(), i == 0);
        }
        float zMin = 0, zMax = 0;
        for (int i = 0; i < nv; ++i) {
            zMin = i ? std::min(zMin, world_[i].z) : world_[i].z;
            zMax = i ? std::max(zMax, world_[i].z) : world_[i].z;
        }
        for (std::size_t t = 0; t < triCount; ++t)
            if (valid(t * 3))
                for (int k = 0; k < 3; ++k)
                    indices_.push_back(static_cast<std::uint32_t>(tris[t * 3 + k]));
        run.vertexCount = static_cast<std::uint32_t>(world_.size());
        run.indexCount = static_cast<std::uint32_t>(indices_.size());
        // The whole mesh sorts at the middle of its depth range: vertices from z 1 to z 3 give 2.
        run.z = (zMin + zMax) * 0.5f;
        // Without a valid triangle there is no run, so Collect has nothing to offer.
        if (run.indexCount) runs_.push_back(run);
        return;
    }

    // One entry per quad (6 indices), ordered far to near; equal z makes one run.
    auto& quads = quads_;
    quads.clear();
    for (std::size_t t = 0; t < tris.size(); t += 6) {
        // Rounds the remainder down to whole triangles. With 10 indices the second group has 4
        // left and takes 3; with 8 it has 2 left, takes 0 and ends the loop.
        std::uint32_t count =
            static_cast<std::uint32_t>(std::min<std::size_t>(6, (tris.size() - t) / 3 * 3));
        if (count == 0) break;
        bool ok = true;
        for (std::uint32_t k = 0; k < count; k += 3) ok = ok && valid(t + k);
        // A group is kept or dropped as a whole. Passing the check also means tris[t] can index
        // verts just below.
        if (!ok) continue;
        // The vertex named by the group's first index decides the depth of the whole quad.
        quads.push_back({m.Apply(verts[tris[t]]).z, static_cast<std::uint32_t>(t), count});
    }
    // Ties keep the mesh's order (std::sort with the index as tie-break: stable
    // without the buffer std::stable_sort allocates).
    std::sort(quads.begin(), quads.end(), [](const QuadRef& a, const QuadRef& b) {
        return a.z != b.z ? a.z > b.z : a.first < b.first;
    });
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const QuadRef& quad = quads[q];
        // The comparison is with the z of the run's first quad, not the previous quad, so small
        // steps cannot add up. For z 0.00002, 0.000014 and 0.000008 the neighbours are 0.000006
        // apart, but the third is 0.000012 from the first and starts a new run.
        if (runs_.empty() || std::abs(runs_.back().z - quad.z) > kSameZ) {
            runs_.push_back({static_cast<std::uint32_t>(world_.size()),
                             0,
                             static_cast<std::uint32_t>(indices_.size()),
                             0,
                             quad.z,
                             {}});
        }
        Run& run = runs_.back();
        // The quad's own vertices, each once.
        int local[6];
        int uniqueIds[6];
        int unique = 0;
        for (std::uint32_t k = 0; k < quad.count; ++k) {
            int id = tris[quad.first + k];
            int found = -1;
            for (int u = 0; u < unique; ++u)
                if (uniqueIds[u] == id) found = u;
            if (found < 0) {
                found = unique;
                uniqueIds[unique++] = id;
                world_.push_back(vertexAt(id));
                Grow(run.bounds, world_.back(), run.vertexCount == 0);
                ++run.vertexCount;
            }
            local[k] = found;
        }
        // The quad's vertices are already in world_, so they are subtracted again to find where it
        // starts within its run. For the second quad of a run starting at vertex 8, 16 - 4 - 8
        // gives 4.
        std::uint32_t base = static_cast<std::uint32_t>(world_.size()) - unique - run.firstVertex;
        for (std::uint32_t k = 0; k < quad.count; ++k) indices_.push_back(base + local[k]);
        run.indexCount += quad.count;
    }
}

void MeshRenderer::Collect(std::vector<DrawItem>& out, const Bounds2D& view) {
    MeshFilter* filter = filter_.Get();
    // The filter is looked up again when the remembered one is gone or sits on another object.
    if (!filter || filter->Object() != Object()) {
        filter = Object()->GetComponent<MeshFilter>();
        filter_ = filter;
    }
    if (!filter || !filter->mesh) return;
    const Mesh& mesh = *filter->mesh;
    std::uint64_t tv = Object()->TransformVersion();
    // Comparing the packed colour means a tint change too small to alter its 8-bit channels causes
    // no rebuild.
    std::uint32_t rgba = color.ToRGBA8();
    if (&mesh != cachedMesh_ || mesh.Version() != meshVersion_ || tv != transformVersion_ ||
        rgba != cachedColor_) {
        Rebuild(mesh);
        cachedMesh_ = &mesh;
        meshVersion_ = mesh.Version();
        transformVersion_ = tv;
        cachedColor_ = rgba;
    }
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].bounds.Overlaps(view)) out.push_back(Item(static_cast<int>(i), runs_[i].z));
}

void MeshRenderer::Emit(Batch& batch, int sub) {
    const Run& run = runs_[sub];
    DrawState state = MakeState();
    Batch::Span span =
        batch.Add(state, static_cast<int>(run.vertexCount), static_cast<int>(run.indexCount));
    // The vertices already hold world positions and final colours, so a plain copy is enough. The
    // indices count from firstVertex, which is where this copy begins.
    std::memcpy(span.vertices, world_.data() + run.firstVertex, run.vertexCount * sizeof(Vertex));
    std::memcpy(span.indices, indices_.data() + run.firstIndex,
                run.indexCount * sizeof(std::uint32_t));
}

}  // namespace engine
