#!/usr/bin/env bash
# portelia-report.exe under Wine against the Linux build on the same data:
#   wine_report_test.sh WINDOWS_BUILD LINUX_REPORT SHARED_FOLDER
# WINDOWS_BUILD holds bin/portelia-report.exe (the x86_64 build); the data
# folder is written here in Shift-JIS, with Japanese names (kanji, the NEC
# and IBM extensions, half-width katakana) and bytes that are not Shift-JIS.
# Every output (CSV files, CSV on standard output, the summary and the
# skipped lines, a recorded correction) must be the Linux build's bytes.
# SHARED_FOLDER keeps the Wine prefix and the Japanese locale, made once.
# Exit 77: Wine or a build is missing (skipped). PORTELIA_KEEP=1 keeps the
# work folder with every output for a look.
set -uo pipefail
windows_build=$(realpath -m "$1") linux_report=$(realpath -m "$2") shared=$(realpath -m "$3")

exe=$windows_build/bin/portelia-report.exe
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
command -v wine >/dev/null || skip "wine is not installed"
[ -f "$exe" ] || skip "$exe is not built (./test builds it)"
[ -x "$linux_report" ] || skip "$linux_report is not built"

work=$(mktemp -d "${TMPDIR:-/tmp}/portelia-wine-report-XXXXXX")
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "${PORTELIA_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

