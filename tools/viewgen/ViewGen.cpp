// Writes the view classes of a UI package from its layouts, so a component's
// element list lives in its layout alone. Run by the build before the layer
// that holds the classes is compiled:
//
//   vellomar_viewgen --package DIR --label TEXT --namespace NS
//       --header OUT.h --include-as PATH.h --source OUT.cpp
//       --binder CLASS --binder-header PATH.h [--logic PATH/UI_Name.h ...]
//       [--panel-suffix SUFFIX --panel-name FUNCTION --panel-include PATH.h]
//
// Every component item becomes `NS::UI_<name>`: the toolkit class of its root,
// one m_ field per controller, child (in display order) and transition, typed
// by the element's class (another view class for a nested component of the
// package), bound by position. A component with a --logic header gets its
// fields in `UI_<name>View` instead, and the header derives `UI_<name>` from
// it with the widget's logic. The binder's BindAll registers every class in
// the order of the item ids. With --panel-suffix, a component X whose package
// also holds X + SUFFIX is a panel: one class for both layouts, its children
// bound by name (so the layouts may order them differently, but must hold the
// same names and kinds), its resource chosen at run time by FUNCTION(name).
// Exits 1 with the file and element named when a
// layout cannot make a class.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/LayoutStyles.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Field {
    std::string name, type;
    enum Where { Controller, Child, Transition } where;
    int index;
};

struct ViewClass {
    std::string id, resource, base, file;
    bool logic = false;
    bool panel = false;
    std::string variantOf;  // a panel's other layout: the resource it varies
    std::vector<Field> fields;
    std::string ClassName() const { return "UI_" + resource; }
    std::string FieldsClass() const { return logic ? ClassName() + "View" : ClassName(); }
};

struct Options {
    std::string package, label, ns, header, includeAs, source, binder, binderHeader;
    std::string panelSuffix, panelName, panelInclude;
    std::vector<std::string> logic;  // include paths
};

[[noreturn]] void Die(const std::string& message) {
    std::cerr << "vellomar_viewgen: " << message << "\n";
    std::exit(1);
}

json ReadJson(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) Die(path.string() + ": cannot be read");
    std::stringstream ss;
    ss << f.rdbuf();
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) Die(path.string() + ": not a JSON object");
    return j;
}

std::string Text(const json& j, const char* key, const std::string& def = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

bool Identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// An element's field is "m_" + its name, so a name may start with a digit
// (layer buttons named "1", "2", "3" become m_1, m_2, m_3).
bool FieldName(const std::string& s) {
    return !s.empty() && Identifier("m_" + s);
}

const char* ElementClass(const std::string& type) {
    static const std::map<std::string, const char*> classes = {
        {"graph", "ui::Graph"},       {"image", "ui::Image"},     {"text", "ui::TextField"},
        {"richtext", "ui::RichText"}, {"input", "ui::TextInput"}, {"loader", "ui::Loader"},
        {"list", "ui::List"},         {"group", "ui::Group"},     {"component", nullptr}};
    auto it = classes.find(type);
    if (it == classes.end()) return "";
    return it->second;
}

const char* BaseClass(const std::string& kind) {
    if (kind == "button") return "ui::Button";
    if (kind == "comboBox") return "ui::ComboBox";
    if (kind == "progressBar") return "ui::ProgressBar";
    if (kind == "component" || kind == "label") return "ui::Component";
    return nullptr;
}

Options ParseArgs(int argc, char** argv) {
    Options o;
    std::map<std::string, std::string*> single = {
        {"--package", &o.package},      {"--label", &o.label},
        {"--namespace", &o.ns},         {"--header", &o.header},
        {"--include-as", &o.includeAs}, {"--source", &o.source},
        {"--binder", &o.binder},        {"--binder-header", &o.binderHeader}};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) Die("\"" + a + "\" needs a value");
        std::string v = argv[++i];
        if (a == "--logic")
            o.logic.push_back(v);
        else if (a == "--panel-suffix")
            o.panelSuffix = v;
        else if (a == "--panel-name")
            o.panelName = v;
        else if (a == "--panel-include")
            o.panelInclude = v;
        else if (auto it = single.find(a); it != single.end())
            *it->second = v;
        else
            Die("unknown option \"" + a + "\"");
    }
    for (auto& [name, value] : single)
        if (value->empty()) Die(name + " is missing");
    if (!o.panelSuffix.empty() && o.panelName.empty()) Die("--panel-suffix needs --panel-name");
    return o;
}

