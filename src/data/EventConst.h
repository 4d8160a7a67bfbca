/*
 * Holds the interface words as static members that code reads by name and that can be replaced
 * while the program runs. Fields hands each member, with its name, to a visitor; the override, the
 * copy of the built-in words and the reset are all visitors over that one walk. An override starts
 * from the words in place at that moment, so two overrides in a row add up until Reset. The
 * members are shared variables without a lock, so replace them while no other thread reads them. A
 * string copied out earlier keeps its old words.
 */
#pragma once
// The UI text table: every interface text that code puts on screen (titles,
// the words of command lines, questions, toasts, overlay titles) and the
// labels of every enumerated parameter, indexed by their codes. Chinese from
// the start; the editor on a non-Chinese system reads the English resource
// over it once at start (ApplyOverride). Lists keep their lengths, which
// several screens size themselves by; index them with codes from records only
// through CheckedLabel (CheckedAccess.h).
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "data/Result.h"

// A new text needs two entries: the member here and its line in Fields. The member's type decides
// how an override treats it: a std::string takes a JSON text, a Texts takes a JSON array of the
// same length.
class EventConst {
  public:
    using Texts = std::vector<std::string>;

    // Single texts.
    static inline std::string Vellomar = "Vellomar";
    // The last label of btnNames has the same word but is a separate field, so an override has to
    // translate both.
    static inline std::string More = "更多";
    static inline std::string Tool = "工具";
    static inline std::string CreateProject = "创建项目";
    static inline std::string OpenHaveProject = "打开现有项目";
    static inline std::string HaveNotProject = "无项目可导入";
    static inline std::string StartTime = "创作日期";
    static inline std::string Duration = "创作时长";
    static inline std::string CreateMap = "创建地图";
    static inline std::string ModifyMap = "修改地图";
    static inline std::string Modify = "修改";
    static inline std::string SelectAudio = "选择声音";
    static inline std::string SelectChar = "选择角色";
    static inline std::string SelectIcon = "选择图标";
    static inline std::string SelectImage = "选择图片";
    // The brackets belong to the text; an override that leaves them out removes them from the
    // screen.
    static inline std::string MapTiles = "[地图元件]";
    static inline std::string AnimationSet = "动画设置";
    static inline std::string PackageName = "包名";
    static inline std::string Version = "版本号";
    // Carries its own colon, unlike Version above. An override replaces the whole text, so it has
    // to bring the colon as well.
    static inline std::string DataVersion = "数据版本:";
    static inline std::string EditName = "编辑名称";
    static inline std::string selectSwitch = "选择开关";
    static inline std::string selectVarate = "选择变量";
    static inline std::string PleaseChoice = "请选择";
    static inline std::string NormalEvent = "普通事件";
    static inline std::string Option = "选项";
    static inline std::string NullStr = "无";
    static inline std::string Word = "文字";
    static inline std::string Say = "说";
    static inline std::string Sec = "秒";
    // The rows of a line's menu (the shop's goods lines).
    static inline std::string EditLine = "编辑";
    static inline std::string DeleteLine = "删除";
    // The other units of a duration ("1天2小时3分"); English spaces them out.
    static inline std::string Day = "天";
    static inline std::string Hour = "小时";
    static inline std::string Minute = "分";
    static inline std::string HoldCount = "持有";
    static inline std::string HaveEqui = "已装备";
    static inline std::string Goto = "跳转";
    static inline std::string CreateTemp = "创建";
    static inline std::string MoveLine = "移动路线";
    static inline std::string OrgID = "原ID";
    static inline std::string Overrun = "超限";
    static inline std::string Relative = "相对";
    // A whole line with its colon inside, not a prefix.
    static inline std::string Loop = "循环:执行以下内容";
    static inline std::string Add = "添加";
    // A tail that begins with a colon, meant to stand directly after another text. Put after "循环"
    // it gives "循环:结束".
    static inline std::string PhaseEnd = ":结束";
    // Another tail; the leading space separates it from the condition before it and is part of the
    // text.
    static inline std::string ElseEnd = " 的情况下";
    static inline std::string Unqualified = "不符合条件";
    static inline std::string ConfirmQuit = "确定要退出应用吗？";
    static inline std::string CompressZip = "备份过程中不可中断，是否继续？";
    // The line break is part of the question and splits it into two lines. In a JSON override it
    // has to be written as the escape \n, because a JSON text cannot hold a raw line break.
    static inline std::string UpgradeTip =
        "数据版本低，是否进行升级？\n升级后低版本编辑器可能无法正常加载.";
    // The opposite case of UpgradeTip: the data is newer than the program, and loading may lose
    // part of it.
    static inline std::string DowngradeTip =
        "数据版本高，是否要加载？\n数据可能会无法读取或部分丢失.";
    static inline std::string ConfirmDelete = "是否继续删除？";
    static inline std::string DiscardEdits = "放弃未保存的修改吗？";
    static inline std::string DeleteTempTip = "删除该模版，地图中关联事件将失效，是否删除？";
    static inline std::string UnlinkTip = "解除关联保存后将不可逆，是否解除?";
    static inline std::string OperationCantUndo = "该操作不可撤销，是否继续？";
    static inline std::string AskDelete = "该操作会删除最下方一个，是否删除？";
    // Begins with a measure word, so the number goes in front: 3 gives "3个文件将被删除". A translation
    // has to work after a number too.
    static inline std::string FileWillDele = "个文件将被删除";
    // Starts with a space because the amount of cache stands before it; the question follows in
    // the same text.
    static inline std::string ConfirmCacheClear = " 缓存,确定需要清理吗?";
    static inline std::string HaveNewTool = "新工具更新，是否更新";
    static inline std::string PleaseAddStuff = "请添加商品";
    static inline std::string SelectCantEmpty = "选择不能为空";
    static inline std::string CantImport = "该文件不符合导入条件";
    static inline std::string BackupSuccess = "备份成功";
    static inline std::string NoDataCopy = "没有数据可复制";
    static inline std::string NoDataShear = "没有数据可剪切";
    static inline std::string NoDataPaste = "没有数据可粘贴";
    static inline std::string NoDataDele = "没有数据可删除";
    static inline std::string CantSetStartPos = "不能在事件上设置起始点";
    static inline std::string CantAddRepeat = "不可重复添加";
    static inline std::string CantEditTempLost = "模版丢失无法编辑";
    // The limit of 20 is written into the sentence. If the number of pages allowed changes, this
    // text has to change with it.
    static inline std::string MostTwPage = "最多20个页面";
    static inline std::string LeastOne = "至少保留1个";
    static inline std::string MaxValue = "已达最大值";
    static inline std::string Success = "成功";
    static inline std::string PleaseSelectValueId = "请选择变量ID";
    static inline std::string PleaseSelectSwitchId = "请选择开关ID";
    static inline std::string PleaseSelectImage = "请选择图片";
    static inline std::string PleaseChoiceAudio = "请选择声音";
    static inline std::string SelectCanDele = "请选择可删除项";
    static inline std::string NoOperation = "没有移动操作";
    static inline std::string PlaceChoiceCareer = "请先为角色选择职业";
    static inline std::string EmptyNoSave = "内容为空,不保存";
    static inline std::string PleaseInputRightNumber = "请输入正确的数字";
    static inline std::string InputCantEmpty = "输入不能为空";
    static inline std::string CantDele = "该文件不能删除";
    static inline std::string FrameCountIsMax = "帧容量已达上限";
    // Names the target folder in words, as does PlacedFail; both have to follow if that folder
    // moves.
    static inline std::string PlacedSuccess = "文件已放置在/image/system/下";
    static inline std::string PlacedFail = "文件未能放置在/image/system/下";
    static inline std::string PackageNameCantEmpty = "包名不能为空";
    // Includes a sample name to show the form: lower-case parts joined by dots.
    static inline std::string FormatError = "包名格式错误，请参考:com.vellomar.xxx";
    static inline std::string VersionCantEmpty = "版本号不能为空";
    static inline std::string ProjectNameCantEmpty = "项目名称不能为空";
    static inline std::string FolderIsExist = "文件夹已存在，请换个名称";
    static inline std::string CreateSuccess = "创建成功";
    static inline std::string CreateFail = "创建失败";
    static inline std::string ImportFail = "导入失败";
    static inline std::string NoSeleFolder = "没有选择文件夹";
    static inline std::string BackupFail = "备份失败";
    static inline std::string WriteFail = "写入失败";
    // Ends in a colon, so what it announces goes directly after it. It also warns that a lost key
    // means later updates of the game are no longer signed by the same key.
    static inline std::string SigningKeyMade =
        "已生成发布用的签名密钥，请妥善保管；丢失后，游戏的更新将不再由同一密钥签名：";
    static inline std::string CheckFail = "检测失败";
    // Same words as CheckFail but its own key, so an override can word the two failures
    // differently.
    static inline std::string UpdateFail = "检测失败";
    static inline std::string IsLatestVersion = "已经是最新版";
    static inline std::string NoCacheNeedClear = "没有缓存需要清理";
    static inline std::string PleaseWait = "请稍等";
    static inline std::string Deleting = "删除中...";
    static inline std::string Creating = "创建中";
    static inline std::string Importing = "导入中";
    static inline std::string Checking = "检测中";
    static inline std::string Cleaning = "清理中";
    static inline std::string Downloading = "下载中";
    static inline std::string Release2ApkTip = "发布时间较长，过程不能中断,确定要发布该应用吗？";
    // Differs from Release2ApkTip in asking about a resource app instead of an app; both warn that
    // the process is long and cannot be interrupted.
    static inline std::string Release3ApkTip =
        "发布时间较长，过程不能中断,确定要发布该资源应用吗？";
    static inline std::string NoDataClear = "没有命令可清除";
    static inline std::string PleaseSelectEvent = "请选择事件";
    static inline std::string ImportSuccess = "导入成功";
    static inline std::string SomeFileMiss = "部分文件已损坏";
    static inline std::string SaveFail = "保存失败";
    static inline std::string DeleteFail = "删除失败";
    static inline std::string CopyFail = "复制失败";
    // The backslash is doubled for C++ and appears once on screen. "." and ".." are ruled out
    // because a path reads them as the current and the parent folder.
    static inline std::string ProjectNameInvalid =
        "项目名称不能含有 / \\ 或控制字符，也不能是 . 或 ..";
    // Followed by the path of a package handed to the system installer.
    static inline std::string PackageAt = "安装包位于：";
    // A command whose editing dialog this build does not have.
    static inline std::string NoCommandDialog = "该指令暂时不能编辑";

