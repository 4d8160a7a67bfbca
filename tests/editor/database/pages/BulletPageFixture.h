#pragma once
// The bullet page opened from the switcher in a hidden window: the bullet
// pictures decode on the GPU, and the scene's cameras draw the preview stage
// into the preview's texture. A main camera stands in for the editor's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/Config.h"
#include "data/DatabaseStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/BulletUIController.h"
#include "mapengine/ResCreator.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/effects/BulletSolid.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "support/SceneWindow.h"

namespace editortest {

class BulletPageFixture : public DatabasePageTest {
  protected:
    static constexpr int kBulletPage = 10;

    void SetUp() override {
        DatabasePageTest::SetUp();
        std::string error;
        scene_ = testsupport::SceneWindow::Open(app_, &error);
        if (!scene_) GTEST_SKIP() << "no GL window: " << error;
        main_ = scene_->MainCamera();
        TextureLoader::Register();
        ResCreator::Load();
    }
    void TearDown() override {
        BulletPool::DisposeInst();
        GM::TextureDispose();
        ResCreator::Reset();
        DatabasePageTest::TearDown();
        scene_.reset();
    }
    BulletUIController* Open() {
        page_ = dynamic_cast<BulletUIController*>(OpenPage(kBulletPage));
        return page_;
    }
    EventEditor::UI_BulletPanel& View() { return *page_->view; }
    BulletModel& Shown() { return *page_->currentModel(); }
    RecordList<BulletModel> Saved() {
        auto store = Reread<BulletDataServer>(Config::BulletPath());
        return store.model ? store.model->bullets : RecordList<BulletModel>{};
    }
    // The preview's bullets of a record that are in flight.
    std::vector<BulletSolid*> Flying(int id) {
        std::vector<BulletSolid*> out;
        auto& pool = page_->preview->Pool().pool;
        auto it = pool.find(id);
        if (it == pool.end()) return out;
        for (auto& ref : it->second)
            if (BulletSolid* b = ref.Get(); b && b->Object()->ActiveSelf()) out.push_back(b);
        return out;
    }
    // Steps until bullets of the record fly (at most two volleys' time).
    std::vector<BulletSolid*> NextVolley(int id) {
        for (int frame = 0; frame < 45; ++frame) {
            app_.Step(1);
            auto flying = Flying(id);
            if (!flying.empty()) return flying;
        }
        return {};
    }

    std::unique_ptr<testsupport::SceneWindow> scene_;
    engine::Camera* main_ = nullptr;
    BulletUIController* page_ = nullptr;
};

}  // namespace editortest
