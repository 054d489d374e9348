#!/usr/bin/env bash
# Builds the Debian package from a build folder into a temporary folder and checks that it holds the programs,
# the data files, the desktop entry, the icons and the metadata, and that its dependencies were computed.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/velmora_*.deb)
contents=$(dpkg-deb -c "$deb")
missing=0
for path in ./usr/bin/velmora ./usr/bin/velmora-cli \
    ./usr/share/velmora/Config.xml ./usr/share/velmora/CountryCode.xml ./usr/share/velmora/Languages.xml \
    ./usr/share/applications/org.velmora.Velmora.desktop ./usr/share/metainfo/org.velmora.Velmora.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg \
    ./usr/share/icons/hicolor/48x48/apps/org.velmora.Velmora.png \
    ./usr/share/icons/hicolor/256x256/apps/org.velmora.Velmora.png \
    ./usr/share/man/man1/velmora-cli.1.gz; do
    if ! grep -q " $path\$" <<<"$contents"; then
        echo "missing from the package: $path"
        missing=1
    fi
done
# Nothing of the tests or benchmarks goes into the package.
if grep -E "tst_|bench_|radio-sim" <<<"$contents"; then
    echo "test programs in the package"
    missing=1
fi
depends=$(dpkg-deb -f "$deb" Depends)
# libqt6webenginecore6-bin holds the embedded browser's helper program, QtWebEngineProcess.
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6webenginewidgets6 libqt6webenginecore6-bin \
    libpugixml1v5; do
    if ! grep -q "$library" <<<"$depends"; then
        echo "dependency not computed: $library (Depends: $depends)"
        missing=1
    fi
done
exit $missing
