/*
 * Edits one animation record on a live canvas: changes to a number go to the canvas record and the
 * main player's copy together, while adding or removing a cell copies the whole record over and
 * redraws. Cell indices and renderer indices differ, because a cell with too few numbers gets no
 * renderer, so selection, outline and touch picking translate between them with PlacedPosition and
 * CellOfPlaced. A caller gives a record with SetDate, shows a frame with SetFrameIndex or
 * StartPreview, and then selects and edits. Scene objects are held through refs and tested for
 * null at their use, so most calls do nothing once Dispose has cleared them.
 */
#include "editor/database/EffectManager.h"

#include <cmath>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/PathHelper.h"
#include "engine/Graphics.h"
#include "engine/ImmediateDraw.h"
#include "engine/Scene.h"
#include "mapengine/Cameras.h"
#include "services/images/SpriteExtend.h"

namespace {

constexpr engine::Color kGhostTint{1, 1, 1, 0.2f};
// Drawing order: the figure (-1), the ghost, then the edited cells (1).
constexpr int kGhostOrder = 0;

engine::Vec3 Stage() {
    return {Config::PreviewPos.x, Config::PreviewPos.y, Config::PreviewPos.z};
}

// World units to a cell's hundredths, truncated toward zero. A value that is
// an integer but for float noise (world points near the stage at 1000 carry
// errors of about 1e-4 units) keeps that integer.
int Hundredths(double units) {
    // A cell at 0.29f units gives about 28.999999 here; the rounding test makes it 29 where plain
    // truncation would store 28. A value of 1.239 units gives 123.9, which is too far from an
    // integer and becomes 123; -1.239 becomes -123.
    const double h = units * EffectManager::kCellUnit;
    const double nearest = std::round(h);
    if (std::fabs(h - nearest) < 1e-2) return static_cast<int>(nearest);
    return static_cast<int>(std::trunc(h));
}

int Truncated(float value) {
    return static_cast<int>(std::trunc(value));
}

using Frame = std::vector<std::vector<int>>;

// Where each placed cell of a frame is drawn: the players give a renderer, in
// order, to every cell that holds its six numbers, and stop at an empty one.
// Returns the renderer position of cell `index`, -1 when it has none.
int PlacedPosition(const Frame& frame, int index) {
    // For a frame whose cells are full, short, full, empty, full, index 0 gives 0 and index 2
    // gives 1. Index 1 gives -1 because it is short, and index 4 gives -1 because the walk ends at
    // the empty cell 3. An index outside the frame also gives -1.
    int placed = 0;
    for (int i = 0; i < static_cast<int>(frame.size()); ++i) {
        const auto& cell = frame[static_cast<std::size_t>(i)];
        if (cell.empty()) return -1;
        if (cell.size() < AnimationCtrl::kCellFields) {
            if (i == index) return -1;
            continue;
        }
        if (i == index) return placed;
        ++placed;
    }
    return -1;
}

// The inverse of PlacedPosition, and the two must skip and stop at the same cells. In a frame of
// full, short, full, empty, full, position 1 gives cell 2 and position 2 gives -1.
int CellOfPlaced(const Frame& frame, int position) {
    int placed = 0;
    for (int i = 0; i < static_cast<int>(frame.size()); ++i) {
        const auto& cell = frame[static_cast<std::size_t>(i)];
        if (cell.empty()) return -1;
        if (cell.size() < AnimationCtrl::kCellFields) continue;
        if (placed == position) return i;
        ++placed;
    }
    return -1;
}

// The pointer leads into the record itself, so it holds only until the record's frames are
// replaced or resized.
const Frame* FrameOf(const AnimationModel& record, int index) {
    if (index < 0 || index >= static_cast<int>(record.frames.size())) return nullptr;
    return &record.frames[static_cast<std::size_t>(index)];
}

}  // namespace

// ---- outline --------------------------------------------------------------

