#!/usr/bin/env bash
# The Windows program under Wine, as a person in front of it: one case a run.
#   wine_test.sh CASE WINDOWS_BUILD PORTELIA_CARD SHARED_FOLDER [LINUX_PROGRAM]
# CASE: window | register | a_b_a | quit | no_reader_library | nested |
# question_and_card | registered_under_dialog | differential (against LINUX_PROGRAM).
# WINDOWS_BUILD holds app/PORTELIA.exe, readerlib/felica.dll and
# tests/wine/inspector/inspect.exe (the x86_64 build); SHARED_FOLDER keeps
# the Wine prefixes and the Japanese locale, made once and reused. Each run
# works in its own mkdtemp folder with its own Xvfb, and stops what it
# started by process id. Exit 77: Wine or the builds are missing (skipped).
set -uo pipefail
case_name=$1 windows_build=$2 portelia_card=$3 shared=$4

exe=$windows_build/app/PORTELIA.exe
dll=$windows_build/readerlib/felica.dll
inspect=$windows_build/tests/wine/inspector/inspect.exe
skip() { echo "SKIPPED: $*"; exit 77; }
command -v wine >/dev/null || skip "wine is not installed"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
for f in "$exe" "$dll" "$inspect"; do [ -f "$f" ] || skip "$f is not built (./test builds it)"; done

work=$(mktemp -d "${TMPDIR:-/tmp}/portelia-wine-XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; exit 1; }

# The Japanese locale (code page 932 for Wine), private to the build folder.
. "$(dirname "${BASH_SOURCE[0]}")/japanese_locale.sh"

# A virtual screen on a free display.
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || skip "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")

