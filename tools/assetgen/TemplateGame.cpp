/*
 * Builds a complete small starter game in memory and saves it as project data. Script turns
 * chained calls into flat command lists, Page and Event wrap those lists into map events, and Draw
 * turns rows of text into tile layers. WriteData sets the global project path, fills one model
 * after another, hands each to its store and gathers the error texts. The models refer to one
 * another by plain numbers, such as ids, list positions and cell indexes, so a change in one list
 * often needs a matching change elsewhere.
 */
#include "TemplateGame.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Art.h"
#include "data/CommandBlocks.h"
#include "data/Config.h"
#include "data/DatabaseStores.h"
#include "data/EventConst.h"
#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SystemModels.h"
#include "data/TilesetModels.h"

namespace TemplateGame {
namespace {

// Stored as map ids and used as transfer targets. They must follow the order of `names` in
// WriteData, where 0 is the village.
enum Map { kTown = 0, kField = 1, kHouse = 2 };
// Positions in sys.Switches; the labels there have to stay in this order.
enum Switch { kMetElder = 0, kDoorOpen = 1 };
// Positions in sys.Variables.
enum Variable { kTalks = 0, kSlimesSeen = 1 };
// Ids of the common events, which WriteData adds in the same order. Scripts and the Bell of Return
// refer to them by these numbers.
enum CommonEvent { kFullRecovery = 0, kBellOfReturn = 1, kEvening = 2 };
constexpr int kHero = 0;        // event target: the hero
constexpr int kThisEvent = -1;  // event target: the running event

// Builds one command list: a block's body is a nested builder one layer
// deeper, and every list and body ends with its insertion line.
class Script {
  public:
    // The layer is the nesting depth given to the lines of this builder; 0 is the outermost list.
    explicit Script(int layer = 0) : layer_(layer) {}

    template <class C>
    Script& Add(C command) {
        // Whatever layer the command carried is overwritten, so one prepared command can be added
        // at any depth. It arrives by value, which leaves the caller's object unchanged.
        command.layer = layer_;
        lines_.emplace_back(std::move(command));
        return *this;
    }
    Script& Say(const std::string& text, int place = 3) {
        DialogModel d;
        d.place = place;
        d.targetID = kThisEvent;
        d.content = text;
        return Add(d);
    }
    // Writes the branches as a flat run: the head with all labels, then for each case an ElseModel
    // line and its body one layer deeper, then one closing line. Two cases without commands give
    // six lines: head, option, insertion line, option, insertion line, end.
    Script& Choices(std::vector<std::pair<std::string, std::function<void(Script&)>>> cases) {
        OptionModel head;
        // The labels must be complete before the head is added, because Add stores its own copy.
        for (auto& c : cases) head.optionlist.push_back(c.first);
        Add(head);
        for (auto& c : cases) {
            ElseModel option;
            option.content = c.first;
            Add(option);
            Body(c.second);
        }
        return Add(JudgeEndModel{});
    }
    Script& If(std::vector<int> parm, const std::function<void(Script&)>& then,
               const std::function<void(Script&)>& otherwise = {}) {
        DecideModel head;
        // Callers may give just the leading numbers. {1, kDoorOpen, 1} becomes {1, 1, 1, 0, 0, 0},
        // and anything past six numbers is cut.
        parm.resize(6, 0);
        // The last number tells whether an else branch follows. It is set here from `otherwise`,
        // so a value from the caller in that place is lost.
        parm[5] = otherwise ? 1 : 0;
        head.parm = parm;
        Add(head);
        Body(then);
        // The else line is written under the same test that set parm[5]; the flag and the lines
        // must not disagree.
        if (otherwise) {
            ElseModel other;
            other.content = EventConst::Unqualified;
            Add(other);
            Body(otherwise);
        }
        return Add(JudgeEndModel{});
    }
    // Heads whose display copies follow them (routes, shops).
    Script& Block(Poly<CommandItemModel> head) {
        // These lines bypass Add, so the layer is passed to NewBlock instead.
        for (auto& line : CommandBlocks::NewBlock(head, layer_)) lines_.push_back(std::move(line));
        return *this;
    }
    Script& Var(std::vector<int> parm) {
        VariableModel v;
        v.parm = std::move(parm);
        return Add(v);
    }
    Script& Effect(std::vector<int> parm) {
        PictureModel p;
        p.parm = std::move(parm);
        return Add(p);
    }
    Script& More(int kind, int a, int b = 0) {
        MoreModel m;
        m.parm = {kind, a, b};
        return Add(m);
    }
    Script& Sound(const std::string& file, int channel = 2, int operation = 1) {
        AudioModel a;
        a.path = file;
        a.loop = channel;
        a.optiontype = operation;
        return Add(a);
    }
    // `cell` is x + y * width, counted with the width of the destination map and not of the map
    // the script runs on. 4 + 8 * 10 is column 4, row 8 of the ten-wide house.
    Script& Transfer(int map, int cell) {
        JumpModel j;
        j.parm = {0, kHero, cell, map, 0, 0};
        return Add(j);
    }
    CommandList Build() {
        // Moves the lines out, so a builder is used up after this call. A script without commands
        // still gives a list of one line, the insertion line.
        CommandList out = std::move(lines_);
        AddModel end;
        end.layer = layer_;
        out.emplace_back(end);
        return out;
    }

