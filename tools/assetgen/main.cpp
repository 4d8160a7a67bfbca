// Writes everything that ships beside the program and is drawn or composed by
// code: the run configuration, the built-in images, the emoji package and the
// template project. Run it with the assets folder to write into; the output
// is the same, byte for byte, every time.
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "Art.h"
#include "Sounds.h"
#include "TemplateGame.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SystemModels.h"
#include "engine/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// Nothing stops at a failed write: Fail counts it here, the remaining files are still attempted,
// and main turns a nonzero count into exit status 1. One run therefore reports the failures of the
// whole asset set on stderr.
int failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    ++failures;
}

// Creates the missing parent folders first, so callers can name nested paths such as
// image/tileset/World.png without preparing them.
void Png(const fs::path& path, const Canvas& canvas) {
    std::error_code ec;
    // The error_code overload keeps a filesystem error from throwing and ending the run. The code
    // itself is not read; a folder that could not be made shows up as a failed SavePNG.
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!canvas.ToImage().SavePNG(path.string(), &error)) Fail(path.string() + ": " + error);
}

// Takes both JSON text and WAV data. A std::string carries its own length, so zero bytes inside
// the audio do not cut it short.
void File(const fs::path& path, const std::string& bytes) {
    if (auto s = engine::AtomicFile::Write(path, bytes); !s)
        Fail(path.string() + ": " + s.message());
}

// Draws one PNG per code point and lists it in package.json under the same hex name: 0x1F600 gives
// id "1f600" and file "1f600.png".
void EmojiPackage(const fs::path& folder) {
    // ordered_json keeps keys in insertion order, where plain json would sort them, so the order
    // written below is the order in the file.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    // Both ends are included: 0x36 + 1 makes 55 images.
    for (std::uint32_t cp = 0x1F600; cp <= 0x1F636; ++cp) {
        char name[16];
        std::snprintf(name, sizeof name, "%x", cp);
        Png(folder / (std::string(name) + ".png"), Art::Emoji(cp));
        items.push_back({{"id", name},
                         {"name", name},
                         {"type", "image"},
                         {"file", std::string(name) + ".png"}});
    }
    nlohmann::ordered_json package = {{"id", "emojires"}, {"name", "EmojiRes"}, {"items", items}};
    File(folder / "package.json", package.dump(1) + "\n");
}

void ProjectFiles(const fs::path& project) {
    const fs::path image = project / "image";
    Png(image / "tileset" / "World.png", Art::Tileset());
    // Values bind to the parts of Art::Look by position, so a swapped pair still compiles and only
    // shows in the drawn sheet.
    const Art::Look hero{0xf2c9a0, 0x6b3d1f, 0x3a6ab8, 0x2b3550, 0x4a2c18, 0, 0xf2c14e};
    const Art::Look elder{0xe8b890, 0xeeeeee, 0x6b4f9c, 0x4a3a70, 0x3a2a20, 2, 0xd0b060};
    const Art::Look girl{0xf6d2b0, 0xe8c050, 0xd04848, 0xb83a3a, 0x6a2a2a, 1, 0xffffff};
    const Art::Look mother{0xf0c8a0, 0x8a3a20, 0x4a8a4a, 0x6a5a3a, 0x4a3020, 3, 0xf0f0e0};
    Png(image / "character" / "Hero.png", Art::Character(hero));
    Png(image / "character" / "Elder.png", Art::Character(elder));
    Png(image / "character" / "Girl.png", Art::Character(girl));
    Png(image / "character" / "Mother.png", Art::Character(mother));
    Png(image / "character" / "Slime.png", Art::SlimeSheet());
    Png(image / "character" / "Bat.png", Art::BatSheet());
    Png(image / "system" / "IconSet.png", Art::IconSet());
    // main writes the same drawing to UI/RunUI/Skin.png, so a change to Art::Skin reaches both
    // files.
    Png(image / "system" / "Skin.png", Art::Skin());
    Png(image / "title" / "Title.png", Art::Title());
    Png(image / "over" / "GameOver.png", Art::GameOver());
    Png(image / "animation" / "Slash.png", Art::SlashAnimation());
    Png(image / "bullet" / "Spark.png", Art::Bullet());
    Png(image / "picture" / "TownMap.png", Art::TownMap());
    Png(project / "splash" / "splash.png", Art::Splash());
    Png(project / "icon" / "icon.png", Art::LauncherIcon());

    const fs::path audio = project / "audio";
    File(audio / "SE" / "Cursor.wav", Sounds::Cursor());
    File(audio / "SE" / "Confirm.wav", Sounds::Confirm());
    File(audio / "SE" / "Cancel.wav", Sounds::Cancel());
    File(audio / "SE" / "Coin.wav", Sounds::Coin());
    File(audio / "SE" / "Hit.wav", Sounds::Hit());
    File(audio / "SE" / "Heal.wav", Sounds::Heal());
    File(audio / "BGM" / "Town.wav", Sounds::TownTheme());
    File(audio / "BGM" / "Field.wav", Sounds::FieldTheme());
    File(audio / "ENV" / "Wind.wav", Sounds::Wind());

    std::error_code ec;
    // An existing folder is not an error here, so the tool can run again over earlier output.
    fs::create_directories(project / "data", ec);
    if (auto failure = TemplateGame::WriteData(project.string()); !failure.empty()) Fail(failure);
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is the program, so exactly one argument is accepted. Status 2 means nothing was
    // written, unlike status 1 after failed writes.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellomar_assetgen ASSETS_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    AppRunStateModel editor;
    editor.type = 1;
    // Read from Config, so a version change there reaches config.txt on the next run.
    editor.version = Config::GetPlatform().version;
    editor.s = 0;
    if (auto s = DataManager::SaveData((out / "config.txt").string(), editor); !s)
        Fail("config.txt: " + s.error());
    Png(out / "rain.png", Art::Rain());
    Png(out / "snow.png", Art::Snow());
    Png(out / "mask.png", Art::Mask());
    Png(out / "selectbox.png", Art::SelectBox());
    Png(out / "evsprite.png", Art::EventSprites());
    EmojiPackage(out / "UI" / "EmojiRes");
    // The game package's own atlas, used where a project brings no skin.
    Png(out / "UI" / "RunUI" / "Skin.png", Art::Skin());
    ProjectFiles(out / "NewProject");
    // The count is not returned directly: where only the low eight bits of a status survive, 256
    // failures would read as 0, success.
    return failures ? 1 : 0;
}
