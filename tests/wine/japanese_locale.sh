# Sourced by the Wine tests: the Japanese locale that gives Wine code page
# 932, made once in the build folder's $shared under a lock that the test
# then holds (descriptor 9) for its whole run, since all share one prefix.
# The caller defines skip() and $shared. Both programs get the locale and
# TZ=UTC0; the calling shell keeps its own.
mkdir -p "$shared"
exec 9>"$shared/lock"
flock 9
if [ ! -d "$shared/locale/ja_JP.UTF-8" ]; then
  mkdir -p "$shared/locale"
  localedef -i ja_JP -f UTF-8 "$shared/locale/ja_JP.UTF-8" || skip "localedef cannot make ja_JP.UTF-8"
fi
export LOCPATH=$shared/locale
{ export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 TZ=UTC0; } 2>/dev/null
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