void ShowBoxCollider::CollectBoxes(std::vector<Box>& out) const {
    // Clearing first means a caller that reuses its vector gets an empty list, not old boxes, when
    // there is no player.
    out.clear();
    if (!ac) return;
    const AnimationModel* record = ac->Model();
    const Frame* frame = record ? FrameOf(*record, ac->frameIndex()) : nullptr;
    for (std::size_t k = 0; k < ac->spriteRenderer.size(); ++k) {
        const engine::SpriteRenderer* r = ac->spriteRenderer[k];
        // Skipped renderers still count in k, which keeps k in line with the placed positions that
        // CellOfPlaced expects. The filter matches the one in Draw, so the boxes reported are the
        // ones drawn.
        if (!r->Component::Enabled() || !r->sprite.texture) continue;
        const int cell = frame ? CellOfPlaced(*frame, static_cast<int>(k)) : -1;
        out.push_back({r->WorldBounds(), cell >= 0 && cell == index});
    }
}

// Hooks only the camera that is the mini camera at this moment. Detaching first keeps a repeated
// enable from leaving two hooks that would draw the boxes twice.
void ShowBoxCollider::OnEnable() {
    if (!ac) ac = Object()->GetComponent<AnimationCtrl>();
    Detach();
    if (engine::Camera* camera = Cameras::mini()) {
        // The callback holds a bare `this`, so the hook has to be removed before the component
        // goes away; OnDisable and OnDestroy both do that.
        const int id = camera->AddPostRender(
            [this](engine::Batch& batch, const engine::Camera&) { Draw(batch); });
        hooks_.push_back({camera, id});
    }
}

void ShowBoxCollider::OnDisable() {
    Detach();
}

void ShowBoxCollider::OnDestroy() {
    Detach();
}

// A camera that no longer exists gives null and its entry is just dropped. With the list emptied
// at the end, a second call has nothing to do.
void ShowBoxCollider::Detach() {
    for (Hook& hook : hooks_)
        if (engine::Camera* camera = hook.camera.Get()) camera->RemovePostRender(hook.id);
    hooks_.clear();
}

void ShowBoxCollider::Draw(engine::Batch& batch) const {
    if (!ac || !Object()->ActiveInHierarchy()) return;
    const AnimationModel* record = ac->Model();
    const Frame* frame = record ? FrameOf(*record, ac->frameIndex()) : nullptr;
    const engine::DrawState state;
    // World bounds carry only x and y, so the lines take their depth from the object that holds
    // the player.
    const float z = Object()->Position().z;
    for (std::size_t k = 0; k < ac->spriteRenderer.size(); ++k) {
        const engine::SpriteRenderer* r = ac->spriteRenderer[k];
        if (!r->Component::Enabled() || !r->sprite.texture) continue;
        const int cell = frame ? CellOfPlaced(*frame, static_cast<int>(k)) : -1;
        const engine::Color c = cell >= 0 && cell == index ? activColor : color;
        const engine::Rect b = r->WorldBounds();
        // The corners go round the box in order, so the four lines below, ending with p3 to p0,
        // close the outline.
        const engine::Vec3 p0{b.x, b.y, z}, p1{b.XMax(), b.y, z}, p2{b.XMax(), b.YMax(), z},
            p3{b.x, b.YMax(), z};
        engine::ImmediateDraw::Line(batch, state, p0, p1, c);
        engine::ImmediateDraw::Line(batch, state, p1, p2, c);
        engine::ImmediateDraw::Line(batch, state, p2, p3, c);
        engine::ImmediateDraw::Line(batch, state, p3, p0, c);
    }
}

// ---- canvas ---------------------------------------------------------------

