/*
 * Steps through the frames of one animation and draws each as a set of cells on reused child
 * renderers. SetDate prepares sheet and record, Play shows frame 0 and enables the component, and
 * Update then calls Advance whenever a frame's time is over. Past the last frame the player hides
 * its cells, raises FinishEvent and disables itself. The index -1 stands for nothing shown yet,
 * which makes the next Play draw.
 */
#include "runtime/effects/AnimationCtrl.h"

#include <cmath>
#include <string>

#include "data/Config.h"
#include "data/PathHelper.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "services/audio/AudioExtend.h"
#include "services/audio/MusicManager.h"
#include "services/images/GM.h"

std::vector<engine::Sprite> AnimationCtrl::CutSheet(const std::shared_ptr<engine::Texture>& sheet) {
    std::vector<engine::Sprite> cells;
    if (!sheet) return cells;
    // Integer division drops partial cells: a 960 x 400 sheet gives 5 columns and 2 rows, with y
    // 208 for the top row and 16 for the next, leaving the lowest 16 pixels unused.
    const int columns = sheet->Width() / PerWidth, rows = sheet->Height() / PerWidth;
    cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    const float cell = static_cast<float>(PerWidth);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Texture rectangles count rows from the bottom; cells from the top.
            const float y = static_cast<float>(sheet->Height() - (row + 1) * PerWidth);
            cells.push_back(engine::Sprite::Of(sheet, {column * cell, y, cell, cell}, {0.5f, 0.5f},
                                               kPixelsPerUnit));
        }
    return cells;
}

void AnimationCtrl::SetDate(const AnimationModel* record) {
    // A missing sheet_ also counts as changed, so an image that failed to load is tried again on
    // the next call.
    if (record && (!model || model->image != record->image || !sheet_)) {
        std::shared_ptr<engine::Texture> sheet;
        if (record->image)
            if (auto path = PathHelper::Join(Config::AnimationLibFolder(), *record->image))
                sheet = GM::Texture(*path);
        sheet_ = std::move(sheet);
        frames = CutSheet(sheet_);
    }
    if (record)
        model = *record;
    else
        model.reset();
    currentFrameIndex = -1;
}

void AnimationCtrl::Play() {
    if (currentFrameIndex != 0) {
        currentFrameIndex = 0;
        ShowSprite();
    }
    SetEnabled(true);
    if (model && model->audio && !model->audio->empty())
        AudioExtend::PlayEffEx(MusicManager::Inst(), *model->audio);
}

void AnimationCtrl::SetFrameIndex(int index) {
    if (index == currentFrameIndex) return;
    currentFrameIndex = index;
    ShowSprite();
}

double AnimationCtrl::Now() const {
    if (ignoreTimeScale)
        if (engine::App* app = engine::App::Current()) return app->GetClock().RealTime();
    return Object()->GetScene().Time();
}

void AnimationCtrl::Update() {
    if (frames.empty() || !model) {
        SetEnabled(false);
        return;
    }
    const double t = Now();
    // One frame at most per update, and timer restarts from now, so lateness is not caught up: at
    // 50 updates a second and rate 15 a frame lasts 0.08 s, not 0.067. A rate of 0 gives an
    // infinite wait and holds the frame.
    if (t - timer > std::fabs(1.0 / framerate)) {
        timer = t;
        Advance();
    }
}

void AnimationCtrl::Advance() {
    const int next = currentFrameIndex + 1;
    if (next >= 0 && static_cast<std::size_t>(next) < model->frames.size()) {
        currentFrameIndex = next;
        ShowSprite();
        return;
    }
    HideSpriteRender();
    currentFrameIndex = -1;
    // Listeners run while the player is still enabled, so a pool that looks for disabled players
    // cannot hand it out during the call. The disabling afterwards also overrides a Play made by a
    // listener.
    FinishEvent.Call();
    SetEnabled(false);
}

void AnimationCtrl::HideSpriteRender() {
    for (engine::SpriteRenderer* renderer : spriteRenderer) renderer->SetEnabled(false);
}

// The enabled flag doubles as the in-use mark: HideSpriteRender frees the whole set, and the set
// grows to the largest number of cells a frame has needed.
engine::SpriteRenderer* AnimationCtrl::FreeRenderer() {
    for (engine::SpriteRenderer* renderer : spriteRenderer)
        if (!renderer->Component::Enabled()) {
            renderer->SetEnabled(true);
            return renderer;
        }
    auto* child = engine::SceneObject::Create(std::to_string(spriteRenderer.size()), Object());
    auto* renderer = child->AddComponent<engine::SpriteRenderer>();
    renderer->drawMode = engine::SpriteDrawMode::Sliced;
    // Taken at creation, so a later change of spritecolor does not reach renderers that already
    // exist.
    renderer->color = spritecolor;
    renderer->sortingOrder = 1;
    spriteRenderer.push_back(renderer);
    return renderer;
}

void AnimationCtrl::ShowSprite() {
    if (!model) return;
    // An index past the end returns before hiding and keeps the current picture, while a negative
    // one clears it.
    if (currentFrameIndex >= static_cast<int>(model->frames.size())) return;
    HideSpriteRender();
    if (currentFrameIndex < 0) return;
    for (const std::vector<int>& cell :
         model->frames[static_cast<std::size_t>(currentFrameIndex)]) {
        if (cell.empty()) break;
        // A cell short of its numbers says nothing that could be placed.
        if (cell.size() < kCellFields) continue;
        engine::SpriteRenderer* renderer = FreeRenderer();
        const int number = cell[0];
        if (number < 0 || number >= CellCount()) {
            // The renderer stays claimed but must lose the sprite of its previous use, which would
            // otherwise show.
            renderer->sprite = {};
            continue;
        }
        engine::SceneObject* object = renderer->Object();
        // Offsets and scales are hundredths: {3, 96, -48, 50, 100, 90} puts cell 3 at (0.96,
        // -0.48), half as wide, turned by 90 degrees.
        object->SetLocalPosition({cell[1] * 0.01f, cell[2] * 0.01f, 0});
        object->SetLocalScale({cell[3] * 0.01f, cell[4] * 0.01f, 1});
        object->SetLocalRotation(static_cast<float>(cell[5]));
        renderer->sprite = frames[static_cast<std::size_t>(number)];
        renderer->size = renderer->sprite.SizeInUnits();
    }
}
