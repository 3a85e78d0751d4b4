#!/bin/sh
# Builds a locale the system may lack into a directory of the build tree,
# once: the tests (velo_test::BuiltLocale) and the fuzz targets name the
# directory in LOCPATH. Callers that come together wait on the directory's
# lock for the first one's build; it is made aside and renamed into place,
# so a reader that takes no lock never sees half of it. Exits 0 when the
# locale is there.
#   build_locale.sh <directory> <name> <locale source> <character map>
dir=$1 name=$2 input=$3 charmap=$4
[ -d "$dir/$name" ] && exit 0
mkdir -p "$dir" || exit 1
exec 9>"$dir/.lock" || exit 1
flock 9 || exit 1
[ -d "$dir/$name" ] && exit 0
work=$(mktemp -d "$dir/.build.XXXXXX") || exit 1
localedef -c -i "$input" -f "$charmap" "$work/$name" >/dev/null 2>&1
[ -d "$work/$name" ] && mv -T "$work/$name" "$dir/$name"
rm -rf "$work"
[ -d "$dir/$name" ]
