/*
 * Writes or locates package folders on disk, loads them through the static Package calls, builds
 * component trees from them and checks either the finished objects or the text of the refusal. A
 * folder holds a package.json that lists items, plus layout files, pictures and sometimes a shared
 * styles file. The usual path is to write the files, call AddPackage, register the view classes if
 * needed, then call Create or CreateObject. Loaded packages, registered view classes and the
 * strings source are shared state behind Package, so tests that load the same id twice clear them
 * in between. Where a refusal should log, the test announces the warnings before provoking it.
 */
#include "ui/Package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/Image.h"
#include "support/ExpectedWarnings.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

// View classes the way the program writes them: fields bound by position.
class UI_Btn : public Button {
  public:
    // Filled by Bind and null until then. Controllers, children and transitions are counted
    // separately, which is why the controller and the graph below both sit at position 0.
    Controller* m_button = nullptr;
    Graph* m_n0 = nullptr;
    void ConstructFromLayout(const ComponentLayout& l) override {
        Button::ConstructFromLayout(l);
        // Runs after the base call, because the positions refer to parts that the base class
        // creates from the layout. The position picks the part, and position and name together
        // reappear in the refusal, as in "controller 0 (button) is missing".
        Bind(*this).Ctrl(m_button, 0, "button").Child(m_n0, 0, "n0");
    }
};

// Expects a UI_Btn at position 0, so the nested item must itself be built through its registered
// view class. A plain text element there makes the whole bar fail to build.
class UI_Bar : public Component {
  public:
    UI_Btn* m_back_btn = nullptr;
    TextField* m_title = nullptr;
    void ConstructFromLayout(const ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        Bind(*this).Child(m_back_btn, 0, "back_btn").Child(m_title, 1, "title");
    }
};

// Top of the three nested views: panel holds bar, bar holds button. One CreateObject call on the
// panel therefore exercises the binding at each depth, and a failure in the bar also refuses the
// panel.
class UI_Panel : public Component {
  public:
    UI_Bar* m_top = nullptr;
    TextField* m_caption = nullptr;
    Transition* m_t0 = nullptr;
    void ConstructFromLayout(const ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // One chain covers two children and a transition. The numbers must follow the order of the
        // entries in kPanel: top is child 0, caption is child 1, and t0 is the first transition.
        Bind(*this).Child(m_top, 0, "top").Child(m_caption, 1, "caption").Trans(m_t0, 0, "t0");
    }
};

// A scratch package folder written by the test.
class PackageTest : public uitest::UiTest {
  protected:
    // Gives each test a folder named after itself and empties it first, so files left by an
    // earlier run cannot satisfy a test that expects one to be missing.
    void SetUp() override {
        UiTest::SetUp();
        dir_ = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "ui-packages" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // following AddPackage reads the full text. Binary mode keeps PNG bytes and line ends as
    // given. An existing file of that name is replaced.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // Smallest button layout that satisfies UI_Btn: one controller and one graph, each at position
    // 0. The missing-controller case uses the same text without its controllers entry.
    static constexpr const char* kBtn = R"({"kind":"button","size":[80,40],
            "controllers":[{"name":"button","pages":["up","down"]}],
            "children":[{"type":"graph","name":"n0","size":[80,40],"shape":"rect"}]})";
    // Satisfies UI_Panel as long as the bar does. The transition finds its target by the element
    // name "caption", whereas the view class finds the same element by position 1.
    static constexpr const char* kPanel = R"({"size":[720,200],"children":[
            {"type":"component","name":"top","src":"bar"},
            {"type":"text","name":"caption","text":"Hello","xy":[0,100]}],
            "transitions":[{"name":"t0","items":[{"time":0,"type":"Alpha","target":"caption","value":0.5}]}]})";
    // A package of the bound components; `bar` is the TopBar-like layout.
    void WriteBindPackage(const std::string& bar, const std::string& btn = kBtn,
                          const std::string& panel = kPanel) {
        // Only the three layouts vary between callers; the manifest is fixed. Items refer to each
        // other by id, so "src":"btn" in a bar layout leads to Btn.json, and error texts name that
        // file.
        Write("package.json", R"({"id":"bind0001","name":"BindTest","items":[
            {"id":"btn","name":"Btn","type":"component","file":"Btn.json"},
            {"id":"bar","name":"Bar","type":"component","file":"Bar.json"},
            {"id":"panel","name":"Panel","type":"component","file":"Panel.json"}]})");
        Write("Btn.json", btn);
        Write("Bar.json", bar);
        Write("Panel.json", panel);
    }
    void RegisterViews() {
        Package::SetPackageItemExtension("ui://bind0001btn",
                                         [] { return std::make_shared<UI_Btn>(); });
        Package::SetPackageItemExtension("ui://bind0001bar",
                                         [] { return std::make_shared<UI_Bar>(); });
        Package::SetPackageItemExtension("ui://bind0001panel",
                                         [] { return std::make_shared<UI_Panel>(); });
    }
    fs::path dir_;
};

