/*
 * Gives Lua string searching, replacing and repeating under bounds on work, pattern length,
 * recursion and memory. Searches set up one MatchState on the C stack and try start positions in
 * turn; a recursive matcher walks subject and pattern together and returns the end of the match or
 * null. Level and depth go back to zero before each start position, while the step count runs on,
 * so the work of a whole call adds up. The pointers in that state stay valid because the strings
 * remain arguments or upvalues of the running function. Errors jump straight out through Lua,
 * leaving the state behind.
 */
#include "projects/tools/LuaStringLib.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "projects/tools/LuaManager.h"

// Nothing here owns a C++ object with a destructor while it may raise: Lua
// unwinds with longjmp. The matcher is Lua 5.1's, pattern for pattern, so
// scripts see the same results; only the bounds are new.

namespace LuaStringLib {

namespace {

constexpr char kEsc = '%';
// A find pattern with none of these takes the plain search. A lone ']' or ')' is not listed, so
// find looks for it as an ordinary character.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Negative markers share the len field with real lengths, which are zero or more. One marks a
// capture still open, the other an empty "()" that records a position instead of text.
constexpr std::ptrdiff_t kCapUnfinished = -1;
constexpr std::ptrdiff_t kCapPosition = -2;
// Steps are charged in batches, so the budget costs nothing per step.
constexpr std::uint64_t kChargeEvery = 1024;

// Entries of capture below level are in use; those above hold leftovers or nothing, so level must
// be checked before one is read. depth counts the Match calls now active.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    int level;
    int depth;
    std::uint64_t steps;
    struct {
        const char* init;
        std::ptrdiff_t len;
    } capture[kMaxCaptures];
};

// Plain char may be signed. Without this cast, bytes above 127 would reach the ctype functions as
// negative values, and ranges in sets would compare in the wrong order.
unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

// Charges whole batches crossed by this addition. Going from 1000 steps to 4000 moves the quotient
// by 1024 from 0 to 3, so 3072 is charged and the remainder waits for a later call.
void Step(MatchState* ms, std::uint64_t n = 1) {
    const std::uint64_t before = ms->steps;
    ms->steps += n;
    if (ms->steps / kChargeEvery != before / kChargeEvery)
        LuaManager::Charge(ms->L,
                           (ms->steps / kChargeEvery - before / kChargeEvery) * kChargeEvery);
}

// Takes the digit character from the pattern and returns a zero-based index: '1' becomes 0. '0'
// becomes -1 and is refused, as is a capture not yet begun or still open, since its length is not
// known.
int CheckCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture down, so a ')' closes the innermost open one. In "((a)b)" the
// first ')' closes index 1 and the second index 0. Position captures carry another marker and are
// passed over.
int CaptureToClose(MatchState* ms) {
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just after one single-character item, where a repeat sign may stand: for
// "[a-z]+" that is the '+'. The terminating zero is tested before moving on, so a cut-off pattern
// raises an error and is not read past its end.
const char* ClassEnd(MatchState* ms, const char* p) {
    switch (*p++) {
        case kEsc:
            if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^') p++;
            // The body runs before ']' is tested, so a ']' right after "[" or "[^" belongs to the
            // set. An escaped character is skipped with its '%', which lets "%]" stand inside a
            // set too.
            do {
                if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
                if (*(p++) == kEsc && *p != '\0') p++;
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

bool MatchClass(int c, int cl) {
    bool res;
    // The letter is looked up in lower case and an upper-case one inverts the answer below. A
    // character that names no class returns early and stands for itself, so "%." matches a dot.
    switch (std::tolower(cl)) {
        case 'a':
            res = std::isalpha(c);
            break;
        case 'c':
            res = std::iscntrl(c);
            break;
        case 'd':
            res = std::isdigit(c);
            break;
        case 'l':
            res = std::islower(c);
            break;
        case 'p':
            res = std::ispunct(c);
            break;
        case 's':
            res = std::isspace(c);
            break;
        case 'u':
            res = std::isupper(c);
            break;
        case 'w':
            res = std::isalnum(c);
            break;
        case 'x':
            res = std::isxdigit(c);
            break;
        // The pattern ends at its first zero byte, so a zero byte in the subject has to be asked
        // for by this class.
        case 'z':
            res = (c == 0);
            break;
        default:
            return cl == c;
    }
    if (std::isupper(cl)) res = !res;
    return res;
}

// p points at the '[' and ec at the closing ']'. sig is the answer for a character found in the
// set: for "[^0-9]" it is false, so '7' fails, while 'x' reaches the end of the loop and gets the
// opposite, true.
bool MatchBracketClass(int c, const char* p, const char* ec) {
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEsc) {
            p++;
            if (MatchClass(c, U(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // Now p is at the upper bound and the lower one is two back. A '-' just before the ']'
            // does not come here, because p + 2 would be ec; "[a-]" therefore holds 'a' and '-'.
            p += 2;
            if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
        } else if (U(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// Tests one byte against one item, with ep as returned by ClassEnd. The caller must first make
// sure that the subject has a byte left.
bool SingleMatch(int c, const char* p, const char* ep) {
    switch (*p) {
        case '.':
            return true;
        case kEsc:
            return MatchClass(c, U(*(p + 1)));
        case '[':
            return MatchBracketClass(c, p, ep - 1);
        default:
            return U(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// p points at the two delimiters. With "()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and the result
// points at 'd'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
    if (*p == 0 || *(p + 1) == 0) luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->srcEnd || *s != *p) return nullptr;
    const char b = *p, e = *(p + 1);
    int count = 1;
    while (++s < ms->srcEnd) {
        Step(ms);
        // The closing character is tested first, so when both delimiters are the same the second
        // one ends the match instead of nesting deeper.
        if (*s == e) {
            if (--count == 0) return s + 1;
        } else if (*s == b) {
            count++;
        }
    }
    return nullptr;
}

// Takes as many repeats as possible, then gives them back one by one until the rest of the pattern
// fits. For "a*ab" on "aaab", i starts at 3, where the rest fails, and succeeds at 2. Zero repeats
// are tried last.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && SingleMatch(U(*(s + i)), p, ep)) i++;
    // The scan above does not go through DoMatch, so its length is charged here in one sum.
    Step(ms, static_cast<std::uint64_t>(i));
    while (i >= 0) {
        if (const char* res = Match(ms, s + i, ep + 1)) return res;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more character only after that fails, which
// gives the shortest repeat. Each round is charged through Match.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* res = Match(ms, s, ep + 1)) return res;
        if (s < ms->srcEnd && SingleMatch(U(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
    const int level = ms->level;
    if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    // Failure gives the slot back, so a different path through the pattern numbers its captures
    // from the same level.
    if (!res) ms->level--;
    return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    // Reopens the capture on failure. Backtracking may reach this ')' again with a longer or
    // shorter text, and CaptureToClose must then find it open.
    if (!res) ms->capture[l].len = kCapUnfinished;
    return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    const auto len = static_cast<std::size_t>(ms->capture[l].len);
    // The comparison is charged by its length before it runs, since one pattern item can compare a
    // long piece of text.
    Step(ms, len);
    if (static_cast<std::size_t>(ms->srcEnd - s) >= len &&
        std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Items with a single way to go on jump back to init and use no extra stack. Recursion through
// Match is kept for captures and repeats, where a failure must return here to undo something or
// try another way.
const char* DoMatch(MatchState* ms, const char* s, const char* p) {
init:
    Step(ms);
    switch (*p) {
        case '(':
            if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapPosition);
            return StartCapture(ms, s, p + 1, kCapUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case kEsc:
            switch (*(p + 1)) {
                case 'b':
                    s = MatchBalance(ms, s, p + 2);
                    if (!s) return nullptr;
                    // Skips "%b" and its two delimiters.
                    p += 4;
                    goto init;
                case 'f': {
                    p += 2;
                    if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(ms, p);
                    // The frontier looks at the characters on both sides of s and consumes none.
                    // The edges of the subject count as zero bytes, so "%f[%a]" matches at the
                    // start of "the". The test uses srcInit, so a search starting further in still
                    // sees the character before it.
                    const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
                    const char current = s < ms->srcEnd ? *s : '\0';
                    if (MatchBracketClass(U(previous), p, ep - 1) ||
                        !MatchBracketClass(U(current), p, ep - 1))
                        return nullptr;
                    p = ep;
                    goto init;
                }
                default:
                    if (std::isdigit(U(*(p + 1)))) {
                        s = MatchCapture(ms, s, U(*(p + 1)));
                        if (!s) return nullptr;
                        p += 2;
                        goto init;
                    }
                    goto dflt;
            }
        case '\0':
            return s;
        case '$':
            // '$' is an anchor only as the last character of the pattern; elsewhere it is matched
            // as itself.
            if (*(p + 1) == '\0') return (s == ms->srcEnd) ? s : nullptr;
            goto dflt;
        default:
        dflt : {
            const char* ep = ClassEnd(ms, p);
            const bool m = s < ms->srcEnd && SingleMatch(U(*s), p, ep);
            switch (*ep) {
                case '?': {
                    const char* res;
                    // The path that uses the optional character comes first. If it fails, the loop
                    // goes on without that character and needs no further recursion.
                    if (m && (res = Match(ms, s + 1, ep + 1)) != nullptr) return res;
                    p = ep + 1;
                    goto init;
                }
                case '*':
                    return MaxExpand(ms, s, p, ep);
                case '+':
                    // The first character has already matched, so the remaining repeats may be
                    // zero.
                    return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
                case '-':
                    return MinExpand(ms, s, p, ep);
                default:
                    if (!m) return nullptr;
                    s++;
                    p = ep;
                    goto init;
            }
        }
    }
}

// Lua's matcher recurses once per pattern item it backtracks over; the
// depth bound keeps the C stack safe whatever the pattern.
const char* Match(MatchState* ms, const char* s, const char* p) {
    // Both match and failure pass the decrement below, so depth tracks active calls. An error
    // skips it, which does no harm because the state is then abandoned.
    if (++ms->depth > kMaxMatchDepth)
        luaL_error(ms->L, "the pattern nests too deep (more than %d levels)", kMaxMatchDepth);
    const char* res = DoMatch(ms, s, p);
    --ms->depth;
    return res;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    // With no captures in the pattern, index 0 means the whole match. This lets "%1" in a
    // replacement, or a table lookup, work without parentheses.
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const std::ptrdiff_t l = ms->capture[i].len;
    if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
    if (l == kCapPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++) PushOneCapture(ms, i, s, e);
    return levels;
}

// Counts negative positions from the end: with length 5, -1 becomes 5. One that reaches before the
// start, such as -9, becomes 0, which FindAux then moves to the first byte.
std::ptrdiff_t RelativePosition(lua_Integer pos, std::size_t len) {
    if (pos < 0) pos += static_cast<lua_Integer>(len) + 1;
    return pos >= 0 ? static_cast<std::ptrdiff_t>(pos) : 0;
}

void InitState(MatchState* ms, lua_State* L, const char* s, std::size_t len) {
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + len;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

// The pattern at index, refused past the length bound.
const char* CheckPattern(lua_State* L, int index) {
    std::size_t length = 0;
    const char* p = luaL_checklstring(L, index, &length);
    // The message formats its numbers as int, so the length is clamped before the cast.
    if (length > static_cast<std::size_t>(kMaxPatternBytes))
        luaL_error(L, "a pattern is at most %d bytes (this one has %d)", kMaxPatternBytes,
                   static_cast<int>(std::min<std::size_t>(length, 0x7fffffff)));
    return p;
}

// A plain search costs a few scans of both strings (glibc's memmem is the
// two-way search, linear in both; a naive one compares the needle at every
// place); it is charged before it starts.
const char* PlainFind(lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp) {
    LuaManager::Charge(L, (ls + lp) / 8 + 1);
    // An empty needle is found where the search starts. FindAux then reports an end one below the
    // start: from position 2 the result is 2, 1.
    if (lp == 0) return s;
    if (lp > ls) return nullptr;
    return static_cast<const char*>(memmem(s, ls, p, lp));
}

int FindAux(lua_State* L, bool find) {
    std::size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    std::ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), ls) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > ls)
        init = static_cast<std::ptrdiff_t>(ls);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        if (const char* s2 = PlainFind(L, s + init, ls - static_cast<std::size_t>(init), p, lp)) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + static_cast<std::ptrdiff_t>(lp)));
            return 2;
        }
    } else {
        // The length bound applies from here on; a plain needle may be longer.
        p = CheckPattern(L, 2);
        MatchState ms;
        const bool anchor = (*p == '^');
        if (anchor) p++;
        const char* s1 = s + init;
        InitState(&ms, L, s, ls);
        do {
            ms.level = 0;
            ms.depth = 0;
            if (const char* res = Match(&ms, s1, p)) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    // res is the zero-based place after the match, which equals the one-based last
                    // byte. "b." in "abcd" has s1 at 1 and res at 3, giving 2 and 3.
                    lua_pushinteger(L, res - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) {
    return FindAux(L, true);
}

int MatchFn(lua_State* L) {
    return FindAux(L, false);
}

// One step of the iterator. The upvalues are subject, pattern and the offset to go on from. No
// anchor is handled here, so a leading '^' is matched as a literal character.
int GmatchAux(lua_State* L) {
    MatchState ms;
    std::size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    InitState(&ms, L, s, ls);
    for (const char* src = s + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         src <= ms.srcEnd; src++) {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = Match(&ms, src, p)) {
            lua_Integer next = e - s;
            // Without this the same empty match would return forever. At the end of the subject
            // the offset passes srcEnd, and the next call returns nothing, which ends the loop.
            if (e == src) next++;  // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int Gmatch(lua_State* L) {
    // Both checks turn a number argument into a string in its stack slot, so the closure captures
    // strings. Pattern length is checked once here and not on each step.
    luaL_checkstring(L, 1);
    CheckPattern(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchAux, 3);
    return 1;
}

void AddS(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    std::size_t l = 0;
    // A number is converted in its slot, so later matches find a string there.
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (std::size_t i = 0; i < l; i++) {
        if (news[i] != kEsc) {
            luaL_addchar(b, news[i]);
            continue;
        }
        i++;
        if (!std::isdigit(U(news[i]))) {
            luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        } else {
            // The captured value is left on top of the stack, where luaL_addvalue takes it. The
            // buffer may keep pieces on the stack below, so pushes and pops must balance between
            // its calls.
            PushOneCapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
    Step(ms, l + static_cast<std::size_t>(e - s));
}

void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    // Gsub has already limited argument 3 to these four types. The function and table cases each
    // leave one value on top for the code below.
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            AddS(ms, b, s, e);
            return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int n = PushCaptures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        case LUA_TTABLE:
            PushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
    }
    // nil or false keeps the matched text unchanged. Numbers pass the string test and are
    // converted when added.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int Gsub(lua_State* L) {
    std::size_t srcl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = CheckPattern(L, 2);
    const int tr = lua_type(L, 3);
    // The default limit is one more than the length because an empty pattern also matches at the
    // end: replacing "" with "-" in "ab" gives "-a-b-" and a count of 3.
    const lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
    luaL_argcheck(L,
                  tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchor = (*p == '^');
    if (anchor) p++;
    lua_Integer n = 0;
    MatchState ms;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    InitState(&ms, L, src, srcl);
    while (n < maxN) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            n++;
            AddValue(&ms, &b, src, e);
        }
        // A match with length moves to its end. After an empty match or none, one byte is copied
        // so the loop advances; at the end of the subject it stops.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor) break;
    }
    // Copies what was not visited, after the limit is reached or an anchored pattern has had its
    // one try.
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

// rep is built in one piece of the right size, after the size is known to fit
// under the cap: Lua's own loops once per copy, so an empty string repeated
// two thousand million times held a call for seconds.
int Rep(lua_State* L) {
    std::size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const lua_Integer n = luaL_checkinteger(L, 2);
    // Also keeps zero out of the division below.
    if (n <= 0 || l == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    // The size test divides instead of multiplying, so it cannot overflow. With 1000 bytes left
    // and a string of 3, up to 166 copies pass: 498 bytes, twice over.
    const std::size_t left = LuaManager::Inst().MemoryLeft();
    const auto times = static_cast<std::size_t>(n);
    // The piece and the string made from it are both alive for a moment.
    if (times > left / 2 / l)
        return luaL_error(L,
                          "the tool ran out of memory: string.rep would make %f bytes, more than "
                          "the tool has left",
                          static_cast<double>(l) * static_cast<double>(n));
    const std::size_t total = l * times;
    LuaManager::Charge(L, total / 8 + 1);
    // The buffer stays on the Lua stack until the result exists, so the collector cannot free it
    // while it is being filled or copied.
    auto* out = static_cast<char*>(lua_newuserdata(L, total));
    std::memcpy(out, s, l);
    std::size_t done = l;
    while (done < total) {
        // Each pass doubles what is done, and the last is cut to fit: 3 bytes five times grows 3,
        // 6, 12, 15. A copy is no longer than the part before it, so the two areas do not overlap.
        const std::size_t copy = std::min(done, total - done);
        std::memcpy(out + done, out, copy);
        done += copy;
    }
    lua_pushlstring(L, out, total);
    lua_remove(L, -2);
    return 1;
}

}  // namespace

// index must be absolute or a pseudo-index, because the function pushed before lua_setfield would
// shift a relative one. Fields with the same names are replaced.
void Install(lua_State* L, int index) {
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", MatchFn}, {"gmatch", Gmatch}, {"gsub", Gsub}, {"rep", Rep}};
    for (const auto& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, index, f.name);
    }
}

}  // namespace LuaStringLib
