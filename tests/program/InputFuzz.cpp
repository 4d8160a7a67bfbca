// Random input over the real program, headless: seeded input scripts of taps
// (most aimed at what the "[ui]" dump lists as tappable), drags, long presses,
// back keys, typed text (Chinese, very long, "-2147483648"...), keys and wheel
// turns, played over the editor on a root holding a project made from the
// template, or over the template game from an install tree of its own, in
// portrait or landscape. A run fails when the program dies by a signal, a
// sanitizer reports, it ends with a status other than 0 or it does not end.
//
// A seed plays in rounds: each round replays the script so far and adds a
// segment aimed at the targets the previous round's last dump listed, so the
// taps follow the screens the script reaches. A failing script is cut down to
// the lines that still make the same fault and written, with the frames and the
// configuration it needs, as a case file for tests/program/input-cases/.
//
// Usage:
//   input_fuzz --program VELLOMAR --assets DIR --work DIR --config CONFIG
//              [--seeds FIRST-LAST] [--seconds S] [--frames N] [--rounds K]
//              [--minimize-seconds S] [--run-timeout S]
//   input_fuzz --program VELLOMAR --assets DIR --work DIR --replay CASE.txt...
// CONFIG is editor, game or game-land. No seed starts after S
// seconds; the run ends at the last seed or then, whichever comes first.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Config {
    std::string name;
    bool editor = true;
    bool land = false;
    float width() const { return land ? 1280.f : 720.f; }
    float height() const { return land ? 720.f : 1280.f; }
};

std::optional<Config> ConfigNamed(const std::string& name) {
    if (name == "editor") return Config{name, true, false};
    if (name == "game") return Config{name, false, false};
    if (name == "game-land") return Config{name, false, true};
    return std::nullopt;
}

struct Options {
    std::string program, assets, work, config = "editor";
    long long firstSeed = 1, lastSeed = 1000000;
    double seconds = 20, minimizeSeconds = 120, runTimeout = 300;
    int frames = 200, rounds = 2;
    std::vector<std::string> replay;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

void Fresh(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p);
}

void CopyTree(const fs::path& from, const fs::path& to) {
    Fresh(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// ---------------------------------------------------------------- running the program

// What the child writes when the program could not be started at all.
constexpr const char* kCannotStart = "input_fuzz: cannot start ";

struct Outcome {
    bool failed = false;
    bool setup = false;     // the run could not be made: nothing is known of the program
    std::string fault;      // what failed, one line
    std::string signature;  // what a smaller script must make again to count as the same fault
    std::string out, err;
};

// The first sanitizer report of the error output, as a fault and its signature.
bool SanitizerReport(const std::string& err, std::string& fault, std::string& signature) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        auto at = line.find("ERROR: AddressSanitizer: ");
        if (at == std::string::npos) at = line.find("ERROR: LeakSanitizer: ");
        if (at != std::string::npos) {
            fault = line.substr(at);
            // "heap-use-after-free on address ...": the kind, not the address.
            const auto colon = line.find(": ", at) + 2;
            signature = line.substr(colon, line.find(' ', colon) - colon);
            // With the first frame in the program's own code, if there is one.
            std::string frame;
            while (std::getline(lines, frame)) {
                const auto in = frame.find(" in ");
                if (frame.find("    #") == 0 && in != std::string::npos &&
                    frame.find("/src/") != std::string::npos) {
                    signature += frame.substr(in);
                    fault += " |" + frame.substr(in);
                    break;
                }
            }
            return true;
        }
        at = line.find(": runtime error: ");
        if (at != std::string::npos) {
            fault = line;
            signature = line.substr(0, at);  // file:line:column
            return true;
        }
        if (line.find("AddressSanitizer:DEADLYSIGNAL") != std::string::npos) {
            fault = line;
            signature = "deadly signal";
            return true;
        }
    }
    return false;
}