EffectManager::EffectManager() {
    // Without a graphics context rt_ stays null, but the scene objects below are still made, so
    // records can be edited all the same.
    if (engine::Graphics::Available())
        rt_ = engine::RenderTarget::Create(kTextureWidth, kTextureHeight);

    engine::SceneObject* main = engine::SceneObject::Create("effectctr");
    main->SetPosition(Stage());
    AnimationCtrl* player = main->AddComponent<AnimationCtrl>();
    // Being enabled is what Playing() reports, so the player rests disabled and its frames are
    // drawn by explicit ShowSprite or SetFrameIndex calls.
    player->SetEnabled(false);
    effectani_ = player;
    ShowBoxCollider* outline = main->AddComponent<ShowBoxCollider>();
    outline->ac = player;
    outline->SetEnabled(false);
    outline_ = outline;
    // The callback captures `this`; the id is kept so that Dispose can remove it while the player
    // still exists.
    finishHook_ = player->FinishEvent.Add([this] { PlayEnd(); });

    engine::SceneObject* ghost = engine::SceneObject::Create("eff");
    ghost->SetPosition(Stage());
    AnimationCtrl* ghostPlayer = ghost->AddComponent<AnimationCtrl>();
    // Its cell renderers take the tint when they are made.
    ghostPlayer->spritecolor = kGhostTint;
    ghostPlayer->SetEnabled(false);
    ghost->SetActive(false);
    dummyani_ = ghostPlayer;

    engine::SceneObject* figure = engine::SceneObject::Create("tar");
    figure->SetPosition(Stage());
    engine::SpriteRenderer* sprite = figure->AddComponent<engine::SpriteRenderer>();
    sprite->sortingOrder = -1;
    target_ = sprite;
}

EffectManager::~EffectManager() {
    Dispose();
}

// Preview is stopped first because StopPreview still needs the player to hide its cells. Calling
// this twice is fine, as the destructor does after an explicit Dispose: the refs are empty by
// then.
void EffectManager::Dispose() {
    // Without its scene objects the scene is gone, and the cameras with it.
    if (previewing_ && effectani_.Get()) StopPreview();
    previewing_ = false;
    if (AnimationCtrl* player = effectani_.Get()) {
        // Removed before the player is destroyed, so a finish event cannot call back into a canvas
        // that is being taken down.
        player->FinishEvent.Remove(finishHook_);
        player->SetEnabled(false);
        if (ShowBoxCollider* outline = outline_.Get()) outline->SetEnabled(false);
        engine::SceneObject::Destroy(player->Object());
    }
    if (AnimationCtrl* ghost = dummyani_.Get()) {
        ghost->SetEnabled(false);
        engine::SceneObject::Destroy(ghost->Object());
    }
    if (engine::SpriteRenderer* figure = target_.Get())
        engine::SceneObject::Destroy(figure->Object());
    effectani_ = {};
    dummyani_ = {};
    target_ = {};
    outline_ = {};
    selectobj_ = {};
}

// The old pick belongs to the former record and is dropped, but `frameindex` and the selected
// index keep their values. The caller therefore has to choose a frame before the canvas agrees
// with the new record.
void EffectManager::SetDate(const AnimationModel& record) {
    model_ = record;
    selectobj_ = {};
    for (AnimationCtrl* player : {effectani_.Get(), dummyani_.Get()}) {
        if (!player) continue;
        if (engine::Graphics::Available()) {
            player->SetDate(&model_);
        } else {
            // Without a graphics context there is no sheet to load (asking
            // for one only warns); the record is taken all the same.
            player->model = model_;
            player->currentFrameIndex = -1;
        }
    }
}

// This is the player's own frame, while the member `frameindex` is the frame being edited.
// Playback is the reason to keep them apart: PlayEnd uses the member to return to the edited
// frame.
int EffectManager::FrameIndex() const {
    const AnimationCtrl* player = effectani_.Get();
    return player ? player->frameIndex() : -1;
}

