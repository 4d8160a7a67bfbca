#pragma once
// UI packages in our own JSON format: a folder holding "package.json" (id,
// name, items) and one layout file per component plus its images, fonts and
// sounds. Components are created by package and resource name or by item URL
// ("ui://" + package id + item id); a registry maps item URLs to view classes
// whose construct-from-layout hook binds their fields; a strings source
// translates layout texts. Every file is checked as it is read: a malformed
// or hostile one is refused with the file and the element named.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/Ease.h"
#include "ui/Gear.h"
#include "ui/Object.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/Transition.h"

namespace ui {

enum class PackageItemType { Component, Image, Font, Sound };
enum class ComponentKind { Component, Button, ComboBox, ProgressBar, Label };
enum class ElementType { Graph, Image, Text, RichText, Input, Loader, List, Component, Group };

struct GearLayout {
    GearKind kind = GearKind::Display;
    std::string controller;
    std::vector<std::string> pages;                         // display
    std::vector<std::pair<std::string, GearValue>> values;  // others, by page id
    std::optional<GearValue> defaultValue;
    bool tween = false;
    float duration = 0.3f, delay = 0;
    Ease ease = Ease::OutQuad;
};

struct RelationLayout {
    std::string target;  // empty: the parent
    RelationType type = RelationType::Width;
    bool percent = false;
};

struct ButtonLayout {
    std::string mode = "common";  // common, check, radio
    std::optional<std::string> title, selectedTitle, icon, selectedIcon;
    std::optional<bool> selected;
    std::string sound;
    float volume = 1;
    std::string relatedController, relatedPage, relatedPageOff;
    std::optional<ui::Color32> titleColor;
    std::optional<int> titleFontSize;
};

struct ComboBoxLayout {
    std::vector<std::string> items, values, icons;
    std::optional<std::string> title;
    std::string dropdown;  // item URL of the pop-up component (its child "list" holds the rows)
    int visibleItemCount = 10;
    std::optional<int> selectedIndex;
};

struct ProgressBarLayout {
    std::optional<double> value, max, min;
    std::string titleType = "percent";  // percent, valueAndMax, value, max
    bool reverse = false;
};

struct ListLayout {
    std::string layout = "column";
    int lineGap = 0, columnGap = 0, lineCount = 0, columnCount = 0;
    std::string defaultItem;
    std::string selectionMode = "single";
    bool autoResizeItem = true;
    std::vector<std::pair<std::string, std::string>> items;  // url (empty: default), title
};

struct ObjectLayout {
    ElementType type = ElementType::Graph;
    std::string name;
    std::string path;  // for messages: "children[3]"
    Rect rect;
    bool hasSize = false;
    Vec2 pivot{0, 0};
    bool anchor = false;
    Vec2 scale{1, 1};
    float rotation = 0, alpha = 1;
    bool visible = true, grayed = false, touchable = true;
    std::string group;
    int sortingOrder = 0;
    // component and image elements: the item they show
    std::string src;  // item id in this package, or a "ui://" URL
    std::vector<GearLayout> gears;
    std::vector<RelationLayout> relations;
    // graph
    bool shapeRect = false;
    int lineSize = 0;
    ui::Color32 lineColor{0, 0, 0, 255}, fillColor{255, 255, 255, 255};
    // image, loader
    ui::Color32 color{255, 255, 255, 255};
    bool flipX = false, flipY = false;
    // text, rich text, input
    std::string text;
    TextFormat format;
    AutoSize autoSize = AutoSize::Both;
    bool hasAutoSize = false;
    bool singleLine = false, ubb = false;
    std::string prompt;
    int maxLength = 0;
    bool password = false;
    int keyboardType = 0;
    // loader
    std::string url;
    int fill = 0;
    AlignH align = AlignH::Left;
    AlignV valign = AlignV::Top;
    bool loaderAutoSize = false;
    // list and component overflow
    Overflow overflow = Overflow::Visible;
    ScrollType scroll = ScrollType::Vertical;
    ListLayout list;
    // overrides of a nested component's kind
    std::optional<ButtonLayout> button;
    std::optional<ComboBoxLayout> comboBox;
    std::optional<ProgressBarLayout> progressBar;
};

struct ControllerLayout {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pages;  // id, name
    int selected = 0;
};

struct TransitionLayout {
    std::string name;
    std::vector<TransitionItem> items;
    bool autoPlay = false;
};

class Package;
struct PackageItem;

struct ComponentLayout {
    const Package* package = nullptr;
    const PackageItem* item = nullptr;
    ComponentKind kind = ComponentKind::Component;
    float width = 0, height = 0;
    bool opaque = true;
    Overflow overflow = Overflow::Visible;
    ScrollType scroll = ScrollType::Vertical;
    std::vector<ControllerLayout> controllers;
    std::vector<ObjectLayout> children;
    std::vector<TransitionLayout> transitions;
    ButtonLayout button;
    ComboBoxLayout comboBox;
    ProgressBarLayout progressBar;
};

struct PackageItem {
    std::string id, name, file;
    PackageItemType type = PackageItemType::Component;
    std::optional<Rect> scale9;  // left, top, right, bottom borders
    std::optional<Rect> region;  // an image cut out of a larger picture (a skin atlas)
    std::unique_ptr<ComponentLayout> layout;
    TextureRegion image;
    std::string path;  // full path of the file
    std::string Url(const Package& p) const;
};

// Translations of layout texts: component name -> element name -> text. Two
// packages may hold components of one name, so a component may also be named
// "Package/Component"; a package with any entry named so takes only those, and
// the plain names stay with the other packages.
class StringsSource {
  public:
    // Parses {"Component": {"element": "text", ...}, ...}; nullopt with a message when malformed.
    static std::optional<StringsSource> Parse(const std::string& json, std::string* error);
    static std::optional<StringsSource> Load(const std::string& path, std::string* error);
    const std::string* Find(const std::string& component, const std::string& element) const;
    // Whether some entry is named "package/...".
    bool Qualifies(const std::string& package) const;
    std::map<std::string, std::map<std::string, std::string>> strings;
};

struct LoadResult {
    std::shared_ptr<Package> package;
    std::string error;  // names the file and the element
    explicit operator bool() const { return package != nullptr; }
};

class Package : public std::enable_shared_from_this<Package> {
  public:
    // Limits on what a package file may ask for.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    static constexpr int kMaxDepth = 24;       // JSON nesting
    static constexpr int kMaxElements = 4096;  // children, items, pages, transition items
    static constexpr int kMaxNesting = 32;     // components inside components
    static constexpr int kMaxObjectsPerComponent = 100000;  // with everything nested in it
    static constexpr float kMaxCoordinate = 100000;

