#!/usr/bin/env bash
# Kestro's one entry point: set up the machine, build, test, run the demo.
#   ./kestro.sh setup            install what is missing (Debian packages)
#   ./kestro.sh build [--sanitize]
#   ./kestro.sh test  [--sanitize]   setup + build + run every test
#   ./kestro.sh demo             setup + build + run the program against a simulated station
#   ./kestro.sh package          build the Debian package (build-pkg/package/) and check it
#   ./kestro.sh fuzz [SECONDS] [NAME...]
#                                build the fuzz targets with clang and run each (or the named ones)
#                                for SECONDS (60)
#   ./kestro.sh monkey [MINUTES]  random operators on every detail screen (real widgets; each screen
#                                also with the station watched and every change asked) against the
#                                simulated station for MINUTES (1); prints the failures, the open
#                                faults looked past (KESTRO_MONKEY_STRICT=1: none) and, last, the count
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmd="${1:-help}"
shift || true
sanitize=0
fuzz_seconds=60
monkey_minutes=1
fuzz_names=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    [0-9]*) case "$cmd" in fuzz) fuzz_seconds="$arg" ;; monkey) monkey_minutes="$arg" ;;
              *) echo "kestro.sh: unknown option $arg" >&2; exit 2 ;; esac ;;
    -*) echo "kestro.sh: unknown option $arg" >&2; exit 2 ;;
    *) [ "$cmd" = fuzz ] || { echo "kestro.sh: unknown option $arg" >&2; exit 2; }; fuzz_names+=("$arg") ;;
  esac
done

# Trends.sqlite is read and written through Qt's SQLite driver, a package of its own.
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-websockets-dev libqt6sql6-sqlite libgl-dev libgtest-dev)
fuzz_packages=(cmake ninja-build clang libclang-rt-14-dev qt6-base-dev qt6-websockets-dev libgl-dev libgtest-dev)
package_packages=(cmake ninja-build g++ qt6-base-dev qt6-websockets-dev libqt6sql6-sqlite libgl-dev libgtest-dev dpkg-dev file desktop-file-utils groff-base)
# The fleet tests run the real Prometheus and its promtool against the shipped alert rules.
test_packages=(prometheus)
demo_packages=(xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q >/dev/null
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing >/dev/null
}