  private:
    void Body(const std::function<void(Script&)>& fill) {
        // The body gets a builder of its own, so its Build adds the insertion line at the deeper
        // layer before the lines join this list. An empty function leaves a body with just that
        // line.
        Script body(layer_ + 1);
        if (fill) fill(body);
        for (auto& line : body.Build()) lines_.push_back(std::move(line));
    }
    int layer_;
    CommandList lines_;
};

// Sets what all pages here share; callers change movement, picture index or trigger on the
// returned page before it goes into an event.
EventPageModel Page(const std::string& sheet, int execute, CommandList commands) {
    EventPageModel p;
    p.HeadPath = sheet;
    p.Execute = execute;
    p.CommandList = std::move(commands);
    return p;
}

MapElementModel Event(int id, int x, int y, int width, const std::string& name,
                      RecordList<EventPageModel> pages) {
    MapElementModel e;
    e.Id = id;
    // The cell index needs the width of the map the event belongs to: (10, 5) on the 20-wide
    // village is 110.
    e.Pos = x + y * width;
    e.Name = name;
    e.PageList = std::move(pages);
    return e;
}

// A map drawn as text, one character a cell; each character stands for the
// tiles of layers 0 and 1, and trees put their crown on layer 2 of the row above.
MapInfoModel Draw(int id, const std::vector<std::string>& rows, const std::string& music) {
    // The first row fixes the width, so there must be at least one row.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    MapInfoModel m(w, h, 0, id, "", music);
    auto& layers = *m.MapTileList;
    for (int y = 0; y < h; ++y) {
        // A row of another length would shift cells or read past its end. The pictures are written
        // by hand, so a slip stops the program with the map and row named.
        if (static_cast<int>(rows[y].size()) != w) {
            std::fprintf(stderr, "map %d row %d is %zu cells wide, not %d\n", id, y, rows[y].size(),
                         w);
            std::abort();
        }
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            // Grass without decoration is the starting point, and a case changes just what
            // differs. -1 marks an empty cell on layer 1.
            int ground = Art::kGrass, deco = -1;
            switch (rows[y][x]) {
                case '.':
                    break;
                case ',':
                    ground = Art::kGrassFlowers;
                    break;
                case 'g':
                    ground = Art::kTallGrass;
                    break;
                case '=':
                    ground = Art::kPath;
                    break;
                case '#':
                    ground = Art::kPlaza;
                    break;
                case '_':
                    ground = Art::kFloor;
                    break;
                case '~':
                    // Cells whose x + y divides by 5 get ripples, which puts them on diagonals:
                    // (2, 3) ripples and (3, 3) does not.
                    ground = (x + y) % 5 ? Art::kWater : Art::kWaterRipple;
                    break;
                case 'H':
                    // The bridge lies on layer 1 with water below it.
                    ground = Art::kWater, deco = Art::kBridge;
                    break;
                case 'T':
                    deco = Art::kTreeTrunk;
                    // i - w is the cell straight above. A tree in the top row has no room for a
                    // crown and shows its trunk alone. The later writes of the loop touch layers 0
                    // and 1, so the crown stays.
                    if (y > 0) layers[2][i - w] = Art::kTreeTop;
                    break;
                case 'b':
                    deco = Art::kBush;
                    break;
                case 'r':
                    deco = Art::kRock;
                    break;
                case 'f':
                    deco = Art::kFence;
                    break;
                case '*':
                    ground = Art::kRedFlowers;
                    break;
                case 's':
                    deco = Art::kSign;
                    break;
                case 'o':
                    ground = Art::kPlaza, deco = Art::kWell;
                    break;
                case 'l':
                    ground = Art::kPlaza, deco = Art::kLamp;
                    break;
                case 'B':
                    ground = Art::kPlaza, deco = Art::kBarrel;
                    break;
                case 'C':
                    ground = Art::kPlaza, deco = Art::kCrate;
                    break;
                case 'X':
                    ground = Art::kFloor, deco = Art::kBarrel;
                    break;
                case 'K':
                    ground = Art::kFloor, deco = Art::kCrate;
                    break;
                case '|':
                    ground = Art::kStoneWall;
                    break;
                case 'W':
                    ground = Art::kWall;
                    break;
                case 'w':
                    ground = Art::kWindow;
                    break;
                case 'D':
                    ground = Art::kDoor;
                    break;
                case 'S':
                    ground = Art::kShopSign;
                    break;
                case 'R': {
                    // The ends of a roof are found by looking at the neighbours, with the map
                    // border counting as an end. RRRR becomes left, middle, middle, right; a
                    // single R becomes a left piece.
                    const bool left = x == 0 || rows[y][x - 1] != 'R';
                    const bool right = x == w - 1 || rows[y][x + 1] != 'R';
                    ground = left ? Art::kRoofLeft : right ? Art::kRoofRight : Art::kRoofMid;
                    break;
                }
                default:
                    // An unknown character is treated like a ragged row: report it and stop, so
                    // that a typing error cannot turn into a wrong map.
                    std::fprintf(stderr, "map %d: unknown cell '%c'\n", id, rows[y][x]);
                    std::abort();
            }
            layers[0][i] = ground;
            layers[1][i] = deco;
        }
    }
    return m;
}

// Draws the village and then adds its events. The cell numbers in the scripts depend on the sizes
// of the maps, so a resized map needs its transfers and the start position worked out again.
MapInfoModel Town() {
    MapInfoModel m = Draw(kTown,
                          {
                              "TTTTTTTTTTTTTTTTTTTT",
                              "T..,.....T........,T",
                              "T.RRRR.......RRRRR.T",
                              "T.RRRR...s...RRRRR.T",
                              "T.WwDW.......WwSDW.T",
                              "T...=...........=..T",
                              "T,..=====#####===..T",
                              "T...=...#######=====",
                              "T..b=...##o##l#....T",
                              "T...=...#######....T",
                              "T.ff=...B#####C..r.T",
                              "T.**=.....=......b.T",
                              "T~~~~~~~~.=........T",
                              "T~~~~~~~..=....,...T",
                              "TTTTTTTTTTTTTTTTTTTT",
                          },
                          "Town.wav");
    const int w = m.Width;
    // Ids are handed out in the order the events are added; putting a new one in the middle
    // renumbers those after it.
    int id = 1;
    // The elder: choices, a counter, a switch and a gift.
    m.MapEventList.push_back(Event(
        id++, 10, 5, w, "Elder",
        {Page(
            "Elder.png", 0,
            Script()
                .Var({0, 1, kTalks, 0, 1, 0})
                .If(
                    {1, kMetElder, 1},
                    [](Script& s) {
                        // Asks for the evening event on each later talk. That event tests the talk
                        // counter itself, so no test is needed here.
                        s.Say("Back again? The meadow lies east. Mind the slimes!")
                            .More(1, kEvening);
                    },
                    [](Script& s) {
                        // Both switches are touched in the "Gladly!" answer alone. After "Not
                        // now." the elder therefore greets the hero with the same question next
                        // time.
                        s.Say("Welcome to Vellomar, traveller. Will you help our village?")
                            .Choices(
                                {{"Gladly!",
                                  [](Script& c) {
                                      c.Say("Then take these potions, and my house is open to you.")
                                          .Var({4, 0, 0, 2, 0, 0})
                                          .Sound("Heal.wav")
                                          .Effect({4, 100, 100, 60, 60, 20})
                                          .Var({1, 1, kMetElder, 0, 0, 0})
                                          .Var({1, 1, kDoorOpen, 0, 0, 0});
                                  }},
                                 {"Not now.",
                                  [](Script& c) { c.Say("Come back when you are ready."); }}});
                    })
                .Build())}));
    // A villager strolling around the plaza.
    {
        // The page is built apart from its event because the movement fields are set after Page
        // returns.
        EventPageModel p =
            Page("Girl.png", 0,
                 Script()
                     .Say("The shop sells fine swords. I want one!", 0)
                     .If({0, kTalks, 3, 3},
                         [](Script& s) { s.Say("You talk to everyone, don't you?", 0); })
                     .Build());
        p.MoveType = 1;
        p.MoveFrequency = 3;
        m.MapEventList.push_back(Event(id++, 12, 9, w, "Villager", {p}));
    }
    // The elder's house: locked until he has been met.
    m.MapEventList.push_back(Event(
        id++, 4, 4, w, "House door",
        {Page(
            "", 1,
            Script()
                .If(
                    {1, kDoorOpen, 1},
                    [](Script& s) { s.Sound("Cursor.wav").Transfer(kHouse, 4 + 8 * 10); },
                    [](Script& s) { s.Say("The door is locked. Perhaps the elder has the key."); })
                .Build())}));
    // The shop.
    {
        // The item list must be complete before Block is called, since the shop's display lines
        // are made from the head at that moment.
        ShopModel shop;
        shop.sele = 0;
        shop.stuffs.emplace_back(ShopItemModel(0, 0, -1));
        shop.stuffs.emplace_back(ShopItemModel(0, 2, -1));
        shop.stuffs.emplace_back(ShopItemModel(0, 3, 120));
        shop.stuffs.emplace_back(ShopItemModel(1, 0, -1));
        shop.stuffs.emplace_back(ShopItemModel(1, 1, -1));
        shop.stuffs.emplace_back(ShopItemModel(1, 2, -1));
        shop.stuffs.emplace_back(ShopItemModel(2, 0, -1));
        shop.stuffs.emplace_back(ShopItemModel(2, 1, -1));
        m.MapEventList.push_back(Event(
            id++, 16, 4, w, "Shop",
            {Page("", 1, Script().Say("Welcome! Have a look at my wares.").Block(shop).Build())}));
    }
    m.MapEventList.push_back(
        Event(id++, 9, 3, w, "Sign",
              {Page("", 0, Script().Say("VELLOMAR VILLAGE  -  East: the meadow").Build())}));
    // A barrel with a little gold, once.
    {
        // The barrel's two states are two pages, full first. The Var line that ends the full page
        // also ends the first page of the chest and of the shower, the other events meant to
        // happen once.
        EventPageModel full = Page("", 0,
                                   Script()
                                       .Say("You search the barrel... 50 gold!")
                                       .Sound("Coin.wav")
                                       .Var({7, 0, 50, 0, 0, 0})
                                       .Var({2, 1, 0, 0, 0, 0})
                                       .Build());
        EventPageModel empty = Page("", 0, Script().Say("The barrel is empty.").Build());
        empty.TriggerInward = 0;
        m.MapEventList.push_back(Event(id++, 8, 10, w, "Barrel", {full, empty}));
    }
    // The well shows a picture for a moment.
    {
        // The first command carries the picture's path and the second does not. Both have 1 as
        // their second number, and the More line stands between them.
        PhotoModel show;
        show.parm = {0, 1, 360, 560, 100, 100, 4, 0, 0, 0, 0, 0, 0};
        show.path = "TownMap.png";
        PhotoModel hide;
        hide.parm = {2, 1, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0};
        m.MapEventList.push_back(
            Event(id++, 11, 8, w, "Well",
                  {Page("", 0,
                        Script()
                            .Say("Someone scratched a map on the well's stones.")
                            .Add(show)
                            .More(0, 90)
                            .Add(hide)
                            .Build())}));
    }
    // The road east.
    m.MapEventList.push_back(Event(id++, 19, 7, w, "To the meadow",
                                   {Page("", 1, Script().Transfer(kField, 1 + 11 * 24).Build())}));
    return m;
}

MapInfoModel Field() {
    MapInfoModel m = Draw(kField,
                          {
                              "TTTTTTTTTTTTTTTTTTTTTTTT",
                              "T....,....gggg.....T..rT",
                              "T..T......gggggg.......T",
                              "T.......=========.....bT",
                              "T..b....=.......=..T...T",
                              "T.......=..~~~..=......T",
                              "T..gg...=.~~~~~.=...g..T",
                              "T.ggg...=.~~~~~.=..ggg.T",
                              "T..g....=..~~~..=...g..T",
                              "T.......=.......=......T",
                              "T....T..=========..T...T",
                              "=========..............T",
                              "T.....r.....gggg....T..T",
                              "T..T.......gggggg......T",
                              "T.....b.....gg.....r...T",
                              "T..,..........T........T",
                              "T.......,.........,....T",
                              "TTTTTTTTTTTTTTTTTTTTTTTT",
                          },
                          "Field.wav");
    const int w = m.Width;
    int id = 1;
    // An enemy is an ordinary map event whose tag holds the enemy's id from WriteData: 0 is the
    // slime, 1 the bat. Its page has no commands beyond the insertion line. The lambda takes `id`
    // by reference, so enemies and other events share one numbering.
    auto enemy = [&](int x, int y, int kind, const std::string& name, const std::string& sheet) {
        EventPageModel p = Page(sheet, 1, Script().Build());
        p.MoveType = 1;
        p.MoveFrequency = 3;
        MapElementModel e = Event(id++, x, y, w, name, {p});
        e.tag = kind;
        m.MapEventList.push_back(e);
    };
    enemy(4, 7, 0, "Slime", "Slime.png");
    enemy(20, 14, 0, "Slime", "Slime.png");
    enemy(19, 3, 1, "Bat", "Bat.png");
    m.MapEventList.push_back(Event(id++, 0, 11, w, "To the village",
                                   {Page("", 1, Script().Transfer(kTown, 18 + 7 * 20).Build())}));
    // A passing shower when the meadow is first entered.
    {
        // The wind goes to channel 1 and not to Sound's default of 2. The second page has no
        // commands beyond its insertion line.
        EventPageModel first = Page("", 3,
                                    Script()
                                        .Sound("Wind.wav", 1, 1)
                                        .Effect({6, 1, 0, 3, 0, 60})
                                        .Effect({3, -10, -10, 0, 20, 60})
                                        .Var({2, 1, 0, 0, 0, 0})
                                        .Build());
        EventPageModel after = Page("", 0, Script().Build());
        after.TriggerInward = 0;
        m.MapEventList.push_back(Event(id++, 1, 1, w, "Weather", {first, after}));
    }
    // A chest by the pond: an armour, with a shake and a counter.
    {
        EventPageModel closed =
            Page("", 0,
                 Script()
                     .Effect({5, 0, 5, 3, 0, 20})
                     .Say("A chest half buried in the mud! You find a Leather Cap.")
                     .Var({6, 0, 1, 1, 0, 0})
                     .Sound("Confirm.wav")
                     .Var({2, 1, 0, 0, 0, 0})
                     .Build());
        // With MapTiles as its sheet the event is drawn from the map's own tiles, and HeadIndex
        // becomes a number from Art::Tile.
        closed.HeadPath = EventConst::MapTiles;
        closed.HeadIndex = Art::kCrate;
        EventPageModel open =
            Page(EventConst::MapTiles, 0, Script().Say("Nothing more inside.").Build());
        // The same crate tile as on the closed page, so the chest keeps its look after it has been
        // opened.
        open.HeadIndex = Art::kCrate;
        open.TriggerInward = 0;
        m.MapEventList.push_back(Event(id++, 17, 9, w, "Chest", {closed, open}));
    }
    return m;
}

// A ten by ten room that shares the village music. The gap in the bottom wall, at column 4, is
// where the way-out event sits.
MapInfoModel House() {
    MapInfoModel m = Draw(kHouse,
                          {
                              "||||||||||",
                              "|X______K|",
                              "|________|",
                              "|________|",
                              "|________|",
                              "|________|",
                              "|________|",
                              "|_______X|",
                              "|________|",
                              "||||_|||||",
                          },
                          "Town.wav");
    const int w = m.Width;
    int id = 1;
    {
        // Prepared outside the script and captured by copy, so the answer's function does not
        // depend on the life of this block.
        SysEveModel save;
        save.operate = 3;
        m.MapEventList.push_back(
            Event(id++, 4, 3, w, "Mother",
                  {Page("Mother.png", 0,
                        Script()
                            .Say("You look tired. Rest a while.")
                            .More(1, kFullRecovery)
                            .Say("Would you like to write in your journal?")
                            .Choices({{"Save", [save](Script& c) { c.Add(save); }},
                                      {"Not now", [](Script&) {}}})
                            .Build())}));
    }
    m.MapEventList.push_back(Event(id++, 4, 9, w, "Way out",
                                   {Page("", 1, Script().Transfer(kTown, 4 + 5 * 20).Build())}));
    return m;
}

template <class Store, class Model>
std::string Save(const std::string& path, Model model) {
    // Works for stores that keep their data in `model`; the model's type is taken from the
    // argument and the store is named by the caller. The result is empty on success and "path:
    // error" otherwise, the form `check` expects.
    Store store;
    store.path = path;
    store.model = std::make_shared<Model>(std::move(model));
    const Status s = store.SaveData();
    return s ? "" : path + ": " + s.error();
}

std::string SaveMap(MapInfoModel map) {
    // This store keeps its data in `Data` and so cannot go through Save.
    EventDataServer store;
    // The file name is taken from the map's id and must be read before the map is moved into the
    // store.
    store.path = Config::DataLibFolder() + MapListItemModel::FileNameOf(map.MapID);
    store.Data = std::make_shared<MapInfoModel>(std::move(map));
    const Status s = store.SaveData();
    return s ? "" : store.path + ": " + s.error();
}

// One value per level in a straight line, the first being `start`: Grow(60, 12) begins 60, 72, 84
// and holds 180 at index 10.
std::vector<int> Grow(int start, int step) {
    std::vector<int> v(CareerModel::kLevelCount);
    for (int i = 0; i < CareerModel::kLevelCount; ++i) v[i] = start + step * i;
    return v;
}

template <class T>
T Named(int id, const std::string& name) {
    // Fills the two fields the database entries have in common and leaves the rest at the defaults
    // of T.
    T t;
    t.id = id;
    t.name = name;
    return t;
}

GoodsModel Goods(int id, const std::string& name, const std::string& text, int icon, int price) {
    GoodsModel g = Named<GoodsModel>(id, name);
    g.describe = text;
    g.icon = icon;
    // The price is kept in `prince`.
    g.prince = price;
    return g;
}

WeaponModel Weapon(int id, const std::string& name, const std::string& text, int icon, int price,
                   std::vector<int> parm) {
    WeaponModel wp = Named<WeaponModel>(id, name);
    wp.describe = text;
    wp.icon = icon;
    wp.prince = price;
    wp.parm = std::move(parm);
    // Both sound names start empty; the staff sets its own afterwards.
    wp.fa = "";
    wp.ea = "";
    return wp;
}

ArmorModel Armor(int id, const std::string& name, const std::string& text, int icon, int price,
                 int part, std::vector<int> parm) {
    ArmorModel a = Named<ArmorModel>(id, name);
    a.describe = text;
    a.icon = icon;
    a.prince = price;
    // `part` is the number of the equipment slot: 1 for the cap, 2 for the vest, 3 for the boots
    // and 4 for the shield.
    a.part = part;
    a.parm = std::move(parm);
    return a;
}

}  // namespace

