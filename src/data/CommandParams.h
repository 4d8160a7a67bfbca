#pragma once
// What the positions of the commands' integer parameter lists mean. The
// dialogs write them, the display lines print them, older records convert into
// them and the interpreter acts on them; all four use these names. A list read
// from a file may be short: read positions with CheckedGet.

// Shared codes.
namespace EventTarget {
constexpr int kThisEvent = -1;
constexpr int kHero = 0;
}  // namespace EventTarget
namespace ItemKind {
constexpr int kGoods = 0, kWeapon = 1, kArmor = 2;
}
// Comparisons, always with the tested value on the left.
namespace Compare {
constexpr int kGreater = 0, kLess = 1, kEqual = 2, kGreaterOrEqual = 3, kLessOrEqual = 4,
              kNotEqual = 5;
}

// VariableModel::parm (6).
namespace VariableParm {
constexpr int kKind = 0;
enum Kind { Variable = 0, Switch, SelfSwitch, Timer, Goods, Weapons, Armors, Gold, ChangeHero };
// Kind 0: operator, target, operand source, operand value, lookup or second value.
constexpr int kOperator = 1, kVariable = 2, kSource = 3, kOperand = 4, kExtra = 5;
enum Operator { Set = 0, Add, Sub, Mul, Div, Mod };
enum Source {
    Constant = 0,
    FromVariable,
    Random,
    GoodsHeld,
    EventProperty,
    OtherValue,
    FighterAttribute,
    RandomBetweenVariables
};
// Map lookups applied to a constant or variable operand (kExtra).
enum Lookup { None = 0, Layer1Tile, Layer2Tile, Layer3Tile, EventId };
// Switch and self switch: new state at 1, number or letter at 2.
constexpr int kState = 1, kSwitch = 2;
// Timer: 1 start or 0 stop, seconds (or a variable when 4 is 1).
constexpr int kTimerStart = 1, kTimerSeconds = 2, kTimerFromVariable = 4;
// Goods, weapons, armors: 0 add / 1 remove, record id, amount, amount-from-variable flag.
constexpr int kRemove = 1, kRecord = 2, kAmount = 3, kAmountFromVariable = 4;
// Gold: 0 add / 1 subtract at kRemove, amount, amount-from-variable flag at kAmountFromVariable.
constexpr int kGoldAmount = 2;
// Change hero: role id.
constexpr int kRole = 1;
}  // namespace VariableParm

// DecideModel::parm (6).
namespace DecideParm {
constexpr int kKind = 0, kSubject = 1, kCondition = 2, kValue = 3, kValueFromVariable = 4,
              kHasElse = 5;
enum Kind { Variable = 0, Switch, SelfSwitch, Timer, Goods, Weapon, Armor, Gold, Hero };
}  // namespace DecideParm

// JumpModel::parm (6).
namespace JumpParm {
constexpr int kMode = 0;
enum Mode { Direct = 0, FromVariables, TemplateDirect, TemplateFromVariables };
// Modes 0 and 1: target, cell (or x variable), map id (or its variable), y variable (-1 none).
constexpr int kTarget = 1, kCell = 2, kMap = 3, kYVariable = 4;
// Modes 2 and 3: template id at 1, cell (or x variable) at 2, y variable at 4.
constexpr int kTemplate = 1;
}  // namespace JumpParm

// JumpItemModel::parm (2): x and y (numbers or variables), or a variable holding
// a cell index; the frames of a wait.
namespace JumpItemParm {
constexpr int kX = 0, kY = 1, kCellVariable = 0, kFrames = 0;
}  // namespace JumpItemParm

// ShopItemModel::para (3): item kind, record id, price (-1 the record's own).
namespace ShopItemPara {
constexpr int kKind = 0, kRecord = 1, kPrice = 2;
}  // namespace ShopItemPara

// JumpItemModel: code = 29 + 3 x group + form; 38 (and 39, 40 as read) waits parm[0] frames.
namespace MoveCode {
constexpr int kFirstWithValues = 29;
constexpr int kWait = 38;
enum Group { JumpBy = 0, WalkTo = 1, JumpTo = 2 };
enum Form { Numbers = 0, Variables = 1, CellVariable = 2 };
constexpr bool IsWait(int code) {
    return code >= kWait && code <= 40;
}
constexpr int GroupOf(int code) {
    return (code - kFirstWithValues) / 3;
}
constexpr int FormOf(int code) {
    return (code - kFirstWithValues) % 3;
}
constexpr int CodeOf(int group, int form) {
    return kFirstWithValues + 3 * group + form;
}
}  // namespace MoveCode

// PhotoModel::parm (13).
namespace PhotoParm {
constexpr int kOperation = 0, kNumber = 1, kX = 2, kY = 3, kScaleX = 4, kScaleY = 5, kAnchor = 6,
              kFrames = 7, kRotation = 8, kPositionFromVariables = 9, kScaleFromVariables = 10,
              kRotationFromVariable = 11, kNumberFromVariable = 12;
enum Operation { Show = 0, Animate, Hide };
}  // namespace PhotoParm

// PictureModel::parm (6): effect at 0, frames at 5, wait flag at 4 where used.
namespace PictureParm {
constexpr int kEffect = 0, kFrames = 5, kWait = 4;
enum Effect { Follow = 0, Zoom, Move, Tone, Flash, Shake, Weather };
// Follow and move: the event target; move: a point's x and y instead.
constexpr int kTarget = 1, kPointX = 2, kPointY = 3;
constexpr int kPointTarget = -2;  // a move to a point instead of an event
// Zoom: the level.
constexpr int kZoom = 1;
// Tone and flash: red, green, blue, and grey (tone) or strength (flash), in percent.
constexpr int kRed = 1, kGreen = 2, kBlue = 3, kGreyOrStrength = 4;
// Shake: speed, strength, smoothing.
constexpr int kShakeSpeed = 2, kShakeStrength = 3, kShakeSmoothing = 4;
// Weather: kind and strength.
constexpr int kWeatherKind = 1, kWeatherStrength = 3;
}  // namespace PictureParm

// AttrModel::parm (5).
namespace AttrParm {
constexpr int kKind = 0;
enum Kind { HP = 0, Experience, Level, Ability, Equipment, FullRecovery, HeroPicture };
// Kinds 0 to 3: 0 add / 1 subtract at 1, amount-from-variable flag at 2, amount at 3,
// target (kind 0, 5) or ability (kind 3) at 4.
constexpr int kSubtract = 1, kFromVariable = 2, kAmount = 3, kTargetOrAbility = 4;
// Kind 4: role id, slot, the weapon or armor id.
constexpr int kRole = 1, kSlot = 2, kEquipment = 3;
}  // namespace AttrParm

// MoreModel::parm (3).
namespace MoreParm {
constexpr int kKind = 0;
enum Kind { Wait = 0, CommonEvent, Animation, Stop, NumberInput, SetEventId, Tap, LeaveLoop };
// Wait: frames. Common event: its id. Animation: target and animation id.
constexpr int kFrames = 1, kCommonEvent = 1, kTarget = 1, kAnimation = 2;
// Number input and tap: the variable that receives; tap: what it receives.
constexpr int kVariable = 1, kTapPart = 2;
// Set the event id: the id or its variable, and where it comes from.
constexpr int kIdValue = 1, kIdSource = 2;
enum IdSource { IdGiven = 0, IdFromVariable, IdOriginal };
}  // namespace MoreParm