Outcome Run(const Options& o, const Config& c, const fs::path& runDir, const fs::path& base,
            const std::string& script, int frames) {
    Fresh(runDir);
    const fs::path scriptPath = runDir / "input.txt";
    WriteAll(scriptPath, script);
    std::vector<std::string> args = {
        o.program, "--fixed-dt",        "0.02",  "--frames", std::to_string(frames),
        "--input", scriptPath.string(), "--dump"};
    // Every run at the same place, from a fresh copy: the project list holds
    // the projects' full paths, and the game may write into its tree.
    const fs::path live = fs::path(o.work) / "live";
    const fs::path root = live / "root", xdg = live / "xdg";
    Fresh(live);
    if (c.editor) {
        CopyTree(base / "root", root);
        CopyTree(base / "xdg", xdg);
    } else {
        CopyTree(base / "tree", live / "tree");
        Fresh(root);
        Fresh(xdg);
        args.push_back("--assets");
        args.push_back((live / "tree").string());
    }
    if (c.land) args.push_back("--land");
    const fs::path outPath = runDir / "out", errPath = runDir / "err";

    const pid_t child = fork();
    if (child == 0) {
        setenv("VELLOMAR_ROOT", root.c_str(), 1);
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        // Headless, unless told otherwise; the GL and font libraries leave
        // allocations at exit that are not the program's.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "%s%s: %s\n", kCannotStart, argv[0], std::strerror(errno));
        _exit(127);
    }
    Outcome r;
    if (child < 0) {
        r.failed = true;
        r.setup = true;
        r.fault = r.signature = "could not start the program";
        return r;
    }
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.runTimeout);
    bool timedOut = false;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    if (r.err.rfind(kCannotStart, 0) == 0) {
        // The program is missing (being built again?): no run can tell anything.
        r.failed = r.setup = true;
        r.fault = r.signature = r.err.substr(0, r.err.find('\n'));
    } else if (timedOut) {
        r.failed = true;
        r.fault = "did not end within " + std::to_string(static_cast<int>(o.runTimeout)) + " s";
        r.signature = "did not end";
    } else if (SanitizerReport(r.err, r.fault, r.signature)) {
        r.failed = true;
    } else if (WIFSIGNALED(status)) {
        r.failed = true;
        r.fault = r.signature = std::string("killed by signal ") + strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        r.failed = true;
        r.fault = r.signature = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    return r;
}

// ---------------------------------------------------------------- the scripts

struct Target {
    float x, y;
    std::string name;
};

// The "target X Y NAME" lines of the last dump's [ui] section.
std::vector<Target> TargetsOf(const std::string& out) {
    const auto ui = out.rfind("[ui]\n");
    if (ui == std::string::npos) return {};
    std::vector<Target> targets;
    std::istringstream lines(out.substr(ui));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !(line.size() > 1 && line[0] == '[')) {
        Target t{};
        char name[128] = {};
        if (std::sscanf(line.c_str(), "target %f %f %127[^\n]", &t.x, &t.y, name) >= 2) {
            t.name = name;
            targets.push_back(t);
        }
    }
    return targets;
}

class Generator {
  public:
    Generator(std::uint64_t seed, const Config& c) : rng_(seed), c_(c) {}

    // Lines for frames [first, first + frames), most taps aimed at the targets.
    std::string Segment(long long first, int frames, const std::vector<Target>& targets) {
        std::string s;
        const long long end = first + frames;
        for (long long f = first + Below(10); f < end; f += 1 + Below(14)) {
            s += Action(f, end, targets);
        }
        return s;
    }