    // Reads a package folder and registers it by id and name. A package with
    // the same id is replaced.
    static LoadResult AddPackage(const std::string& folder);
    // Picture files given as bytes in place of the package's own, by file name
    // (a game's skin over the package's default atlas). An override that does
    // not decode, or is too small for the regions cut out of it, is dropped
    // with a warning and the package's own file is used.
    using FileOverrides = std::map<std::string, std::string>;
    static LoadResult AddPackage(const std::string& folder, const FileOverrides& overrides);
    // A package brought by a guest (a tool), registered under `name` instead of
    // its own name. It never displaces a registered package: one with the same
    // id or name is refused, as the guest's items would otherwise shadow the
    // program's or be removed with it.
    static LoadResult AddGuestPackage(const std::string& folder, const std::string& name);
    // Reads without registering (fuzzing, checks).
    static LoadResult ReadPackage(const std::string& folder);
    static LoadResult ReadPackage(const std::string& folder, const FileOverrides& overrides);
    // Removes a package (by id or name) and frees what it loaded.
    static bool RemovePackage(const std::string& idOrName);
    static void RemoveAllPackages();
    static Package* GetById(const std::string& id);
    static Package* GetByName(const std::string& name);

    // Creates a component by package and resource name, or by item URL; null when missing
    // or when building it failed (LastError says why).
    static ObjectPtr CreateObject(const std::string& packageName, const std::string& resourceName);
    static ObjectPtr CreateObjectFromUrl(const std::string& url);
    template <class T>
    static std::shared_ptr<T> Create(const std::string& packageName,
                                     const std::string& resourceName) {
        return std::dynamic_pointer_cast<T>(CreateObject(packageName, resourceName));
    }
    static const std::string& LastError();
    // "ui://" + package id + item id, or empty when the package lacks the name.
    static std::string GetItemUrl(const std::string& packageName, const std::string& resourceName);
    static const PackageItem* ItemByUrl(const std::string& url);
    static TextureRegion ImageByUrl(const std::string& url);
    // The file behind a sound item (for the audio service), or empty.
    static std::string SoundFileByUrl(const std::string& url);

