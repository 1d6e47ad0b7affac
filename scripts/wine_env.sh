# Wine environment for the Windows tests; source it, do not run it.
#
#   . scripts/wine_env.sh
#   kvx_wine_env <build dir> [name]  # exports WINEPREFIX=<build dir>/wine/<name>
#                                    # (default name: headless), WINEDEBUG and
#                                    # WINEDLLOVERRIDES; nothing outside the
#                                    # build dir is touched
#   kvx_wine_prefix                  # makes that prefix once, headless: the
#                                    # null graphics driver, no X server needed
#   kvx_wine_desktop_prefix [WxH]    # makes it once for pixel tests instead: a
#                                    # virtual desktop (default 1280x1024) on
#                                    # the X driver, with Wine's fonts copied in
#   kvx_wine_xvfb [WxH] [number]     # starts Xvfb (on that display number, or
#                                    # on a free one) and exports DISPLAY
#   kvx_wine_server_start            # one wineserver for the prefix for the
#                                    # whole test run, Wine's services up
#   kvx_wine_stop                    # stops that server, and Xvfb if started
#
# Sound: with no sound card Wine has no playback device. CMake's
# kvx_wine_alsa_sink (tests/frontend/CMakeLists.txt) gives a test an ALSA
# default device that writes what it plays into a file.

kvx_wine_env() {
    KVX_WINE_ROOT=$(cd "$1" && pwd)/wine
    mkdir -p "$KVX_WINE_ROOT"
    export WINEPREFIX="$KVX_WINE_ROOT/${2:-headless}"
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No Mono or Gecko look-ups; no menu entries written into $HOME; sound
    # through ALSA (where a test can give it a file sink), not PulseAudio.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d"
}

# kvx_wine_reg <key> <name> <data>: one registry string value in the prefix.
kvx_wine_reg() {
    wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1
}

# kvx_wine_make_prefix <setup function>: runs the setup in a fresh prefix
# once; a prefix whose setup did not finish is made again.
kvx_wine_make_prefix() {
    [ -f "$WINEPREFIX/.kvx-ready" ] && return 0
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    DISPLAY= wineboot -i >/dev/null 2>&1 &&
        DISPLAY= "$1" &&
        wineserver -w &&
        touch "$WINEPREFIX/.kvx-ready"
}

kvx_wine_setup_headless() {
    kvx_wine_reg 'HKCU\Software\Wine\Drivers' Graphics null
}

kvx_wine_prefix() {
    kvx_wine_make_prefix kvx_wine_setup_headless
}

kvx_wine_setup_desktop() {
    kvx_wine_reg 'HKCU\Software\Wine\Drivers' Graphics x11 &&
        kvx_wine_reg 'HKCU\Software\Wine\Explorer' Desktop Default &&
        kvx_wine_reg 'HKCU\Software\Wine\Explorer\Desktops' Default "$KVX_WINE_DESKTOP_SIZE" &&
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

kvx_wine_desktop_prefix() {
    KVX_WINE_DESKTOP_SIZE=${1:-1280x1024}
    kvx_wine_make_prefix kvx_wine_setup_desktop
}

# True when an X server runs on display number $1; a stale lock is removed.
kvx_display_busy() {
    local lock="/tmp/.X$1-lock" pid
    [ -e "$lock" ] || return 1
    pid=$(tr -dc 0-9 <"$lock")
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then return 0; fi
    rm -f "$lock" "/tmp/.X11-unix/X$1"
    return 1
}

kvx_wine_xvfb() {
    local size=${1:-1280x1024} number=${2:-}
    if [ -n "$number" ]; then
        if kvx_display_busy "$number"; then
            echo "X display :$number is in use by another program" >&2
            return 1
        fi
    else
        number=97
        while kvx_display_busy "$number"; do number=$((number + 1)); done
    fi
    Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    KVX_XVFB_PID=$!
    export DISPLAY=":$number"
    for _ in $(seq 100); do
        [ -S "/tmp/.X11-unix/X$number" ] && return 0
        sleep 0.05
    done
    echo "Xvfb did not start on :$number" >&2
    return 1
}

kvx_wine_stop() {
    wineserver -k 2>/dev/null || true
    if [ -n "${KVX_XVFB_PID:-}" ]; then
        kill "$KVX_XVFB_PID" 2>/dev/null
        wait "$KVX_XVFB_PID" 2>/dev/null
        KVX_XVFB_PID=
    fi
    return 0
}

kvx_wine_server_start() {
    # A run that was killed leaves its server running, and `wineserver -p`
    # then exits with code 2 without a word: stop that one first.
    if wineserver -k 2>/dev/null; then
        echo "stopped a Wine server left running for $WINEPREFIX" >&2
    fi
    if ! wineserver -p; then
        echo "could not start a Wine server for $WINEPREFIX" >&2
        return 1
    fi
    # The first program of a server session starts Wine's own services, which
    # inherit its output handles: started under ctest, they would hold the
    # test's output pipe open and ctest would wait on it until its timeout.
    if ! wine cmd /c exit </dev/null >"$WINEPREFIX.start.log" 2>&1; then
        echo "Wine could not run a program in $WINEPREFIX; see $WINEPREFIX.start.log" >&2
        return 1
    fi
}
