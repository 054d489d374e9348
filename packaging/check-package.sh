#!/usr/bin/env bash
# Builds the Debian package from a build folder into a temporary folder and checks that it holds the programs,
# the data files, the desktop entry, the icons, the metadata, the copyright file and the manual pages, that its
# dependencies were computed, and that its description and manual pages read as Debian's tools show them.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/velmora_*.deb)
contents=$(dpkg-deb -c "$deb")
root=$out/root
dpkg-deb -x "$deb" "$root"
missing=0
fail() {
    echo "$*"
    missing=1
}
# The text of one section of a manual page as man shows it, on lines long enough not to break a name.
man_section() {
    MANWIDTH=1000 man -l "$1" 2>/dev/null |
        awk -v name="$2" '$0 == name { section = 1; next } /^[^ \t]/ { section = 0 } section'
}

man_pages=(./usr/share/man/man1/velmora.1.gz ./usr/share/man/man1/velmora-cli.1.gz)
for path in ./usr/bin/velmora ./usr/bin/velmora-cli \
    ./usr/share/velmora/Config.xml ./usr/share/velmora/CountryCode.xml ./usr/share/velmora/Languages.xml \
    ./usr/share/applications/org.velmora.Velmora.desktop ./usr/share/metainfo/org.velmora.Velmora.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg \
    ./usr/share/icons/hicolor/48x48/apps/org.velmora.Velmora.png \
    ./usr/share/icons/hicolor/256x256/apps/org.velmora.Velmora.png \
    ./usr/share/doc/velmora/copyright "${man_pages[@]}"; do
    grep -q " $path\$" <<<"$contents" || fail "missing from the package: $path"
done
# Nothing of the tests or benchmarks goes into the package.
if grep -E "tst_|bench_|radio-sim" <<<"$contents"; then
    fail "test programs in the package"
fi
depends=$(dpkg-deb -f "$deb" Depends)
# libqt6webenginecore6-bin holds the embedded browser's helper program, QtWebEngineProcess.
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6webenginewidgets6 libqt6webenginecore6-bin \
    libpugixml1v5; do
    grep -q "$library" <<<"$depends" || fail "dependency not computed: $library (Depends: $depends)"
done

# The licence is GPL-3.0-or-later everywhere it is stated.
grep -q '^ *Version 3, 29 June 2007$' "$source_dir/LICENSE" || fail "LICENSE is not the GPL version 3"
copyright=$root/usr/share/doc/velmora/copyright
if [ -f "$copyright" ]; then
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in Debian's machine-readable format"
    grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not grant GPL-3+"
    grep -q '/usr/share/common-licenses/GPL-3' "$copyright" ||
        fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"
fi
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
    "$root/usr/share/metainfo/org.velmora.Velmora.metainfo.xml" || fail "the metadata names no GPL-3.0-or-later"

# dpkg shows the first line as the summary and the others as the body; a CMake list would leave its ";"
# between the lines.
description=$(dpkg-deb -f "$deb" Description)
if grep -q ';' <<<"$description"; then
    fail "the description holds a ';' (a CMake list joined):"$'\n'"$description"
fi
awk 'NR == 1 && (length == 0 || /^ /) { print "the description has no summary line"; bad = 1 }
    NR > 1 && !/^ ./ { print "description line " NR " does not start with a space: " $0; bad = 1 }
    length > 80 { print "description line " NR " is longer than 80 characters"; bad = 1 }
    END { if (NR < 2) { print "the description has no body"; bad = 1 } exit bad }' <<<"$description" ||
    missing=1

# The manual pages: compressed as lintian wants (no time stamp, best compression), read by man without
# warnings, named in the whatis database, and SEE ALSO names only pages that the package ships.
for page in "${man_pages[@]}"; do
    file=$root/${page#./}
    [ -f "$file" ] || continue
    read -r -a header < <(od -An -tu1 -j4 -N5 "$file")
    [ "${header[*]}" = "0 0 0 0 2" ] || fail "$page is not compressed with gzip -9n"
    warnings=$(zcat "$file" | groff -man -ww -z -Tutf8 2>&1) || true
    [ -z "$warnings" ] || fail "$page has warnings: $warnings"
    lexgrog "$file" >/dev/null 2>&1 || fail "$page has no NAME line for whatis"
    references=$(man_section "$file" "SEE ALSO" | grep -oE '[A-Za-z0-9_.+-]+\([1-9][a-z]*\)' || true)
    for reference in $references; do
        name=${reference%(*}
        section=${reference#*(}
        section=${section%)}
        grep -q " ./usr/share/man/man${section:0:1}/$name.$section.gz\$" <<<"$contents" ||
            fail "$page: SEE ALSO names $reference, which the package does not ship"
    done
done
# Every option that velmora --help lists has its entry under OPTIONS in the program's manual page.
options_section=$(man_section "$root/usr/share/man/man1/velmora.1.gz" OPTIONS) || true
for option in $("$root/usr/bin/velmora" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qE -- "^ {7}(-[a-zA-Z], )?$option( |\$)" <<<"$options_section" ||
        fail "velmora.1 has no entry for $option of velmora --help"
done
exit $missing
