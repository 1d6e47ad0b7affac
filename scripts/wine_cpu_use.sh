#!/bin/bash
# Measures how busy the Windows program keeps the processor while it plays:
# starts Korvex.exe under Wine in a fresh prefix (Wine's null display driver,
# no X server; audio off), plays the cartridge straight away through Auto-Run,
# waits a warm-up, then sums utime+stime from /proc/<pid>/stat over a fixed
# window for every Wine process of that prefix. The figure counts the program
# and Wine's own service processes; wineserver is shown apart, not counted.
# The program is then closed with WM_CLOSE and the scratch folder removed.
#
#   scripts/wine_cpu_use.sh <windows build dir> <rom> [window s] [warm-up s]
#   e.g. scripts/wine_cpu_use.sh build/windows build/native/cart/kvx_test_cart.nes
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <windows build dir> <rom> [window seconds (30)] [warm-up seconds (8)]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
exe=
# Older trees built the program in frontend/launcher.
for candidate in "$1/frontend/app/Korvex.exe" "$1/frontend/launcher/Korvex.exe"; do
    [ -f "$candidate" ] && exe=$candidate && break
done
[ -n "$exe" ] || { echo "$0: no Korvex.exe in $1" >&2; exit 2; }
[ -f "$2" ] || { echo "$0: no ROM at $2" >&2; exit 2; }
window=${3:-30}
warmup=${4:-8}

. "$here/wine_env.sh"
scratch=$(mktemp -d)
program_pid=
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    kvx_wine_stop
    wineserver -w 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT
kvx_wine_env "$scratch"
kvx_wine_prefix || { echo "$0: the Wine prefix could not be made" >&2; exit 1; }

mkdir -p "$scratch/program/Rom"
cp "$exe" "$scratch/program/Korvex.exe"
cp "$2" "$scratch/program/Rom/Korvex (USA).nes"
printf '[General]\r\nSettingsVersion=2\r\nWelcomeShown=1\r\nAutoRunOnLoad=1\r\n[Audio]\r\nEnabled=0\r\n' \
    >"$scratch/program/settings.ini"

kvx_wine_server_start
(cd "$scratch/program" && exec wine Korvex.exe) >"$scratch/program.log" 2>&1 </dev/null &
program_pid=$!
sleep "$warmup"

# The prefix is this run's own: every process started with it belongs to it.
pids=$(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | tr -dc '0-9\n')
# Prints the time, then "<pid> <name> <utime+stime ticks>" for each of them;
# the name sits in parentheses and may hold spaces, the times follow it.
times() {
    date +%s.%N
    (cd /proc && cat $(printf '%s/stat ' $pids) 2>/dev/null) | awk '{
        match($0, /\(.*\)/); name = substr($0, RSTART + 1, RLENGTH - 2); gsub(/ /, "_", name)
        split(substr($0, RSTART + RLENGTH + 1), f, " "); print $1, name, f[12] + f[13] }'
}
times >"$scratch/before"
sleep "$window"
times >"$scratch/after"
kill -0 "$program_pid" 2>/dev/null || { echo "$0: the program ended early" >&2; cat "$scratch/program.log" >&2; exit 1; }

awk -v hz="$(getconf CLK_TCK)" '
    FNR == 1 { if (NR == 1) start = $1; else seconds = $1 - start; next }
    FNR == NR { before[$1] = $3; next }
    { used = ($3 - before[$1]) / hz * 100 / seconds
      if ($2 ~ /^wineserver/) server += used
      else { total += used; if ($2 == "Korvex.exe") program += used } }
    END { printf "processor use: %.1f %% of one core over %.1f s\n", total, seconds
          printf "  of which Korvex.exe %.1f %%, Wine services the rest; wineserver %.1f %% (not counted)\n", program, server
          # A launcher that waits (a ROM this build is not sealed to) uses next to nothing.
          if (program < 1) print "  the program looks idle, not playing: is the ROM the one this build takes?" }
' "$scratch/before" "$scratch/after"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# The program prints no frame count; anything it does print is shown.
[ -s "$scratch/program.log" ] && { echo "program output:"; tail -n 5 "$scratch/program.log"; }

wine taskkill /im Korvex.exe >/dev/null 2>&1 || true
for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
    echo "$0: the program did not close within 20 s of WM_CLOSE" >&2
    exit 1
fi
status=0
wait "$program_pid" || status=$?
program_pid=
echo "program closed with exit code $status"