// A panel's two layouts make one class: the variant must hold the same
// controllers and transitions in the same order and the same children by name
// and kind, so fields bound by name find what they expect in either.
void PairPanels(const std::string& suffix, const fs::path& dir, std::vector<ViewClass>& views) {
    std::map<std::string, ViewClass*> byName;
    for (auto& v : views) byName[v.resource] = &v;
    auto describe = [](const ViewClass& v, Field::Where w) {
        std::vector<std::string> out;
        for (auto& f : v.fields)
            if (f.where == w) out.push_back(f.name + " " + f.type);
        if (w == Field::Child) std::sort(out.begin(), out.end());
        return out;
    };
    for (auto& v : views) {
        if (v.resource.size() <= suffix.size() ||
            v.resource.compare(v.resource.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        auto twin = byName.find(v.resource.substr(0, v.resource.size() - suffix.size()));
        if (twin == byName.end()) continue;
        ViewClass& panel = *twin->second;
        const std::string where = (dir / v.file).string();
        if (v.logic) Die(where + ": a panel's logic goes with " + panel.ClassName());
        if (v.base != panel.base) Die(where + ": is not of the kind of " + panel.resource);
        const char* what[] = {"controllers", "children", "transitions"};
        for (Field::Where w : {Field::Controller, Field::Child, Field::Transition})
            if (describe(v, w) != describe(panel, w)) {
                std::string a, b;
                for (auto& s : describe(panel, w)) a += " " + s;
                for (auto& s : describe(v, w)) b += " " + s;
                Die(where + ": its " + what[w] + " differ from those of " + panel.resource + " (" +
                    panel.resource + ":" + a + "; " + v.resource + ":" + b + ")");
            }
        panel.panel = true;
        v.variantOf = panel.resource;
    }
    std::erase_if(views, [](const ViewClass& v) { return !v.variantOf.empty(); });
}

std::vector<ViewClass> ReadPackage(const Options& o, std::string& packageName,
                                   std::string& packageId) {
    fs::path dir = o.package;
    json pkg = ReadJson(dir / "package.json");
    packageName = Text(pkg, "name");
    packageId = Text(pkg, "id");
    if (packageName.empty() || packageId.size() != 8)
        Die((dir / "package.json").string() + ": no name or id");
    json styles;
    const json* styleTable = nullptr;
    if (std::string s = Text(pkg, "styles"); !s.empty()) {
        styles = ReadJson(dir / s);
        std::string err;
        if (!ui::LayoutStyles::Check(styles, err)) Die((dir / s).string() + ": " + err);
        styleTable = &styles["styles"];
    }
    auto items = pkg.find("items");
    if (items == pkg.end() || !items->is_array())
        Die((dir / "package.json").string() + ": no items");
    std::vector<ViewClass> views;
    std::map<std::string, std::string> componentById, componentByName;  // -> resource name
    for (auto& it : *items) {
        if (Text(it, "type") != "component") continue;
        ViewClass v;
        v.id = Text(it, "id");
        v.resource = Text(it, "name");
        v.file = Text(it, "file", v.resource + ".json");
        if (!Identifier(v.resource))
            Die((dir / "package.json").string() + ": component \"" + v.resource +
                "\" is no name a class can take");
        componentById[v.id] = v.resource;
        componentByName[v.resource] = v.resource;
        views.push_back(std::move(v));
    }
    std::set<std::string> logicNames;
    for (auto& l : o.logic) logicNames.insert(fs::path(l).stem().string());
    for (auto& v : views) {
        fs::path file = dir / v.file;
        const std::string where = file.string();
        json layout = ReadJson(file);
        std::string err;
        if (!ui::LayoutStyles::Expand(layout, styleTable, err)) Die(where + ": " + err);
        const char* base = BaseClass(Text(layout, "kind", "component"));
        if (!base) Die(where + ": unknown kind \"" + Text(layout, "kind") + "\"");
        v.base = base;
        v.logic = logicNames.erase(v.ClassName()) > 0;
        std::set<std::string> names;
        auto add = [&](const json& e, const std::string& at, const std::string& type,
                       Field::Where w, int index) {
            std::string name = Text(e, "name");
            if (!FieldName(name))
                Die(where + ": " + at + ": every element needs a name a field can take" +
                    (name.empty() ? "" : " (\"" + name + "\" is not one)"));
            if (!names.insert(name).second)
                Die(where + ": " + at + " (" + name + "): the name is used twice in the component");
            v.fields.push_back({name, type, w, index});
        };
        auto list = [&](const char* key) -> const json& {
            static const json empty = json::array();
            auto it = layout.find(key);
            return it != layout.end() && it->is_array() ? *it : empty;
        };
        int i = 0;
        for (auto& c : list("controllers"))
            add(c, "controllers[" + std::to_string(i) + "]", "ui::Controller", Field::Controller,
                i),
                ++i;
        i = 0;
        for (auto& e : list("children")) {
            std::string at = "children[" + std::to_string(i) + "]";
            std::string kind = Text(e, "type");
            const char* cls = ElementClass(kind);
            if (cls && !*cls) Die(where + ": " + at + ": unknown type \"" + kind + "\"");
            std::string type = cls ? cls : "";
            if (!cls) {
                std::string src = Text(e, "src");
                std::string local = src;
                if (src.rfind("ui://", 0) == 0)
                    local = src.substr(5, 8) == packageId ? src.substr(13) : std::string();
                if (src.rfind("ui://", 0) == 0 && local.empty()) {
                    type = "ui::Component";  // another package's component
                } else if (auto byId = componentById.find(local); byId != componentById.end()) {
                    type = "UI_" + byId->second;
                } else if (auto byName = componentByName.find(local);
                           byName != componentByName.end()) {
                    type = "UI_" + byName->second;
                } else {
                    Die(where + ": " + at + ": refers to no component \"" + src + "\"");
                }
            }
            add(e, at, type, Field::Child, i);
            ++i;
        }
        i = 0;
        for (auto& t : list("transitions"))
            add(t, "transitions[" + std::to_string(i) + "]", "ui::Transition", Field::Transition,
                i),
                ++i;
    }
    for (auto& left : logicNames)
        Die("the logic class " + left + " has no component \"" + left.substr(3) + "\" in " +
            (dir / "package.json").string());
    if (!o.panelSuffix.empty()) PairPanels(o.panelSuffix, dir, views);
    return views;
}

void WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        if (f) ss << f.rdbuf();
        if (f && ss.str() == text) return;
    }
    fs::create_directories(fs::path(path).parent_path());
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f.flush()) Die(tmp + ": cannot be written");
    }
    fs::rename(tmp, path);
}

