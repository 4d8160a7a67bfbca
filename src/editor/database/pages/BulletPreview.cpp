#include "editor/database/pages/BulletPreview.h"

#include <algorithm>
#include <array>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/SpriteRenderer.h"
#include "mapengine/Cameras.h"
#include "mapengine/ResCreator.h"
#include "runtime/actors/FighterGeometry.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/effects/BulletSolid.h"

namespace {
// Positions of a bullet record's parameters.
constexpr int kCount = 1, kSpread = 5;
constexpr engine::Color kBackground{0.2f, 0.2f, 0.2f, 1};
constexpr engine::Vec3 kLineScale{20, 0.1f, 1};

engine::SceneObject* NewLine(engine::SceneObject* parent) {
    engine::SceneObject* line = engine::SceneObject::Create("line", parent);
    line->AddComponent<engine::SpriteRenderer>()->sprite = ResCreator::line;
    line->SetLocalScale(kLineScale);
    line->SetPosition(Config::PreviewPos);
    line->SetActive(false);
    return line;
}
}  // namespace

namespace {
// As the page shows it: a damaged file's angle within the page's bounds.
int Spread(const BulletModel& record) {
    return std::clamp(CheckedGet(record.para, kSpread, 0), 0, BulletPreview::kMaxSpread);
}
}  // namespace

const BulletModel* BulletPreview::Shown::Get() const {
    return list ? CheckedAt(*list, index) : nullptr;
}

BulletPreview::BulletPreview() : pool(std::make_unique<BulletPool>()) {}

BulletPreview::~BulletPreview() = default;

void BulletPreview::Init(SingleData::List<BulletModel> list, int index) {
    bullet = {std::move(list), index};
}

void BulletPreview::Awake() {
    if (engine::Graphics::Available())
        rt = engine::RenderTarget::Create(kTextureSide, kTextureSide);
    line1 = NewLine(Object());
    line2 = NewLine(Object());
    // An enabled component is enabled straight after it wakes.
    creating_ = Enabled();
}

void BulletPreview::OnEnable() {
    if (creating_) {
        creating_ = false;
        return;
    }
    if (!claimed_) {
        Cameras::MarkMini();
        claimed_ = true;
    }
    if (engine::Camera* mini = Cameras::mini()) {
        mini->orthographicSize = kViewSize;
        mini->targetTexture = rt;
        mini->backgroundColor = kBackground;
        mini->Object()->SetPosition(Config::PreviewPos);
    }
    ShowLines(true);
}

void BulletPreview::OnDisable() {
    if (claimed_) {
        Cameras::ResetMini();
        claimed_ = false;
    }
    ShowLines(false);
    pool->Stop();
}

void BulletPreview::OnDestroy() {
    if (claimed_) {
        Cameras::ResetMini();
        claimed_ = false;
    }
    // The pooled bullets stand at the scene's root, outside the page's object.
    pool->Clear();
    for (auto* line : {line1.Get(), line2.Get()})
        if (line) engine::SceneObject::Destroy(line);
}

void BulletPreview::ShowLines(bool shown) {
    for (auto* line : {line1.Get(), line2.Get()})
        if (line) line->SetActive(shown);
}

void BulletPreview::Update() {
    const BulletModel* record = bullet.Get();
    if (!record) return;
    if (engine::App* app = engine::App::Current())
        timer += static_cast<float>(app->GetClock().DeltaTime());
    if (timer > kVolleyInterval) {
        timer = 0;
        // Without an image the volley is skipped, and the lines wait a frame.
        if (!record->path || record->path->empty()) return;
        Fire(*record);
    }
    const auto spread = static_cast<float>(Spread(*record));
    if (auto* line = line1.Get()) line->SetRotation(spread);
    if (auto* line = line2.Get()) line->SetRotation(-spread);
}

void BulletPreview::Fire(const BulletModel& record) {
    // A damaged file's count is shown, and will be stored, within the page's
    // bounds; a volley never grows past them either.
    const int count = std::clamp(CheckedGet(record.para, kCount, 1), 1, kMaxVolley);
    // Fanned as the game fans a shot: from +spread down in integer steps.
    std::array<float, kMaxVolley> angles{};
    const int n = FighterGeometry::SpreadAngles(0, count, Spread(record), angles);
    for (int i = 0; i < n; ++i) {
        BulletSolid* shot = pool->GetBullet(record);
        // The record as it stands now: sliders and a new image reach the next
        // volley. The picture is looked up only when it changed, so one that
        // cannot be read is tried once per pooled bullet, not every second.
        if (shot->model && shot->model->path == record.path)
            shot->model = record;
        else
            shot->Init(record);
        shot->Object()->SetPosition(Config::PreviewPos);
        shot->Object()->SetRotation(angles[static_cast<std::size_t>(i)]);
        shot->Fire(nullptr);
    }
}
