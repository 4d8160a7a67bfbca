// Every text a layout of the editor package holds has its English in
// "EnglishUI", under the name the strings source translates it by, and every
// English entry names a text that exists.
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
// by the element's name, a prompt by name + ".prompt", the component's own
// button title by "title", combo-box items and list rows by name + ".item" or
// ".row" and their position; and what it cannot (a selected title).
void Collect(const ui::PackageItem& item, std::vector<LayoutText>& translated,
             std::vector<LayoutText>& untranslatable) {
    const ui::ComponentLayout& l = *item.layout;
    auto add = [&](std::vector<LayoutText>& to, const std::string& key, const std::string& t) {
        if (NeedsEnglish(t)) to.push_back({item.name, key, t});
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
    for (std::size_t i = 0; i < l.comboBox.items.size(); ++i)
        add(translated, "item" + std::to_string(i), l.comboBox.items[i]);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(EnglishUITest, EveryLayoutTextHasItsEnglishAndEveryEntryATextToTranslate) {
    ui::Package::SetStringsSource(std::nullopt);
    auto package =
        ui::Package::ReadPackage((engine::Resources::Folder() / "UI/EventEditor").string());
    ASSERT_TRUE(package) << package.error;
    auto english = StringsXml::Parse(ReadAll(engine::Resources::Folder() / "EnglishUI.xml"));
    ASSERT_TRUE(english) << english.error();

    std::vector<LayoutText> translated, untranslatable;
    for (auto& item : package.package->Items())
        if (item->layout) Collect(*item, translated, untranslatable);
    std::set<std::pair<std::string, std::string>> keys;
    for (const LayoutText& t : translated) {
        keys.insert({t.component, t.key});
        auto c = english->find(t.component);
        if (c == english->end() || !c->second.count(t.key))
            ADD_FAILURE() << t.component << "/" << t.key << " \"" << t.text
                          << "\" has no English entry in EnglishUI.xml";
    }
    for (const LayoutText& t : untranslatable)
        ADD_FAILURE() << t.component << "/" << t.key << " \"" << t.text
                      << "\" is a text the strings source cannot translate: set it from code";
    for (auto& [component, entries] : *english)
        for (auto& [key, text] : entries)
            if (!keys.count({component, key}))
                ADD_FAILURE() << "EnglishUI.xml: " << component << "/" << key
                              << " names no text of the package";
    EXPECT_FALSE(translated.empty());
}

}  // namespace