  private:
    std::uint64_t Below(std::uint64_t n) { return n ? rng_() % n : 0; }
    bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }

    std::string Point(const std::vector<Target>& targets) {
        char p[64];
        if (!targets.empty() && Chance(75)) {
            const Target& t = targets[Below(targets.size())];
            // A little off the centre now and then: the edges of an element.
            std::snprintf(p, sizeof p, "%.0f %.0f", t.x + static_cast<float>(Below(9)) - 4,
                          t.y + static_cast<float>(Below(9)) - 4);
        } else {
            std::snprintf(p, sizeof p, "%.0f %.0f",
                          static_cast<float>(Below(static_cast<std::uint64_t>(c_.width()))),
                          static_cast<float>(Below(static_cast<std::uint64_t>(c_.height()))));
        }
        return p;
    }

    std::string Text() {
        static const char* const kTexts[] = {
            "Hero", "我的游戏", "勇者斗恶龙", "-2147483648", "2147483647", "0",
            "-1",   "3.5",      "9999999999", "a b",         "%s%n",       "\xF0\x9F\x98\x80 emoji",
            "\\n",  "'\"",      "..",         "/x",
        };
        const std::size_t n = sizeof kTexts / sizeof *kTexts;
        const std::uint64_t pick = Below(n + 2);
        if (pick < n) return kTexts[pick];
        // Very long: Chinese and Latin mixed, past any field's length.
        std::string t;
        const std::size_t count = 100 + Below(300);
        for (std::size_t i = 0; i < count; ++i) t += pick == n ? "长" : "x";
        return t;
    }

    std::string Action(long long f, long long end, const std::vector<Target>& targets) {
        const std::string at = std::to_string(f) + " ";
        const auto roll = Below(100);
        if (roll < 45) return at + "tap " + Point(targets) + "\n";
        if (roll < 52) {  // a long press: held past half a second (25 frames of 0.02 s)
            const std::string p = Point(targets);
            return at + "press 0 " + p + "\n" + std::to_string(f + 30 + Below(20)) + " release 0 " +
                   p + "\n";
        }
        if (roll < 62) {
            const long long frames = 1 + static_cast<long long>(Below(25));
            return at + "drag " + Point(targets) + " " + Point(targets) + " " +
                   std::to_string(std::min(frames, std::max(1LL, end - f))) + "\n";
        }
        if (roll < 70) return at + "back\n";
        if (roll < 80) return at + "text " + Text() + "\n";
        if (roll < 86) {
            const int dy = static_cast<int>(Below(11)) - 5;
            return at + "wheel " + std::to_string(dy == 0 ? 1 : dy) + "\n";
        }
        static const char* const kKeys[] = {"Return",    "Up",     "Down", "Left",  "Right",
                                            "Backspace", "Delete", "Tab",  "Space", "Z"};
        const std::string key = kKeys[Below(sizeof kKeys / sizeof *kKeys)];
        return at + "keydown " + key + "\n" + std::to_string(f + 1 + Below(5)) + " keyup " + key +
               "\n";
    }

    std::mt19937_64 rng_;
    Config c_;
};

// ---------------------------------------------------------------- preparing the runs

// The editor's root with one project made from the template (as a person makes
// one: create, a name, confirm), or the game's install tree.
bool Prepare(const Options& o, const Config& c, const fs::path& base, std::string& why) {
    Fresh(base);
    if (!c.editor) {
        const fs::path tree = base / "tree";
        CopyTree(o.assets, tree);
        fs::remove_all(tree / "NewProject");
        fs::copy(fs::path(o.assets) / "NewProject", tree,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        WriteAll(tree / "config.txt", std::string("{\"type\":3,\"version\":\"1.0\",\"s\":") +
                                          (c.land ? "1" : "0") + "}");
        return true;
    }
    // The project list's buttons (the editor is laid out for portrait).
    const std::string make = "20 tap 615 1160\n40 tap 360 260\n45 text Hero\n55 tap 360 567\n";
    Config plain = c;
    plain.editor = true;
    Options once = o;
    const fs::path runDir = base / "making";
    Fresh(base / "empty" / "root");
    Fresh(base / "empty" / "xdg");
    Outcome r = Run(once, plain, runDir, base / "empty", make, 150);
    if (r.failed) {
        why = "making the project failed: " + r.fault + "\n" + r.err;
        return false;
    }
    const fs::path live = fs::path(o.work) / "live";
    CopyTree(live / "root", base / "root");
    CopyTree(live / "xdg", base / "xdg");
    if (!fs::exists(base / "root" / "Hero")) {
        why = "no project was made in the root (the project list's layout changed?):\n" + r.out;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- cases and minimizing

struct Case {
    std::string config;
    int frames = 0;
    std::string script;
};

std::string CaseText(const Case& k, const std::string& fault) {
    return "# config " + k.config + "\n# frames " + std::to_string(k.frames) + "\n# fault " +
           fault + "\n" + k.script;
}

std::optional<Case> ReadCase(const fs::path& p, std::string& why) {
    Case k;
    k.script = ReadAll(p);
    std::istringstream lines(k.script);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("# config ", 0) == 0) k.config = line.substr(9);
        if (line.rfind("# frames ", 0) == 0) k.frames = std::atoi(line.c_str() + 9);
    }
    if (!ConfigNamed(k.config) || k.frames <= 0) {
        why = p.string() + ": a case starts with \"# config NAME\" and \"# frames N\"";
        return std::nullopt;
    }
    return k;
}

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') v.push_back(l);
    return v;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
}

