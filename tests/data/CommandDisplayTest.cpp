/*
 * Checks the one-line text shown for each event command. The fixture fills the shared SingleData
 * tables with a tiny project, since the texts look up names of variables, goods, roles and events
 * there by number. One test compares a table of commands with their exact lines, a second makes
 * sure that every registered class is known to the display, and the last feeds random values to
 * the records, first with the project and then after the tables are reset. The small helpers build
 * the records and wrap them as the polymorphic commands the display takes.
 */
#include "data/CommandDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "DataTestSupport.h"

namespace {

// Takes the record by value, so callers can pass a temporary or a named record they go on using.
template <class T>
Poly<CommandItemModel> Cmd(T record) {
    return Poly<CommandItemModel>(std::move(record));
}
// Replaces the whole default parameter list, so the record has exactly the values a row names and
// no default entries behind them.
template <class T>
Poly<CommandItemModel> WithParm(std::vector<int> parm) {
    T record;
    record.parm = std::move(parm);
    return Cmd(std::move(record));
}
// The text stays fixed, since the rows vary only the place, the speaker and the background.
Poly<CommandItemModel> Dialog(int place, int target, int showBg) {
    DialogModel m;
    m.place = place;
    m.targetID = target;
    m.showBg = showBg;
    m.content = "hi";
    return Cmd(m);
}
Poly<CommandItemModel> Move(int target, int loop, int wait, int must) {
    MoveModel m;
    m.targetID = target;
    m.loop = loop;
    m.wait = wait;
    m.must = must;
    return Cmd(m);
}
Poly<CommandItemModel> JumpStep(int code, std::vector<int> parm) {
    JumpItemModel m;
    m.code = code;
    m.parm = std::move(parm);
    return Cmd(m);
}
Poly<CommandItemModel> Photo(std::vector<int> parm, const char* path) {
    PhotoModel m;
    m.parm = std::move(parm);
    m.path = path;
    return Cmd(m);
}
// A null path leaves the record's default path alone; only the role image row passes one.
Poly<CommandItemModel> Attr(std::vector<int> parm, const char* path = nullptr) {
    AttrModel m;
    m.parm = std::move(parm);
    if (path) m.path = path;
    return Cmd(m);
}

// A small project: three variables, two switches, one record of each kind
// and a map with the event 1 "guard".
class CommandDisplayFixture : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Commands refer to these by position, so 0 is hp, 1 is gold and 2 is keys, and 3 is the
        // first number past the end.
        SingleData::variables = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"hp", "gold", "keys"});
        SingleData::switches =
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"door", "boss"});
        SingleData::items = Named<GoodsModel>({"potion", "ether"});
        SingleData::weapons = Named<WeaponModel>({"sword"});
        SingleData::armors = Named<ArmorModel>({"cap"});
        SingleData::roles = Named<RoleModel>({"Ann"});
        SingleData::animations = Named<AnimationModel>({"flash"});
        SingleData::comeves = Named<CommonEvModel>({"heal"});
        MapElementModel chest;
        // The only template sits at position 0 but has Id 3, so a row that prints "<chest>" for
        // number 3 proves the lookup goes by Id.
        chest.Id = 3;
        chest.Name = "chest";
        SingleData::stuffs =
            std::make_shared<RecordList<MapElementModel>>(RecordList<MapElementModel>{chest});
        SingleData::mapdata = std::make_shared<MapInfoModel>();
        MapElementModel guard;
        // Id 1 keeps the event apart from target 0, which means the hero, and from -1, which means
        // the event that runs the command.
        guard.Id = 1;
        guard.Name = "guard";
        SingleData::mapdata->MapEventList.push_back(guard);
    }
    // Ids follow the order of the names from 0, so in these lists a record's id and its position
    // are the same number.
    template <class T>
    static SingleData::List<T> Named(std::vector<std::string> names) {
        auto list = std::make_shared<RecordList<T>>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            T record;
            // The rows count on this numbering: goods 1 is ether, while weapon, armor, role,
            // animation and common event 0 are the only ones of their kind.
            record.id = static_cast<int>(i);
            record.name = names[i];
            list->push_back(record);
        }
        return list;
    }
};