# A prefix: with the stand-in reader library where the program looks for the
# vendor's, or bare; the Wine desktop is a virtual one (keys reach dialogs).
prefix_name=prefix
[ "$case_name" = no_reader_library ] && prefix_name=prefix-bare
export WINEPREFIX=$shared/$prefix_name
if [ ! -f "$WINEPREFIX/.portelia-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || skip "Wine cannot make a prefix"
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.portelia-ready"
fi
library_folder="$WINEPREFIX/drive_c/Program Files/Common Files/Sony Shared/FeliCaLibrary"
if [ "$prefix_name" = prefix ]; then
  mkdir -p "$library_folder" && cp "$dll" "$library_folder/felica.dll"
fi
flock -u 9

export PORTELIA_EMULATED_READER=$work/reader.state
card() { "$portelia_card" "$@" >/dev/null || fail "portelia-card $*"; }
card plug

mkdir "$work/data"
cd "$work/data"
wine "$exe" >"$work/stdout" 2>"$work/stderr" &
program_pid=$!

windows() { wine "$inspect" windows "$@" | iconv -f CP932 -t UTF-8 | tr -d '\r'; }
wait_front() { wine "$inspect" wait "$1" "$2" || fail "no $1 window in front after $2 s"; }
keys() { wine "$inspect" keys "$1" || fail "keys $1"; }
expect_line() {  # PATTERN WHAT: a line of the window listing matches
  grep -qE -- "$1" <<<"$listing" || { echo "$listing"; fail "$2"; }
}
wait_listing() {  # PATTERN SECONDS: until a line of the window listing matches
  local end=$((SECONDS + $2))
  while :; do
    listing=$(windows)
    grep -qE -- "$1" <<<"$listing" && return 0
    [ $SECONDS -lt $end ] || { echo "$listing"; fail "waited $2 s for $1"; }
    sleep 0.2
  done
}
finish() {  # EXPECTED_STATUS
  local status
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid"; fail "the program did not end"; fi
  wait "$program_pid"; status=$?
  [ "$status" = "$1" ] || fail "status $status, expected $1; stderr: $(cat "$work/stderr")"
}
quit() {
  wine "$inspect" close "Default Class Name" || fail "no main window to close"
  wait_front "#32770" 5
  listing=$(windows "#32770")
  expect_line '^window z=0 .*text=確認$' "the quit question is in front"
  expect_line 'control id=6 class=Button .*text=はい\(&Y\)$' "はい(&Y)"
  expect_line 'control id=7 class=Button .*text=いいえ\(&N\)$' "いいえ(&N)"
  keys Y
  finish 0
}
crlf() { printf '%s\r\n' "$@"; }
wait_state() {  # IDM STATE SECONDS: until the card's state file says so
  local want; want=$(crlf "state $2")
  for _ in $(seq $(($3 * 20))); do
    [ "$(cat "${1}_inf.txt" 2>/dev/null)" = "$want" ] && return 0
    sleep 0.05
  done
  fail "${1}_inf.txt: $(cat -A "${1}_inf.txt" 2>&1), expected state $2"
}
card_a=012E000AFF109B7C
card_b=0101010101010101

case $case_name in
  no_reader_library)
    finish 1
    grep -qx 'PaSoRi open failed.' <(tr -d '\r' <"$work/stderr") || fail "stderr: $(cat "$work/stderr")"
    ;;
  window)
    wait_front "Default Class Name" 20
    listing=$(windows "Default Class Name")
    echo "$listing"
    expect_line '^window z=0 .* enabled=1 active=1 .*text=パソリで入退室管理:PORTELIA$' "the main window in front"
    expect_line 'control id=[0-9]+ class=Static .*text=出勤者一覧$' "the head-count label"
    expect_line 'control id=[0-9]+ class=Button .*text=ChangeSound$' "the ChangeSound button"
    expect_line 'control id=[0-9]+ class=ListBox .*rect=10,60,200,[0-9]+ ' "the list box"
    quit
    ;;
  quit)
    wait_front "Default Class Name" 20
    quit
    # Only the lock that keeps a second copy off the folder lies there.
    [ "$(ls "$work/data")" = portelia.lock ] || fail "files written without a card: $(ls "$work/data")"
    ;;
  register)
    wait_front "Default Class Name" 20
    card put $card_a
    wait_front "#32770" 10
    listing=$(windows "#32770")
    echo "$listing"
    # The field has the focus and its whole text is selected: typing replaces it.
    expect_line 'control id=102 class=Edit enabled=1 visible=1 focus=1 .*text=ここに入力$' "focus in the name field"
    expect_line 'selection=0,5$' "the field's text (5 characters) selected"
    keys "Suzuki{ENTER}"
    wait_front "Default Class Name" 10
    sleep 0.5
    listing=$(windows "Default Class Name")
    expect_line 'item=Suzuki$' "Suzuki listed"
    expect_line 'text=出勤者数1人$' "the head count"
    quit
    grep -qE "^$card_a [0-9]+ Suzuki\$" <(tr -d '\r' <idm_list.txt) || fail "idm_list.txt: $(cat -A idm_list.txt)"
    [ "$(cat "${card_a}_inf.txt")" = "$(crlf 'state 1')" ] || fail "state file: $(cat -A "${card_a}_inf.txt")"
    [ "$(wc -l <in_out.txt)" = 1 ] && grep -q $'\r$' in_out.txt || fail "in_out.txt: $(cat -A in_out.txt)"
    ;;
  a_b_a)
    crlf "$card_a 1775034000 Yamada" "$card_b 1775034000 alice" >idm_list.txt
    wait_front "Default Class Name" 20
    card put $card_a
    wait_state $card_a 1 10
    card put $card_b
    wait_state $card_b 1 10
    card put $card_a
    wait_state $card_a 0 10
    listing=$(windows "Default Class Name")
    echo "$listing"
    expect_line 'item=alice$' "b is in"
    grep -q 'item=Yamada' <<<"$listing" && fail "a is still listed"
    quit
    [ "$(cat "${card_a}_inf.txt")" = "$(crlf 'state 0')" ] || fail "a's state: $(cat -A "${card_a}_inf.txt")"
    [ "$(cat "${card_b}_inf.txt")" = "$(crlf 'state 1')" ] || fail "b's state: $(cat -A "${card_b}_inf.txt")"
    [ "$(wc -l <in_out.txt)" = 3 ] || fail "in_out.txt: $(cat -A in_out.txt)"
    ;;
  nested)
    # A second unknown card while the first one's dialog is open: the second
    # dialog is owned by the first, and closing it brings the first back.
    wait_front "Default Class Name" 20
    card put $card_a
    wait_front "#32770" 10
    first=$(windows "#32770" | sed -n 's/^window z=0 handle=\([0-9a-f]*\) .*/\1/p')
    card put $card_b
    wait_listing "^window z=0 handle=[0-9a-f]+ owner=$first " 10
    echo "$listing"
    expect_line "^window z=0 handle=[0-9a-f]+ owner=$first class=#32770 enabled=1 active=1 .*text=Form\$" "the second dialog in front, owned by the first"
    expect_line 'control id=102 class=Edit enabled=1 visible=1 focus=1 ' "focus in the second dialog's field"
    keys "Sato{ENTER}"
    wait_state $card_b 1 10
    wait_listing "^window z=0 handle=$first " 5
    echo "$listing"
    expect_line "^window z=0 handle=$first owner=[0-9a-f]+ class=#32770 enabled=1 active=1 " "the first dialog back in front"
    expect_line '^window z=1 .*class=Default Class Name enabled=0 ' "the main window disabled under it"
    keys "Yamada{ENTER}"
    wait_front "Default Class Name" 5
    listing=$(windows "Default Class Name")
    expect_line 'enabled=1 active=1 ' "the main window enabled in front"
    quit
    [ "$(tr -d '\r' <idm_list.txt | cut -d' ' -f1,3 | tr '\n' ' ')" = "$card_b Sato $card_a Yamada " ] ||
      fail "idm_list.txt: $(cat -A idm_list.txt)"
    ;;
  registered_under_dialog)
    # A registered card while a dialog is open is handled in full under it;
    # the dialog stays in front with the keyboard.
    crlf "$card_b 1775034000 alice" >idm_list.txt
    wait_front "Default Class Name" 20
    card put $card_a
    wait_front "#32770" 10
    card put $card_b
    wait_state $card_b 1 10
    wait_listing 'item=alice$' 5
    expect_line '^window z=0 .*class=#32770 enabled=1 active=1 .*text=Form$' "the dialog still in front"
    expect_line 'control id=102 class=Edit enabled=1 visible=1 focus=1 ' "the field keeps the focus"
    keys "Suzuki{ENTER}"
    wait_state $card_a 1 10
    quit
    [ "$(tr -d '\r' <idm_list.txt | cut -d' ' -f1,3 | tr '\n' ' ')" = "$card_b alice $card_a Suzuki " ] ||
      fail "idm_list.txt: $(cat -A idm_list.txt)"
    ;;
  question_and_card)
    # An unknown card while the quit question is open: its dialog is owned by
    # the question, which is in front again once the name is in.
    wait_front "Default Class Name" 20
    wine "$inspect" close "Default Class Name" || fail "no main window to close"
    wait_front "#32770" 5
    question=$(windows "#32770" | sed -n 's/^window z=0 handle=\([0-9a-f]*\) .*/\1/p')
    card put $card_a
    wait_listing "^window z=0 handle=[0-9a-f]+ owner=$question " 10
    expect_line "^window z=0 handle=[0-9a-f]+ owner=$question class=#32770 .*text=Form\$" "the dialog over the question, owned by it"
    keys "Ito{ENTER}"
    wait_state $card_a 1 10
    wait_listing "^window z=0 handle=$question " 5
    echo "$listing"
    expect_line "^window z=0 handle=$question .*active=1 .*text=確認\$" "the question back in front"
    expect_line '^window z=1 .*class=Default Class Name enabled=0 ' "the main window disabled under it"
    keys N
    wait_front "Default Class Name" 5
    quit
    grep -q "^$card_a [0-9]* Ito"$'\r'"\$" idm_list.txt || fail "idm_list.txt: $(cat -A idm_list.txt)"
    ;;
  differential)
    # One scenario on the Windows build under Wine and on the Linux build
    # (LINUX_PROGRAM, Qt on the same screen): the data files agree byte for
    # byte once their time stamps are normalised.
    linux_program=${5:-}
    [ -x "$linux_program" ] || skip "the Linux program is not built"
    scenario() {  # TYPE_NAME_COMMAND WAIT_DIALOG_COMMAND QUIT_COMMAND
      for step in "$card_a Suzuki 1" "$card_b alice 1" "$card_a - 0"; do
        set -- $step
        card put "$1"
        if [ "$2" != - ]; then
          wait_dialog || fail "no dialog for $1"
          type_name "$2"
        fi
        wait_state "$1" "$3" 10
      done
      quit_program
    }
    normalised() {  # FOLDER: every file, time stamps replaced
      (cd "$1" && for f in $(ls | sort); do
        echo "== $f"
        LC_ALL=C sed -E 's#^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}#TIME#; s#^([0-9A-F]{16}) [0-9]+ #\1 TIME #' "$f" | od -c
      done)
    }
    # Windows, under Wine.
    wait_front "Default Class Name" 20
    wait_dialog() { wine "$inspect" wait "#32770" 10; }
    type_name() { keys "$1{ENTER}"; }
    quit_program() { quit; }
    scenario
    echo "Windows run done; the Linux run follows"
    # Linux, on the same screen once Wine has gone.
    wineserver -k 2>/dev/null; unset WINEPREFIX
    mkdir "$work/linux"
    cd "$work/linux"
    QT_QPA_PLATFORM=xcb "$linux_program" >"$work/stdout" 2>"$work/stderr" &
    program_pid=$!
    find_window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
    main=$(find_window 'PORTELIA$' 20) || fail "no Linux main window"
    wait_dialog() {
      local d; d=$(find_window '^Form$' 10) || return 1
      xdotool mousemove --window "$d" 100 100
    }
    type_name() { xdotool type --delay 30 "$1"; xdotool key Return; }
    quit_program() {
      # The File menu, then its exit item; on a busy machine the menu may open
      # after the key has gone, so a closed menu and another try follow.
      local q='' attempt
      for attempt in 1 2 3; do
        xdotool mousemove --window "$main" 20 10 click 1
        sleep 0.5
        xdotool key x
        q=$(find_window '確認' 5) && [ -n "$q" ] && break
        xdotool key Escape
      done
      [ -n "$q" ] || fail "no Linux quit question"
      xdotool mousemove --window "$q" 20 20
      xdotool key y
      finish 0
    }
    scenario
    diff <(normalised "$work/data") <(normalised "$work/linux") || fail "the data files differ"
    normalised "$work/data" | head -n 40
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASSED: $case_name"