std::string Header(const Options& o, const std::vector<ViewClass>& views, const std::string& name,
                   const std::string& id) {
    std::ostringstream h;
    h << "// Generated from " << o.label << " by vellomar_viewgen at build time; do not edit.\n"
      << "#pragma once\n"
      << "#include \"ui/Button.h\"\n#include \"ui/Image.h\"\n#include \"ui/List.h\"\n"
      << "#include \"ui/Loader.h\"\n#include \"ui/TextField.h\"\n#include \"ui/Transition.h\"\n"
      << "#include \"ui/View.h\"\n";
    if (!o.panelInclude.empty()) h << "#include \"" << o.panelInclude << "\"\n";
    h << "\n"
      << "namespace " << o.ns << " {\n\n"
      << "inline constexpr const char* kPackageName = \"" << name << "\";\n"
      << "inline constexpr const char* kPackageId = \"" << id << "\";\n\n";
    for (auto& v : views) h << "class " << v.ClassName() << ";\n";
    for (auto& v : views) {
        h << "\n";
        if (v.logic)
            h << "// The fields of " << v.ClassName() << ", whose logic derives from this.\n";
        h << "class " << v.FieldsClass() << " : public ui::View<" << v.ClassName() << ", " << v.base
          << "> {\n  public:\n"
          << "    static constexpr const char* kPackage = kPackageName;\n"
          << "    static constexpr const char* kPackageId = " << o.ns << "::kPackageId;\n"
          << "    static constexpr const char* kResource = \"" << v.resource << "\";\n"
          << "    static constexpr const char* kItemId = \"" << v.id << "\";\n";
        if (v.panel)
            h << "    // A panel: built from ResName(), the layout of the current orientation.\n"
              << "    static std::string ResName() { return " << o.panelName << "(kResource); }\n";
        for (auto& f : v.fields) h << "    " << f.type << "* m_" << f.name << " = nullptr;\n";
        h << "    void ConstructFromLayout(const ui::ComponentLayout& layout) override;\n"
          << "    void VisitFields(const ui::FieldVisitor& visit) const override;\n";
        if (v.panel)
            h << "    std::string_view ViewResource() const override { return builtFrom_; }\n\n"
              << "  private:\n    std::string builtFrom_ = kResource;\n";
        h << "};\n";
    }
    h << "\n}  // namespace " << o.ns << "\n\n";
    if (!o.logic.empty()) {
        h << "// The widgets with logic of their own.\n";
        std::vector<std::string> sorted = o.logic;
        std::sort(sorted.begin(), sorted.end());
        for (auto& l : sorted) h << "#include \"" << l << "\"\n";
    }
    return h.str();
}

