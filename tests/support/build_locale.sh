#!/bin/sh
# Builds a locale the system may lack into a directory (VELO_TEST_LOCALE_DIR:
# a build tree's own, or one that several trees share), once: the tests
# (velo_test::BuiltLocale) and the fuzz targets name the directory in
# LOCPATH. Callers that come together wait on a lock of the
# directory itself (no file beside the locales, none that another account
# could point elsewhere) for the first one's build; it is made aside and
# renamed into place, so a reader that takes no lock never sees half of it.
# Exits 0 when the locale is there, to be used. Given a link directory, it
# also keeps a link there to the locale, removed whenever the locale is not
# to be used: a LOCPATH fixed before it runs (a fuzz target's) names that
# directory, never one this script refused.
#   build_locale.sh <directory> <name> <locale source> <character map> [<link directory>]
dir=$1 name=$2 input=$3 charmap=$4 link=${5:-}

build() {
  mkdir -p "$dir" || return 1
  # The callers load what lies there: not from a directory (which may be
  # another tree's, or one set by hand) that another account owns or may
  # write into.
  if ! [ -O "$dir" ] || ! open=$(find "$dir/." -maxdepth 0 -perm -002) || [ -n "$open" ]; then
    echo "build_locale.sh: $dir: another account owns it or may write into it" >&2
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

[ -z "$link" ] || rm -f "$link/$name" || exit 1
build || exit 1
[ -z "$link" ] || { mkdir -p "$link" && to=$(cd "$dir" && pwd) && ln -sfn "$to/$name" "$link/$name"; }