// Nothing clamps v here. Code that reads the frame goes through FrameOf or its own range test, so
// an index out of range counts as a frame without cells.
void EffectManager::SetFrameIndex(int v) {
    frameindex = v;
    if (AnimationCtrl* player = effectani_.Get()) player->SetFrameIndex(v);
    // The ghost draws the record as it is now: the frame before may have been
    // edited since it last drew.
    if (AnimationCtrl* ghost = dummyani_.Get(); ghost && ghost->model) {
        *ghost->model = model_;
        // For v = 3 the ghost draws frame 2; for v = 0 it gets -1, which is before the first
        // frame.
        ghost->currentFrameIndex = v - 1;
        ghost->ShowSprite();
        // Between the figure and the edited cells.
        for (engine::SpriteRenderer* r : ghost->spriteRenderer) r->sortingOrder = kGhostOrder;
    }
    // The selected index survives a change of frame, but the renderer behind it may be another one
    // now, so it is looked up again.
    Pick(SelectIndex());
}

int EffectManager::Count() const {
    const Frame* frame = FrameOf(model_, frameindex);
    return frame ? static_cast<int>(frame->size()) : 0;
}

int EffectManager::SelectIndex() const {
    const ShowBoxCollider* outline = outline_.Get();
    return outline ? outline->index : -1;
}

// The old index has to be read before Pick overwrites it. Code that must leave `lastselect` alone
// calls Pick directly.
void EffectManager::SetSelectIndex(int v) {
    lastselect = SelectIndex();
    Pick(v);
}

// When no renderer draws cell v, as with -1 or a short cell, the index is still stored but nothing
// is picked, and the move and scale calls then do nothing.
void EffectManager::Pick(int v) {
    if (ShowBoxCollider* outline = outline_.Get()) outline->index = v;
    // The picked cell follows the selection, so the number widgets always
    // move the cell they show.
    selectobj_ = RendererOf(v);
}

// Points into model_, so the result must not be kept across InsertSprite, RemoveSprite or SetDate,
// which can move or free the cell.
std::vector<int>* EffectManager::CellAt(int index) {
    if (frameindex < 0 || frameindex >= static_cast<int>(model_.frames.size())) return nullptr;
    auto& frame = model_.frames[static_cast<std::size_t>(frameindex)];
    if (index < 0 || index >= static_cast<int>(frame.size())) return nullptr;
    return &frame[static_cast<std::size_t>(index)];
}

// Two frames are checked: CheckIsNotSelect tests the index against the frame the player shows, and
// CellAt tests it against the edited frame. The cell returned is from the edited one.
std::vector<int>* EffectManager::SelectImageData() {
    if (CheckIsNotSelect()) return nullptr;
    return CellAt(SelectIndex());
}

bool EffectManager::CheckIsNotSelect() const {
    const int selected = SelectIndex();
    const int shown = FrameIndex();
    if (frameindex < 0 || selected < 0) return true;
    const Frame* frame = FrameOf(model_, shown);
    if (!frame) return true;
    return selected >= static_cast<int>(frame->size());
}

std::shared_ptr<engine::Texture> EffectManager::texture() const {
    const AnimationCtrl* player = effectani_.Get();
    return player ? player->sprite() : nullptr;
}

void EffectManager::ShowOutline(bool on) {
    if (ShowBoxCollider* outline = outline_.Get()) outline->SetEnabled(on);
}

// The wish is stored as well as applied, because PreviewEffect hides the ghost for a while and
// PlayEnd reads `dummy` to decide whether to bring it back.
void EffectManager::ShowDummy(bool on) {
    dummy = on;
    if (AnimationCtrl* ghost = dummyani_.Get()) ghost->Object()->SetActive(on);
}

void EffectManager::SetTarget(const std::string& path, int index) {
    // Asking for the current figure again returns early and so avoids loading its sheet once more.
    if (path == tarpath && index == tarindex) return;
    if (engine::SpriteRenderer* figure = target_.Get()) {
        if (path.empty() || path == EventConst::NullStr) {
            // No figure chosen: nothing stands behind the cells.
            figure->sprite = {};
        } else if (auto file = PathHelper::Join(Config::CharacterLibFolder(), path);
                   file && engine::Graphics::Available()) {
            // An unreadable sheet leaves the figure as it was.
            SpriteExtend::SetSpriteRole(*figure, *file, index);
        }
    }
    tarpath = path;
    tarindex = index;
}

