# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts (sourced from the project's root): one line per stage on the terminal,
# the tools' own output kept in logs under build/logs, and a build progress that only rises.

log_dir=${LOBEWRIGHT_LOG_DIR:-$PWD/build/logs}

# quietly LOG COMMAND...: runs COMMAND with its output added to LOG; on failure shows the log's
# last lines and where the whole of it is.
quietly() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if ! "$@" >>"$log" 2>&1; then
    tail -n 25 "$log"
    echo "failed: $* (the whole output is in $log)"
    return 1
  fi
}

# configure DIR ARGS...: configures a build folder; a new one with Ninja when it is installed (one
# count of build steps for all targets), an existing one with the generator it was made with.
configure() {
  local dir=$1
  shift
  local generator=()
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
  local log
  log="$log_dir/configure-$(basename "$dir").log"
  mkdir -p "$log_dir"
  : >"$log"
  quietly "$log" cmake -S . -B "$dir" "${generator[@]}" "$@"
}

# build DIR [TARGET...]: builds with -j2, showing one progress that only rises (in place on a
# terminal, every quarter otherwise); the compiler's lines are in build/logs/build-DIR.log.
build() {
  local dir=$1
  shift
  local log
  log="$log_dir/build-$(basename "$dir").log"
  local targets=()
  (($#)) && targets=(--target "$@")
  mkdir -p "$log_dir"
  # Ninja counts steps ("[12/150]"); make counts percent per target, which can fall back.
  {
    if NINJA_STATUS='[%f/%t] ' cmake --build "$dir" -j2 "${targets[@]}" 2>&1; then
      echo 0 >"$log.status"
    else
      echo "$?" >"$log.status"
    fi
  } | tee "$log" | {
    local best=0 shown=-1 pct
    while IFS= read -r line; do
      if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
        pct=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
      elif [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
        pct=${BASH_REMATCH[1]}
      else
        continue
      fi
      ((pct > best)) && best=$pct
      if [ -t 1 ]; then
        printf '\r  %3d%%' "$best"
      elif ((best / 25 > shown)); then
        shown=$((best / 25))
        echo "  $best%"
      fi
    done
    if [ -t 1 ]; then echo; fi
  }
  local status
  status=$(cat "$log.status")
  rm -f "$log.status"
  if [ "$status" -ne 0 ]; then
    grep -E 'error|Error' "$log" | head -n 20
    echo "the build failed (the whole output is in $log)"
    return 1
  fi
}
