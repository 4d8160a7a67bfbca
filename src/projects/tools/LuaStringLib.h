#pragma once
// The string functions of tool scripts whose work is not bounded by the
// size of what they are given: the pattern functions (find, match, gmatch,
// gsub) and rep. Lua's own matcher recurses once per pattern item and may
// backtrack for hours inside one call, where the count hook never looks;
// these do the same matching, but refuse a pattern past kMaxPatternBytes or
// nested past kMaxMatchDepth, and spend the call's instruction budget as
// they work. rep is refused past the memory cap before anything is built.
struct lua_State;

namespace LuaStringLib {

inline constexpr int kMaxPatternBytes = 1024;
inline constexpr int kMaxMatchDepth = 200;

// Replaces the functions in the string library table at `index`.
void Install(lua_State* L, int index);

}  // namespace LuaStringLib
