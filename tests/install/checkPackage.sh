#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks what it would install: the programs, the
# platform library, every module and skin of the runnable tree, the desktop files and the adapter
# rule, nothing else; the Debian packages it depends on; run paths that stay inside the package;
# and a valid desktop entry and AppStream metadata.
# Usage: checkPackage.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
id=com.kalvo_audio.vexa
rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(echo "$work"/vexa_*.deb)
[ -f "$deb" ] || { echo "no package in $work"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=(./usr/bin/vexa ./usr/bin/znsim ./usr/bin/flashtool ./usr/bin/portprep
  ./usr/lib/vexa/libvexa_platform.so
  "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  ./usr/lib/udev/rules.d/60-vexa-rs485-adapters.rules)
for built in "$build"/dist/system/plugins/*.so "$build"/dist/system/plugins/*.vsk; do
  expected+=("./usr/lib/vexa/plugins/$(basename "$built")")
done
for optional in system/default.vexa manual.pdf; do
  [ -e "$build/dist/$optional" ] && expected+=("./usr/share/vexa/$optional")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$files" || fail "missing $file"
done
expectedList=$(printf '%s\n' "${expected[@]}")
while read -r file; do
  case "$file" in
    ./usr/share/vexa/demos/*) ;;
    *) grep -qxF "$file" <<<"$expectedList" || fail "unexpected $file" ;;
  esac
done <<<"$files"

depends=$(dpkg-deb -f "$deb" Depends)
dependsNames=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6serialport6 libarchive13; do
  grep -qxF "$package" <<<"$dependsNames" || fail "Depends lacks $package: $depends"
done
if grep -q vexa <<<"$depends"; then fail "Depends names the package's own library: $depends"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
for elf in "$root"/usr/bin/* "$root"/usr/lib/vexa/plugins/*.so; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ "$runpath" == '$ORIGIN/'* ]] || fail "run path of ${elf#"$root"} is '$runpath'"
done
[ "$(readelf -d "$root/usr/bin/vexa" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')" = '$ORIGIN/../lib/vexa' ] ||
  fail "vexa does not find lib/vexa"

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata"

[ $status -eq 0 ] && echo "package $(basename "$deb") checked"
exit $status
