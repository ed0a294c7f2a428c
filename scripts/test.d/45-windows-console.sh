#!/usr/bin/env bash
# The name entry of vez3k.exe at a console: wine's, on a terminal that tmux
# keeps, which types the keys (send-keys) and reads the screen back
# (capture-pane). A small program of our own, console_mode_check.exe, runs the
# tool and reads the console's input mode before, during and after the entry.
#
# What wine's console cannot show, and so is not checked here: Ctrl-C as the
# key 0x03 that _getch reads on Windows (under wine the terminal turns a typed
# Ctrl-C into a signal, which reaches the tool as the console's Ctrl-C event,
# the other way in; with the terminal's signals off, wine's console drops the
# byte), a lone Escape (wine's console waits for the rest of a key sequence),
# the bell of 0x07, which is not heard, Ctrl-Break, which cannot be typed
# on a terminal at all, and Ctrl-Z, the console's end of input, which ends the
# entry on Windows (wine's console drops the byte: the entry goes on as if it
# had not been typed). When both standard output and standard error are
# redirected, wine shows the console on no terminal, so standard error stays
# on tmux's.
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
banner=$(tool_text banner)
prompt=$(tool_text prompt)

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
    echo "wine's processes:" >&2
    ps -eo pid,ppid,stat,wchan:24,etime,args | grep -E '[w]ine|[.]exe' >&2 || true
    exit 1
}
screen_is() { [ "$(screen)" = "$1" ]; }
file_has() { [ -f "$1" ] && grep -q "$2" "$1"; }
# keys_reach_the_console: the terminal neither echoes keys nor gathers them
# into lines, as wine's console sets it once a program reads keys. The
# console's input mode changes first, so a key typed between the two would be
# echoed by the terminal itself.
keys_reach_the_console() {
    local settings
    settings=$(stty -a -F "$(at_terminal display-message -p -t "$terminal" '#{pane_tty}')" | tr '\n;' '  ') ||
        return 1
    [[ " $settings " == *" -icanon "* && " $settings " == *" -echo "* ]]
}
# entry_has_begun REPORT: console_mode_check has seen the entry change the
# console's input mode, and keys typed now reach the entry.
entry_has_begun() { file_has "$1" '^during ' && keys_reach_the_console; }
# start_entry NAME COMMAND: runs COMMAND on a new terminal NAME and waits until
# the entry has begun. COMMAND runs the tool under console_mode_check, whose
# report is NAME.txt, and writes its status to NAME.status. Now and then
# wine's start of a program fails before any of the program runs: the
# CreateProcess of console_mode_check fails with ERROR_INTERNAL_ERROR (1359),
# seen once in CI and once in 330 runs of this stage beside a full load. Such
# a start is made again, at most twice, and said on standard error; any other
# failure to start ends the stage.
start_entry() {
    for _ in 1 2 3; do
        rm -f "$work/$1.txt" "$work/$1.status"
        start_at_terminal "$1" "$2"
        wait_until "the entry to begin" entry_begun_or_not_started "$1"
        entry_has_begun "$work/$1.txt" && return 0
        local said
        said=$(screen | sed -n 1p)
        echo "wine did not start the tool on the terminal $1: $said" >&2
        [[ "$said" == *": error 1359" ]] || exit 1
        at_terminal kill-session -t "$1"
    done
    exit 1
}
entry_begun_or_not_started() {
    entry_has_begun "$work/$1.txt" || [ "$(cat "$work/$1.status" 2>/dev/null)" = 100 ]
}
# reported REPORT WHAT: what console_mode_check's REPORT gives for WHAT
# (before, during, after, status). The report is a Windows text file: its
# lines end in CR LF.
reported() { tr -d '\r' <"$1" | sed -n "s/^$2 //p"; }

# Standard output redirected: only the echo shows on the screen. Backspace
# and Left arrow each erase one letter; the other cursor and function keys
# are ignored; Tab is stored and shows as its screen character; of the Zs
# typed after seven characters, none is shown or stored, and the run says so.
start_entry redirected \
    "wine '$mode_check' redirected.txt '$exe' hello.obj typed.8xp >stdout.txt; echo \$? >redirected.status"