TEST_F(PackageTest, GalleryLoadsAndEveryComponentBuilds) {
    // Loads a folder from the test fixtures rather than dir_, so nothing has to be written first.
    // The result converts to true on success and otherwise carries the reason in its error field.
    LoadResult r = Package::AddPackage(uitest::FixturePath("ui/Gallery"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(Package::GetByName("Gallery"), r.package.get());
    EXPECT_EQ(Package::GetById("ga11ery0"), r.package.get());
    for (auto& item : r.package->Items()) {
        // The package also holds pictures and sounds, and CreateObject gives null for an item that
        // is not a component, so those would fail the check below.
        if (item->type != PackageItemType::Component) continue;
        EXPECT_NE(Package::CreateObject("Gallery", item->name), nullptr)
            << item->name << ": " << Package::LastError();
    }
    auto main = Package::Create<Component>("Gallery", "Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Width(), 720);
    EXPECT_NE(main->GetChildAs<Button>("ok"), nullptr);
    EXPECT_NE(main->GetChildAs<ComboBox>("combo"), nullptr);
    EXPECT_NE(main->GetChildAs<List>("list"), nullptr);
    // The preceding check does not stop the test, so a missing list would be dereferenced here;
    // keep the name "list" in the fixture in step with both lines.
    EXPECT_EQ(main->GetChildAs<List>("list")->NumItems(), 7);
    // The radio bound to page 1 of "tabs" starts selected, as the controller says.
    EXPECT_TRUE(main->GetChildAs<Button>("r1")->Selected());
    EXPECT_EQ(main->GetChild("page")->Text(), "Page two");
    EXPECT_EQ(main->GetChild("marker")->X(), 260);
    EXPECT_FALSE(main->GetChild("hidden")->InternalVisible());  // its group is hidden
}

TEST_F(PackageTest, SmallPicturesShareOneAtlasAndKeepTheirPixels) {
    ASSERT_TRUE(Package::AddPackage(uitest::FixturePath("ui/Gallery")));
    TextureRegion star = Package::ImageByUrl("ui://ga11ery0star");
    TextureRegion up = Package::ImageByUrl("ui://ga11ery0up");
    ASSERT_TRUE(star && up);
    // Equal texture pointers show that both pictures were packed into one texture; only their
    // rects differ. Code that reads pixels must therefore add the rect's offset, as the loop below
    // does.
    EXPECT_EQ(star.texture, up.texture);
    EXPECT_EQ(star.rect.width, 64);
    std::string err;
    // Loaded straight from the file, without packing, to serve as the reference for the pixel
    // comparison.
    auto original = Texture::Load(uitest::FixturePath("ui/Gallery/star.png"), &err);
    ASSERT_NE(original, nullptr) << err;
    // Samples every seventh row and fifth column in all four channels. At x = 5, y = 7 the
    // original's index is (7 * 64 + 5) * 4 = 1812, while the atlas index first shifts by the
    // rect's x and y and uses the atlas width as its row length. ASSERT stops at the first
    // mismatch instead of reporting hundreds.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(
                    star.texture->Pixels()[((std::size_t(star.rect.y) + y) * star.texture->Width() +
                                            std::size_t(star.rect.x) + x) *
                                               4 +
                                           c],
                    original->Pixels()[(std::size_t(y) * 64 + x) * 4 + c]);
}

TEST_F(PackageTest, CreateByUrlAndLookUpUrlsAndMissingOnesAreNull) {
    ASSERT_TRUE(Package::AddPackage(uitest::FixturePath("ui/Gallery")));
    EXPECT_EQ(Package::GetItemUrl("Gallery", "Button"), "ui://ga11ery0btn");
    // An unknown item and an unknown package both give an empty string, so callers can test for
    // one value.
    EXPECT_EQ(Package::GetItemUrl("Gallery", "Nope"), "");
    EXPECT_EQ(Package::GetItemUrl("Nope", "Button"), "");
    EXPECT_NE(Package::CreateObjectFromUrl("ui://ga11ery0btn"), nullptr);
    // The package id is valid here but the item id is not; the next line has too few characters to
    // hold even the package id. Both end in null rather than an exception.
    EXPECT_EQ(Package::CreateObjectFromUrl("ui://ga11ery0zzz"), nullptr);
    EXPECT_EQ(Package::CreateObjectFromUrl("ui://short"), nullptr);
    EXPECT_EQ(Package::CreateObject("Gallery", "Missing"), nullptr);
    EXPECT_EQ(Package::CreateObject("Gallery", "star"), nullptr);  // an image is not a component
    EXPECT_TRUE(Package::ImageByUrl("ui://ga11ery0star"));
    EXPECT_FALSE(Package::SoundFileByUrl("ui://ga11ery0click").empty());
}

TEST_F(PackageTest, RemovingAPackageFreesItsPicturesButLiveObjectsKeepTheirs) {
    ASSERT_TRUE(Package::AddPackage(uitest::FixturePath("ui/Gallery")));
    // A weak pointer is needed because a strong one would keep the texture alive and make the last
    // check meaningless. The temporary region dies at the end of this statement, so the test
    // itself holds no reference.
    std::weak_ptr<Texture> star = Package::ImageByUrl("ui://ga11ery0star").texture;
    auto img = Package::Create<Component>("Gallery", "Main");
    ASSERT_TRUE(Package::RemovePackage("Gallery"));
    EXPECT_EQ(Package::GetById("ga11ery0"), nullptr);
    // Removal takes effect at once for new objects, even though an object built earlier still
    // exists.
    EXPECT_EQ(Package::CreateObject("Gallery", "Main"), nullptr);
    EXPECT_FALSE(star.expired());  // the live view still shows it
    // Drops the last user of the texture. The check after it would fail if the package, or a cache
    // behind it, still held a reference after removal.
    img.reset();
    EXPECT_TRUE(star.expired());
}

TEST_F(PackageTest, ViewClassesBindNestedComponentsByPosition) {
    WriteBindPackage(R"({"size":[720,96],"children":[
        {"type":"component","name":"back_btn","src":"btn"},
        {"type":"text","name":"title","text":"Title","xy":[100,0]}]})");
    ASSERT_TRUE(Package::AddPackage(dir_.string()));
    RegisterViews();
    // Create with the view class as its type argument gives a usable pointer only because
    // RegisterViews has run; the layout alone would produce a plain component.
    auto panel = Package::Create<UI_Panel>("BindTest", "Panel");
    ASSERT_NE(panel, nullptr) << Package::LastError();
    ASSERT_NE(panel->m_top, nullptr);
    ASSERT_NE(panel->m_top->m_back_btn, nullptr);  // nested: bound as soon as the panel exists
    EXPECT_NE(panel->m_top->m_back_btn->m_n0, nullptr);
    // Compares the bound pointer with a lookup by name, so position 0 and the name "button" must
    // lead to the same controller object.
    EXPECT_EQ(panel->m_top->m_back_btn->m_button,
              panel->m_top->m_back_btn->GetController("button"));
    EXPECT_EQ(panel->m_top->m_title->Text(), "Title");
    EXPECT_EQ(panel->m_caption->Text(), "Hello");
    EXPECT_NE(panel->m_t0, nullptr);
}