engine::Vec3 EffectManager::ViewportToWorld(float vx, float vy) {
    // The camera's world point at a viewport point, on the stage's plane.
    const float halfHeight = kCameraSize;
    // This is 3 * 720 / 750 = 2.88 units. A viewport x of 0.75 then lies 0.25 * 5.76 = 1.44 units
    // right of the stage, which is cell x 144; 0.5 is the stage itself.
    const float halfWidth =
        kCameraSize * static_cast<float>(kTextureWidth) / static_cast<float>(kTextureHeight);
    const engine::Vec3 stage = Stage();
    return {stage.x + (vx - 0.5f) * 2 * halfWidth, stage.y + (vy - 0.5f) * 2 * halfHeight, stage.z};
}

void EffectManager::StartPreview() {
    SetFrameIndex(frameindex);
    // Marked only when not already previewing, so that a repeated StartPreview still pairs with
    // the single ResetMini in StopPreview. The camera settings below are applied on every call.
    if (!previewing_) Cameras::MarkMini();
    previewing_ = true;
    if (engine::Camera* mini = Cameras::mini()) {
        mini->backgroundColor = Config::Camerabg;
        mini->orthographicSize = kCameraSize;
        mini->targetTexture = rt_;
        mini->rect = {0, 0, 1, 1};
        const engine::Vec3 stage = Stage();
        mini->Object()->SetPosition(stage);
    }
    if (AnimationCtrl* player = effectani_.Get()) player->ShowSprite();
    // The pick is resolved again after the redraw, so that it refers to a renderer of the frame as
    // now drawn.
    Pick(SelectIndex());
}

// Giving the camera back depends on previewing_, but the cells are hidden in either case.
void EffectManager::StopPreview() {
    if (previewing_) Cameras::ResetMini();
    previewing_ = false;
    if (AnimationCtrl* player = effectani_.Get()) player->HideSpriteRender();
}

void EffectManager::PreviewEffect() {
    AnimationCtrl* player = effectani_.Get();
    if (!player) return;
    // The ghost's object is switched off directly and not through ShowDummy, which would clear
    // `dummy` and leave PlayEnd unable to restore it.
    if (AnimationCtrl* ghost = dummyani_.Get()) ghost->Object()->SetActive(false);
    ShowOutline(false);
    // Frame 0 stays up for a whole step of the clock before the next.
    player->timer = player->Object()->GetScene().Time();
    player->Play();
}

// Pausing comes first so that the player no longer runs when the edited frame is put back. The
// ghost and the outline return together, and only if `dummy` is set.
void EffectManager::PlayEnd() {
    AnimationCtrl* player = effectani_.Get();
    if (!player) return;
    player->Pause();
    if (dummy) {
        if (AnimationCtrl* ghost = dummyani_.Get()) ghost->Object()->SetActive(true);
        ShowOutline(true);
    }
    SetFrameIndex(frameindex);
}

bool EffectManager::Playing() const {
    const AnimationCtrl* player = effectani_.Get();
    return player && player->Enabled();
}

// Works on the edited frame, not on the one the player may be showing. The bound on position
// covers a record that holds more placed cells than the player has renderers, for instance before
// a redraw.
engine::SpriteRenderer* EffectManager::RendererOf(int index) const {
    const AnimationCtrl* player = effectani_.Get();
    if (!player || index < 0) return nullptr;
    const Frame* frame = FrameOf(model_, frameindex);
    if (!frame) return nullptr;
    const int position = PlacedPosition(*frame, index);
    if (position < 0 || position >= static_cast<int>(player->spriteRenderer.size())) return nullptr;
    return player->spriteRenderer[static_cast<std::size_t>(position)];
}