    // Lists of labels.
    static inline Texts btnNames = {"文字", "选项", "变量", "分歧", "图片", "循环", "声音",
                                    "移动", "跳转", "系统", "画面", "属性", "商店", "更多"};
    // Eleven titles, positions 0 to 10. Goods, weapons and armors stand together at 5 to 7, in the
    // same order as in ShopTypesName.
    static inline Texts titlestring = {"系统", "角色", "职业",     "敌人", "图块", "物品",
                                       "武器", "防具", "公共事件", "动画", "子弹"};
    // Four pairs of alternatives: moving or still, passable or not, free or fixed facing, normal
    // or top layer. Pair k occupies positions 2k and 2k + 1, so fixed facing, the second of pair
    // 2, is at 5. The line breaks around some labels are part of them.
    static inline Texts EventOption = {"运动",       "静止",       "\n可以通行\n", "\n不可通行\n",
                                       "自由转向\n", "固定朝向\n", "普通层显示",   "顶层显示"};
    // What starts an event: 0 a key press, 1 touch by the player's character, 2 touch by an event,
    // 3 automatic, 4 in parallel. The prefix is repeated in each label.
    static inline Texts ExecuteString = {"执行: 按键触发", "执行: 主角接触", "执行: 事件接触",
                                         "执行: 自动执行", "执行: 并行处理"};
    // Position 0 is the case with conditions and 1 the case without, so a flag meaning "has
    // conditions" cannot be used directly as the index.
    static inline Texts AppearString = {"有 条件出现", "无 条件出现"};
    // Indexed by position 0 of an enemy's behaviour entry; EnemyModel::BehaveName shows the label
    // after the weight. Code 2 is the attack.
    static inline Texts BehaveString = {"事件移动", "啥也不做", "攻击", "远离",
                                        "移动",     "靠近",     "朝向"};
    // Indexed by position 1 of a behaviour entry. BehaveName has one case for each of these four
    // codes; a fifth label would need its own case there, or its line stays empty.
    static inline Texts EnemyType = {"无条件", "血量", "范围", "开关"};
    // Completes the HP condition from position 5 of the entry: 0 is "or below", 1 is "or above",
    // placed after the percentage as in "30%以下".
    static inline Texts DownUpValue = {"以下", "以上"};
    // 29 codes in blocks: 0-3 step down, left, right, up; 4-7 face the same directions in the same
    // order; 8-11 turns; 12-15 relative to the player's character; 16-18 forward, back, random;
    // 19-23 speed 1 to 5; 24-28 frequency 1 to 5. Speed n is at 18 + n and frequency n at 23 + n,
    // so speed 3 is 21. Inserting a label would shift the codes after it.
    static inline Texts MoveType = {"下移",     "左移",     "右移",     "上移",     "朝下",
                                    "朝左",     "朝右",     "朝上",     "左转90",   "右转90",
                                    "转180",    "随机转",   "靠近主角", "远离主角", "朝向主角",
                                    "背向主角", "前进一步", "后退一步", "随机移动", "速度:1",
                                    "速度:2",   "速度:3",   "速度:4",   "速度:5",   "频率:1",
                                    "频率:2",   "频率:3",   "频率:4",   "频率:5"};
    // Its positions start again at 0 and do not continue MoveType. The last label ends in a space
    // to keep the frame count apart from it.
    static inline Texts MoveHighType = {"跳", "移至", "跳至", "等待(帧) "};
    // The words stand at the odd positions: repeat at 1, wait at 3, must at 5. An override has to
    // give all six elements, or the list is refused.
    static inline Texts MoveOption = {"", "重复", "", "等待", "", "必须"};
    // Position 0 is the mini form; 1 to 3 go down the screen: top, middle, bottom.
    static inline Texts DialogString = {"迷你", "顶部", "中间", "底部"};
    static inline Texts BGSwitch = {"背景关", "背景开"};
    static inline Texts DialogString2 = {"本事件", "主角"};
    // Stop is 0 and play is 1, so the first two also fit an off/on flag; 2 continues.
    static inline Texts AudioString = {"停止", "播放", "继续"};
    static inline Texts AudioType = {"背景音", "环境音", "音效"};
    // Nine kinds: variable, switch, self switch, timer, goods, weapon, armor, gold, change of
    // character. DecideType lists its first eight in the same order, so a change of order here has
    // to be made there too.
    static inline Texts VarType = {"变量", "开关", "独立开关", "计时器",  "物品",
                                   "武器", "防具", "金币",     "切换角色"};
    // Plain assignment is 0; the arithmetic operators follow, with remainder last at 5.
    static inline Texts VarOperateString = {"=", "+=", "-=", "*=", "/=", "%="};
    // Layers 1 to 3 stand at the position of their own number, and the event id follows at 4.
    static inline Texts VarMapString = {"", "1层图块", "2层图块", "3层图块", "事件ID"};
    // Position 5 stands for both coordinates together, while 0 and 1 are the single ones and 3 and
    // 4 the position on screen.
    static inline Texts VarRoleString = {"X坐标", "Y坐标", "朝向", "界面X", "界面Y", "坐标"};
    // Current HP (2) and maximum HP (3) are separate here. From 3 on the order is that of the five
    // attribute values in the database, so attribute k is at k + 3: defence, 2 there, is 5 here.
    static inline Texts VarAttrString = {"等级", "经验", "血量", "最大血量", "攻击",
                                         "防御", "敏捷", "幸运", "阵营"};
    // Map width and height are at 3 and 4, apart from the map id at 0. Time played (5) and system
    // time (6) are different values.
    static inline Texts VarOtherString = {"地图ID", "金钱",     "计时器",  "地图宽",
                                          "地图高", "游戏时间", "系统时间"};
    // Off is 0 and on is 1, the same order as BGSwitch.
    static inline Texts SwitchString = {"关闭", "开启"};
    static inline Texts SingleSwitchString = {"A", "B", "C", "D"};
    static inline Texts AddSubString = {"+", "-"};
    // Follows VarType's order up to gold at 7; position 8 asks who the current character is
    // instead of changing it.
    static inline Texts DecideType = {"判断变量",   "判断开关", "判断独立开关",
                                      "判断倒计时", "判断物品", "判断武器",
                                      "判断防具",   "判断金币", "当前主角是"};
    // Greater, less, equal, not less, not greater, not equal. The opposites are 0 and 4, 1 and 3,
    // 2 and 5: "not less" at 3 means greater or equal.
    static inline Texts DecideO = {"大于", "小于", "等于", "不小于", "不大于", "不等于"};
    // 0 to 3 change a value by an amount: HP, experience, level, ability. 4 changes equipment, 5
    // restores fully, and 6 ends in a space because a picture name can follow.
    static inline Texts AttrStrings = {"增减血量", "增减经验", "增减等级", "增减能力",
                                       "更换装备", "完全回复", "角色图片 "};
    // The five attribute values in database order. The label at 0 says just HP, while the record
    // keeps the maximum there.
    static inline Texts attrname = {"血量", "攻击", "防御", "敏捷", "幸运"};
    // The equipment slots in the order RoleModel fills them, with the weapon at 0.
    static inline Texts equiname = {"武器", "头部", "身体", "足部", "饰品"};
    // The slot numbers as texts, each equal to its own position in equiname.
    static inline Texts equino = {"0", "1", "2", "3", "4"};
    // equiname without the weapon, so entry k is slot k + 1: the body is 1 here and slot 2 there.
    static inline Texts armorname = {"头部", "身体", "足部", "饰品"};
    // Gives the slot number that belongs to the same position in armorname: position 0, the head,
    // holds "1".
    static inline Texts armorno = {"1", "2", "3", "4"};
    // Positions 1 and 6 hold the same bare prefix with a trailing space, so the words after it
    // have to come from elsewhere. A search by text would find just the first of them; use the
    // code.
    static inline Texts PicType = {"画面 跟随", "画面 ",     "画面 切到", "画面 色调",
                                   "画面 闪烁", "画面 震动", "画面 "};
    // From near to far, so a larger code means a more distant view.
    static inline Texts CameraString2 = {"近景", "中景", "远景"};
    static inline Texts Weather = {"晴", "雨", "雪", "风沙"};
    static inline Texts ImgType = {"图片显示", "图片动画", "图片隐藏"};
    // Nine anchor points row by row from the top left: position = row * 3 + column, each counted
    // from 0. Middle row, right column is 1 * 3 + 2 = 5.
    static inline Texts pivot = {"左上", "中上", "右上", "左中", "中心",
                                 "右中", "左下", "中下", "右下"};
    // Hide comes before show in both pairs: input at 4 and 5, HP bars at 6 and 7. Opening the save
    // screen is 3 but the load screen is 9, so related codes are not always neighbours.
    static inline Texts SysEveString = {"游戏结束", "返回标题", "呼叫菜单", "呼叫存档",
                                        "隐藏输入", "显示输入", "隐藏血条", "显示血条",
                                        "退出游戏", "呼叫读档", "呼叫物品", "呼叫装备"};
    // A wait counted in frames is 0; leaving a loop is 7. Interrupting the event, at 3, is a
    // different command from leaving a loop.
    static inline Texts MoreType = {"等待(帧)", "公共事件", "动画", "事件中断",
                                    "输入数值", "本事件ID", "点击", "跳出循环"};
    // Both map coordinates together at 0, then x and y alone.
    static inline Texts touch = {"地图坐标", "地图X坐标", "地图Y坐标"};
    // 0 allows both directions, 1 buying alone, 2 selling alone.
    static inline Texts shopsele = {"商店 买卖", "商店 买", "商店 卖"};
    // The item types: goods 0, weapon 1, armor 2.
    static inline Texts ShopTypesName = {"物品", "武器", "防具"};
    // Indexed by DropModel::kind, which is the item type plus 1 so that 0 can mean no drop: a
    // weapon is type 1 in ShopTypesName and kind 2 here.
    static inline Texts dropstuffname = {"无", "物品", "武器", "防具"};
    // The weapon comes before goods here, the reverse of dropstuffname, so codes cannot be carried
    // from one list to the other.
    static inline Texts cutbtnname = {"隐藏", "武器", "物品", "公共事件"};
    static inline Texts SettingCheckName = {"物品", "存档", "装备", "血量", "竖屏", "不死", "标题"};
    // 44 entries, positions 0 to 43. The five equipment slots are at 25 to 29, slot k at 25 + k,
    // and attack to luck at 30 to 33, attribute k at 29 + k: luck, attribute 4, is 33. Some words
    // occur twice, "退出" at 14 and 24 and "装备" at 21 and 38, so an entry is identified by its
    // position, not its text.
    static inline Texts systemname = {
        "皮肤",     "标题画面", "结束画面", "标题声音", "结束声音", "确认音效", "取消音效",
        "光标音效", "升级动画", "等级上限", "能力增加", "能力降低", "开始",     "读取",
        "退出",     "商店",     "币",       "物品",     "武器",     "防具",     "背包",
        "装备",     "存档",     "读档",     "退出",     "手持",     "头部",     "身体",
        "足部",     "饰品",     "攻击",     "防御",     "敏捷",     "幸运",     "返回标题",
        "退出应用", "购买",     "出售",     "装备",     "脱下",     "使用",     "持有",
        "单价",     "文件"};
    // The position identifies the entry, so an override has to give ten elements with each word in
    // its present place, such as the data backup at 6 and the tools at 9.
    static inline Texts MoreItemNames = {"",          "检查更新", "留言簿",           "作品展示",
                                         "帮助/素材", "",         "数据备份(升级时)", "清除缓存",
                                         "",          "工具"};
    // Steps and failures share one list, so the position is no measure of progress: 2, 4, 11, 13
    // and 15 are failures, and 16 is the successful end. The four texts at 7 to 10 differ just in
    // their dots, which shows movement during one long step.
    static inline Texts ReleaseStep = {
        "初始化",   "读取环境",  "读取失败",   "释放环境",    "释放失败",     "放置有效资源",
        "生成图标", "配置资源.", "配置资源..", "配置资源...", "配置资源....", "配置失败",
        "打包中",   "打包失败",  "应用签名",   "签名失败",    "APK导出成功"};