// A layout that lacks an element its view class binds refuses the view, and
// every view holding it, naming the file and the element, so no screen meets a
// null field. One case a row: the layouts written, the component built, what
// the message must name.
TEST_F(PackageTest, ALayoutLackingABoundElementRefusesTheViewNamingTheFileAndTheElement) {
    // A complete bar, used by the cases whose gap lies in the button or in the panel, so that only
    // the intended file is at fault.
    const std::string bar = R"({"size":[720,96],"children":[
        {"type":"component","name":"back_btn","src":"btn"},{"type":"text","name":"title"}]})";
    // One row gives the three layouts, the item to build and the fragments that the error must
    // contain. The row without children expects both elements in one message, which means binding
    // goes on after the first miss and reports the rest. The nested row expects the outer file,
    // the child's name and the inner file together.
    struct Case {
        const char* what;
        std::string bar, btn, panel;
        const char* build;
        std::vector<std::string> named;
    } cases[] = {
        {"a trailing child",
         R"({"size":[720,96],"children":[{"type":"component","name":"back_btn","src":"btn"}]})",
         kBtn, kPanel, "Bar", {"Bar.json", "element 1 (title) is missing"}},
        {"every child", R"({"size":[720,96]})", kBtn, kPanel, "Bar",
         {"Bar.json", "element 0 (back_btn) is missing", "element 1 (title) is missing"}},
        {"a controller",
         bar,
         R"({"kind":"button","size":[80,40],
            "children":[{"type":"graph","name":"n0","size":[80,40],"shape":"rect"}]})",
         kPanel, "Btn", {"Btn.json", "controller 0 (button) is missing"}},
        {"a transition", bar, kBtn,
         R"({"size":[720,200],"children":[{"type":"component","name":"top","src":"bar"},
            {"type":"text","name":"caption","text":"Hello","xy":[0,100]}]})",
         "Panel", {"Panel.json", "transition 0 (t0) is missing"}},
        // Nested: the panel holds the bar, whose layout lacks its title.
        {"a nested view's child",
         R"({"size":[720,96],"children":[{"type":"component","name":"back_btn","src":"btn"}]})",
         kBtn, kPanel, "Panel", {"Panel.json", "top", "Bar.json", "element 1 (title) is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called inside the loop because each row causes one refusal. The second build of a row,
        // without view classes, must add no warning.
        support::ExpectWarnings(1);  // once, by the refusal
        // Each row loads the same package id again with new files, so the previous round's package
        // and view classes are cleared first. Without this, a row could be checked against the
        // layouts of the row before it.
        Package::RemoveAllPackages();
        Package::ClearPackageItemExtensions();
        WriteBindPackage(c.bar, c.btn, c.panel);
        // Must succeed for each row: loading checks the layouts themselves, and a gap that matters
        // only to a view class shows up later, when the object is built.
        ASSERT_TRUE(Package::AddPackage(dir_.string()));
        RegisterViews();
        EXPECT_EQ(Package::CreateObject("BindTest", c.build), nullptr);
        // Read before the next build, while LastError still describes this refusal.
        for (const std::string& part : c.named)
            EXPECT_NE(Package::LastError().find(part), std::string::npos)
                << part << " not in: " << Package::LastError();
        // The layout itself is sound: without the view classes it builds.
        Package::ClearPackageItemExtensions();
        EXPECT_NE(Package::CreateObject("BindTest", c.build), nullptr) << Package::LastError();
    }
}