// The way back from RendererOf: finds the renderer's position in the player's list, then turns
// that position into a cell of the edited frame. An unknown renderer gives -1.
int EffectManager::IndexOf(const engine::SpriteRenderer* renderer) const {
    const AnimationCtrl* player = effectani_.Get();
    const Frame* frame = FrameOf(model_, frameindex);
    if (!player || !frame) return -1;
    for (std::size_t k = 0; k < player->spriteRenderer.size(); ++k)
        if (player->spriteRenderer[k] == renderer) return CellOfPlaced(*frame, static_cast<int>(k));
    return -1;
}

void EffectManager::SelectImage(engine::Vec3 p) {
    // The selection is cleared through SetSelectIndex before the search, so a touch that hits
    // nothing ends with no selection and with the old one in `lastselect`.
    SetSelectIndex(-1);
    selectobj_ = {};
    const AnimationCtrl* player = effectani_.Get();
    if (!player) return;
    // Runs backwards so that the later cell wins where boxes overlap. With three renderers k takes
    // 2, 1, 0; testing before the decrement keeps the unsigned counter from wrapping inside the
    // loop.
    for (std::size_t k = player->spriteRenderer.size(); k-- > 0;) {
        engine::SpriteRenderer* r = player->spriteRenderer[k];
        if (!r->Component::Enabled() || !r->sprite.texture) continue;
        if (!r->WorldBounds().Contains({p.x, p.y})) continue;
        const int cell = IndexOf(r);
        // A renderer that stands for no cell of the edited frame is passed over and the search
        // goes on below it.
        if (cell < 0) continue;
        // The clearing above already kept the previous selection.
        Pick(cell);
        selectobj_ = r;
        const engine::Vec3 at = r->Object()->Position();
        // Remembers how far the cell's origin lies from the touch, so that MoveImage does not make
        // the cell jump to the finger.
        offset_ = {at.x - p.x, at.y - p.y, 0};
        return;
    }
}

bool EffectManager::PickSelected() {
    selectobj_ = RendererOf(SelectIndex());
    return HasPicked();
}

// The position is the place in the cell: 0 picture number, 1 x, 2 y, 3 and 4 the scales, 5
// rotation. The result is true once model_ holds the value, even when the player has no matching
// cell, and false leaves both records as they were.
bool EffectManager::SetPicked(std::size_t position, int value) {
    if (!selectobj_.Get() || SelectIndex() < 0) return false;
    std::vector<int>* cell = CellAt(SelectIndex());
    if (!cell || cell->size() <= position) return false;
    (*cell)[position] = value;
    // The player's own copy, so that a redraw keeps the change.
    if (AnimationCtrl* player = effectani_.Get(); player && player->model) {
        auto& frames = player->model->frames;
        // CellAt has succeeded by now, so both indices are non-negative and the casts cannot wrap.
        const auto f = static_cast<std::size_t>(frameindex);
        const auto c = static_cast<std::size_t>(SelectIndex());
        if (f < frames.size() && c < frames[f].size() && position < frames[f][c].size())
            frames[f][c][position] = value;
    }
    return true;
}

void EffectManager::MoveImage(engine::Vec3 p) {
    engine::SpriteRenderer* r = selectobj_.Get();
    if (!r || SelectIndex() < 0) return;
    const engine::Vec3 stage = Stage();
    // With the stage at x 1000, a cell at 1001 grabbed at 1000.75 has an offset of 0.25. Dragging
    // to 1001.25 gives x = 0.5, stored as 50.
    const float x = p.x + offset_.x - stage.x, y = p.y + offset_.y - stage.y;
    // The renderer takes the unrounded position for a smooth drag, while the record gets whole
    // hundredths, so the next redraw may shift the cell by less than one hundredth.
    r->Object()->SetLocalPosition({x, y, 0});
    SetPicked(1, Hundredths(x));
    SetPicked(2, Hundredths(y));
}

