#pragma once
// A map actor on its own scene object without a window: an App at a fixed frame
// time, a scene, a map record as the current map, and a character sheet that has a
// size but no texture (nothing is drawn; the actor has a graphic and so moves).
// Walls are a set of closed cells the actor's tile test answers from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/actors/SceneActorFactory.h"
#include "support/ExpectedWarnings.h"
#include "support/RuntimeFakes.h"

namespace actors {

inline engine::Sprite Sheet(float width = 128, float height = 192) {
    engine::Sprite s;
    s.rect = {0, 0, width, height};
    s.pixelsPerUnit = CharAnimationController::kPixelsPerUnit;
    return s;
}

inline MoveModel Route(std::vector<int> codes, int loop = 0, int must = 0) {
    MoveModel m;
    m.loop = loop;
    m.must = must;
    m.moveList.clear();
    for (int c : codes) m.moveList.push_back(Poly<CommandItemModel>(MoveItemModel(c)));
    m.moveList.push_back(Poly<CommandItemModel>(AddModel()));
    return m;
}

inline Poly<CommandItemModel> JumpLine(int code, int a, int b) {
    JumpItemModel j;
    j.code = code;
    j.parm = {a, b};
    return Poly<CommandItemModel>(std::move(j));
}

class ActorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SingleData::Reset();
        SingleData::mapdata = std::make_shared<MapInfoModel>(MapInfoModel{12, 10, 0, 1, "", ""});
        SingleData::archve = std::make_shared<ArchiveModel>();
        SingleData::archve->variables.assign(20, 0);
        UseFrameRate(60);
    }
    void TearDown() override {
        actors_.clear();
        scene_.reset();
        app_.reset();
        SingleData::Reset();
    }
    // A fresh app, scene and actor at the given frame rate.
    void UseFrameRate(int fps) {
        actors_.clear();
        scene_.reset();
        app_.reset();
        app_ = std::make_unique<engine::App>();
        app_->GetClock().SetFixedFrameTime(1.0 / fps);
        scene_ = std::make_unique<engine::Scene>(app_.get());
        actor_ = NewActor(0);
    }
    EventBaseController* NewActor(int cell) {
        engine::SceneObject* object = SceneActorFactory::MakeActorObject("actor");
        auto* actor = object->AddComponent<EventController>();
        actors_.push_back(SceneActorFactory::Hold(actor));
        actor->random = &random_;
        actor->IsCollionFunc = [this](core::Vec3 from, core::Vec3 dir) {
            const int x = static_cast<int>(std::floor(from.x + dir.x));
            const int y = static_cast<int>(std::floor(-(from.y + dir.y)));
            return walls_.count({x, y}) > 0;
        };
        actor->IsEventCollion = [](core::Vec3 cell, int) {
            return SingleData::mapdata->IsValidTilePos(cell) ? 0 : 1;
        };
        actor->SetPos(cell);
        actor->SetCharSprite(Sheet());
        actor->SetMoveSpeed(4);
        return actor;
    }
    // The cell (column, row) under the actor.
    static std::pair<int, int> Cell(const EventBaseController& a) {
        const core::Vec3 p = a.Position();
        return {static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(-p.y))};
    }
    static bool Idle(const EventBaseController& a) {
        return a.state == EventBaseController::kIdle && a._moveQueue.empty();
    }
    // Frames until the actor is idle with nothing queued; -1 when that never comes.
    int RunUntilIdle(EventBaseController& a, int limit = 4000) {
        for (int f = 1; f <= limit; ++f) {
            app_->Frame();
            if (Idle(a)) return f;
        }
        return -1;
    }

    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::Scene> scene_;
    std::vector<std::shared_ptr<MapActor>> actors_;
    EventBaseController* actor_ = nullptr;
    std::set<std::pair<int, int>> walls_;
    engine::Random random_{11};
};

}  // namespace actors
