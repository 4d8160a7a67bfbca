// Draws every picker headless into the test-output folder for a person to
// look at, with a few pixel probes: the picture picker (normal and in trash
// mode, with a held row's preview), the sound picker, the character picker on
// a sheet, the icon picker and the record picker.
#include <gtest/gtest.h>

#include "data/DatabaseModels.h"
#include "editor/pickers/PickerTestSupport.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectCharUIController.h"
#include "editor/pickers/SelectIconUIController.h"
#include "editor/pickers/SelectImgUIController.h"
#include "editor/pickers/SelectListUIController.h"
#include "ui/Loader.h"

namespace {

using namespace pickertest;

// Image rows count from the bottom, so the distance from the top is turned round: in a picture
// 1280 high, 40 from the top is row 1239.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class PickerScreensShot : public PickerTest {
  protected:
    // Runs the settling frames first so that animations can end, then asks for the screenshot and
    // steps once more, the frame in which it is taken. The result is empty if the file cannot be
    // loaded, so callers check it before probing pixels.
    std::optional<engine::Image> Shoot(const std::string& name, int settle = 12) {
        app_.Step(settle);
        const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + name;
        // A picture left by an earlier run would otherwise load and hide a failed screenshot.
        fs::remove(path);
        window_->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window_->ScreenshotTaken()) << window_->ScreenshotError();
        return engine::Image::Load(path);
    }
};

TEST_F(PickerScreensShot, EveryPicker) {
    const std::string pictures = Folder("pictures");
    for (const char* name : {"sunrise.png", "forest.png", "castle.jpg", "cave.png"})
        WritePng(pictures + name, 120, 80);
    auto* image = SelectImgUIController::Open(pictures, "forest.png", {});
    app_.Step(6);
    auto shot = Shoot("picker-image.png");
    ASSERT_TRUE(shot);
    EXPECT_GT(At(*shot, 360, 40).b, 0.6f) << "the blue title bar";

    // A held row shows its picture.
    ui::List* list = image->View()->m_imageList;
    // Row 0 is the none row, so this is the first picture listed.
    ui::Object* row = RowAt(list, 1);
    ASSERT_NE(row, nullptr);
    const ui::Vec2 at = row->LocalToGlobal({row->Width() / 2, row->Height() / 2});
    input_.TouchDown(1, at.x, at.y);
    // A hold of 14 frames passes the preview's delay, and the settling frames inside Shoot let the
    // picture grow to full size.
    app_.Step(14);
    ASSERT_TRUE(Shoot("picker-image-preview.png"));
    input_.TouchUp(1, at.x, at.y);
    app_.Step(12);

    Click(image->View()->m_top->m_trash_btn);
    TapRow(list, 1);
    TapRow(list, 3);
    ASSERT_TRUE(Shoot("picker-image-trash.png"));
    Click(image->View()->m_top->m_com_btn);
    ASSERT_TRUE(Shoot("picker-image-delete-question.png"));
    // Declining keeps the files and stays in trash mode, so two presses of back follow: one leaves
    // the mode, the other closes the picker.
    Answer(false);
    Click(image->View()->m_top->m_back_btn);
    Click(image->View()->m_top->m_back_btn);
    app_.Step(6);

    const std::string sounds = Folder("sounds");
    // One byte each is enough, as no row is held here and so no sound is played.
    for (const char* name : {"town.ogg", "battle.mp3", "rain.wav"}) WriteBytes(sounds + name);
    auto* sound = SelectAudioUIController::Open(sounds, "battle.mp3", {});
    ASSERT_TRUE(Shoot("picker-sound.png"));
    Click(sound->View()->m_top->m_back_btn);
    app_.Step(6);

    auto* chars = BaseController::CreateK<SelectCharUIController>(
        SelectCharUIController::Info(Config::CharacterLibFolder(), "Hero.png", 6, 1));
    host_->AddChild(chars);
    ASSERT_TRUE(Shoot("picker-character.png"));
    Click(chars->View()->m_top->m_back_btn);
    app_.Step(6);

    auto* icons = SelectIconUIController::Open(35, {});
    ASSERT_TRUE(Shoot("picker-icon.png"));
    Click(icons->View()->m_top->m_back_btn);
    app_.Step(6);

    SelectListUIController::AddUI<AnimationModel>(0, SingleData::animations, {}, "无");
    auto listShot = Shoot("picker-record.png");
    ASSERT_TRUE(listShot);
    // Only the red part is probed, near the left edge and above the list, where the darkened
    // screen should show.
    EXPECT_LT(At(*listShot, 20, 100).r, 0.5f) << "the dimmed backdrop above the list";
}

}  // namespace