// Takes lines away, halves first, then smaller pieces, while the same fault
// still comes; then as few frames as still make it.
Case Minimize(const Options& o, const Config& c, const fs::path& base, Case k,
              const std::string& signature) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.minimizeSeconds);
    auto same = [&](const std::string& script, int frames) {
        Outcome r = Run(o, c, fs::path(o.work) / "minimizing", base, script, frames);
        return r.failed && !r.setup && r.signature == signature;
    };
    std::vector<std::string> lines = Lines(k.script);
    for (std::size_t chunk = std::max<std::size_t>(1, lines.size() / 2);
         chunk >= 1 && Clock::now() < deadline;) {
        bool cut = false;
        for (std::size_t at = 0; at < lines.size() && Clock::now() < deadline;) {
            std::vector<std::string> fewer(lines.begin(), lines.begin() + at);
            fewer.insert(fewer.end(), lines.begin() + std::min(lines.size(), at + chunk),
                         lines.end());
            if (!fewer.empty() && same(Join(fewer), k.frames)) {
                lines = fewer;
                cut = true;
            } else {
                at += chunk;
            }
        }
        if (!cut) {
            if (chunk == 1) break;
            chunk /= 2;
        }
    }
    k.script = Join(lines);
    long long last = 0;
    for (const auto& l : lines) last = std::max(last, std::atoll(l.c_str()));
    for (int frames = static_cast<int>(last) + 2; frames < k.frames && Clock::now() < deadline;
         frames += std::max(1, (k.frames - frames) / 2)) {
        if (same(k.script, frames)) {
            k.frames = frames;
            break;
        }
    }
    return k;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--program")
            o.program = value();
        else if (a == "--assets")
            o.assets = value();
        else if (a == "--work")
            o.work = value();
        else if (a == "--config")
            o.config = value();
        else if (a == "--seeds") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%lld-%lld", &o.firstSeed, &o.lastSeed) != 2) return false;
        } else if (a == "--seconds")
            o.seconds = std::atof(value().c_str());
        else if (a == "--minimize-seconds")
            o.minimizeSeconds = std::atof(value().c_str());
        else if (a == "--run-timeout")
            o.runTimeout = std::atof(value().c_str());
        else if (a == "--frames")
            o.frames = std::atoi(value().c_str());
        else if (a == "--rounds")
            o.rounds = std::atoi(value().c_str());
        else if (a == "--replay") {
            while (i + 1 < argc && argv[i + 1][0] != '-') o.replay.push_back(argv[++i]);
        } else
            return false;
    }
    return !o.program.empty() && !o.assets.empty() && !o.work.empty() && o.frames > 0 &&
           o.rounds > 0 && o.firstSeed <= o.lastSeed;
}

int Replay(const Options& o) {
    int failed = 0;
    for (const auto& file : o.replay) {
        std::string why;
        auto k = ReadCase(file, why);
        if (!k) {
            std::fprintf(stderr, "input_fuzz: %s\n", why.c_str());
            return 2;
        }
        const Config c = *ConfigNamed(k->config);
        const fs::path base = fs::path(o.work) / ("base-" + c.name);
        if (!fs::exists(base / (c.editor ? "root" : "tree")) && !Prepare(o, c, base, why)) {
            std::fprintf(stderr, "input_fuzz: %s\n", why.c_str());
            return 2;
        }
        Outcome r = Run(o, c, fs::path(o.work) / "replay", base, k->script, k->frames);
        if (r.failed) {
            ++failed;
            std::fprintf(stderr, "input_fuzz: %s: %s\n%s\n", file.c_str(), r.fault.c_str(),
                         r.err.c_str());
        } else {
            std::printf("input_fuzz: %s: ok\n", file.c_str());
        }
    }
    return failed ? 1 : 0;
}

}  // namespace