// Takes hundredths: 150 is stored as it is and puts the renderer at 1.5 units. The record is
// written first, and if that is refused the renderer does not move either. Moving the transform
// directly saves a redraw.
void EffectManager::MoveImageX(float x) {
    engine::SpriteRenderer* r = selectobj_.Get();
    if (!r || !SetPicked(1, Truncated(x))) return;
    const engine::Vec3 at = r->Object()->LocalPosition();
    r->Object()->SetLocalPosition({x / kCellUnit, at.y, at.z});
}

void EffectManager::MoveImageY(float y) {
    engine::SpriteRenderer* r = selectobj_.Get();
    if (!r || !SetPicked(2, Truncated(y))) return;
    const engine::Vec3 at = r->Object()->LocalPosition();
    r->Object()->SetLocalPosition({at.x, y / kCellUnit, at.z});
}

// Takes percent: 150 is stored as 150 and becomes a local scale of 1.5. The other axis is read
// back and kept.
void EffectManager::ScaleImageX(float x) {
    engine::SpriteRenderer* r = selectobj_.Get();
    if (!r || !SetPicked(3, Truncated(x))) return;
    const engine::Vec3 s = r->Object()->LocalScale();
    r->Object()->SetLocalScale({x / 100, s.y, s.z});
}

void EffectManager::ScaleImageY(float y) {
    engine::SpriteRenderer* r = selectobj_.Get();
    if (!r || !SetPicked(4, Truncated(y))) return;
    const engine::Vec3 s = r->Object()->LocalScale();
    r->Object()->SetLocalScale({s.x, y / 100, s.z});
}

// Only the stored number is truncated: 30.5 turns the renderer by 30.5 degrees and is kept as 30.
void EffectManager::RotateImage(float rotation) {
    engine::SpriteRenderer* r = selectobj_.Get();
    if (!r || !SetPicked(5, Truncated(rotation))) return;
    r->Object()->SetLocalRotation(rotation);
}

// Another number means another picture, which moving the transform cannot show, so the frame is
// redrawn. ShowSprite can use the player's copy because SetPicked has just updated it.
void EffectManager::ChangeNo(int n) {
    if (!SetPicked(0, n)) return;
    if (AnimationCtrl* player = effectani_.Get()) player->ShowSprite();
}

// Copies the whole record, since the number of cells may have changed, and goes through SetDate
// only when the player has no record yet. The ghost is not touched here; SetFrameIndex refreshes
// it.
void EffectManager::Redraw() {
    AnimationCtrl* player = effectani_.Get();
    if (!player) return;
    if (player->model)
        *player->model = model_;
    else
        player->SetDate(&model_);
    player->ShowSprite();
}

void EffectManager::InsertSprite(int n, engine::Vec3 p) {
    if (frameindex < 0 || frameindex >= static_cast<int>(model_.frames.size())) return;
    auto& frame = model_.frames[static_cast<std::size_t>(frameindex)];
    const engine::Vec3 stage = Stage();
    frame.push_back({n, Hundredths(p.x - stage.x), Hundredths(p.y - stage.y), 100, 100, 0});
    // The redraw has to come before the selection: RendererOf can find the new cell's renderer
    // only once the player has placed it.
    Redraw();
    SetSelectIndex(static_cast<int>(frame.size()) - 1);
}

void EffectManager::RemoveSprite() {
    const int selected = SelectIndex();
    if (selected < 0 || frameindex < 0 || frameindex >= static_cast<int>(model_.frames.size()))
        return;
    auto& frame = model_.frames[static_cast<std::size_t>(frameindex)];
    if (selected >= static_cast<int>(frame.size())) return;
    frame.erase(frame.begin() + selected);
    Redraw();
    // The index stays, so the next cell moves into the selection: removing cell 1 of 4 selects the
    // former cell 2. Removing the last one, cell 3, leaves index 3 in a frame of three, which
    // CheckIsNotSelect reports as no selection. `lastselect` is left alone.
    Pick(selected);
}