TEST_F(CommandDisplayFixture, EveryCommandKindHasItsLine) {
    ElseModel otherwise;
    otherwise.content = "yes";
    SysEveModel menu;
    menu.operate = 3;
    SysEveModel pastEnd;
    // A number past the list of system events must give an empty line, not a read outside that
    // list.
    pastEnd.operate = 12;
    ShopModel shop;
    shop.sele = 1;
    OptionModel options;
    options.optionlist = {"a", "b"};
    AudioModel audio;
    audio.optiontype = 1;
    audio.path = "town.ogg";

    struct Row {
        // Names the row when it fails, as the expected texts of several rows look much alike.
        const char* what;
        Poly<CommandItemModel> command;
        // The exact text, spaces included. A route without flags ends in three spaces, because the
        // separator ahead of each of the three flag words stays when the word is empty.
        std::string line;
    };
    // A missing record reads differently by place: a variable past the end gives "[]" in an
    // attribute change but "超限" in a picture, and a missing weapon, armor or role gives "无".
    // Picture places 5 and 9 are both past the end, yet the pair prints one "超限". An unknown kind
    // differs too: AttrModel prints its class name, VariableModel and PictureModel print nothing,
    // and DecideModel falls to the hero test, so kind 12 with role 7 reads "当前主角是无". Shop numbers
    // are the id plus one, padded to two digits: 0 gives "01", 99 gives "100".
    const Row rows[] = {
        {"insertion line", Cmd(AddModel{}), "添加"},
        {"loop", Cmd(LoopModel{}), "循环:执行以下内容"},
        {"block end", Cmd(JudgeEndModel{}), ":结束"},
        {"case", Cmd(otherwise), ":yes 的情况下"},
        {"system event", Cmd(menu), "呼叫存档"},
        {"system event past its list", Cmd(pastEnd), ""},
        {"shop", Cmd(shop), "商店 买"},
        {"move step", Cmd(MoveItemModel(12)), "靠近主角"},
        {"move step past its list", Cmd(MoveItemModel(29)), ""},
        {"choice", Cmd(options), "选项 [a,b]"},
        {"choice without cases", Cmd(OptionModel{}), "选项 []"},
        {"audio", Cmd(audio), "播放背景音 town.ogg"},
        {"shop goods 0", Cmd(ShopItemModel(0, 0, -1)), "01potion"},
        {"shop weapon 99 missing", Cmd(ShopItemModel(1, 99, -1)), "100无"},
        {"shop line of another kind", Cmd(ShopItemModel(3, 0, 0)), ""},
        {"shop line without values", Cmd(ShopItemModel{}), "01potion"},
        {"route, no flags", Move(1, 0, 0, 0), "移动路线 [guard]   "},
        {"route, all flags", Move(0, 1, 1, 1), "移动路线 [主角] 重复 等待 必须"},
        {"bubble of this event", Dialog(0, -1, 1), "[本事件]说“hi”"},
        {"self-closing bubble", Dialog(4, 1, 1), "[guard]说“hi”"},
        {"text box place 5", Dialog(5, 0, 1), "文字 顶部 [背景开] hi"},
        {"text box bottom", Dialog(3, 0, 0), "文字 底部 [背景关] hi"},
        {"negative place", Dialog(-1, 0, 0), "[主角]说“hi”"},
        {"jump by values", JumpStep(29, {2, 3}), "跳:2,3"},
        {"move to variables", JumpStep(33, {0, 2}), "移至:[hp,keys]"},
        {"jump to a variable", JumpStep(37, {1, 0}), "跳至:[gold]"},
        {"wait frames", JumpStep(38, {15, 0}), "等待(帧) 15"},
        {"step code 40", JumpStep(40, {1, 1}), ""},
        {"wait", WithParm<MoreModel>({0, 30, 0}), "等待(帧)30"},
        {"call", WithParm<MoreModel>({1, 0, 0}), "公共事件 [heal]"},
        {"animation", WithParm<MoreModel>({2, 1, 0}), "动画 [guard][flash]"},
        {"break", WithParm<MoreModel>({3, 0, 0}), "事件中断"},
        {"number input", WithParm<MoreModel>({4, 2, 0}), "[keys] = 输入数值"},
        {"own id value", WithParm<MoreModel>({5, 7, 0}), "本事件ID = 7"},
        {"own id variable", WithParm<MoreModel>({5, 1, 1}), "本事件ID = [gold]"},
        {"own id original", WithParm<MoreModel>({5, 1, 2}), "本事件ID = 原ID"},
        {"touch", WithParm<MoreModel>({6, 0, 1}), "[hp] = 点击地图X坐标"},
        {"leave loop", WithParm<MoreModel>({9, 0, 0}), "跳出循环"},
        {"HP by value", Attr({0, 0, 0, 50, 1}), "增减血量 [guard]+50"},
        {"HP by variable", Attr({0, 1, 1, 2, 0}), "增减血量 [主角]-[keys]"},
        {"experience", Attr({1, 0, 0, 100, 0}), "增减经验 +100"},
        {"level by a missing variable", Attr({2, 1, 1, 9, 0}), "增减等级 -[]"},
        {"ability", Attr({3, 0, 0, 5, 2}), "增减能力 防御 +5"},
        {"ability by variable", Attr({3, 1, 1, 0, 4}), "增减能力 幸运 -[hp]"},
        {"equip weapon", Attr({4, 0, 0, 0, 0}), "更换装备 Ann 武器=[sword]"},
        {"equip armor", Attr({4, 0, 2, 0, 0}), "更换装备 Ann 身体=[cap]"},
        {"recover", Attr({5, 0, 0, 0, -1}), "完全回复 [本事件]"},
        {"role image", Attr({6, 0, 0, 0, 0}, "ann.png"), "角色图片 ann.png"},
        {"attribute kind 7", Attr({7, 0, 0, 0, 0}), "AttrModel"},
        {"if variable = value", WithParm<DecideModel>({0, 1, 2, 5, 0, 0}), "判断变量[gold] 等于 5"},
        {"if variable >= variable", WithParm<DecideModel>({0, 1, 3, 2, 1, 0}),
         "判断变量[gold] 不小于 [keys]"},
        {"if switch", WithParm<DecideModel>({1, 1, 1, 0, 0, 0}), "判断开关[boss] 开启"},
        {"if own switch", WithParm<DecideModel>({2, 3, 0, 0, 0, 0}), "判断独立开关[D] 关闭"},
        {"if timer", WithParm<DecideModel>({3, 0, 1, 30, 0, 0}), "判断倒计时 小于 30秒"},
        {"if timer by variable", WithParm<DecideModel>({3, 0, 0, 2, 1, 0}),
         "判断倒计时 大于 [keys]秒"},
        {"if goods equipped", WithParm<DecideModel>({4, 0, 2, 0, 0, 0}), "判断物品[potion] 已装备"},
        {"if weapon count", WithParm<DecideModel>({5, 0, 0, 1, 0, 0}), "判断武器[sword] 大于 1"},
        {"if missing armor", WithParm<DecideModel>({6, 5, 4, 0, 1, 0}), "判断防具[无] 不大于 [hp]"},
        {"if gold", WithParm<DecideModel>({7, 0, 5, 100, 0, 0}), "判断金币 不等于 100 "},
        {"if gold by variable", WithParm<DecideModel>({7, 0, 0, 1, 1, 0}), "判断金币 大于 [gold] "},
        {"if hero", WithParm<DecideModel>({8, 0, 0, 0, 0, 0}), "当前主角是Ann"},
        {"if kind 12", WithParm<DecideModel>({12, 7, 0, 0, 0, 0}), "当前主角是无"},
        {"set by value", WithParm<VariableModel>({0, 1, 0, 0, 5, 0}), "变量[hp] += 5 "},
        {"set by variable", WithParm<VariableModel>({0, 0, 1, 1, 2, 4}),
         "变量[gold] = [keys] 事件ID"},
        {"set at random", WithParm<VariableModel>({0, 0, 2, 2, 1, 6}), "变量[keys] = [1..6]"},
        {"set by goods held", WithParm<VariableModel>({0, 0, 0, 3, 1, 0}),
         "变量[hp] = [ether]持有"},
        {"set by event place", WithParm<VariableModel>({0, 0, 0, 4, 0, 5}),
         "变量[hp] = [主角]坐标"},
        {"set by other", WithParm<VariableModel>({0, 0, 0, 5, 5, 0}), "变量[hp] = 游戏时间"},
        {"set by attribute", WithParm<VariableModel>({0, 0, 0, 6, 1, 8}), "变量[hp] = [guard]阵营"},
        {"set at random by variables", WithParm<VariableModel>({0, 0, 0, 7, 0, 2}),
         "变量[hp] = [hp..keys]"},
        {"set by source 8", WithParm<VariableModel>({0, 0, 0, 8, 0, 0}), ""},
        {"switch", WithParm<VariableModel>({1, 1, 0, 0, 0, 0}), "开关[door] 开启"},
        {"own switch", WithParm<VariableModel>({2, 0, 1, 0, 0, 0}), "独立开关[B] 关闭"},
        {"timer off", WithParm<VariableModel>({3, 0, 0, 0, 0, 0}), "计时器关闭"},
        {"timer on", WithParm<VariableModel>({3, 1, 60, 0, 0, 0}), "计时器开启 60秒"},
        {"timer by variable", WithParm<VariableModel>({3, 1, 2, 0, 1, 0}), "计时器开启 [keys]秒"},
        {"add goods", WithParm<VariableModel>({4, 0, 1, 3, 0, 0}), "物品[ether] + 3"},
        {"take armor by variable", WithParm<VariableModel>({6, 1, 0, 2, 1, 0}),
         "防具[cap] - [keys]"},
        {"add gold", WithParm<VariableModel>({7, 0, 500, 0, 0, 0}), "金币 + 500"},
        {"take gold by variable", WithParm<VariableModel>({7, 1, 1, 0, 1, 0}), "金币 - [gold]"},
        {"change hero", WithParm<VariableModel>({8, 0, 0, 0, 0, 0}), "切换角色 [Ann]"},
        {"variable kind 9", WithParm<VariableModel>({9, 0, 0, 0, 0, 0}), ""},
        {"hero to a map", WithParm<JumpModel>({0, 0, 12, 3, 0, 0}), "主角 跳转 Map[3] 12"},
        {"event to a cell", WithParm<JumpModel>({0, 1, 12, 3, 0, 0}), "[guard]跳转 12"},
        {"hero by variables, no second", WithParm<JumpModel>({1, 0, 1, 2, -1, 0}),
         "主角 跳转 Map[keys] [gold],[]"},
        {"hero by variables", WithParm<JumpModel>({1, 0, 1, 2, 0, 0}),
         "主角 跳转 Map[keys] [gold],[hp]"},
        {"event by variables", WithParm<JumpModel>({1, 1, 0, 0, 2, 0}), "[guard]跳转 [hp],[keys]"},
        {"copy a template", WithParm<JumpModel>({2, 3, 14, 0, 0, 0}), "创建<chest> 14"},
        {"copy a template by variables", WithParm<JumpModel>({3, 3, 1, 0, 2, 0}),
         "创建<chest> [gold],[keys]"},
        {"show picture", Photo({0, 1, 10, 20, 100, 50, 4, 0, 90, 0, 0, 0, 0}, "sun.png"),
         "图片显示 [1]中心(10,20,100,50,90) sun.png"},
        {"animate picture by variables", Photo({1, 2, 0, 1, 0, 1, 0, 8, 2, 1, 1, 1, 1}, ""),
         "图片动画 [keys]左上(hp,gold,hp%,gold%,keys) @8"},
        {"hide picture", Photo({2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""), "图片隐藏 [3] "},
        {"picture number past the variables", Photo({2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, ""),
         "图片隐藏 [超限] "},
        {"picture place past the variables", Photo({0, 1, 5, 9, 100, 100, 0, 0, 0, 1, 0, 0, 0}, ""),
         "图片显示 [1]左上(超限,100,100,0) "},
        {"follow event", WithParm<PictureModel>({0, 1, 0, 0, 0, 0}), "画面 跟随 [guard] 相对@0"},
        {"follow hero", WithParm<PictureModel>({0, 0, 0, 0, 0, 20}), "画面 跟随 [主角] @20"},
        {"zoom", WithParm<PictureModel>({1, 2, 0, 0, 1, 30}), "画面  远景 等待 @30"},
        {"cut to a cell", WithParm<PictureModel>({2, -2, 4, 5, 0, 10}), "画面 切到 (4,5)  @10"},
        {"cut to an event", WithParm<PictureModel>({2, 1, 0, 0, 1, 10}),
         "画面 切到:[guard] 等待 @10"},
        {"tone", WithParm<PictureModel>({3, 10, 20, 30, 40, 60}), "画面 色调 (10,20,30,40) @60"},
        {"shake", WithParm<PictureModel>({5, 0, 3, 4, 5, 20}), "画面 震动 3,4,5  @20"},
        {"weather", WithParm<PictureModel>({6, 2, 0, 7, 0, 15}), "画面  雪 7 @15"},
        {"screen kind 7", WithParm<PictureModel>({7, 0, 0, 0, 0, 0}), ""},
        {"an older record", Cmd(OperateModel{}), ""},
    };
    // Parameter order differs between classes. A condition on an own switch holds the switch and
    // then the state, so {2, 3, 0} is D off; a change holds the state first, so {2, 0, 1} is B
    // off. In a variable change the source in the fourth value decides how the last two are read:
    // {0, 0, 2, 2, 1, 6} sets keys from source 2, a random number from 1 to 6, while source 7
    // takes the same two as variable numbers.
    for (const Row& row : rows) {
        // A value's meaning can also hang on the kind ahead of it: comparison 2 reads "等于" for a
        // variable but "已装备" for goods. The fifth value of a screen command is the wait flag in a
        // zoom or a cut, but the fourth part of the color in a tone.
        EXPECT_EQ(CommandDisplay::ToString(row.command), row.line) << row.what;
        // The record's own ToString must give the same text as the display called directly.
        EXPECT_EQ(row.command->ToString(), row.line) << row.what;
    }
    // An empty command has no type to look up and gives an empty line.
    EXPECT_EQ(CommandDisplay::ToString(Poly<CommandItemModel>()), "");
}

// A command class of this test only: no registry knows it.
class UnlistedModel : public Command<UnlistedModel, "UnlistedModel"> {
  public:
    // Adds no fields of its own and hands the visitor on to the base class.
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
    }
};

// Empty text alone can't tell a class that shows nothing on purpose from one the display doesn't
// know. HasLine makes that difference.
TEST_F(CommandDisplayFixture, EveryRegisteredClassHasALineOfItsOwn) {
    const auto names = CommandItemModel::RegisteredTypes();
    ASSERT_FALSE(names.empty());
    // The names come from the registry itself, so a command class registered later without a
    // display line fails here under its own name.
    for (auto name : names) {
        auto made = CommandItemModel::CreateByType(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(CommandDisplay::HasLine(*made)) << name;
    }
    // The older classes are converted on reading and show nothing.
    for (const char* older :
         {"OperateModel", "GotoModel", "WaitModel", "JudgeModel", "ImageModel", "CameraModel"})
        EXPECT_EQ(CommandDisplay::ToString(*CommandItemModel::CreateByType(older)), "") << older;
    UnlistedModel unlisted;
    // The display doesn't know this class, so HasLine is false, while ToString still returns an
    // empty text instead of failing.
    EXPECT_FALSE(CommandDisplay::HasLine(unlisted));
    EXPECT_EQ(CommandDisplay::ToString(unlisted), "");
}

TEST_F(CommandDisplayFixture, RandomCodesNeverBreakALine) {
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library. The distributions may draw other numbers under another library.
    std::mt19937 random(20250203);
    // Covers valid codes, a few negative ones and codes past the lists the rows above show, such
    // as system event 12 or move step 29.
    std::uniform_int_distribution<int> small(-3, 45);
    // Lists run from empty to longer than the 13 values of a picture command, so missing and
    // surplus parameters both occur.
    std::uniform_int_distribution<int> size(0, 15);
    // The ends of the int range catch arithmetic on raw values: a shop line prints its id plus
    // one, which would overflow at INT_MAX.
    const int extremes[] = {INT_MIN, INT_MIN + 1, -2, -1, INT_MAX - 1, INT_MAX};
    // About one value in eight is an extreme. The 6 is the length of the array above and must
    // change with it.
    auto value = [&] { return random() % 8 == 0 ? extremes[random() % 6] : small(random); };
    // Both lambdas hold the generator by reference, so every draw moves the one shared sequence
    // on.
    auto parm = [&] {
        std::vector<int> p(static_cast<std::size_t>(size(random)));
        for (int& v : p) v = value();
        return p;
    };
    const auto names = CommandItemModel::RegisteredTypes();
    // Nothing is compared here: a round passes when the text is built without a crash or an
    // exception, and the text is dropped.
    for (int round = 0; round < 4000; ++round) {
        // The tables stay empty from here to the end, so the second 2000 rounds run every name
        // lookup without a project behind it.
        if (round == 2000) SingleData::Reset();  // and again with no project at all
        auto made = CommandItemModel::CreateByType(names[random() % names.size()]);
        ASSERT_NE(made, nullptr);
        // Only the first cast that fits fills the record, so a class derived from another one in
        // this chain has to stand ahead of it. Classes without a branch, such as LoopModel, keep
        // their defaults.
        CommandItemModel* command = made.get();
        if (auto* m = dynamic_cast<DialogModel*>(command)) {
            m->place = value();
            m->targetID = value();
            m->showBg = value();
        } else if (auto* m = dynamic_cast<MoveModel*>(command)) {
            m->targetID = value();
            m->loop = value();
            m->wait = value();
            m->must = value();
        } else if (auto* m = dynamic_cast<JumpItemModel*>(command)) {
            m->code = value();
            m->parm = parm();
        } else if (auto* m = dynamic_cast<MoveItemModel*>(command)) {
            m->code = value();
        } else if (auto* m = dynamic_cast<AudioModel*>(command)) {
            m->optiontype = value();
            m->loop = value();
        } else if (auto* m = dynamic_cast<SysEveModel*>(command)) {
            m->operate = value();
        } else if (auto* m = dynamic_cast<ShopModel*>(command)) {
            m->sele = value();
        } else if (auto* m = dynamic_cast<ShopItemModel*>(command)) {
            m->para = parm();
        } else if (auto* m = dynamic_cast<VariableModel*>(command)) {
            m->parm = parm();
        } else if (auto* m = dynamic_cast<DecideModel*>(command)) {
            m->parm = parm();
        } else if (auto* m = dynamic_cast<JumpModel*>(command)) {
            m->parm = parm();
        } else if (auto* m = dynamic_cast<MoreModel*>(command)) {
            m->parm = parm();
        } else if (auto* m = dynamic_cast<AttrModel*>(command)) {
            m->parm = parm();
        } else if (auto* m = dynamic_cast<PhotoModel*>(command)) {
            m->parm = parm();
        } else if (auto* m = dynamic_cast<PictureModel*>(command)) {
            m->parm = parm();
        }
        (void)CommandDisplay::ToString(*command);
    }
}

}  // namespace
