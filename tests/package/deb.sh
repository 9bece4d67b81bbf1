#!/usr/bin/env bash
# Packs the build tree into a .deb with CPack and checks it as apt and Debian would see it: the
# control fields (dpkg-deb -I), the file list (dpkg-deb -c), lintian with no error, and the
# packaged binary answering --version.
# Arguments: build directory, source directory, version, application id.
set -euo pipefail
build=$1
source=$2
version=$3
app_id=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; fail "cpack did not make a package"; }
deb=$work/formulox_${version}_amd64.deb
[[ -f "$deb" ]] || fail "no $(basename "$deb") in: $(ls "$work")"

echo "control fields"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == formulox ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)'"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Recommends) == "hunspell-en-us, qt6-wayland" ]] || fail "Recommends is '$(field Recommends)'"
depends=$(field Depends)
# From dpkg-shlibdeps: the C and C++ run-times, Qt and Hunspell, with their versions.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libhunspell-1.7-0; do
    [[ ", $depends," == *", $library ("* || ", $depends," == *", $library,"* ]] ||
        fail "Depends lacks $library: $depends"
done
for package in nodejs libqt6sql6-sqlite fonts-dejavu-core fonts-noto-core fonts-symbola; do
    [[ ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done

echo "files"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | sort >"$work/files"
cat "$work/files"
expected=(
    /usr/bin/formulox
    "/usr/share/applications/$app_id.desktop"
    "/usr/share/metainfo/$app_id.metainfo.xml"
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    /usr/share/man/man1/formulox.1.gz
    /usr/share/doc/formulox/copyright
    /usr/share/doc/formulox/changelog.gz
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
# The live preview travels as one bundle of its helper and MathJax, with the speech rules'
# locale data, built once node_modules is installed from the lock; nothing of node_modules itself goes into the package.
if [[ -f "$source/node_modules/.package-lock.json" ]]; then
    expected+=(/usr/share/formulox/formulox-mathjax.cjs /usr/share/formulox/mathmaps/base.json
               /usr/share/formulox/mathmaps/en.json)
fi
for path in "${expected[@]}"; do
    grep -qxF -- "$path" "$work/files" || fail "the package lacks $path"
done
! grep -q node_modules "$work/files" || fail "the package holds node_modules"
outside=$(grep -v -e '^/usr/$' -e '^/usr/bin/' -e '^/usr/share/' -e '^/$' "$work/files" || true)
[[ -z "$outside" ]] || fail "files outside /usr/bin and /usr/share: $outside"

echo "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "the packaged binary"
dpkg-deb -x "$deb" "$work/root"
if [[ -f "$source/node_modules/.package-lock.json" ]]; then
    grep -q '^License: Apache-2.0$' "$work/root/usr/share/doc/formulox/copyright" ||
        fail "the copyright file lacks MathJax's licence"
fi
shown=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/formulox" --version)
[[ "$shown" == "Formulox $version" ]] || fail "--version printed '$shown'"
echo PASS