# Prometheus comes only as a program for the tests: its Debian service is not
# started by the installation (a policy-rc.d refusal for the time of it).
install_test_packages() {
  [ -z "$(missing_packages "${test_packages[@]}")" ] && return 0
  local guard=""
  if [ ! -e /usr/sbin/policy-rc.d ] && [ "$(id -u)" -eq 0 ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d && chmod +x /usr/sbin/policy-rc.d && guard=1
  fi
  install_packages "${test_packages[@]}" || echo "kestro.sh: Prometheus could not be installed; its tests are skipped" >&2
  [ -n "$guard" ] && rm -f /usr/sbin/policy-rc.d
  return 0
}

build_dir() { if [ "$sanitize" = 1 ]; then echo "$root/build-asan"; else echo "$root/build"; fi; }

do_build() {
  local dir
  dir=$(build_dir)
  local flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$sanitize" = 1 ] && flags+=(-DKESTRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # Rebuilds in several checkouts of the project share one compiler cache when there is one.
  if command -v ccache >/dev/null; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
  fi
  cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
  if [ "$#" -gt 0 ]; then cmake --build "$dir" -j "$(nproc)" -t "$@"; else cmake --build "$dir" -j "$(nproc)"; fi
}

do_test() {
  local dir
  dir=$(build_dir)
  export QT_QPA_PLATFORM=offscreen
  if [ "$sanitize" = 1 ]; then
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  fi
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

do_demo() {
  install_packages "${demo_packages[@]}"
  local bin="$root/build"
  demo="${KESTRO_DEMO_DIR:-$root/demo}"
  mkdir -p "$demo"
  # A realistic set-up and comms choice, unless the operator already has their own there.
  if [ -d "$root/sim/demo" ]; then
    for f in "$root"/sim/demo/*; do
      [ -e "$demo/$(basename "$f")" ] || cp "$f" "$demo/"
    done
  fi
  [ -e "$demo/comms.txt" ] || echo "1,9600" > "$demo/comms.txt"
  cp "$bin/app/Kestro35.HLP" "$demo/" 2>/dev/null || true

  # Everything started here is stopped when the script ends, however it ends.
  demo_pids=()
  cleanup() {
    local p
    for p in "${demo_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${demo_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -f "$demo/ttyCOM1" "$demo/sim-control"
  }
  trap cleanup EXIT INT TERM

  rm -f "$demo/ttyCOM1" "$demo/sim-control"
  # The simulated station; faults can be raised while the program watches:
  #   echo "fault 1100 rx 1" > demo/sim-control      echo "clear 1100" > demo/sim-control
  "$bin/sim/kestro-sim" --living --link "$demo/ttyCOM1" --control-fifo "$demo/sim-control" --exit-with-parent \
    </dev/null >"$demo/sim.log" 2>&1 &
  demo_pids+=($!)
  for _ in $(seq 50); do [ -e "$demo/ttyCOM1" ] && break; sleep 0.1; done
  [ -e "$demo/ttyCOM1" ] || { echo "The simulated station did not start (see $demo/sim.log)." >&2; exit 1; }

  export KESTRO_HOME="$demo"
  export KESTRO_COM1="$demo/ttyCOM1"
  echo "Demo folder: $demo (COM1 is the simulated station at $(readlink "$demo/ttyCOM1"))"
  echo "Raise a fault while it runs:  echo \"fault 1100 rx 1\" > $demo/sim-control   (\"clear 1100\" to clear it)"
  echo "Or a rain fade on LAGOS-1:     echo \"fade 1100 8 15\" > $demo/sim-control   (8 dB for 15 minutes; Trends shows it)"

  if [ -n "${DISPLAY:-}" ]; then
    "$bin/app/kestro"
    return
  fi

  # No display: run under a virtual one, take a picture, and stop.
  local display=":${KESTRO_DEMO_DISPLAY:-97}"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  demo_pids+=($!)
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  "$bin/app/kestro" &
  local app=$!
  demo_pids+=($app)
  # Open the port from the start box ("&Proceed"), let the station be polled, raise a fault.
  local win=""
  for _ in $(seq 50); do
    win=$(timeout 2 xdotool search --onlyvisible --name "Kestro" 2>/dev/null | head -n 1) && [ -n "$win" ] && break
    sleep 0.2
  done
  sleep 1
  timeout 5 xdotool windowfocus "$win" key --window "$win" alt+p 2>/dev/null || true
  sleep "${KESTRO_DEMO_SECONDS:-15}"
  timeout 2 sh -c "echo 'fault 1300 unit 2' > '$demo/sim-control'" || true
  sleep 15
  local shot="$demo/kestro-demo.png"
  import -window root "$shot"
  echo "No display here: the program ran under Xvfb. Screenshot: $shot"
}

# The Debian package: a release build of the two programs only, packed by CPack,
# then checked as an operator would meet it (packaging/check-package).
do_package() {
  local dir="$root/build-pkg"
  local flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRO_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr
               -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
  if command -v ccache >/dev/null; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
  fi
  cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)" -t kestro kestro-sim kestro_man
  rm -rf "$dir/package"
  (cd "$dir" && cpack -G DEB >/dev/null)
  local deb
  deb=$(find "$dir/package" -maxdepth 1 -name 'kestro_*.deb' | head -n 1)
  [ -n "$deb" ] || { echo "kestro.sh: no package was made" >&2; exit 1; }
  "$root/packaging/check-package" "$deb"
}

# Every fuzz target runs in turn for the given time from its seeds (fuzz/corpus/NAME)
# plus what earlier runs found (build-fuzz/corpus/NAME). An input that crashes a
# target, or runs too long, is kept in build-fuzz/crashes/.
do_fuzz() {
  local dir="$root/build-fuzz"
  local flags=(-G Ninja -DKESTRO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if command -v ccache >/dev/null; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)" -t fuzz_all
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export QT_QPA_PLATFORM=offscreen
  mkdir -p "$dir/crashes"
  local failed=0 src name corpus log execs crashes
  local names=("${fuzz_names[@]}")
  if [ "${#names[@]}" -eq 0 ]; then
    for src in "$root"/fuzz/*.cpp; do names+=("$(basename "$src" .cpp)"); done
  fi
  for name in "${names[@]}"; do
    [ -f "$root/fuzz/$name.cpp" ] || { echo "kestro.sh: no fuzz target $name" >&2; failed=1; continue; }
    corpus="$dir/corpus/$name"
    log="$dir/fuzz-$name.log"
    mkdir -p "$corpus"
    local before
    before=$(find "$dir/crashes" -name "$name-*" | wc -l)
    set +e
    "$dir/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=30 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$name-" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1
    local rc=$?
    set -e
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    crashes=$(( $(find "$dir/crashes" -name "$name-*" | wc -l) - before ))
    [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ] && crashes=1
    echo "fuzz $name: ${execs:-0} executions, $crashes crashes"
    if [ "$crashes" -ne 0 ]; then
      failed=1
      echo "  see $log; inputs kept in $dir/crashes/" >&2
    fi
  done
  return "$failed"
}

# The tireless operator: fresh seeds on every detail screen until the time is up. Each
# failure is printed with its seed and the shortest action list that shows it.
do_monkey() {
  local dir summary rc=0
  dir=$(build_dir)
  summary=$(mktemp)
  QT_QPA_PLATFORM=offscreen KESTRO_MONKEY_MINUTES="$monkey_minutes" KESTRO_MONKEY_SUMMARY="$summary" \
    "$dir/tests/test_monkey" --gtest_filter=Monkey.Soak --gtest_brief=1 || rc=$?
  cat "$summary"
  rm -f "$summary"
  return "$rc"
}

case "$cmd" in
  monkey) install_packages "${build_packages[@]}"; do_build test_monkey; do_monkey ;;
  setup) install_packages "${build_packages[@]}" ;;
  build) install_packages "${build_packages[@]}"; do_build ;;
  test) install_packages "${build_packages[@]}"; install_test_packages; do_build; do_test ;;
  fuzz) install_packages "${fuzz_packages[@]}"; do_fuzz ;;
  package) install_packages "${package_packages[@]}"; do_package ;;
  demo) install_packages "${build_packages[@]}"; sanitize=0; do_build; do_demo ;;
  *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; [ "$cmd" = help ] || exit 2 ;;
esac