int Main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: input_fuzz --program VELLOMAR --assets DIR --work DIR "
                     "(--config editor|game|game-land [--seeds A-B] [--seconds S] "
                     "[--frames N] [--rounds K] [--minimize-seconds S] [--run-timeout S] | "
                     "--replay CASE...)\n");
        return 2;
    }
    o.program = fs::absolute(o.program).string();
    fs::create_directories(o.work);
    if (!o.replay.empty()) return Replay(o);
    const auto config = ConfigNamed(o.config);
    if (!config) {
        std::fprintf(stderr, "input_fuzz: no configuration %s\n", o.config.c_str());
        return 2;
    }
    const Config& c = *config;
    const auto start = Clock::now();
    const fs::path base = fs::path(o.work) / ("base-" + c.name);
    std::string why;
    if (!Prepare(o, c, base, why)) {
        std::fprintf(stderr, "input_fuzz: %s\n", why.c_str());
        return 2;
    }
    // What the first screen offers, for every seed's first segment.
    const Outcome first = Run(o, c, fs::path(o.work) / "first", base, "", 20);
    if (first.failed) {
        std::fprintf(stderr, "input_fuzz: the program fails with no input: %s\n%s\n",
                     first.fault.c_str(), first.err.c_str());
        return 1;
    }
    const std::vector<Target> firstTargets = TargetsOf(first.out);
    long long seeds = 0, runs = 0;
    for (long long seed = o.firstSeed; seed <= o.lastSeed; ++seed) {
        if (std::chrono::duration<double>(Clock::now() - start).count() >= o.seconds) break;
        ++seeds;
        Generator gen(
            static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + c.land + (c.editor ? 2 : 0),
            c);
        std::string script = "# seed " + std::to_string(seed) + "\n";
        std::vector<Target> targets = firstTargets;
        for (int round = 1; round <= o.rounds; ++round) {
            const long long from = static_cast<long long>(round - 1) * o.frames + 1;
            script += gen.Segment(from, o.frames, targets);
            // A little past the segment, so what it pressed is let go.
            const int frames = round * o.frames + 30;
            Outcome r = Run(o, c, fs::path(o.work) / "run", base, script, frames);
            ++runs;
            if (r.setup) {
                std::fprintf(stderr, "input_fuzz: %s\n", r.fault.c_str());
                return 2;
            }
            if (r.failed) {
                std::fprintf(stderr, "input_fuzz: %s seed %lld round %d: %s\n%s\n", c.name.c_str(),
                             seed, round, r.fault.c_str(), r.err.c_str());
                Case k{c.name, frames, script};
                WriteAll(fs::path(o.work) / ("seed-" + std::to_string(seed) + ".txt"),
                         CaseText(k, r.fault));
                const Case small = Minimize(o, c, base, k, r.signature);
                const fs::path kept =
                    fs::path(o.work) / ("seed-" + std::to_string(seed) + "-minimized.txt");
                WriteAll(kept, CaseText(small, r.fault));
                std::fprintf(stderr,
                             "input_fuzz: the script, cut down to %zu line%s and %d frames, is "
                             "in %s; give it a name and keep it in tests/program/input-cases/:\n%s",
                             Lines(small.script).size(), Lines(small.script).size() == 1 ? "" : "s",
                             small.frames, kept.c_str(), CaseText(small, r.fault).c_str());
                return 1;
            }
            targets = TargetsOf(r.out);
        }
    }
    std::printf("input_fuzz: %s: %lld seeds from %lld, %lld runs, no fault\n", c.name.c_str(),
                seeds, o.firstSeed, runs);
    return 0;
}

int main(int argc, char** argv) {
    // A copy or a folder that fails (a full disk) is the setup's fault, not the program's.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "input_fuzz: %s\n", e.what());
        return 2;
    }
}
