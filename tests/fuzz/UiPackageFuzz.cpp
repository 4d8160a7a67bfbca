// A UI package folder, carried as a bundle (see FuzzSupport.h): read, and
// when it reads, every component built, put on stage, drawn into the
// toolkit's draw list, stepped through a second of UI time and tapped at the
// centre of each of its objects. A hostile package must be refused with a
// message or work; it must never crash or take more than its files warrant.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Log.h"
#include "ui/DrawList.h"
#include "ui/Object.h"
#include "ui/Package.h"
#include "ui/Root.h"

namespace {

ui::InputEvent Touch(ui::InputEvent::Type type, ui::Vec2 at) {
    ui::InputEvent e;
    e.type = type;
    e.screen = at;
    e.touchId = 1;
    return e;
}

// The centres of the object and of everything inside it, in root units.
void Centres(ui::Object& o, std::vector<ui::Vec2>& out) {
    if (out.size() >= 512) return;
    out.push_back(o.LocalToGlobal({o.Width() / 2, o.Height() / 2}));
    if (auto* c = dynamic_cast<ui::Component*>(&o)) {
        for (const auto& child : c->Children()) Centres(*child, out);
    }
}

void Frames(ui::Root& root, int count) {
    ui::DrawList list;
    for (int i = 0; i < count; ++i) {
        root.UpdateTimers(0.1f);
        list.Clear();
        root.Render(list);
    }
}

void Exercise(const ui::Package& package) {
    ui::Root& root = ui::Root::Inst();
    for (const auto& item : package.Items()) {
        if (item->type != ui::PackageItemType::Component) continue;
        ui::ObjectPtr o = ui::Package::CreateObject(package.Name(), item->name);
        if (!o) {
            if (std::getenv("VELLOMAR_FUZZ_LOG"))
                std::fprintf(stderr, "%s\n", ui::Package::LastError().c_str());
            continue;
        }
        root.NormalLayer()->AddChild(o);
        Frames(root, 2);
        std::vector<ui::Vec2> centres;
        Centres(*o, centres);
        const float scale = root.ContentScale();
        for (ui::Vec2 at : centres) {
            const ui::Vec2 screen{at.x * scale, at.y * scale};
            root.HandleInput(Touch(ui::InputEvent::Type::TouchBegin, screen));
            root.HandleInput(Touch(ui::InputEvent::Type::TouchEnd, screen));
            Frames(root, 1);
        }
        Frames(root, 10);
        root.HidePopup();
        o->Dispose();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path folder = fuzz::ScratchRoot("ui-package") / "Package";
    static const bool quiet = [] {
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    const auto files =
        fuzz::SplitBundle(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::ClearFolder(folder);
    for (const auto& file : files) fuzz::WriteBytes(folder / file.name, file.bytes);

    ui::Root::Reset();
    ui::Package::RemoveAllPackages();
    ui::Package::ClearPackageItemExtensions();
    ui::Root::Inst().SetScreenSize(720, 1280);
    ui::Root::Inst().SetContentScale(720, 1280);
    ui::LoadResult read = ui::Package::AddPackage(folder.string());
    if (read) {
        Exercise(*read.package);
    } else if (std::getenv("VELLOMAR_FUZZ_LOG")) {
        std::fprintf(stderr, "%s\n", read.error.c_str());  // why a seed was refused
    }
    ui::Root::Reset();
    ui::Package::RemoveAllPackages();
    return 0;
}