// A failed save does not stop the run: the remaining files are still written and the failures come
// back together, one a line. An empty result means that all saves succeeded.
std::string WriteData(const std::string& projectFolder) {
    // Must come before the first path is asked of Config. It is global state and is left empty at
    // the end, whatever it held before.
    Config::ProjectPath = projectFolder;
    std::vector<std::string> failures;
    auto check = [&failures](std::string failure) {
        if (!failure.empty()) failures.push_back(std::move(failure));
    };

    SystemModel sys;
    sys.packageName = "com.vellomar.newproject";
    sys.vn = "1.0";
    sys.vc = 1;
    sys.StartMapID = kTown;
    // Column 10, row 7 of the 20-wide village, on the plaza two rows below the elder.
    sys.StartPos = 10 + 7 * 20;
    sys.role = {0, 0, -1, -1, -1};
    sys.GameName = "NewProject";
    // Ten places with names for the first two; the scripts address them by position through the
    // Switch enum.
    sys.Switches = {"Met the elder", "House door open", "", "", "", "", "", "", "", ""};
    sys.Variables = {"Talks", "Slimes seen", "", "", "", "", "", "", "", ""};
    sys.menuSwitch = {true, true, true, true, true, false, true};
    sys.aiList = {"", "Title.png",   "GameOver.png", "Town.wav",
                  "", "Confirm.wav", "Cancel.wav",   "Cursor.wav"};
    // The labels are told apart by position and not by text: "Exit" and "Equip" both occur twice.
    // Inserting a label moves the meaning of those behind it.
    sys.nlist = {"Start",  "Continue", "Exit",  "Shop",      "Gold",   "Goods",   "Weapons",
                 "Armour", "Bag",      "Equip", "Save",      "Load",   "Exit",    "Weapon",
                 "Head",   "Body",     "Feet",  "Accessory", "Attack", "Defence", "Agility",
                 "Luck",   "To title", "Quit",  "Buy",       "Sell",   "Equip",   "Remove",
                 "Use",    "Owned",    "Price", "File"};
    sys.btnsc = {ButtonBind(1, 0, 0), ButtonBind(2, 0, 0)};
    {
        // Written out by hand because this store holds its model in `Data`.
        SystemDataServer store;
        store.path = Config::SystemPath();
        store.Data = std::make_shared<SystemModel>(sys);
        const Status s = store.SaveData();
        if (!s) check(store.path + ": " + s.error());
    }
    {
        VersionDataServer store;
        store.path = Config::DataVersionPath();
        const Status s = store.SaveData();
        if (!s) check(store.path + ": " + s.error());
    }

    MapListModel maps;
    // The position in this array serves as order and id of the map, so it has to follow the Map
    // enum and the loop has to run over all of it.
    const char* names[] = {"Vellomar Village", "East Meadow", "Elder's House"};
    for (int i = 0; i < 3; ++i) {
        MapListItemModel item;
        item.Order = i;
        item.MapID = i;
        item.MapName = names[i];
        // Filled in once the id is set. SaveMap also derives its file name from the map's id,
        // which is what ties the list entry to the saved map.
        item.MapPath = item.FileName();
        maps.MapList.push_back(item);
    }
    {
        MapInfoDataServer store;
        store.path = Config::MapListPath();
        store.maplist = std::make_shared<MapListModel>(maps);
        const Status s = store.SaveData();
        if (!s) check(store.path + ": " + s.error());
    }
    check(SaveMap(Town()));
    check(SaveMap(Field()));
    check(SaveMap(House()));

    TilesetList tilesets;
    {
        TilesetsModel t = Named<TilesetsModel>(0, "World");
        t.path = "World.png";
        // Both tables run parallel to the tile numbers, one entry for each of the 8 * 4 = 32
        // tiles. Draw stores the same numbers in the map layers.
        t.collider = Art::TilesetPassability();
        t.cengji = Art::TilesetLayerClasses();
        t.width = Art::kTilesetColumns;
        t.height = Art::kTilesetRows;
        tilesets.tilesetList.push_back(std::move(t));
    }
    {
        TilesetDataServer store;
        store.path = Config::TilesPath();
        store.model = std::make_shared<TilesetList>(std::move(tilesets));
        const Status s = store.SaveData();
        if (!s) check(store.path + ": " + s.error());
    }

    CommonEvListModel common;
    // Emptied first, so that the three events stand at the positions 0, 1 and 2 that are also
    // their ids.
    common.CommonevList.clear();
    {
        AttrModel heal;
        heal.parm = {5, 0, 0, 0, kHero};
        CommonEvModel e = Named<CommonEvModel>(kFullRecovery, "Full recovery");
        e.commandList =
            Script().Add(heal).Sound("Heal.wav").Effect({4, 60, 100, 60, 70, 30}).Build();
        common.CommonevList.push_back(std::move(e));
    }
    {
        CommonEvModel e = Named<CommonEvModel>(kBellOfReturn, "Bell of return");
        e.commandList = Script()
                            .Sound("Confirm.wav")
                            .Effect({4, 100, 100, 100, 100, 20})
                            .Transfer(kTown, 10 + 7 * 20)
                            .Build();
        common.CommonevList.push_back(std::move(e));
    }
    {
        // Once the hero has talked to people three times, the evening light
        // falls on the village.
        CommonEvModel e = Named<CommonEvModel>(kEvening, "Evening");
        // The test lives in this event and not with its caller. There is no else branch, so
        // calling it too early does nothing.
        e.execute = 0;
        e.commandList = Script()
                            .If({0, kTalks, 3, 3},
                                [](Script& s) {
                                    s.Effect({3, 10, -10, -30, 0, 120});
                                })
                            .Build();
        common.CommonevList.push_back(std::move(e));
    }
    check(Save<CommonEvDataServer>(Config::CommonEvPath(), std::move(common)));

    StuffListModel stuffs;
    {
        // The template belongs to no map, so it gets cell 0 and a width of 1. Its tag of 0 makes
        // it a slime, as in the meadow.
        MapElementModel tmpl =
            Event(1, 0, 0, 1, "Slime (template)", {Page("Slime.png", 1, Script().Build())});
        tmpl.tag = 0;
        (*tmpl.PageList)[0].MoveType = 2;
        stuffs.stuffs.push_back(std::move(tmpl));
        stuffs.i = 1;
    }
    check(Save<StuffDataServer>(Config::StuffPath(), std::move(stuffs)));

    RoleListModel roles;
    roles.roleList.clear();
    {
        RoleModel hero = Named<RoleModel>(0, "Aren");
        hero.descript = "A young traveller from the hills.";
        hero.path = "Hero.png";
        // An id from the careers list built further down: 0 is the Swordsman, 1 the Mage.
        hero.careerid = 0;
        hero.slevel = 0;
        hero.elevel = 98;
        // One pair for each equipment slot, the position being the slot: Short Sword in slot 0 and
        // Wooden Shield in slot 4. The second number is the item's id, with -1 for nothing worn.
        hero.equips = {{0, 0}, {0, -1}, {0, -1}, {0, -1}, {0, 0}};
        roles.roleList.push_back(hero);
        RoleModel mira = Named<RoleModel>(1, "Mira");
        mira.descript = "The elder's granddaughter, quick with a staff.";
        mira.path = "Girl.png";
        mira.careerid = 1;
        mira.slevel = 2;
        mira.elevel = 98;
        mira.equips = {{0, 2}, {0, -1}, {0, -1}, {0, -1}, {0, -1}};
        roles.roleList.push_back(mira);
    }
    check(Save<RoleDataServer>(Config::RolesPath(), std::move(roles)));

    CareerListModel careers;
    {
        CareerModel fighter = Named<CareerModel>(0, "Swordsman");
        fighter.param = {Grow(60, 12), Grow(8, 2), Grow(6, 2), Grow(5, 1), Grow(3, 1)};
        // Pairs of slot and item id that the career may wear: {1, 1} is the Leather Cap and {4, 0}
        // the Wooden Shield. What a hero starts with should be listed for his career.
        fighter.equis = {{0, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
        fighter.exps = {20, 25, 30};
        careers.careers.push_back(fighter);
        CareerModel mage = Named<CareerModel>(1, "Mage");
        mage.param = {Grow(40, 8), Grow(5, 1), Grow(4, 1), Grow(7, 2), Grow(6, 2)};
        mage.equis = {{0, 2}, {1, 1}, {2, 2}, {3, 3}};
        mage.exps = {15, 20, 25};
        careers.careers.push_back(mage);
    }
    check(Save<CareerDataServer>(Config::CareerPath(), std::move(careers)));

    GoodsListModel goods;
    goods.goodslist.push_back(Goods(0, "Potion", "Restores 50 HP.", 0, 20));
    // back() is the item just added, so these lines must directly follow its push_back. The
    // description is plain text; if 50 changes here, the text has to change too.
    goods.goodslist.back().hpcount = 50;
    goods.goodslist.back().audio = "Heal.wav";
    goods.goodslist.push_back(Goods(1, "Elixir", "Restores all HP.", 1, 150));
    goods.goodslist.back().hpper = 100;
    goods.goodslist.back().audio = "Heal.wav";
    goods.goodslist.push_back(Goods(2, "Herb", "A bitter leaf. Restores 20 HP.", 2, 8));
    goods.goodslist.back().hpcount = 20;
    goods.goodslist.push_back(
        Goods(3, "Bell of Return", "Rings you home to the village.", 14, 200));
    goods.goodslist.back().useup = 0;
    // The bell works through the common event and not through points of its own; the event brings
    // the hero to the village.
    goods.goodslist.back().eventid = kBellOfReturn;
    goods.goodslist.push_back(Goods(4, "Spark Stone", "Fuel for the staff's sparks.", 18, 5));
    goods.goodslist.push_back(Goods(5, "Power Seed", "Raises attack by 2 for good.", 3, 300));
    goods.goodslist.back().up = 2;
    goods.goodslist.back().upcount = 2;
    check(Save<GoodsDataServer>(Config::GoodsPath(), std::move(goods)));

    WeaponListModel weapons;
    // The numbers are read by position and the four weapons give thirteen each, so a value must
    // not be left out or added in the middle.
    weapons.weapons.push_back(Weapon(0, "Short Sword", "A plain, trusty blade.", 4, 60,
                                     {0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 10, 20, 1}));
    weapons.weapons.push_back(Weapon(1, "Hand Axe", "Heavy and slow; hits hard.", 5, 140,
                                     {0, 9, 0, -1, 0, 0, 0, 0, 0, 1, 20, 32, 2}));
    {
        WeaponModel staff = Weapon(2, "Spark Staff", "Shoots sparks at the nearest foe.", 7, 220,
                                   {0, 3, 0, 1, 1, 1, 0, 1, 0, 1, 5, 25, 1});
        // Set after Weapon has emptied both fields; this is why the staff needs a variable of its
        // own.
        staff.fa = "Cursor.wav";
        staff.ea = "Cancel.wav";
        weapons.weapons.push_back(staff);
    }
    // Both enemies below carry this weapon by its id, 3. If the list is reordered, their weaponid
    // has to follow.
    weapons.weapons.push_back(Weapon(3, "Claws", "What monsters bite with.", 19, 0,
                                     {0, 2, 0, 0, 0, 0, -1, -1, -1, 1, 15, 40, 1}));
    check(Save<WeaponDataServer>(Config::WeaponPath(), std::move(weapons)));

    ArmorListModel armors;
    armors.armors.push_back(
        Armor(0, "Wooden Shield", "Blocks a blow or two.", 8, 40, 4, {0, 0, 3, 0, 0}));
    armors.armors.push_back(
        Armor(1, "Leather Cap", "Better than nothing.", 9, 30, 1, {5, 0, 2, 0, 0}));
    armors.armors.push_back(
        Armor(2, "Leather Vest", "Light and supple.", 10, 80, 2, {10, 0, 4, 1, 0}));
    armors.armors.push_back(
        Armor(3, "Travel Boots", "Made for long roads.", 11, 50, 3, {0, 0, 1, 3, 0}));
    check(Save<ArmorDataServer>(Config::ArmorPath(), std::move(armors)));

    EnemyListModel enemies;
    {
        // The ids 0 and 1 are the numbers that the events of the meadow and the slime template
        // carry in their tag.
        EnemyModel slime = Named<EnemyModel>(0, "Slime");
        slime.weaponid = 3;
        slime.gold = 8;
        slime.exp = 5;
        slime.camp = 1;
        slime.dropItems = {{1, 2, 3}, {1, 0, 10}};
        slime.parm = {30, 6, 2, 3, 1};
        // Rows of eight numbers, read by position as in the weapons.
        slime.behave = {
            {5, 2, 60, 30, 6, 6, 7, 7}, {0, 0, 40, 30, 0, 0, 0, 0}, {2, 2, 100, 10, 8, 8, 3, 3}};
        enemies.enemies.push_back(slime);
        EnemyModel bat = Named<EnemyModel>(1, "Cave Bat");
        bat.weaponid = 3;
        bat.gold = 15;
        bat.exp = 9;
        bat.camp = 1;
        bat.dropItems = {{1, 4, 2}, {3, 1, 8}};
        bat.parm = {22, 8, 1, 8, 4};
        bat.behave = {
            {3, 1, 50, 40, 30, 0, 0, 0}, {5, 0, 60, 20, 0, 0, 0, 0}, {2, 2, 100, 10, 8, 8, 3, 3}};
        enemies.enemies.push_back(bat);
    }
    check(Save<EnemyDataServer>(Config::EnemyPath(), std::move(enemies)));

    AnimationListModel animations;
    {
        AnimationModel slash = Named<AnimationModel>(0, "Slash");
        slash.image = "Slash.png";
        slash.audio = "Hit.wav";
        // Five frames with one picture piece each, numbered 0 to 4 to match the five cells that
        // Art::SlashAnimation draws.
        for (int f = 0; f < 5; ++f) slash.frames.push_back({{f, 0, 0, 100, 100, 0}});
        slash.pos = 0;
        animations.animations.push_back(slash);
    }
    check(Save<AnimaDataServer>(Config::AnimationPath(), std::move(animations)));

    BulletListModel bullets;
    {
        BulletModel spark = Named<BulletModel>(0, "Spark");
        spark.para = {0, 1, 30, 6, 0, 0, 0, 0, 4};
        spark.path = "Spark.png";
        bullets.bullets.push_back(spark);
    }
    check(Save<BulletDataServer>(Config::BulletPath(), std::move(bullets)));

    // Cleared after the last save, since the paths above are asked for while the stores are being
    // filled.
    Config::ProjectPath.clear();
    std::string all;
    // Each failure ends with a line break, so without failures the text stays empty.
    for (const auto& f : failures) all += f + "\n";
    return all;
}

}  // namespace TemplateGame
