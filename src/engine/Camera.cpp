/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Enabling and disabling a component edits one shared registry, which All sorts in place and Main
 * only searches. The conversions build on each other: PixelRect gives the aspect, the aspect gives
 * HalfExtents, and the projection, culling rectangle and point conversions scale by those extents,
 * so a change to the rounding in PixelRect reaches them all.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Window.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> r;
    return r;
}
}  // namespace

void Camera::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
}

// Returns the live registry itself, so enabling or disabling a camera while looping over the
// result invalidates the loop's iterators.
const std::vector<Camera*>& Camera::All() {
    auto& r = Registry();
    // Few cameras: an insertion sort, stable and free of the temporary buffer
    // std::stable_sort would allocate every frame.
    auto before = [](const Camera* a, const Camera* b) {
        // The serial breaks depth ties, so the order does not depend on which camera was enabled
        // first.
        return a->depth != b->depth ? a->depth < b->depth : a->Serial() < b->Serial();
    };
    for (std::size_t i = 1; i < r.size(); ++i)
        for (std::size_t j = i; j > 0 && before(r[j], r[j - 1]); --j) std::swap(r[j], r[j - 1]);
    return r;
}

// Compares serials rather than taking the first match, because All reorders the registry by depth.
// Null when no enabled camera is marked.
Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Registry())
        if (c->isMain && (!best || c->Serial() < best->Serial())) best = c;
    return best;
}

int Camera::TargetWidth() const {
    return targetTexture ? targetTexture->Width() : Screen::Width();
}
int Camera::TargetHeight() const {
    return targetTexture ? targetTexture->Height() : Screen::Height();
}

RectInt Camera::PixelRect() const {
    float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f) * w, y0 = std::clamp(rect.y, 0.0f, 1.0f) * h;
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f) * w;
    float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f) * h;
    // Edges are rounded, not sizes, so neighbouring rectangles meet without a gap or overlap: on a
    // target 101 wide, halves split at 50.5 both use 51, giving widths 51 and 50.
    int ix = static_cast<int>(std::lround(x0)), iy = static_cast<int>(std::lround(y0));
    return {ix, iy, static_cast<int>(std::lround(x1)) - ix, static_cast<int>(std::lround(y1)) - iy};
}

float Camera::Aspect() const {
    RectInt r = PixelRect();
    return r.height > 0 ? static_cast<float>(r.width) / r.height : 1.0f;
}

Vec2 Camera::HalfExtents() const {
    return {orthographicSize * Aspect(), orthographicSize};
}

Bounds2D Camera::WorldView() const {
    Vec2 h = HalfExtents();
    const Affine& m = Object()->LocalToWorld();
    // Starts inside out so that the first corner sets all four sides.
    Bounds2D b{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec3 corner :
         {Vec3{-h.x, -h.y, 0}, Vec3{h.x, -h.y, 0}, Vec3{h.x, h.y, 0}, Vec3{-h.x, h.y, 0}}) {
        Vec3 w = m.Apply(corner);
        b.xMin = std::min(b.xMin, w.x);
        b.yMin = std::min(b.yMin, w.y);
        b.xMax = std::max(b.xMax, w.x);
        b.yMax = std::max(b.yMax, w.y);
    }
    return b;
}

Mat4 Camera::ViewProjection() const {
    Vec2 h = HalfExtents();
    // View: the inverse of the camera's transform, without its scale.
    Vec3 p = Object()->Position();
    float rad = -Object()->Rotation() * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Mat4 view;
    view.m[0] = cs;
    view.m[1] = sn;
    view.m[4] = -sn;
    view.m[5] = cs;
    // The translation is the camera position turned by the inverse rotation and negated, which
    // puts the camera at the view's origin. At 90 degrees and position (2, 0), cs is 0 and sn is
    // -1, so this column holds (0, 2).
    view.m[12] = -(cs * p.x - sn * p.y);
    view.m[13] = -(sn * p.x + cs * p.y);
    view.m[14] = -p.z;
    return Mat4::Ortho(-h.x, h.x, -h.y, h.y, nearClip, farClip) * view;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec2 h = HalfExtents();
    Vec3 p = Object()->Position();
    float rad = -Object()->Rotation() * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    float dx = world.x - p.x, dy = world.y - p.y;
    float lx = cs * dx - sn * dy, ly = sn * dx + cs * dy;
    // With a half width of 8, a point 4 units right of an unrotated camera gives 4 / 16 + 0.5 =
    // 0.75.
    return {lx / (2 * h.x) + 0.5f, ly / (2 * h.y) + 0.5f, world.z - p.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec2 h = HalfExtents();
    Vec3 p = Object()->Position();
    float lx = (v.x - 0.5f) * 2 * h.x, ly = (v.y - 0.5f) * 2 * h.y;
    float rad = Object()->Rotation() * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {p.x + cs * lx - sn * ly, p.y + sn * lx + cs * ly, p.z + v.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    RectInt r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    RectInt r = PixelRect();
    // An empty rectangle answers 0 instead of dividing by zero.
    return {r.width ? (s.x - r.x) / r.width : 0.0f, r.height ? (s.y - r.y) / r.height : 0.0f, s.z};
}

int Camera::AddPostRender(PostRender fn) {
    int id = nextPostRender_++;
    postRenders_.emplace_back(id, std::move(fn));
    return id;
}

void Camera::RemovePostRender(int id) {
    std::erase_if(postRenders_, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
