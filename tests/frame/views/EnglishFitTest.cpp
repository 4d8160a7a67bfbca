// Every component of the editor's and the running game's packages, built in
// English: no text runs past the element that holds it, past the component it
// sits in, or under a button drawn over it. The toolkit lays a text out as soon
// as it is set, so both widths are known without drawing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "frame/PopupManager.h"
#include "frame/StringsXml.h"
#include "ui/Button.h"
#include "ui/Package.h"
#include "ui/TextField.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Box {
    float left, top, right, bottom;
};

// Where the glyphs of a text land, in the text element's own space: a text
// wider than a fixed-size element spills out on the side its alignment sends it.
Box InkBox(ui::TextField& t) {
    const ui::TextLayout& l = t.GetLayout();
    float scale = 1;
    if (t.GetAutoSize() == ui::AutoSize::Shrink && l.width > t.Width() && t.Width() > 0)
        scale = t.Width() / l.width;
    if (l.lines.empty()) return {0, 0, 0, 0};
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    for (const ui::TextLine& line : l.lines) {
        float w = line.width * scale;
        float ax = t.Format().align == ui::AlignH::Center  ? (t.Width() - w) / 2
                   : t.Format().align == ui::AlignH::Right ? t.Width() - w
                                                           : 0;
        left = std::min(left, ax);
        right = std::max(right, ax + w);
    }
    float h = l.height * scale;
    float top = t.Format().valign == ui::AlignV::Middle   ? (t.Height() - h) / 2
                : t.Format().valign == ui::AlignV::Bottom ? t.Height() - h
                                                          : 0;
    top = std::max(top, 0.f);
    return {left, top, right, top + h};
}

// Lists place their rows before they are first drawn; the checks need them placed.
void Settle(ui::Component& c) {
    c.EnsureBoundsCorrect();
    for (auto& kid : c.Children())
        if (auto* sub = dynamic_cast<ui::Component*>(kid.get())) Settle(*sub);
}

// A button drawn over a text hides it where they overlap; one that covers the
// whole text is an overlay (a mask, a row's touch area), not a collision.
bool Collides(const Box& text, ui::Object& s, bool overlaysToo = false) {
    float sl = s.X(), st = s.Y(), sr = sl + s.Width(), sb = st + s.Height();
    float w = std::min(sr, text.right) - std::max(sl, text.left);
    float h = std::min(sb, text.bottom) - std::max(st, text.top);
    if (w <= 2 || h <= 2) return false;
    bool covers = sl <= text.left && sr >= text.right && st <= text.top && sb >= text.bottom;
    return overlaysToo || !covers;
}

// The smallest a text may be shrunk to fit, as a share of its font size.
constexpr float kLeastShrink = 0.8f;

using Findings = std::map<std::string, std::string>;

// The texts of one component as they are shown now (its controllers' pages as set).
void CheckShown(ui::Component& c, const std::string& path, Findings& out) {
    const auto& kids = c.Children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        ui::Object* o = kids[i].get();
        if (!o->InternalVisible()) continue;
        auto* t = dynamic_cast<ui::TextField*>(o);
        if (!t || t->Text().empty()) continue;
        Box b = InkBox(*t);
        std::ostringstream m;
        m << "\"" << t->Text() << "\" ";
        bool bad = false;
        if (b.left < -1 || b.right > t->Width() + 1) {
            m << "is " << int(b.right - b.left + 0.5f) << " wide in an element "
              << int(t->Width()) << " wide; ";
            bad = true;
        }
        if (t->GetLayout().lines.size() > 1 && b.bottom > t->Height() + 1) {
            m << "takes " << t->GetLayout().lines.size() << " lines, " << int(b.bottom + 0.5f)
              << " high in an element " << int(t->Height()) << " high; ";
            bad = true;
        }
        // Shrinking fits a little more, not a sentence into a word's room.
        const ui::TextLayout& l = t->GetLayout();
        if (t->GetAutoSize() == ui::AutoSize::Shrink && t->Width() > 0 &&
            l.width * kLeastShrink > t->Width()) {
            m << "would shrink to " << int(100 * t->Width() / l.width) << "% of its size; ";
            bad = true;
        }
        Box p{b.left + t->X(), b.top + t->Y(), b.right + t->X(), b.bottom + t->Y()};
        if (c.Width() > 0 && (p.left < -1 || p.right > c.Width() + 1)) {
            m << "runs from " << int(p.left) << " to " << int(p.right + 0.5f)
              << " in its component " << int(c.Width()) << " wide; ";
            bad = true;
        }
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
            ui::Object* s = kids[j].get();
            if (dynamic_cast<ui::Button*>(s) && s->InternalVisible() && Collides(p, *s)) {
                m << "lies under the button " << s->name << "; ";
                bad = true;
            }
        }
        if (bad) out.emplace(path + "/" + o->name, m.str());
    }
}