# The Japanese locale (code page 932 for Wine) and a console-only prefix.
. "$(dirname "${BASH_SOURCE[0]}")/japanese_locale.sh"
unset DISPLAY
export WINEPREFIX=$shared/prefix-report
if [ ! -f "$WINEPREFIX/.portelia-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || skip "Wine cannot make a prefix"
  wineserver -w
  touch "$WINEPREFIX/.portelia-ready"
fi
flock -u 9

# The clock's data folder, as the clock writes it: Shift-JIS with CR LF.
sjis() { sed 's/$/\r/' | iconv -f UTF-8 -t CP932 || fail "iconv"; }
mkdir "$work/data"
sjis >"$work/data/idm_list.txt" <<'LINES'
012E000AFF109B7C 1775034000 鈴木　一郎
0101010101010101 1775034000 ﾀﾅｶ
LINES
{
  sjis <<'LINES'
2026/04/01 08:58:10 in__入室 鈴木　一郎
2026/04/01 17:31:00 out_退室 鈴木　一郎
2026/04/01 21:55:00 in__入室 ﾀﾅｶ
2026/04/02 06:05:00 out_退室 ﾀﾅｶ
2026/04/02 09:00:00 in__入室 髙橋①～ⅰ
2026/04/02 18:00:00 out_退室 髙橋①～ⅰ
2026/04/03 09:00:00 in__入室 鈴木　一郎
LINES
  # Names the clock may have been given but that are not Shift-JIS: each bad
  # byte becomes U+FFFD on its own; a line the report cannot use is skipped.
  printf '2026/04/03 09:10:00 in__\x93\xfc\x8e\xba \x89\xf3\x80\x82\xea\xfd\xfe\x81\r\n'
  printf '2026/04/03 12:00:00 out_\x91\xde\x8e\xba \x89\xf3\x80\x82\xea\xfd\xfe\x81\r\n'
  printf '2026/04/03 12:30:00 \x81\x40\x81\x40\x81\x40\x81\x40 broken\r\n'
} >"$work/data/in_out.txt"
# Each side works in a folder of its own holding the data folder, a second
# one named in Japanese, and a Japanese folder for outputs: the report writes
# nothing into a data folder.
for side in windows linux; do
  mkdir "$work/$side" "$work/$side/出力"
  cp -r "$work/data" "$work/$side/data"
  cp -r "$work/data" "$work/$side/勤怠"
done

# Runs both programs in their copy of the folder with the same arguments and
# compares exit status, standard output, standard error and the named files.
compare() {  # NAME FILES... -- ARGUMENTS...
  local name=$1 files=() side status
  shift
  while [ "$1" != -- ]; do files+=("$1"); shift; done
  shift
  for side in windows linux; do
    (
      cd "$work/$side" || exit 99
      if [ $side = windows ]; then wine "$exe" "$@"; else "$linux_report" "$@"; fi
    ) >"$work/$name.$side.raw" 2>"$work/$name.$side.err"
    echo $? >"$work/$name.$side.status"
    # The time a correction is recorded at, the first stamp followed by a tab.
    sed -E 's/[0-9]{4}\/[0-9]{2}\/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\t/TIME\t/' \
      "$work/$name.$side.raw" >"$work/$name.$side.out"
    for f in "${files[@]}"; do
      [ -f "$work/$side/$f" ] || fail "$name: $side wrote no $f (stderr: $(cat "$work/$name.$side.err"))"
      mv "$work/$side/$f" "$work/$name.$side.${f//\//_}"
    done
  done
  for part in status out err "${files[@]//\//_}"; do
    cmp "$work/$name.windows.$part" "$work/$name.linux.$part" ||
      { diff <(od -c "$work/$name.windows.$part") <(od -c "$work/$name.linux.$part") | head -n 20
        fail "$name: the $part differs"; }
  done
  echo "same: $name (exit $(cat "$work/$name.linux.status"), $(wc -c <"$work/$name.linux.out") bytes out," \
       "$(wc -c <"$work/$name.linux.err") bytes err${files:+, ${files[*]}})"
}

compare sjis_files days.csv month.csv -- --csv days.csv --totals month.csv data
compare utf8_files days.csv month.csv -- --utf8 --csv days.csv --totals month.csv data
compare sjis_stdout -- --csv - data
compare utf8_stdout -- --totals - --utf8 data
compare summary -- --from 2026-04-01 --to 2026-04-30 data
compare html page.html -- --month 2026-04 --html page.html data
compare payroll_sjis payroll.csv -- --month 2026-04 --payroll payroll.csv data
compare payroll_utf8 -- --month 2026-04 --closing-day 20 --payroll - --utf8 data
# What cannot be read or written is said the same way, and nothing is left.
compare no_folder -- --csv days.csv 無い
compare unwritable -- --csv 無い/days.csv data
for side in windows linux; do
  [ "$(ls "$work/$side/data")" = "$(ls "$work/data")" ] || fail "$side left: $(ls "$work/$side/data")"
  [ -z "$(ls "$work/$side/出力")" ] || fail "$side left: $(ls "$work/$side/出力")"
done
compare japanese_paths 出力/日報.csv 出力/月報.csv -- --csv 出力/日報.csv --totals 出力/月報.csv 勤怠
# A half-width katakana name in the file and a kanji one on the command line.
grep -q $'\xc0\xc5\xb6' "$work/sjis_files.linux.days.csv" || fail "ﾀﾅｶ is not in the Shift-JIS CSV"
grep -q '髙橋①～ⅰ' "$work/utf8_files.linux.days.csv" || fail "髙橋①～ⅰ is not in the UTF-8 CSV"

# A correction typed in UTF-8 goes to the file in Shift-JIS; the time it is
# recorded at is the one thing that may differ.
for name in '鈴木　一郎' 'ﾀﾅｶ' '¥100' 'Café' '鷗外'; do
  compare "correct_$name" -- correct data --add out --time '2026-04-03 18:00' --name "$name" --by 管理者 --reason 打刻忘れ
done
for side in windows linux; do
  sed -E 's/^[0-9]{4}\/[0-9]{2}\/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\t/TIME\t/' "$work/$side/data/corrections.txt" >"$work/corrections.$side"
done
cmp "$work/corrections.windows" "$work/corrections.linux" ||
  { diff <(od -c "$work/corrections.windows") <(od -c "$work/corrections.linux"); fail "corrections.txt differs"; }
[ "$(grep -c . "$work/corrections.linux")" = 2 ] || fail "corrections.txt: $(cat -A "$work/corrections.linux")"
compare after_correction days.csv -- --csv days.csv data
echo "PASSED: portelia-report"