TEST_F(PackageTest, ElementOfTheWrongKindAtABoundPositionIsRefused) {
    // One warning for building the bar and one for building the panel. The nested failure is not
    // logged a second time for the panel.
    support::ExpectWarnings(2);
    WriteBindPackage(R"({"size":[720,96],"children":[
        {"type":"text","name":"back_btn","text":"not a button"},
        {"type":"text","name":"title"}]})");
    ASSERT_TRUE(Package::AddPackage(dir_.string()));
    RegisterViews();
    EXPECT_EQ(Package::CreateObject("BindTest", "Bar"), nullptr);
    EXPECT_NE(Package::LastError().find("back_btn"), std::string::npos) << Package::LastError();
    EXPECT_NE(Package::LastError().find("Bar.json"), std::string::npos) << Package::LastError();
    // The panel holding the bar is refused too.
    EXPECT_EQ(Package::CreateObject("BindTest", "Panel"), nullptr);
    // Without the view classes the same layout builds as plain objects.
    Package::ClearPackageItemExtensions();
    EXPECT_NE(Package::CreateObject("BindTest", "Bar"), nullptr);
}

TEST_F(PackageTest, StringsSourceTranslatesLayoutTexts) {
    WriteBindPackage(R"({"size":[720,96],"children":[
        {"type":"component","name":"back_btn","src":"btn"},{"type":"text","name":"title","text":"标题"}]})");
    std::string err;
    // The outer key is the component's name and the inner key the element's name, so this entry
    // reaches only "title" inside Bar. The text 标题 in the layout serves as the fallback, not as
    // the lookup key.
    auto s = StringsSource::Parse(R"({"Bar":{"title":"Title in English"}})", &err);
    ASSERT_TRUE(s) << err;
    // Set before the package loads and before the object is built, so the translation is in place
    // whichever of the two steps applies it.
    Package::SetStringsSource(*s);
    ASSERT_TRUE(Package::AddPackage(dir_.string()));
    auto bar = Package::Create<Component>("BindTest", "Bar");
    EXPECT_EQ(bar->GetChild("title")->Text(), "Title in English");
    // A translation must be a string; a number makes the whole parse fail rather than being
    // skipped.
    EXPECT_FALSE(StringsSource::Parse(R"({"Bar":{"title":5}})", &err));
}

