#pragma once
// The program's one Lua 5.1 state, serving every tool for the rest of the
// run. Tools are outside code: each runs in an environment of its own that
// holds only the base, table, string and math libraries and os.time, os.clock
// and os.date; no file, process or debug access, no loading of files except
// through the tool's own `require`, and no precompiled chunks. Every call into
// Lua runs under an instruction budget and the whole state under a memory
// cap, so a runaway or greedy tool fails with an error instead of hanging
// or exhausting the program. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

class LuaManager;

// A value held in the Lua registry for as long as the reference lives.
class LuaRef {
  public:
    LuaRef() = default;
    LuaRef(lua_State* L, int ref);
    ~LuaRef();
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(LuaRef&& other) noexcept;
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;
    explicit operator bool() const { return L_ && ref_ > 0; }
    // Pushes the value (nil for an empty reference).
    void Push(lua_State* L) const;
    int Id() const { return ref_; }

  private:
    bool Live() const;
    lua_State* L_ = nullptr;
    int ref_ = -1;
    // Which state it belongs to: a reference that outlived its state (a test's
    // reset) never touches the next one, even at the same address.
    std::uint64_t generation_ = 0;
};

class LuaManager {
  public:
    struct Limits {
        std::size_t memoryBytes = std::size_t(64) << 20;
        // Per call from the program into Lua (a tool's init, a callback).
        std::uint64_t instructions = 200'000'000;
        // Shared by all of one tool's per-frame steps in one frame: many
        // objects each stepping close to the per-call budget would otherwise
        // hold a single frame for minutes.
        std::uint64_t frameInstructions = 200'000'000;
    };

    // The one manager; made with its state on first use.
    static LuaManager& Inst();
    // Closes the state (tests; the end of the run).
    static void Reset();
    static void SetLimits(Limits limits);  // applies to the next state made
    static const Limits& GetLimits();

    lua_State* State() const { return L_; }

    // A fresh sandboxed environment for one tool. Its `require` looks in
    // `folder` alone when one is given, so no other tool's modules shadow its
    // own or run inside its session; without one, in the search path.
    LuaRef NewEnvironment(const std::string& folder = {});
    // Folders `require` of an environment without a folder looks in, searched
    // in the order added.
    void AddSearchPath(const std::string& folder);

    // Runs a Lua text file in the environment; its first result when that is
    // a table. A precompiled chunk, a load or run error or a broken limit
    // gives nothing and the reason in `error`.
    std::optional<LuaRef> DoFile(const std::string& path, const LuaRef& env, std::string* error);
    std::optional<LuaRef> DoString(const std::string& text, const LuaRef& env, std::string* error,
                                   const std::string& chunkName = "=chunk");
    // `require` of the environment: the module's table.
    std::optional<LuaRef> Require(const std::string& module, const LuaRef& env, std::string* error);
    // The function stored under `name` in the table; nothing when it is no function.
    std::optional<LuaRef> GetLuaFunction(const LuaRef& table, const std::string& name);
    // Calls a function with `nargs` values already pushed above it by `push`;
    // false (and the reason) on an error or a broken limit. The results, at
    // most `nresults`, are left to `read`, then popped.
    // With `budget`, the call spends at most what is left of it (and never
    // more than a call's own budget); what it did not spend is left there.
    bool Call(const LuaRef& function, const std::function<int(lua_State*)>& push, int nresults,
              const std::function<void(lua_State*)>& read, std::string* error,
              std::uint64_t* budget = nullptr);
    // Calls `table.name(...)` when it exists; nothing happens when it does not.
    bool CallFunction(const LuaRef& table, const std::string& name,
                      const std::function<int(lua_State*)>& push, int nresults,
                      const std::function<void(lua_State*)>& read, std::string* error);
    // A full garbage collection.
    void LuaGC();

    std::size_t MemoryInUse() const { return memory_.used; }

    // Work a binding is about to do in C (a pattern match, a long line on a
    // canvas) spends the budget of the call under way as instructions would.
    // When the budget is spent it raises the stop as the count hook does: a
    // Lua error, so it must be called from a frame that holds no C++ object
    // with a destructor. Outside a call into Lua it does nothing.
    static void Charge(lua_State* L, std::uint64_t instructions);
    // The message a stopped tool gets.
    static const char* StopMessage();
    // The table at index refuses rawset from tools, naming itself `name`.
    static void MarkReadOnly(lua_State* L, int index, const char* name);

    // Program objects a tool makes (canvases, toolkit objects) count against
    // the memory cap of the state, as the tool's own Lua values do. A hold
    // gives its bytes back when it goes, unless the state it was taken from
    // is gone by then.
    class Hold {
      public:
        Hold() = default;
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        std::size_t Bytes() const { return bytes_; }

      private:
        friend class LuaManager;
        std::size_t bytes_ = 0;
        std::uint64_t generation_ = 0;
    };
    // Nothing when the bytes would pass the cap.
    std::optional<Hold> Reserve(std::size_t bytes);
    // Bytes left under the cap.
    std::size_t MemoryLeft() const;

    ~LuaManager();

    struct Memory {
        std::size_t used = 0;
        std::size_t cap = 0;
    };

  private:
    LuaManager();
    int Protected(int nargs, int nresults, std::string* error, std::uint64_t* budget = nullptr);
    std::optional<LuaRef> RunChunk(const std::string& text, const std::string& chunkName,
                                   const LuaRef& env, std::string* error);

    Memory memory_;
    std::uint64_t allowedForCall_ = 0;  // the budget the outermost call began with
    lua_State* L_ = nullptr;
    std::vector<std::string> searchPaths_;
};
