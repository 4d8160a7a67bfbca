#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each one for
# a bounded time from its committed corpus (tests/fuzz/corpus/<target>/), each
# under ASan and UBSan with a memory limit and a time-out per input. A crash, a
# broken promise of a target, an input past the memory limit or the time-out
# fails the run; what libFuzzer found is left in build/fuzz/findings/<target>/.
# Usage: fuzz.sh [seconds per target] [target...]   (default 20 s, every target)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(data_file project ui_package zip image)

"$here/scripts/install-deps.sh" --fuzz
dir="$here/build/fuzz"
# -O1 keeps the run fast and assertions on (no NDEBUG).
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$dir" -G Ninja -DVELLOMAR_FUZZ=ON \
  -DVELLOMAR_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export VELLOMAR_ROOT="$dir/fuzz-root" XDG_DATA_HOME="$dir/fuzz-xdg"
# The targets' scratch folders, in memory when the system has such a folder;
# gone when this script ends, whatever became of the targets.
scratch=$(mktemp -d -p "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")" vellomar-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export VELLOMAR_FUZZ_SCRATCH="$scratch"
# The GL and font libraries leave allocations at exit that are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
failed=()
for t in "${targets[@]}"; do
  work="$dir/findings/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  echo "fuzz: $t for ${seconds}s"
  # The committed corpus is read, never written: new inputs go to the work
  # folder. The regression inputs (once a crash or gigabytes) run first, with
  # the corpus, before any mutation.
  seeds=("$here/tests/fuzz/corpus/$t")
  if [ -d "$here/tests/fuzz/regressions/$t" ]; then seeds+=("$here/tests/fuzz/regressions/$t"); fi
  case $t in
    image) dict=image ;;
    zip) dict=zip ;;
    *) dict=json ;;
  esac
  # libFuzzer's own time-out can deadlock when it fires inside a library's
  # write to stderr, so a stuck run is also ended from outside.
  if ! (cd "$work" && timeout -k 10 $((seconds + 120)) "$dir/tests/fuzz/fuzz_$t" \
        -max_total_time="$seconds" -timeout=5 \
        -rss_limit_mb=1024 -malloc_limit_mb=1024 -max_len=262144 -print_final_stats=1 \
        -dict="$here/tests/fuzz/dict/$dict.dict" -artifact_prefix="$work/" \
        corpus "${seeds[@]}" >"$work/log" 2>&1); then
    failed+=("$t")
    echo "fuzz: $t FAILED; the input is in $work/, the log follows" >&2
    grep -v '^#[0-9]' "$work/log" | tail -n 60 >&2
  else
    grep -E '^stat::number_of_executed_units|^Done' "$work/log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