// A layout's own choices are translated by their place; the values they stand
// for, and an entry the source does not name, stay as laid out.
TEST_F(PackageTest, StringsSourceTranslatesComboItemsAndListRowsByTheirPlace) {
    Write("package.json", R"({"id":"bind0001","name":"BindTest","items":[
        {"id":"row","name":"Row","type":"component","file":"Row.json"},
        {"id":"drop","name":"Drop","type":"component","file":"Drop.json"},
        {"id":"form","name":"Form","type":"component","file":"Form.json"}]})");
    Write("Row.json", R"({"kind":"button","size":[200,40],
        "controllers":[{"name":"button","pages":["up","down"]}],
        "children":[{"type":"text","name":"title","size":[200,40]}]})");
    Write("Drop.json", R"({"kind":"comboBox","size":[200,40],
        "children":[{"type":"text","name":"title","size":[200,40]}]})");
    // The combo box has three items but the source names only two, and the list has two rows but
    // the source names only the second. The leftovers show what happens to entries without a
    // translation.
    Write("Form.json", R"({"size":[720,400],"children":[
        {"type":"component","name":"kind","src":"drop",
         "comboBox":{"items":["近战","远程","弓"],"values":["0","1","2"]}},
        {"type":"list","name":"rows","xy":[0,100],"size":[200,200],"defaultItem":"ui://bind0001row",
         "items":[{"title":"发布"},{"title":"全部发布"}]}]})");
    std::string err;
    // Keys join the element name with item or row and a zero-based index: kind.item1 is the second
    // choice, 远程, and rows.row1 the second row, 全部发布.
    auto s = StringsSource::Parse(
        R"({"Form":{"kind.item0":"Melee","kind.item1":"Ranged","rows.row1":"Publish all"}})", &err);
    ASSERT_TRUE(s) << err;
    Package::SetStringsSource(*s);
    ASSERT_TRUE(Package::AddPackage(dir_.string()));
    auto form = Package::Create<Component>("BindTest", "Form");
    ASSERT_NE(form, nullptr) << Package::LastError();
    auto* kind = dynamic_cast<ComboBox*>(form->GetChild("kind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Items(), (std::vector<std::string>{"Melee", "Ranged", "弓"}));
    // Values are what a program acts on, so translating the visible items must leave them
    // untouched and in the same order.
    EXPECT_EQ(kind->Values(), (std::vector<std::string>{"0", "1", "2"}));
    auto* rows = dynamic_cast<List*>(form->GetChild("rows"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->NumChildren(), 2);
    EXPECT_EQ(rows->GetChildAt(0)->Text(), "发布");
    EXPECT_EQ(rows->GetChildAt(1)->Text(), "Publish all");
}

// Hostile and broken packages: each is refused with the file and the element named.
TEST_F(PackageTest, MalformedOrHostileFilesAreRefusedWithAMessage) {
    // One warning for each row of the table below, nineteen in all. Adding or removing a row means
    // changing this number.
    support::ExpectWarnings(19);
    // A valid manifest with the single component C. Rows that use it reach the layout checks, so
    // their error comes from C.json and not from the manifest.
    const std::string okPkg =
        R"({"id":"bad00001","name":"Bad","items":[{"id":"c","name":"C","type":"component","file":"C.json"}]})";
    // An empty component text means that C.json is not written at all, which is how the
    // missing-file row works. The expected text is a fragment, so file names or limits around it
    // may vary.
    struct Case {
        const char* what;
        std::string package, component, expect;
    } cases[] = {
        {"not JSON", "{", "", "package.json: not valid JSON"},
        {"oversized file", std::string(9u << 20, ' '), "", "larger than"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "", "nested deeper"},
        {"short id", R"({"id":"x","name":"Bad","items":[]})", "", "id must be"},
        {"escaping file",
         R"({"id":"bad00001","name":"Bad","items":[{"id":"c","name":"C","type":"component","file":"../C.json"}]})",
         "", "plain file name"},
        {"unknown item type",
         R"({"id":"bad00001","name":"Bad","items":[{"id":"c","name":"C","type":"movie","file":"C.json"}]})",
         "", "unknown type \"movie\""},
        {"missing file", okPkg, "", "C.json: cannot be read"},
        {"unknown element kind", okPkg, R"({"children":[{"type":"spinner","name":"s"}]})",
         "children[0]: unknown type \"spinner\""},
        {"negative size", okPkg, R"({"children":[{"type":"graph","name":"g","size":[-5,10]}]})",
         "children[0] (g): \"size\" is out of range"},
        {"huge coordinate", okPkg, R"({"children":[{"type":"graph","name":"g","xy":[1e300,0]}]})",
         "\"xy\" is out of range"},
        {"size of wrong shape", okPkg, R"({"size":[1,2,3]})", "\"size\" needs 2 numbers"},
        {"missing reference", okPkg,
         R"({"children":[{"type":"image","name":"i","src":"nothere"}]})",
         "refers to no item \"nothere\""},
        {"self containing", okPkg, R"({"children":[{"type":"component","name":"me","src":"c"}]})",
         "contains itself"},
        {"gear on no controller", okPkg,
         R"({"children":[{"type":"graph","name":"g","gears":[{"kind":"display","controller":"nope"}]}]})",
         "no controller \"nope\""},
        {"too many children", okPkg,
         "{\"children\":[" +
             [] {
                 std::string s;
                 // Builds 5000 unnamed graphs, putting a comma before each entry except the first
                 // so that the list stays valid JSON and the entry limit is what refuses it.
                 for (int i = 0; i < 5000; ++i)
                     s += std::string(i ? "," : "") + "{\"type\":\"graph\"}";
                 return s;
             }() +
             "]}",
         "\"children\" has too many entries"},
        {"wrong value type", okPkg, R"({"children":[{"type":"text","name":"t","fontSize":"big"}]})",
         "\"fontSize\" is not a number"},
        {"selected page beyond the pages", okPkg,
         R"({"controllers":[{"name":"c","pages":["a"],"selected":7}]})",
         "\"selected\" is out of range"},
        {"transition on no element", okPkg,
         R"({"transitions":[{"name":"t","items":[{"type":"XY","target":"ghost","value":[0,0]}]}]})",
         "no element named \"ghost\""},
        {"bad colour", okPkg, R"({"children":[{"type":"graph","name":"g","fillColor":"red"}]})",
         "not a colour"},
    };
    for (const Case& c : cases) {
        // Empties the folder for each row, since a C.json left by an earlier row would hide the
        // missing-file error or add an error of its own.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write("package.json", c.package);
        if (!c.component.empty()) Write("C.json", c.component);
        LoadResult r = Package::AddPackage(dir_.string());
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << c.what << ": " << r.error;
        // A refused package must not stay registered in part. This also lets the next row reuse
        // the same id and name.
        EXPECT_EQ(Package::GetByName("Bad"), nullptr) << c.what;
    }
}

TEST_F(PackageTest, CompactLayoutsUseSharedStylesAndNameItemsByName) {
    // Btn and Panel give no file, and their layouts are found as the item name plus ".json". The
    // layouts then refer to items by name, such as "src":"Btn", although the id is b1.
    Write("package.json", R"({"id":"cmpct001","name":"Compact","styles":"styles.json","items":[
        {"id":"b1","name":"Btn","type":"component"},
        {"id":"p1","name":"Panel","type":"component"},
        {"id":"i1","name":"star","type":"image","file":"star.png"}]})");
    fs::copy_file(uitest::FixturePath("ui/Gallery/star.png"), dir_ / "star.png");
    // A style is a named set of properties that an element or controller takes over. Here one
    // supplies a controller's pages and the other a font size and a colour.
    Write("styles.json", R"({"styles":{
        "pages":{"pages":["up","down"]},
        "caption":{"fontSize":30,"textColor":"#ff0000"}}})");
    Write("Btn.json", R"({"kind":"button","controllers":[{"name":"button","style":"pages"}],
        "children":[{"graph":"n0","rect":[0,0,80,40],"shape":"rect"}]})");
    // In the short form the key gives the kind and its value the name, so {"image":"pic"} is an
    // image called pic. The rect holds position and size together: [10,20,80,40] puts the button
    // at y = 20.
    Write("Panel.json", R"({"size":[720,200],"children":[
        {"component":"ok","src":"Btn","rect":[10,20,80,40]},
        {"image":"pic","src":"star"},
        {"label":"caption","style":"caption","text":"Hi","fontSize":32}]})");
    LoadResult r = Package::AddPackage(dir_.string());
    ASSERT_TRUE(r) << r.error;
    auto panel = Package::Create<Component>("Compact", "Panel");
    ASSERT_NE(panel, nullptr) << Package::LastError();
    auto* ok = panel->GetChildAs<Button>("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Y(), 20);
    // The two pages come from the style named "pages"; the controller in Btn.json lists none
    // itself.
    EXPECT_EQ(ok->GetController("button")->PageCount(), 2);
    EXPECT_TRUE(panel->GetChildAs<Image>("pic")->GetTexture());
    auto* caption = panel->GetChildAs<TextField>("caption");
    EXPECT_EQ(caption->Format().size, 32);  // its own size wins over the style's
    // Red comes from the style's #ff0000, because the element sets only its size. Together with
    // the line above, this shows that a style fills the gaps property by property.
    EXPECT_EQ(caption->Format().color.r, 255);

    // The last row relies on the Btn.json written earlier in this test: it still asks for the
    // style "pages", which the new styles file no longer holds.
    struct Case {
        const char* what;
        std::string package, styles, expect;
    } cases[] = {
        {"a styles file that is missing",
         R"({"id":"cmpct001","name":"Compact","styles":"nope.json","items":[]})", "",
         "nope.json: cannot be read"},
        {"a styles file outside the folder",
         R"({"id":"cmpct001","name":"Compact","styles":"../styles.json","items":[]})", "",
         "plain file name"},
        {"styles that are no objects",
         R"({"id":"cmpct001","name":"Compact","styles":"styles.json","items":[]})",
         R"({"styles":{"a":[]}})", "styles.json: style \"a\" is not an object"},
        {"a layout naming a style the file lacks",
         R"({"id":"cmpct001","name":"Compact","styles":"styles.json","items":[
             {"id":"b1","name":"Btn","type":"component"}]})",
         R"({"styles":{}})", "Btn.json: controllers[0] (button): no style \"pages\""},
    };
    for (const Case& c : cases) {
        Write("package.json", c.package);
        Write("styles.json", c.styles);
        // ReadPackage reports the problem through its result, so the Compact package loaded above
        // can stay in place while its folder is rewritten.
        LoadResult bad = Package::ReadPackage(dir_.string());
        EXPECT_FALSE(bad) << c.what;
        EXPECT_NE(bad.error.find(c.expect), std::string::npos) << c.what << ": " << bad.error;
    }
}