std::string Source(const Options& o, std::vector<ViewClass> views) {
    std::ostringstream c;
    c << "// Generated from " << o.label << " by vellomar_viewgen at build time; do not edit.\n"
      << "#include \"" << o.includeAs << "\"\n#include \"" << o.binderHeader << "\"\n\n"
      << "namespace " << o.ns << " {\n";
    for (auto& v : views) {
        const std::string cls = v.FieldsClass();
        c << "\nvoid " << cls << "::ConstructFromLayout(const ui::ComponentLayout& layout) {\n"
          << "    " << v.base << "::ConstructFromLayout(layout);\n";
        if (v.panel) c << "    if (layout.item) builtFrom_ = layout.item->name;\n";
        if (!v.fields.empty()) {
            c << "    ui::Bind(*this)";
            for (auto& f : v.fields) {
                const char* how = f.where == Field::Controller ? "Ctrl"
                                  : f.where == Field::Child    ? "Child"
                                                               : "Trans";
                if (v.panel && f.where == Field::Child)
                    c << "\n        .Named(m_" << f.name << ", \"" << f.name << "\")";
                else
                    c << "\n        ." << how << "(m_" << f.name << ", " << f.index << ", \""
                      << f.name << "\")";
            }
            c << ";\n";
        }
        c << "}\n\nvoid " << cls << "::VisitFields(const ui::FieldVisitor& visit) const {\n";
        for (auto& f : v.fields) c << "    visit(\"" << f.name << "\", m_" << f.name << ");\n";
        if (v.fields.empty()) c << "    (void)visit;\n";
        c << "}\n";
    }
    c << "\n}  // namespace " << o.ns << "\n\n";
    std::sort(views.begin(), views.end(),
              [](const ViewClass& a, const ViewClass& b) { return a.id < b.id; });
    c << "void " << o.binder << "::BindAll() {\n    // In the order of the item ids.\n";
    for (auto& v : views) c << "    ui::RegisterView<" << o.ns << "::" << v.ClassName() << ">();\n";
    c << "}\n";
    return c.str();
}

}  // namespace

int main(int argc, char** argv) {
    Options o = ParseArgs(argc, argv);
    std::string name, id;
    std::vector<ViewClass> views = ReadPackage(o, name, id);
    WriteIfChanged(o.header, Header(o, views, name, id));
    WriteIfChanged(o.source, Source(o, views));
    return 0;
}
