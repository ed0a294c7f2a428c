#!/usr/bin/env bash
# The name entry of vez3k.exe at a console: wine's, on a terminal that tmux
# keeps, which types the keys (send-keys) and reads the screen back
# (capture-pane). A small program of our own, console_mode_check.exe, runs the
# tool and reads the console's input mode before, during and after the entry.
#
# What wine's console cannot show, and so is not checked here: a typed Ctrl-C
# ends the run under wine (the terminal turns it into a signal before the
# console sees a key), a lone Escape is lost (wine's console waits for the
# rest of a key sequence), the bell of 0x07 is not heard, and Ctrl-Break
# cannot be typed on a terminal at all. When both standard output and
# standard error are redirected, wine shows the console on no terminal, so
# standard error stays on tmux's.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$VEZ3K_ROOT"

need_packages "${build_packages[@]}" "${unit_test_packages[@]}" "${windows_packages[@]}" "${console_packages[@]}"

cmake --preset ci-windows >/dev/null
cmake --build --preset ci-windows -j "$VEZ3K_JOBS" --target vez3k console_mode_check
# The Linux build writes the program files that the typed entries must give.
host=build-ci-windows-host
cmake --preset ci-windows-host >/dev/null
cmake --build --preset ci-windows-host -j "$VEZ3K_JOBS" --target vez3k

work="$VEZ3K_ROOT/build-ci-windows/console-entry"
rm -rf "$work" && mkdir -p "$work"
cp examples/hello.obj "$work/hello.obj"
exe="$VEZ3K_ROOT/build-ci-windows/vez3k.exe"
mode_check="$VEZ3K_ROOT/build-ci-windows/console_mode_check.exe"

# The screen's characters as UTF-8, for tmux and for wine's console alike.
export LC_ALL=C.UTF-8
# A terminal server of the stage's own, also when the stage runs inside tmux.
unset TMUX
at_terminal() { tmux -S "$work/tmux.socket" -f /dev/null "$@"; }
start_wine
trap 'at_terminal kill-server >/dev/null 2>&1 || true; stop_wine' EXIT

# start_at_terminal NAME COMMAND: runs COMMAND in the work folder on a new
# terminal of 80 by 24, which the keys and the screen below then go to. It
# stays until the stage ends, for capture-pane.
start_at_terminal() {
    terminal=$1
    at_terminal new-session -d -s "$terminal" -x 80 -y 24 -c "$work" "$2; sleep 600"
}
type_keys() { at_terminal send-keys -t "$terminal" "$@"; }
# The screen's lines; a command substitution drops the blank ones at its end.
screen() { at_terminal capture-pane -p -t "$terminal"; }
# wait_until DESCRIPTION TEST...: polls TEST for up to 60 seconds.
wait_until() {
    local description=$1
    shift
    local tries
    for tries in $(seq 300); do
        "$@" && return 0
        sleep 0.2
    done
    echo "waited in vain for $description; the screen:" >&2
    screen >&2
    exit 1
}
screen_is() { [ "$(screen)" = "$1" ]; }
file_has() { [ -f "$1" ] && grep -q "$2" "$1"; }

# Standard output redirected: only the echo shows on the screen. Backspace
# and Left arrow each erase one letter; the other cursor and function keys
# are ignored; Tab is stored and shows as its screen character; of the Zs
# typed after seven characters, none is shown or stored.
start_at_terminal redirected \
    "wine '$mode_check' mode.txt '$exe' hello.obj typed.8xp >stdout.txt; echo \$? >redirected.status"
wait_until "the entry to begin" file_has "$work/mode.txt" '^during '
type_keys A B C D BSpace Left E F
wait_until "the echo ABEF" screen_is "ABEF"
type_keys Up Down Right Home End DC IC PPage NPage F1 F5 F12
type_keys Tab G H
wait_until "the echo ABEF, Tab's character and GH" screen_is $'ABEF\u25cbGH'
type_keys Z Z Enter
wait_until "the run to end" file_has "$work/redirected.status" .
[ "$(cat "$work/redirected.status")" = 0 ]
# Enter ends the entry's line, and the name's warning (a Tab is no character
# of a calculator name) follows on a line of its own, from standard error,
# which stays on the console.
after_entry=$(at_terminal capture-pane -p -J -t "$terminal")
[ "$(sed -n 1p <<<"$after_entry")" = $'ABEF\u25cbGH' ] &&
    [[ "$(sed -n 2p <<<"$after_entry")" == "vez3k: warning: program name 'ABEF\\tGH' holds '\\t': "* ]] ||
    { echo "the screen after the entry:" >&2; screen >&2; exit 1; }
printf 'Vez3K OBJ to 8xp converter, by the vez3k authors\r\nProgram name: ' | cmp - "$work/stdout.txt"
echo "typed ABCD, Backspace, Left, EF, 12 other keys, Tab, GH, ZZ: the screen shows" \
    "$(sed -n 1p <<<"$after_entry"), then the name's warning; standard output holds no echo"

"$host/vez3k" "$work/hello.obj" "$work/expected.8xp" $'ABEF\tGH' </dev/null >/dev/null 2>&1
cmp "$work/expected.8xp" "$work/typed.8xp"
echo "the written program is named $(od -An -c -j 60 -N 8 "$work/typed.8xp" | tr -s ' '):" \
    "the same file as the Linux build's for that name"

# The console's input mode: changed for the entry, the same again afterwards.
# The report is a Windows text file: its lines end in CR LF.
tr -d '\r' <"$work/mode.txt" >"$work/mode"
cat "$work/mode"
before=$(sed -n 's/^before //p' "$work/mode")
during=$(sed -n 's/^during //p' "$work/mode")
after=$(sed -n 's/^after //p' "$work/mode")
[ -n "$before" ] && [ "$during" != "$before" ] && [ "$after" = "$before" ] ||
    { echo "the console's input mode was not put back" >&2; exit 1; }
echo "the console's input mode is $before again after the entry"

# Standard output on the console too: the prompt, then the echo at the cursor,
# where 0x07 leaves the cursor in place and 0x0A moves it one line down in
# the same column; the error message follows the echo on its line.
start_at_terminal console "wine '$exe' missing.obj never.8xp; echo \$? >console.status"
wait_until "the prompt" screen_is $'Vez3K OBJ to 8xp converter, by the vez3k authors\nProgram name:'
type_keys X C-g Y C-j W Enter
wait_until "the run to end" file_has "$work/console.status" .
[ "$(cat "$work/console.status")" = 2 ]
expected=$'Vez3K OBJ to 8xp converter, by the vez3k authors\nProgram name: XY\n                WError opening inputfile'
screen_is "$expected" || { echo "the screen after the entry:" >&2; screen >&2; exit 1; }
[ ! -e "$work/never.8xp" ]
echo "with standard output on the console: the prompt, the echo and the error share the screen as they should"