TEST_F(PackageTest, NestingThatMultipliesBeyondTheBudgetIsRefused) {
    support::ExpectWarnings(1);
    // Four levels of 100 children each would build 100 million objects.
    std::string items;
    // Each of C0 to C2 holds 100 copies of the next level, and C3 holds 100 graphs. The raw
    // strings are cut right after the letter c, so the level number completes ids, names and file
    // names such as c0, C0 and C0.json.
    for (int level = 0; level < 4; ++level) {
        items += std::string(level ? "," : "") + R"({"id":"c)" + std::to_string(level) +
                 R"(","name":"C)" + std::to_string(level) + R"(","type":"component","file":"C)" +
                 std::to_string(level) + R"(.json"})";
        std::string kids;
        for (int i = 0; i < 100; ++i)
            kids += std::string(i ? "," : "") + (level < 3 ? R"({"type":"component","src":"c)" +
                                                                 std::to_string(level + 1) + R"("})"
                                                           : std::string(R"({"type":"graph"})"));
        Write("C" + std::to_string(level) + ".json", "{\"children\":[" + kids + "]}");
    }
    Write("package.json", R"({"id":"bomb0001","name":"Bomb","items":[)" + items + "]}");
    // Refused while loading, before any object exists. The total follows from the layouts alone:
    // 100 x 100 x 100 x 100 graphs under C0, although each file is small.
    LoadResult r = Package::AddPackage(dir_.string());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("C0.json: the component would build more than"), std::string::npos)
        << r.error;
}

