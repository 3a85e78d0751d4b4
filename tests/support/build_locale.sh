#!/bin/sh
# Builds a locale the system may lack into a directory (VELO_TEST_LOCALE_DIR:
# a build tree's own, or one that several trees share), once: the tests
# (velo_test::BuiltLocale) and the fuzz targets name the directory in
# LOCPATH. Callers that come together wait on a lock of the
# directory itself (no file beside the locales, none that another account
# could point elsewhere) for the first one's build; it is made aside and
# renamed into place, so a reader that takes no lock never sees half of it.
# Exits 0 when the locale is there, to be used, and prints the directory
# to name in LOCPATH: the folder's own path, without the links on the way to
# it, which whoever owns them could point elsewhere afterwards. Given a link
# directory, it also keeps a link there to the locale, removed (with
# whatever else lies in its place) whenever the locale is not to be used: a
# LOCPATH fixed before it runs (a fuzz target's) names that directory, never
# one this script refused.
#   build_locale.sh <directory> <name> <locale source> <character map> [<link directory>]
dir=$1 name=$2 input=$3 charmap=$4 link=${5:-}
me=$(id -u)

# Whether another account could change what lies in the folder $1 (a path
# without links): it owns it or may write into it, or it owns a folder above
# it or may write into one without the sticky bit, and so could put a
# folder of its own in its place.
others_hold() {
  p=$1
  open=$(find "$p/." -maxdepth 0 \( ! -user "$me" -o -perm -002 \)) || return 0
  [ -n "$open" ] && return 0
  while [ "$p" != / ]; do
    p=${p%/*} && p=${p:-/}
    open=$(find "$p/." -maxdepth 0 \( ! -user 0 ! -user "$me" -o -perm -002 ! -perm -1000 \)) ||
      return 0
    [ -n "$open" ] && return 0
  done
  return 1
}

build() {
  mkdir -p "$dir" || return 1
  dir=$(CDPATH='' cd -P -- "$dir" && pwd -P) || return 1
  # The callers load what lies there: not from a directory (which may be
  # another tree's, or one set by hand) that another account could change.
  if others_hold "$dir"; then
    echo "build_locale.sh: $dir: another account owns it or a folder above it, or may write into one" >&2
    return 1
  fi
  [ -d "$dir/$name" ] && return 0
  exec 9<"$dir" || return 1
  flock 9 || return 1
  [ -d "$dir/$name" ] && return 0
  # Whatever lies aside was left by a build that was killed: none runs now.
  rm -rf "$dir"/.build.*
  work=$(mktemp -d "$dir/.build.XXXXXX") || return 1
  # 1 is warnings, the locale written all the same; any other status (a write
  # that failed, a signal) may leave part of it.
  localedef -c -i "$input" -f "$charmap" "$work/$name" >/dev/null 2>&1
  [ $? -le 1 ] && [ -d "$work/$name" ] && mv -T "$work/$name" "$dir/$name"
  rm -rf "$work"
  [ -d "$dir/$name" ]
}

[ -z "$link" ] || rm -rf "$link/${name:?}" || exit 1
build || exit 1
[ -z "$link" ] || { mkdir -p "$link" && ln -sfn "$dir/$name" "$link/$name"; } || exit 1
printf '%s\n' "$dir"
