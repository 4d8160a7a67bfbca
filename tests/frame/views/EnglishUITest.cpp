// Every text a layout of the editor package and of the running game's package
// holds has its English in "EnglishUI", under the name the strings source
// translates it by (the game's components as "RunUI/<component>", since the
// two packages share component names), and every English entry names a text
// that exists.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/Resources.h"
#include "frame/StringsXml.h"
#include "ui/Package.h"

namespace {

// Texts of digits, signs and spaces alone have nothing to translate.
bool NeedsEnglish(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80 || std::isalpha(c)) return true;
    return false;
}

struct LayoutText {
    std::string component, key, text;
};

// What the strings source translates: an element's text and its button title
// by the element's name, a prompt by name + ".prompt", an element's combo-box
// items and list rows by name + ".item<N>" / ".row<N>", the component's own
// button title by "title"; and what it cannot (selected titles, the component's
// own combo-box items).
void Collect(const ui::PackageItem& item, const std::string& prefix,
             std::vector<LayoutText>& translated, std::vector<LayoutText>& untranslatable) {
    const ui::ComponentLayout& l = *item.layout;
    auto add = [&](std::vector<LayoutText>& to, const std::string& key, const std::string& t) {
        if (NeedsEnglish(t)) to.push_back({prefix + item.name, key, t});
    };
    for (const ui::ObjectLayout& e : l.children) {
        add(translated, e.name, e.text);
        add(translated, e.name + ".prompt", e.prompt);
        if (e.button && e.button->title) add(translated, e.name, *e.button->title);
        if (e.button && e.button->selectedTitle)
            add(untranslatable, e.name + " (selected title)", *e.button->selectedTitle);
        if (e.comboBox)
            for (std::size_t i = 0; i < e.comboBox->items.size(); ++i)
                add(translated, e.name + ".item" + std::to_string(i), e.comboBox->items[i]);
        for (std::size_t i = 0; i < e.list.items.size(); ++i)
            add(translated, e.name + ".row" + std::to_string(i), e.list.items[i].second);
    }
    if (l.button.title) add(translated, "title", *l.button.title);
    for (auto& t : l.comboBox.items) add(untranslatable, "(item)", t);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(EnglishUITest, EveryLayoutTextHasItsEnglishAndEveryEntryATextToTranslate) {
    ui::Package::SetStringsSource(std::nullopt);
    auto english = StringsXml::Parse(ReadAll(engine::Resources::Folder() / "EnglishUI.xml"));
    ASSERT_TRUE(english) << english.error();
    struct Case {
        const char* folder;
        std::string prefix;  // how the package's components are named in EnglishUI
    } cases[] = {{"UI/EventEditor", ""}, {"UI/RunUI", "RunUI/"}};
    std::set<std::pair<std::string, std::string>> keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auto package = ui::Package::ReadPackage((engine::Resources::Folder() / c.folder).string());
        ASSERT_TRUE(package) << package.error;
        std::vector<LayoutText> translated, untranslatable;
        for (auto& item : package.package->Items())
            if (item->layout) Collect(*item, c.prefix, translated, untranslatable);
        for (const LayoutText& t : translated) {
            keys.insert({t.component, t.key});
            auto e = english->find(t.component);
            if (e == english->end() || !e->second.count(t.key))
                ADD_FAILURE() << t.component << "/" << t.key << " \"" << t.text
                              << "\" has no English entry in EnglishUI.xml";
        }
        for (const LayoutText& t : untranslatable)
            ADD_FAILURE() << t.component << "/" << t.key << " \"" << t.text
                          << "\" is a text the strings source cannot translate: set it from code";
        EXPECT_FALSE(translated.empty());
    }
    for (auto& [component, entries] : *english)
        for (auto& [key, text] : entries)
            if (!keys.count({component, key}))
                ADD_FAILURE() << "EnglishUI.xml: " << component << "/" << key
                              << " names no text of the packages";
}

}  // namespace
