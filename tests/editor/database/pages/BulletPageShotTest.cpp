// The bullet page in a (hidden) window: its preview drawn through the mini
// camera into the page, saved to the test-output folder for a person to look
// at, and the image picker behind the preview, which shows pictures on the GPU.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/Config.h"
#include "editor/database/pages/BulletPageFixture.h"
#include "editor/database/pages/FormTestSupport.h"
#include "editor/pickers/SelectImgUIController.h"
#include "engine/Image.h"
#include "runtime/effects/BulletSolid.h"
#include "ui/List.h"

namespace {

using namespace editortest;
using formtest::Type;

engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class BulletPageShot : public BulletPageFixture {
  protected:
    std::optional<engine::Image> Shoot(const std::string& name, int settle) {
        const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + name;
        scene_->Capture(path, settle);
        return engine::Image::Load(path);
    }
    // The picker over the page, with row `file` picked and confirmed (or cancelled).
    void PickImage(const std::string& file, bool confirm) {
        Click(page_->view->m_preview);
        auto* picker = dynamic_cast<SelectImgUIController*>(page_->children().back());
        ASSERT_NE(picker, nullptr);
        app_.Step(4);
        EXPECT_EQ(picker->Folder(), Config::BulletLibFolder());
        if (!confirm) {
            Click(picker->View()->m_top->m_back_btn);
            app_.Step(4);
            return;
        }
        int row = -1;
        for (std::size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].file == file) row = int(i);
        ASSERT_GE(row, 0) << file << " is not offered";
        TapRow(picker->View()->m_imageList, row);
        Click(picker->View()->m_top->m_com_btn);
        app_.Step(4);
    }
};

TEST_F(BulletPageShot, TheTemplateBulletFlyingInThePreview) {
    ASSERT_NE(Open(), nullptr);
    // A fan of five bullets, slow enough to be caught inside the view.
    Type(page_->view->m_count, "5");
    Type(page_->view->m_angle, "40");
    Type(page_->view->m_time, "60");
    Type(page_->view->m_speed, "2");
    auto shot = Shoot("database-bullet.png", 50);
    ASSERT_TRUE(shot);
    EXPECT_GT(At(*shot, 360, 40).b, 0.6f) << "the blue title bar";

    // The preview's grey background inside the page's preview button, and the
    // template's light-blue spark (the guide lines are white) where the
    // bullets fly, right of the stage.
    ui::Object* graphic = page_->view->m_preview->m_Graphic;
    const ui::Vec2 topLeft = graphic->LocalToGlobal({0, 0});
    const ui::Vec2 size{graphic->Width(), graphic->Height()};
    const engine::Color corner = At(*shot, int(topLeft.x + 4), int(topLeft.y + 4));
    EXPECT_NEAR(corner.r, 0.2f, 0.03f);
    EXPECT_NEAR(corner.g, 0.2f, 0.03f);
    int blue = 0;
    for (int y = int(topLeft.y); y < int(topLeft.y + size.y); ++y)
        for (int x = int(topLeft.x + size.x / 2); x < int(topLeft.x + size.x); ++x) {
            const engine::Color c = At(*shot, x, y);
            if (c.b > 0.5f && c.b > c.r + 0.15f) ++blue;
        }
    EXPECT_GT(blue, 50) << "bullets are drawn in the preview's right half";
}

TEST_F(BulletPageShot, AChosenImageIsStoredAtOnceAndShownByTheNextVolley) {
    // A second picture in the bullet folder.
    ASSERT_TRUE(engine::Image(8, 8, 0xff00ff00u).SavePNG(Config::BulletLibFolder() + "Dot.png"));
    ASSERT_NE(Open(), nullptr);
    // Half a second of life: a volley is gone before the next.
    Type(page_->view->m_time, "10");
    app_.Step(30);
    BulletModel& shown = *page_->currentModel();
    auto& pooled = page_->preview->Pool().pool[shown.id];
    ASSERT_GE(pooled.size(), 2u) << "a volley flew";
    const auto sparkTexture = pooled[1]->sr->sprite.texture;
    ASSERT_NE(sparkTexture, nullptr);

    PickImage("", false);
    EXPECT_EQ(shown.path, std::optional<std::string>("Spark.png")) << "a cancel changes nothing";

    PickImage("Dot.png", true);
    EXPECT_EQ(shown.path, std::optional<std::string>("Dot.png")) << "at once, not on leaving";
    app_.Step(12);
    int flying = 0;
    for (int frame = 0; frame < 25 && flying == 0; ++frame) {
        app_.Step(1);
        for (std::size_t i = 1; i < pooled.size(); ++i) {
            BulletSolid* b = pooled[i].Get();
            ASSERT_NE(b, nullptr);
            if (!b->Object()->ActiveSelf()) continue;
            ++flying;
            EXPECT_NE(b->sr->sprite.texture, sparkTexture)
                << "bullet " << i << " of the new volley";
        }
    }
    EXPECT_GT(flying, 0);

    // The none row: the volleys stop.
    PickImage("", true);
    EXPECT_EQ(shown.path, std::optional<std::string>(""));
    ClosePage();
    const auto saved = Reread<BulletDataServer>(Config::BulletPath());
    ASSERT_TRUE(saved.model);
    EXPECT_EQ(saved.model->bullets.at(0).path, std::optional<std::string>(""));
}

}  // namespace