    // Every field once, by name: the override and the reset walk this list.
    template <class V>
    static void Fields(V& v) {
        // The quoted name is the key looked up in the override and has to match the member's name.
        // A field left out here would be neither overridden nor reset. New lines can go anywhere,
        // because the snapshot is made by this same walk in the same process and its positions are
        // not stored.
        v("Vellomar", Vellomar);
        v("More", More);
        v("Tool", Tool);
        v("CreateProject", CreateProject);
        v("OpenHaveProject", OpenHaveProject);
        v("HaveNotProject", HaveNotProject);
        v("StartTime", StartTime);
        v("Duration", Duration);
        v("CreateMap", CreateMap);
        v("ModifyMap", ModifyMap);
        v("Modify", Modify);
        v("SelectAudio", SelectAudio);
        v("SelectChar", SelectChar);
        v("SelectIcon", SelectIcon);
        v("SelectImage", SelectImage);
        v("MapTiles", MapTiles);
        v("AnimationSet", AnimationSet);
        v("PackageName", PackageName);
        v("Version", Version);
        v("DataVersion", DataVersion);
        v("EditName", EditName);
        v("selectSwitch", selectSwitch);
        v("selectVarate", selectVarate);
        v("PleaseChoice", PleaseChoice);
        v("NormalEvent", NormalEvent);
        v("Option", Option);
        v("NullStr", NullStr);
        v("Word", Word);
        v("Say", Say);
        v("Sec", Sec);
        v("EditLine", EditLine);
        v("DeleteLine", DeleteLine);
        v("Day", Day);
        v("Hour", Hour);
        v("Minute", Minute);
        v("HoldCount", HoldCount);
        v("HaveEqui", HaveEqui);
        v("Goto", Goto);
        v("CreateTemp", CreateTemp);
        v("MoveLine", MoveLine);
        v("OrgID", OrgID);
        v("Overrun", Overrun);
        v("Relative", Relative);
        v("Loop", Loop);
        v("Add", Add);
        v("PhaseEnd", PhaseEnd);
        v("ElseEnd", ElseEnd);
        v("Unqualified", Unqualified);
        v("ConfirmQuit", ConfirmQuit);
        v("CompressZip", CompressZip);
        v("UpgradeTip", UpgradeTip);
        v("DowngradeTip", DowngradeTip);
        v("ConfirmDelete", ConfirmDelete);
        v("DiscardEdits", DiscardEdits);
        v("DeleteTempTip", DeleteTempTip);
        v("UnlinkTip", UnlinkTip);
        v("OperationCantUndo", OperationCantUndo);
        v("AskDelete", AskDelete);
        v("FileWillDele", FileWillDele);
        v("ConfirmCacheClear", ConfirmCacheClear);
        v("HaveNewTool", HaveNewTool);
        v("PleaseAddStuff", PleaseAddStuff);
        v("SelectCantEmpty", SelectCantEmpty);
        v("CantImport", CantImport);
        v("BackupSuccess", BackupSuccess);
        v("NoDataCopy", NoDataCopy);
        v("NoDataShear", NoDataShear);
        v("NoDataPaste", NoDataPaste);
        v("NoDataDele", NoDataDele);
        v("CantSetStartPos", CantSetStartPos);
        v("CantAddRepeat", CantAddRepeat);
        v("CantEditTempLost", CantEditTempLost);
        v("MostTwPage", MostTwPage);
        v("LeastOne", LeastOne);
        v("MaxValue", MaxValue);
        v("Success", Success);
        v("PleaseSelectValueId", PleaseSelectValueId);
        v("PleaseSelectSwitchId", PleaseSelectSwitchId);
        v("PleaseSelectImage", PleaseSelectImage);
        v("PleaseChoiceAudio", PleaseChoiceAudio);
        v("SelectCanDele", SelectCanDele);
        v("NoOperation", NoOperation);
        v("PlaceChoiceCareer", PlaceChoiceCareer);
        v("EmptyNoSave", EmptyNoSave);
        v("PleaseInputRightNumber", PleaseInputRightNumber);
        v("InputCantEmpty", InputCantEmpty);
        v("CantDele", CantDele);
        v("FrameCountIsMax", FrameCountIsMax);
        v("PlacedSuccess", PlacedSuccess);
        v("PlacedFail", PlacedFail);
        v("PackageNameCantEmpty", PackageNameCantEmpty);
        v("FormatError", FormatError);
        v("VersionCantEmpty", VersionCantEmpty);
        v("ProjectNameCantEmpty", ProjectNameCantEmpty);
        v("FolderIsExist", FolderIsExist);
        v("CreateSuccess", CreateSuccess);
        v("CreateFail", CreateFail);
        v("ImportFail", ImportFail);
        v("NoSeleFolder", NoSeleFolder);
        v("BackupFail", BackupFail);
        v("WriteFail", WriteFail);
        v("SigningKeyMade", SigningKeyMade);
        v("CheckFail", CheckFail);
        v("UpdateFail", UpdateFail);
        v("IsLatestVersion", IsLatestVersion);
        v("NoCacheNeedClear", NoCacheNeedClear);
        v("PleaseWait", PleaseWait);
        v("Deleting", Deleting);
        v("Creating", Creating);
        v("Importing", Importing);
        v("Checking", Checking);
        v("Cleaning", Cleaning);
        v("Downloading", Downloading);
        v("Release2ApkTip", Release2ApkTip);
        v("Release3ApkTip", Release3ApkTip);
        v("NoDataClear", NoDataClear);
        v("PleaseSelectEvent", PleaseSelectEvent);
        v("ImportSuccess", ImportSuccess);
        v("SomeFileMiss", SomeFileMiss);
        v("SaveFail", SaveFail);
        v("DeleteFail", DeleteFail);
        v("CopyFail", CopyFail);
        v("ProjectNameInvalid", ProjectNameInvalid);
        v("PackageAt", PackageAt);
        v("NoCommandDialog", NoCommandDialog);
        // From here on the visitor receives lists, so it needs a call operator that accepts Texts
        // as well as one for std::string.
        v("btnNames", btnNames);
        v("titlestring", titlestring);
        v("EventOption", EventOption);
        v("ExecuteString", ExecuteString);
        v("AppearString", AppearString);
        v("BehaveString", BehaveString);
        v("EnemyType", EnemyType);
        v("DownUpValue", DownUpValue);
        v("MoveType", MoveType);
        v("MoveHighType", MoveHighType);
        v("MoveOption", MoveOption);
        v("DialogString", DialogString);
        v("BGSwitch", BGSwitch);
        v("DialogString2", DialogString2);
        v("AudioString", AudioString);
        v("AudioType", AudioType);
        v("VarType", VarType);
        v("VarOperateString", VarOperateString);
        v("VarMapString", VarMapString);
        v("VarRoleString", VarRoleString);
        v("VarAttrString", VarAttrString);
        v("VarOtherString", VarOtherString);
        v("SwitchString", SwitchString);
        v("SingleSwitchString", SingleSwitchString);
        v("AddSubString", AddSubString);
        v("DecideType", DecideType);
        v("DecideO", DecideO);
        v("AttrStrings", AttrStrings);
        v("attrname", attrname);
        v("equiname", equiname);
        v("equino", equino);
        v("armorname", armorname);
        v("armorno", armorno);
        v("PicType", PicType);
        v("CameraString2", CameraString2);
        v("Weather", Weather);
        v("ImgType", ImgType);
        v("pivot", pivot);
        v("SysEveString", SysEveString);
        v("MoreType", MoreType);
        v("touch", touch);
        v("shopsele", shopsele);
        v("ShopTypesName", ShopTypesName);
        v("dropstuffname", dropstuffname);
        v("cutbtnname", cutbtnname);
        v("SettingCheckName", SettingCheckName);
        v("systemname", systemname);
        v("MoreItemNames", MoreItemNames);
        v("ReleaseStep", ReleaseStep);
    }

    // Maps a JSON object of field names to texts or lists of texts onto the
    // table: each key naming a field replaces it whole; unknown keys are
    // skipped; a value of the wrong kind, or a list of another length than the
    // field's, is refused and logged, and that field keeps its text. Fails only
    // when the text is not a JSON object.
    static Status ApplyOverride(std::string_view jsonText);
    // The same for a tree that is already parsed; ApplyOverride parses its text and calls this. A
    // refused field does not turn the result into a failure, so success does not mean that the
    // whole table was replaced.
    static Status ApplyOverrideTree(const nlohmann::json& object);
    // Puts the Chinese table back (tests).
    static void Reset();
};