TEST_F(PackageTest, ListRowsCountTowardTheObjectBudget) {
    support::ExpectWarnings(1);
    // Lists of lists: each level adds 60 rows of the next, the last one graphs.
    std::string items;
    for (int level = 0; level < 4; ++level) {
        items += std::string(level ? "," : "") + R"({"id":"c)" + std::to_string(level) +
                 R"(","name":"C)" + std::to_string(level) + R"(","type":"component","file":"C)" +
                 std::to_string(level) + R"(.json"})";
        std::string rows;
        // An empty object is a complete row entry: it sets nothing and still creates one object
        // from defaultItem.
        for (int i = 0; i < 60; ++i) rows += std::string(i ? "," : "") + "{}";
        std::string body =
            level < 3 ? R"({"children":[{"type":"list","name":"l","defaultItem":"ui://bomb0002c)" +
                            std::to_string(level + 1) + R"(","items":[)" + rows + "]}]}"
                      : std::string(R"({"children":[{"type":"graph"}]})");
        Write("C" + std::to_string(level) + ".json", body);
    }
    Write("package.json", R"({"id":"bomb0002","name":"Bomb","items":[)" + items + "]}");
    // Unlike nested components, this growth through list rows does not stop the load; the budget
    // is applied when an object is built. C2 makes 60 rows of C3, while C0 leads to 60 * 60 * 60 =
    // 216000 rows at the lowest level.
    ASSERT_TRUE(Package::AddPackage(dir_.string()));          // each file alone is small
    EXPECT_NE(Package::CreateObject("Bomb", "C2"), nullptr);  // 60 rows of 60: fine
    EXPECT_EQ(Package::CreateObject("Bomb", "C0"), nullptr);  // 60 x 60 x 60 rows: refused
    EXPECT_NE(Package::LastError().find("more than"), std::string::npos) << Package::LastError();
}

TEST_F(PackageTest, HugeImageIsRefusedBeforeDecoding) {
    support::ExpectWarnings(1);
    // A PNG header claiming 100000 x 100000 pixels.
    const unsigned char bytes[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                   13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xa0, 0, 1,
                                   0x86, 0xa0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    std::string png(reinterpret_cast<const char*>(bytes), sizeof bytes);
    Write(
        "package.json",
        R"({"id":"bad00003","name":"Bad","items":[{"id":"i","name":"I","type":"image","file":"i.png"}]})");
    Write("i.png", png);
    LoadResult r = Package::AddPackage(dir_.string());
    EXPECT_FALSE(r);
    // The file ends after the header and has no pixel data, so an error about size, not about
    // damage, shows that the dimensions were checked first.
    EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
}

TEST_F(PackageTest, DamagedImageIsRefusedNamingTheFile) {
    support::ExpectWarnings(1);
    Write(
        "package.json",
        R"({"id":"bad00002","name":"Bad","items":[{"id":"i","name":"I","type":"image","file":"i.png"}]})");
    // Starts with a valid PNG signature, so the file is recognised as a PNG and fails only in what
    // follows. The text contains no zero byte and can be passed as a plain string.
    Write("i.png", "\x89PNG\r\n\x1a\n garbage");
    LoadResult r = Package::AddPackage(dir_.string());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("i.png"), std::string::npos) << r.error;
}

}  // namespace

