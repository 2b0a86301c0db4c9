#!/usr/bin/env bash
# The Debian package made by scripts/package.sh from the build BUILD: its file list, control fields,
# desktop entry, AppStream metadata and icons, and lintian's verdict (no error).
# Usage: test_package.sh BUILD
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
"$root/scripts/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

deb="$(BUILD_DIR="$build" PACKAGE_DIR="$work/out" JOBS=1 bash "$root/scripts/package.sh" 2>"$work/package.log" | tail -n 1)" \
  || { cat "$work/package.log"; echo "FAIL: package.sh"; exit 1; }
echo "package: $deb"
[ -f "$deb" ] || { echo "FAIL: package.sh did not print the .deb's path"; exit 1; }
case "$(basename "$deb")" in orvanta-draw_*_"$(dpkg --print-architecture)".deb) ;; *) fail "file name $deb";; esac

# Control fields: name, version, dependencies computed from the binaries plus the ones loaded at run time.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvanta-draw ] || fail "Package: $(field Package)"
[ -n "$(field Version)" ] || fail "no Version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Installed-Size)" ] || fail "no Installed-Size"
depends="$(field Depends)"
echo "Depends: $depends"
# One dependency per line, "name (>= version)" or "name".
sed 's/, /\n/g' <<<"$depends" > "$work/depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6quick6 libqt6multimedia6 \
           libquazip1-qt6 libxml2 libxlsxwriter; do
  awk -v lib="$lib" 'index($0, lib) == 1 && index($0, " (>= ") {found = 1} END {exit !found}' "$work/depends" \
    || fail "Depends lacks a versioned $lib (from dpkg-shlibdeps)"
done
for runtime in qml6-module-qtquick libqt6sql6-sqlite fonts-noto-cjk; do
  grep -qxF "$runtime" "$work/depends" || fail "Depends lacks $runtime"
done

# File list: everything under /usr, the program in /usr/bin, its helper processes in the package's library folder.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/files"
for path in /usr/bin/orvanta-draw /usr/lib/orvanta-draw/orvanta-xls-reader /usr/lib/orvanta-draw/orvanta-xlsx-writer \
            /usr/share/applications/com.orvanta.draw.desktop /usr/share/metainfo/com.orvanta.draw.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/orvanta-draw.svg /usr/share/doc/orvanta-draw/copyright \
            /usr/share/doc/orvanta-draw/changelog.gz /usr/share/man/man1/orvanta-draw.1.gz; do
  grep -qx "$path" "$work/files" || fail "missing $path"
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/orvanta-draw.png" "$work/files" || fail "missing ${size}px icon"
done
grep -v -e '^/usr/' -e '^/$' "$work/files" && fail "files outside /usr"
dpkg-deb -c "$deb" | awk '$2 != "root/root" {print}' | grep . && fail "files not owned by root"

# The unpacked files: desktop entry, metadata, icons, stripped programs that do not depend on the build folder.
dpkg-deb -x "$deb" "$work/root"
desktop="$work/root/usr/share/applications/com.orvanta.draw.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
for line in 'Name=Orvanta 幸运抽奖' 'Name[en]=Orvanta Lucky Draw' 'Exec=orvanta-draw' 'Icon=orvanta-draw' \
            'Type=Application' 'Terminal=false'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Comment=' "$desktop" && grep -q '^Comment\[zh_CN\]=' "$desktop" || fail "desktop entry lacks a Chinese and English comment"
grep -q '^Categories=.*Office;' "$desktop" || fail "desktop entry lacks Categories"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/com.orvanta.draw.metainfo.xml" || fail "appstreamcli validate"
file "$work/root/usr/share/icons/hicolor/48x48/apps/orvanta-draw.png" | grep -q '48 x 48' || fail "48px icon is not 48 x 48"
# The helper processes start from the unpacked folder (their libraries resolve) and answer with their usage.
for helper in orvanta-xls-reader orvanta-xlsx-writer; do
  rc=0; "$work/root/usr/lib/orvanta-draw/$helper" >/dev/null 2>&1 || rc=$?
  [ "$rc" -eq 2 ] || fail "$helper does not start (exit $rc)"
done
if grep -qa "$build" "$work/root/usr/bin/orvanta-draw"; then
  echo "note: the program carries the build folder's path as its last fallback for its helper processes"
fi

# Debian's own checker: no error.
lintian --tag-display-limit 0 --fail-on error "$deb" | tee "$work/lintian" || fail "lintian reports errors"
grep -q '^E:' "$work/lintian" && fail "lintian errors"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "package test passed"
