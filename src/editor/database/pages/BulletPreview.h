#pragma once
// The bullet page's live preview: once a second it fires the shown bullet
// record from the preview stage (Config::PreviewPos, away from every map) into
// a 4 x 4 unit view that the mini camera renders into a texture, with two guide
// lines at plus and minus the record's spread. The bullets come from a pool of
// the preview's own, never the running game's, and fly without an owner, so
// they age and move as in play but hit nothing and no wall stops them.
//
// A component on the page's scene object. The page enables it while it is
// entered: enabling claims the mini camera (Cameras::MarkMini), disabling gives
// it back (Cameras::ResetMini) and stops every preview bullet. Main thread only.
#include <memory>

#include "data/DatabaseModels.h"
#include "data/SingleData.h"
#include "engine/RenderTarget.h"
#include "engine/SceneObject.h"

class BulletPool;

class BulletPreview : public engine::Component {
  public:
    static constexpr int kTextureSide = 480;
    // Half the height of the view, in world units.
    static constexpr float kViewSize = 2;
    // Seconds from one volley to the next.
    static constexpr float kVolleyInterval = 1;
    // The most bullets one volley fires (the page's bound on the count).
    static constexpr int kMaxVolley = 10;
    // The widest spread, in degrees each side.
    static constexpr int kMaxSpread = 180;

    // The previewed record, by its place in the list it belongs to: the list
    // may grow (and move its records) while the page shows one.
    struct Shown {
        SingleData::List<BulletModel> list;
        int index = -1;
        const BulletModel* Get() const;
    };

    BulletPreview();
    ~BulletPreview() override;

    // Previews record `index` of `list` (nothing for an index outside it).
    void Init(SingleData::List<BulletModel> list, int index);
    void DeInit() {}

    // Whether the preview holds the mini camera (between enabling and disabling).
    bool Claimed() const { return claimed_; }
    BulletPool& Pool() { return *pool; }

    engine::Ref<engine::SceneObject> line1, line2;
    Shown bullet;
    std::shared_ptr<engine::RenderTarget> rt;
    std::unique_ptr<BulletPool> pool;
    // Seconds since the last volley.
    float timer = 0;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Fire(const BulletModel& record);
    void ShowLines(bool shown);
    bool claimed_ = false;
    // The enable that comes with the component's creation claims nothing: the
    // page disables the preview straight away, and only its entry may claim
    // the camera (another page's preview may hold it until then).
    bool creating_ = false;
};