    // The item-extension registry: the object built for this item URL, at top
    // level or nested in another layout.
    using ExtensionFactory = std::function<std::shared_ptr<Component>()>;
    static void SetPackageItemExtension(const std::string& url, ExtensionFactory factory);
    static void ClearPackageItemExtensions();

    // Translates the texts of every package added afterwards.
    static void SetStringsSource(std::optional<StringsSource> source);

    const std::string& Id() const { return id_; }
    const std::string& Name() const { return name_; }
    const std::string& Folder() const { return folder_; }
    const PackageItem* ItemById(const std::string& id) const;
    const PackageItem* ItemByName(const std::string& name) const;
    // What a layout's "src" names: an item id, else the item of that type by name.
    const PackageItem* ItemBySrc(const std::string& src, PackageItemType type) const;
    const std::vector<std::unique_ptr<PackageItem>>& Items() const { return items_; }

    // Builds a component item (used by the loader and nested elements).
    ObjectPtr CreateFromItem(const PackageItem& item, int depth, std::string* error) const;

  private:
    std::string id_, name_, folder_;
    std::vector<std::unique_ptr<PackageItem>> items_;
    std::vector<std::string> fontNames_;
    friend struct PackageReader;
};

// Builds the base of a component from its layout: controllers, children in
// display order, gears, relations, transitions. Called by the construct hook.
void BuildComponentFromLayout(Component& c, const ComponentLayout& layout);

// The single binding helper of view classes: binds fields by position with a
// type test. A missing element, or one of another kind, is a build error and
// the object is refused, so a view never holds a null field: the layout read
// at run time must hold every element the class was generated from.
class Bind {
  public:
    explicit Bind(Component& c) : c_(c) {}
    Bind& Ctrl(Controller*& field, int index) { return Ctrl(field, index, {}); }
    template <class T>
    Bind& Child(T*& field, int index) {
        return Child(field, index, {});
    }
    Bind& Trans(Transition*& field, int index) { return Trans(field, index, {}); }
    // The same, naming the element the field stands for (the refusal names it
    // too). With names checked, an element of another name is refused as well,
    // so two elements of one kind that changed places are caught; the tests
    // switch it on. Without, the position alone binds, as in the running program.
    Bind& Ctrl(Controller*& field, int index, std::string_view name) {
        field = c_.GetControllerAt(index);
        if (!field)
            Missing("controller", index, name);
        else if (checkNames_ && !name.empty() && field->name != name)
            Misnamed("controller", index, field->name, name);
        return *this;
    }
    template <class T>
    Bind& Child(T*& field, int index, std::string_view name) {
        field = nullptr;
        Object* o = c_.GetChildAt(index);
        if (!o) {
            Missing("element", index, name);
            return *this;
        }
        field = dynamic_cast<T*>(o);
        if (!field)
            Mismatch(index, o, TypeName<T>());
        else if (checkNames_ && !name.empty() && field->name != name)
            Misnamed("element", index, field->name, name);
        return *this;
    }
    Bind& Trans(Transition*& field, int index, std::string_view name) {
        field = c_.GetTransitionAt(index);
        if (!field)
            Missing("transition", index, name);
        else if (checkNames_ && !name.empty() && field->Name() != name)
            Misnamed("transition", index, field->Name(), name);
        return *this;
    }
    // By the element's name, for panels whose layouts (portrait and landscape)
    // may order their children differently: a missing element or one of another
    // kind refuses the object.
    template <class T>
    Bind& Named(T*& field, std::string_view name) {
        field = nullptr;
        Object* o = c_.GetChild(name);
        if (!o) {
            Missing(name);
            return *this;
        }
        field = dynamic_cast<T*>(o);
        if (!field) Mismatch(name, o, TypeName<T>());
        return *this;
    }
    static void CheckNames(bool on) { checkNames_ = on; }
    static bool CheckingNames() { return checkNames_; }
    template <class T>
    T* ChildByName(std::string_view name) {
        return dynamic_cast<T*>(c_.GetChild(name));
    }

  private:
    template <class T>
    static std::string TypeName() {
        return Demangle(typeid(T).name());
    }
    static std::string Demangle(const char* name);
    void Mismatch(int index, Object* o, const std::string& expected);
    void Mismatch(std::string_view name, Object* o, const std::string& expected);
    void Misnamed(const char* what, int index, std::string_view found, std::string_view expected);
    void Missing(const char* what, int index, std::string_view name);
    void Missing(std::string_view name);
    Component& c_;
    static inline bool checkNames_ = false;
};

}  // namespace ui