// Every page of every controller of the component, one controller at a time,
// then the nested components the same way.
void Check(ui::Component& c, const std::string& path, Findings& out) {
    CheckShown(c, path, out);
    for (int k = 0; k < c.NumControllers(); ++k) {
        ui::Controller* ctl = c.GetControllerAt(k);
        const int was = ctl->SelectedIndex();
        for (int page = 0; page < ctl->PageCount(); ++page) {
            ctl->SetSelectedIndexSilently(page);
            CheckShown(c, path, out);
        }
        if (was >= 0) ctl->SetSelectedIndexSilently(was);
    }
    for (auto& kid : c.Children())
        if (auto* sub = dynamic_cast<ui::Component*>(kid.get())) Check(*sub, path + "/" + kid->name, out);
}

// Texts that may run past their element, each with the reason (the package,
// the component and the element's path, as a finding names them).
const std::map<std::string, std::string> kAllowed = {};

// The editor's package and the game's, added with the English layout texts.
class EnglishPackages {
  public:
    EnglishPackages() {
        auto english = StringsXml::Parse(ReadAll(engine::Resources::Folder() / "EnglishUI.xml"));
        if (!english) {
            error = english.error();
            return;
        }
        ui::StringsSource source;
        source.strings = *english;
        ui::Package::SetStringsSource(source);
        for (const char* folder : {"UI/EventEditor", "UI/RunUI"}) {
            auto added = ui::Package::AddPackage((engine::Resources::Folder() / folder).string());
            if (!added) {
                error = added.error;
                return;
            }
            packages.push_back(added.package);
        }
    }
    ~EnglishPackages() {
        packages.clear();
        ui::Package::RemoveAllPackages();
        ui::Package::SetStringsSource(std::nullopt);
    }
    std::string error;
    std::vector<std::shared_ptr<ui::Package>> packages;
};

TEST(EnglishFitTest, EveryTextFitsItsElementInEnglish) {
    EnglishPackages english;
    ASSERT_EQ(english.error, "");
    Findings found;
    for (auto& package : english.packages)
        for (auto& item : package->Items()) {
            if (item->type != ui::PackageItemType::Component) continue;
            auto view = std::dynamic_pointer_cast<ui::Component>(
                ui::Package::CreateObject(package->Name(), item->name));
            ASSERT_NE(view, nullptr) << item->name << ": " << ui::Package::LastError();
            Settle(*view);
            Check(*view, package->Name() + ":" + item->name, found);
            view->Dispose();
        }
    for (const auto& [where, why] : kAllowed) {
        EXPECT_TRUE(found.count(where)) << where << " fits now: take it off the allowed list";
        found.erase(where);
    }
    for (auto& [where, what] : found) ADD_FAILURE() << where << ": " << what;
}

// Texts the screens set from code into elements of a layout: the English of
// the program's own texts (a key of "English", every entry of a list) or the
// longest the shipped template project brings.
TEST(EnglishFitTest, TextsSetFromCodeFitTheirElements) {
    EnglishPackages english;
    ASSERT_EQ(english.error, "");
    const auto texts = nlohmann::json::parse(ReadAll(engine::Resources::Folder() / "English.json"));
    struct Case {
        const char* package;
        const char* component;
        const char* element;  // a child of the component, or "child/grandchild"
        const char* key;      // a key of English.json, or null for `text`
        const char* text;
    } cases[] = {
        {"EventEditor", "SyCheckBtn", "title", "SettingCheckName", nullptr},
        {"EventEditor", "SystemItem", "title", "systemname", nullptr},
        {"EventEditor", "EventItem", "title", nullptr, "Slime (template)"},
    };
    Findings found;
    for (const Case& c : cases) {
        std::vector<std::string> values;
        if (!c.key) {
            values.push_back(c.text);
        } else {
            ASSERT_TRUE(texts.contains(c.key)) << c.key;
            const auto& v = texts[c.key];
            if (v.is_array())
                for (auto& e : v) values.push_back(e.get<std::string>());
            else
                values.push_back(v.get<std::string>());
        }
        for (const std::string& value : values) {
            auto view = std::dynamic_pointer_cast<ui::Component>(
                ui::Package::CreateObject(c.package, c.component));
            ASSERT_NE(view, nullptr) << c.component << ": " << ui::Package::LastError();
            ui::Component* holder = view.get();
            std::string rest = c.element;
            for (auto slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
                holder = holder->GetChildAs<ui::Component>(rest.substr(0, slash));
                ASSERT_NE(holder, nullptr) << c.component << "/" << c.element;
                rest = rest.substr(slash + 1);
            }
            ui::Object* target = holder->GetChild(rest);
            ASSERT_NE(target, nullptr) << c.component << "/" << c.element;
            target->SetText(value);
            Settle(*view);
            Check(*view, std::string(c.package) + ":" + c.component + " with \"" + value + "\"",
                  found);
            view->Dispose();
        }
    }
    for (auto& [where, what] : found) ADD_FAILURE() << where << ": " << what;
}

