#!/usr/bin/env bash
# Installs Larkspur into a temporary DESTDIR and starts the installed program
# as a new user would: its settings go to the config folder, its palettes
# find the installed data, nothing is written beside the executable.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
stage="$work/stage/usr"
bin="$stage/bin/larkspur"
share="$stage/share/larkspur"
[ -x "$bin" ] || fail "no installed program"
for f in larkspur-default.ini tagdefs.ini sentences.ini plugins.ini colors.ini template.html larkspur.html checker-messages-ja.tsv; do
    [ -f "$share/$f" ] || fail "missing $share/$f"
done
id=io.github.larkspur.Larkspur
[ -f "$stage/share/applications/$id.desktop" ] || fail "no desktop entry"
[ -f "$stage/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
[ -f "$stage/share/icons/hicolor/48x48/apps/$id.png" ] || fail "no 48x48 icon"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" >/dev/null || fail "metainfo not valid"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$stage/share/applications/$id.desktop" | grep -v ': hint: ' && fail "desktop entry not valid"
fi
# The data is read-only, as under /usr.
chmod -R a-w "$share"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# --help and --version print and end: no window, no lock, no settings.
"$bin" --help | grep -q "^使い方: larkspur" || fail "--help"
[ "$("$bin" --version)" = "Larkspur 2.43" ] || fail "--version"
[ ! -e "$XDG_CONFIG_HOME" ] && [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "--help or --version touched something"

# Starts, waits for the window (the lock is taken), ends by SIGTERM as a
# session does.
run_once() {
    "$bin" >"$work/out.txt" 2>&1 &
    pid=$!
    for _ in $(seq 100); do [ -e "$XDG_RUNTIME_DIR/larkspur.lock" ] && break; sleep 0.1; done
    [ -e "$XDG_RUNTIME_DIR/larkspur.lock" ] || fail "the program did not start: $(cat "$work/out.txt")"
    sleep 0.5
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the program"
    wait "$pid" || fail "exit status $? after SIGTERM"
    pid=
}
run_once
settings="$XDG_CONFIG_HOME/larkspur/larkspur.ini"
[ -f "$settings" ] || fail "no settings in $settings"
value() { grep -a "^$1=" "$settings" | head -1 | cut -d= -f2- | tr -d '\r'; }
for key in InsPath TextPath PluginPath TempletePath; do
    [ "$(value $key)" = "$share/$(basename "$(value $key)")" ] && [ -f "$(value $key)" ] ||
        fail "$key=$(value $key) is not an installed file"
done
[ "$(value RGBPath)" = "$XDG_CONFIG_HOME/larkspur/colors.ini" ] && [ -w "$(value RGBPath)" ] ||
    fail "RGBPath=$(value RGBPath) is not a writable copy"
[ "$(ls -A "$stage/bin")" = "larkspur" ] || fail "written beside the executable: $(ls -A "$stage/bin")"

# A relative XDG_CONFIG_HOME is ignored: ~/.config it is.
XDG_CONFIG_HOME=relative run_once
[ -f "$HOME/.config/larkspur/larkspur.ini" ] || fail "relative XDG_CONFIG_HOME was not ignored"
[ ! -e relative ] || fail "wrote under a relative XDG_CONFIG_HOME"
echo "installed program: settings in the config folder, palettes' data found"
