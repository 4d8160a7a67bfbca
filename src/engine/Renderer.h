#pragma once
// What the cameras draw: components that put textured triangles into the batch.
//
// Draw order for one camera: opaque materials first; then transparent ones by
// sorting order ascending, then by z descending (a smaller z is nearer and drawn
// later), then by creation order. A renderer may offer several draw items (a mesh
// whose quads are ordered one by one against other renderers).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Batch.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

class Renderer;

// A world-space axis-aligned box in x and y.
struct Bounds2D {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Overlaps(const Bounds2D& o) const {
        return xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax && o.yMin <= yMax;
    }
};

struct DrawItem {
    Renderer* renderer;
    int sub;  // which of the renderer's items
    float z;
    int sortingOrder;
    std::uint64_t serial;
    RenderQueue queue;
};

class Renderer : public Component {
  public:
    // The material drawn with; null means the built-in "Unlit/Transparent".
    std::shared_ptr<Material> material;
    int sortingOrder = 0;

    // Every enabled renderer on an active object, in no particular order.
    static const std::vector<Renderer*>& Enabled();

    // The state the batch draws this renderer's items with.
    DrawState MakeState() const;

  protected:
    friend class SceneRenderer;
    // Enabling puts the renderer in the cameras' list; subclasses hook in below.
    void OnEnable() final;
    void OnDisable() final;
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}
    // Appends this renderer's draw items visible inside view (world space).
    virtual void Collect(std::vector<DrawItem>& out, const Bounds2D& view) = 0;
    // Draws one item.
    virtual void Emit(Batch& batch, int sub) = 0;

    DrawItem Item(int sub, float z) const;

  private:
    std::size_t registryIndex_ = 0;
    bool registered_ = false;
};

}  // namespace engine