// A toast's message, however long, stays inside the toast: the editor's and
// the game's toasts grow to hold it.
TEST(EnglishFitTest, ToastsHoldTheirWholeMessage) {
    EnglishPackages english;
    ASSERT_EQ(english.error, "");
    const auto texts = nlohmann::json::parse(ReadAll(engine::Resources::Folder() / "English.json"));
    const std::string messages[] = {
        "OK", texts["DeleteTempTip"].get<std::string>(),
        "The map cannot be saved: data/map12.json: No space left on device (writing 48213 bytes)"};
    for (const char* package : {"EventEditor", "RunUI"})
        for (const std::string& message : messages) {
            auto toast = ui::Package::Create<ui::Component>(package, "Popup");
            ASSERT_NE(toast, nullptr) << package << ": " << ui::Package::LastError();
            auto* title = toast->GetChildAs<ui::TextField>("title");
            ASSERT_NE(title, nullptr) << package;
            title->SetText(message);
            PopupManager::FitToText(*toast, *title);
            Findings found;
            Check(*toast, std::string(package) + ":Popup", found);
            for (auto& [where, what] : found) ADD_FAILURE() << where << ": " << what;
            EXPECT_LE(title->Y() + title->Height(), toast->Height()) << package << ": " << message;
            toast->Dispose();
        }
}

// Every text shown on some page of the component's controllers (nested ones
// included), with where its glyphs land in the outermost component's space.
void ShownTexts(ui::Component& c, const std::string& path,
                std::vector<std::pair<std::string, Box>>& out, ui::Component* top = nullptr) {
    if (!top) top = &c;
    auto collect = [&] {
        for (auto& kid : c.Children()) {
            auto* t = dynamic_cast<ui::TextField*>(kid.get());
            if (!t || t->Text().empty() || !t->InternalVisible()) continue;
            Box b = InkBox(*t);
            ui::Vec2 a = t->LocalToGlobal({b.left, b.top}), z = t->LocalToGlobal({b.right, b.bottom});
            ui::Vec2 o = top->LocalToGlobal({0, 0});
            out.push_back({path + "/" + t->name + " \"" + t->Text() + "\"",
                           {a.x - o.x, a.y - o.y, z.x - o.x, z.y - o.y}});
        }
    };
    collect();
    for (int k = 0; k < c.NumControllers(); ++k) {
        ui::Controller* ctl = c.GetControllerAt(k);
        const int was = ctl->SelectedIndex();
        for (int page = 0; page < ctl->PageCount(); ++page) {
            ctl->SetSelectedIndexSilently(page);
            collect();
        }
        if (was >= 0) ctl->SetSelectedIndexSilently(was);
    }
    for (auto& kid : c.Children())
        if (auto* sub = dynamic_cast<ui::Component*>(kid.get()); sub && sub->InternalVisible())
            ShownTexts(*sub, path + "/" + kid->name, out, top);
}

// A test play keeps its close and values buttons on the HUD above whatever
// panel is open, so they must not sit over a text of any panel.
TEST(EnglishFitTest, TheTestPlayButtonsCoverNoTextOfAGamePanel) {
    EnglishPackages english;
    ASSERT_EQ(english.error, "");
    const ui::Package* game = ui::Package::GetByName("RunUI");
    ASSERT_NE(game, nullptr);
    int panels = 0;
    for (const char* suffix : {"", "_Land"}) {
        auto hud = ui::Package::Create<ui::Component>("RunUI", std::string("MainPanel") + suffix);
        ASSERT_NE(hud, nullptr) << ui::Package::LastError();
        for (auto& item : game->Items()) {
            // A panel is a component with a landscape layout beside it; the
            // HUD's own texts (RunPanel) lie under those buttons too.
            if (item->type != ui::PackageItemType::Component || item->name == "MainPanel" ||
                !game->ItemByName(item->name + "_Land"))
                continue;
            const std::string name = item->name + suffix;
            auto panel = ui::Package::Create<ui::Component>("RunUI", name);
            ASSERT_NE(panel, nullptr) << name << ": " << ui::Package::LastError();
            ++panels;
            // Texts the game shows from code in elements a layout leaves empty or hidden.
            const struct {
                const char* panel;
                const char* element;
                const char* sample;
            } shownFromCode[] = {{"RunPanel", "timer", "88:88"}, {"RunPanel", "name", "Hero"},
                                 {"RunPanel", "level", "Lv99"}, {"RunPanel", "value", "999/999"}};
            for (auto& s : shownFromCode)
                if (item->name == s.panel) {
                    ui::Object* o = panel->GetChild(s.element);
                    ASSERT_NE(o, nullptr) << name << "/" << s.element;
                    o->SetText(s.sample);
                    o->SetVisible(true);
                }
            std::vector<std::pair<std::string, Box>> texts;
            Settle(*panel);
            ShownTexts(*panel, name, texts);

            for (const char* button : {"closeBtn", "varBtn"}) {
                ui::Object* b = hud->GetChild(button);
                ASSERT_NE(b, nullptr) << button;
                for (auto& [where, box] : texts)
                    EXPECT_FALSE(Collides(box, *b, true))
                        << where << " lies under the HUD's " << button << suffix;
            }
            panel->Dispose();
        }
        hud->Dispose();
    }
    EXPECT_GE(panels, 18);
}

}  // namespace
