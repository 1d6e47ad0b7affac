# Wine environment for the Windows tests; source it, do not run it.
#
#   . scripts/wine_env.sh
#   kvx_wine_env <build dir>     # exports WINEPREFIX (inside the build dir),
#                                # WINEDEBUG, WINEDLLOVERRIDES
#   kvx_wine_prefix              # creates the prefix once, headless (null
#                                # graphics driver)
#   kvx_wine_server_start        # one wineserver for the whole test run (with
#                                # Wine's services already up), stopped again
#                                # when the shell exits
#   kvx_wine_desktop <W>x<H>     # for pixel tests: switches the prefix to a
#                                # virtual desktop on the X driver, copies
#                                # Wine's fonts, starts Xvfb (exports DISPLAY)
#   kvx_wine_audio_sink <file>   # for audio tests: an ALSA default device that
#                                # writes what Wine plays (48 kHz mono s16 raw)
#                                # into <file>; config kept in the build dir
#
# The prefix is made once per build dir; later runs only start the server.

kvx_wine_env() {
    KVX_WINE_ROOT=$(cd "$1" && pwd)/wine
    mkdir -p "$KVX_WINE_ROOT"
    export WINEPREFIX="$KVX_WINE_ROOT/prefix"
    export WINEDEBUG=-all
    # No Mono or Gecko look-ups; no menu entries written into $HOME.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEARCH=win64
}

# Registry value in the prefix: kvx_wine_reg <key> <name> <data>
kvx_wine_reg() {
    wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1
}

kvx_wine_prefix() {
    if [ ! -f "$WINEPREFIX/.kvx-ready" ]; then
        rm -rf "$WINEPREFIX"
        # No display during setup: the null driver needs none.
        DISPLAY= wineboot -i >/dev/null 2>&1 || return 1
        DISPLAY= kvx_wine_reg 'HKCU\Software\Wine\Drivers' Graphics null || return 1
        wineserver -w
        touch "$WINEPREFIX/.kvx-ready"
    fi
}

kvx_wine_server_start() {
    wineserver -p
    trap 'wineserver -k 2>/dev/null; kvx_wine_stop_xvfb' EXIT
    # The first program of a server session starts Wine's own services, which
    # inherit its output handles: started under ctest, they would hold the
    # test's output pipe open and ctest would wait on it until its timeout.
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

kvx_wine_stop_xvfb() {
    if [ -n "${KVX_XVFB_PID:-}" ]; then
        kill "$KVX_XVFB_PID" 2>/dev/null
        wait "$KVX_XVFB_PID" 2>/dev/null
        KVX_XVFB_PID=
    fi
}

kvx_wine_desktop() {
    size=${1:-1280x1024}
    display=${KVX_XVFB_DISPLAY:-:97}
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    KVX_XVFB_PID=$!
    export DISPLAY=$display
    for _ in $(seq 100); do
        [ -S "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.05
    done
    kvx_wine_reg 'HKCU\Software\Wine\Drivers' Graphics x11
    kvx_wine_reg 'HKCU\Software\Wine\Explorer' Desktop Default
    kvx_wine_reg 'HKCU\Software\Wine\Explorer\Desktops' Default "$size"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
    return 0
}

kvx_wine_audio_sink() {
    mkdir -p "$KVX_WINE_ROOT/alsa"
    conf="$KVX_WINE_ROOT/alsa/asound.conf"
    cat >"$conf" <<ALSA
pcm.!default { type file slave.pcm "null" file "$1" format "raw" }
ALSA
    # The system's configuration first, then ours, read last so its default
    # device wins; the user's ~/.asoundrc is left as it is.
    export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$conf"
}