type_keys A B C D BSpace Left E F
wait_until "the echo ABEF" screen_is "ABEF"
type_keys Up Down Right Home End DC IC PPage NPage F1 F5 F12
type_keys Tab G H
wait_until "the echo ABEF, Tab's character and GH" screen_is $'ABEF\u25cbGH'
type_keys Z Z Enter
wait_until "the run to end" file_has "$work/redirected.status" .
[ "$(cat "$work/redirected.status")" = 0 ]
# Enter ends the entry's line, and the name's warnings (the Zs cut, and a Tab
# is no character of a calculator name) follow on lines of their own, from
# standard error, which stays on the console. Wine's console breaks a long
# line itself, so the warnings are read with the line breaks taken out.
after_entry=$(at_terminal capture-pane -p -J -t "$terminal")
warnings=$(sed -n '2,$p' <<<"$after_entry" | tr -d '\n')
[ "$(sed -n 1p <<<"$after_entry")" = $'ABEF\u25cbGH' ] &&
    [[ "$warnings" == "vez3k: warning: program name 'ABEF\\tGHZZ' is cut to its first 7 characters, 'ABEF\\tGH': "*"vez3k: warning: program name 'ABEF\\tGH' holds '\\t': "* ]] ||
    { echo "the screen after the entry:" >&2; screen >&2; exit 1; }
printf '%s\r\n%s' "$banner" "$prompt" | cmp - "$work/stdout.txt"
echo "typed ABCD, Backspace, Left, EF, 12 other keys, Tab, GH, ZZ: the screen shows" \
    "$(sed -n 1p <<<"$after_entry"), then the name's warnings; standard output holds no echo"

"$host/vez3k" "$work/hello.obj" "$work/expected.8xp" $'ABEF\tGH' </dev/null >/dev/null 2>&1
cmp "$work/expected.8xp" "$work/typed.8xp"
echo "the written program is named $(od -An -c -j 60 -N 8 "$work/typed.8xp" | tr -s ' '):" \
    "the same file as the Linux build's for that name"

# The console's input mode: changed for the entry, the same again afterwards.
tr -d '\r' <"$work/redirected.txt"
before=$(reported "$work/redirected.txt" before)
during=$(reported "$work/redirected.txt" during)
after=$(reported "$work/redirected.txt" after)
[ -n "$before" ] && [ "$during" != "$before" ] && [ "$after" = "$before" ] ||
    { echo "the console's input mode was not put back" >&2; exit 1; }
echo "the console's input mode is $before again after the entry"

# Ctrl-C at the prompt ends the run as an interrupt: with the status that
# Ctrl-C gives a console program, the console's input mode put back, the
# entry's line ended (what runs next starts on a line of its own), and the
# existing output as it was.
printf 'an earlier file, kept byte for byte\n' >"$work/kept.8xp"
cp "$work/kept.8xp" "$work/kept.before"
start_entry interrupted \
    "wine '$mode_check' interrupted.txt '$exe' hello.obj kept.8xp >interrupted.out; echo \$? >interrupted.status; echo next"
type_keys A B
wait_until "the echo AB" screen_is "AB"
type_keys C-c
wait_until "the run to end, and the next command on a line of its own" screen_is $'AB\nnext'
status=$(reported "$work/interrupted.txt" status)
[ "$status" = 0xc000013a ] || { echo "Ctrl-C ended the run with the status $status" >&2; exit 1; }
[ "$(reported "$work/interrupted.txt" after)" = "$(reported "$work/interrupted.txt" before)" ] ||
    { echo "the console's input mode was not put back after Ctrl-C" >&2; exit 1; }
cmp "$work/kept.8xp" "$work/kept.before"
printf '%s\r\n%s' "$banner" "$prompt" | cmp - "$work/interrupted.out"
echo "Ctrl-C at the prompt: status $status, the input mode put back, the line ended, the old output kept"

# Standard output on the console too: the prompt, then the echo at the cursor,
# where 0x07 leaves the cursor in place and 0x0A moves it one line down in
# the same column, and Ctrl-D, which means nothing to the console, is a
# character shown as its screen character; the error message follows the echo
# on its line.
start_entry console "wine '$mode_check' console.txt '$exe' missing.obj never.8xp; echo \$? >console.status"
wait_until "the prompt" screen_is "$banner"$'\n'"${prompt% }"
type_keys X C-g Y C-j W C-d Enter
wait_until "the run to end" file_has "$work/console.status" .
[ "$(cat "$work/console.status")" = 2 ]
# The reason follows on standard error, on a line of its own.
expected="$banner"$'\n'"$prompt"$'XY\n                W\u2666Error opening inputfile\nvez3k: missing.obj: No such file or directory'
screen_is "$expected" || { echo "the screen after the entry:" >&2; screen >&2; exit 1; }
[ ! -e "$work/never.8xp" ]
echo "with standard output on the console: the prompt, the echo and the error share the screen as they should"