namespace {

// Images may be regions of one picture (a skin atlas): each keeps the pixels
// of its region; a region outside the picture refuses the package.
TEST_F(PackageTest, ImagesCutFromOnePictureKeepTheirRegions) {
    // The lowest byte of the colour is red and the next is green, which matches the byte order of
    // the texture's pixels checked further down.
    engine::Image atlas(8, 4, 0xff0000ffu);  // red, with a green right half
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) atlas.SetPixel(x, y, 0xff00ff00u);
    ASSERT_TRUE(atlas.SavePNG((dir_ / "atlas.png").string()));
    // Rewrites only the manifest; atlas.png stays as saved. The left region is fixed and valid, so
    // a refusal can only come from the region passed in.
    auto package = [&](const char* secondRegion) {
        Write("package.json", std::string(R"({"id":"atlas001","name":"Atlas","items":[
            {"id":"l","name":"left","type":"image","file":"atlas.png","region":[0,0,4,4]},
            {"id":"r","name":"right","type":"image","file":"atlas.png","region":)") +
                                  secondRegion + "}]}");
    };
    package("[4,0,4,4]");
    auto r = Package::AddPackage(dir_.string());
    ASSERT_TRUE(r) << r.error;
    // Green tells the halves apart: the left region is pure red with green 0, the right one has
    // green 255. Swapped or ignored regions would fail for at least one of them.
    for (auto [url, green] : {std::pair{"ui://atlas001l", 0}, std::pair{"ui://atlas001r", 255}}) {
        const char* name = url;
        TextureRegion img = Package::ImageByUrl(url);
        ASSERT_TRUE(img) << name;
        EXPECT_EQ(img.rect.width, 4);
        const auto& px = img.texture->Pixels();
        // Index of the region's top-left pixel within the loaded texture, at four bytes a pixel.
        // The rect's own offset has to be used, since the texture need not be laid out like
        // atlas.png.
        const std::size_t at =
            (std::size_t(img.rect.y) * img.texture->Width() + std::size_t(img.rect.x)) * 4;
        EXPECT_EQ(px[at + 1], green) << name;
    }
    // The second load uses the same package id and name, so the first package has to go. The new
    // region starts at x = 6 and is 4 wide, ending at 10 in a picture only 8 wide.
    Package::RemoveAllPackages();
    support::ExpectWarnings(1);
    package("[6,0,4,4]");
    auto refused = Package::AddPackage(dir_.string());
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("the region lies outside its picture"), std::string::npos)
        << refused.error;
}

// Two packages may hold a component of one name: entries named "Package/Name"
// go to that package alone, plain names to the packages that have none.
TEST_F(PackageTest, QualifiedStringsGoOnlyToTheirPackage) {
    std::string error;
    // Both entries address the element t in a component called C. The plain key serves Editor,
    // which has no entry of its own; for Game the qualified key wins.
    auto source =
        StringsSource::Parse(R"({"C": {"t": "plain"}, "Game/C": {"t": "game's own"}})", &error);
    ASSERT_TRUE(source) << error;
    Package::SetStringsSource(source);
    struct Case {
        const char* id;
        const char* name;
        const char* text;
    } cases[] = {{"edit0001", "Editor", "plain"}, {"game0001", "Game", "game's own"}};
    for (const Case& c : cases) {
        // Each package needs its own folder because both use the file names package.json and
        // C.json. The first package stays loaded while the second is checked, so the two
        // components named C exist side by side.
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        std::ofstream(folder / "package.json")
            << R"({"id":")" << c.id << R"(","name":")" << c.name
            << R"(","items":[{"id":"c","name":"C","type":"component"}]})";
        std::ofstream(folder / "C.json") << R"({"children":[{"label":"t","text":"原文"}]})";
        auto r = Package::AddPackage(folder.string());
        ASSERT_TRUE(r) << r.error;
        auto c0 = Package::Create<Component>(c.name, "C");
        ASSERT_NE(c0, nullptr);
        // The layout's own text, 原文, would appear here if neither entry matched, so the check also
        // catches a translation that was not applied.
        EXPECT_EQ(c0->GetChild("t")->Text(), c.text) << c.name;
        c0->Dispose();
    }
    // An empty optional takes the strings source away again, so later builds show the texts of
    // their layouts.
    Package::SetStringsSource(std::nullopt);
}

}  // namespace
