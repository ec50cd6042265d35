#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package of a build tree and checks what it would install: the programs, the
# platform library, every module and skin of the runnable tree, the manual pages, copyright and
# changelog, the desktop files, icons, file types and the adapter rule, nothing else; the Debian
# packages it depends on; run paths that stay inside the package; maintainer scripts that apply
# the adapter rule where udev runs and do nothing where it does not, and never run ldconfig;
# lintian's review (where lintian is installed); manual pages that render and name the options
# each program's --help names; a valid desktop entry, AppStream metadata and file types.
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
  "./usr/share/mime/packages/$id.xml"
  ./usr/share/doc/vexa/copyright ./usr/share/doc/vexa/changelog.gz
  ./usr/lib/udev/rules.d/60-vexa-rs485-adapters.rules)
programs=(vexa znsim flashtool portprep)
for program in "${programs[@]}"; do
  expected+=("./usr/share/man/man1/$program.1.gz")
done
iconSizes=(48 128 256)
for size in "${iconSizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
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

# The maintainer scripts: ours, executable, and none runs ldconfig (the platform library is
# private to the package) or leaves a trigger for it.
control="$work/control"
dpkg-deb -e "$deb" "$control"
for script in postinst postrm; do
  [ -x "$control/$script" ] || fail "no executable $script"
done
if grep -l ldconfig "$control"/* >/dev/null 2>&1; then fail "ldconfig in $(grep -l ldconfig "$control"/*)"; fi

# postinst applies the adapter rule to plugged-in adapters where udev runs (/run/udev), and does
# nothing where it does not (a chroot, a container); postrm lets udev forget the rule. A stand-in
# udevadm records the calls; udev's presence is made up in a mount namespace of our own.
fakeBin="$work/fake-bin"
mkdir -p "$fakeBin"
cat >"$fakeBin/udevadm" <<EOF
#!/bin/sh
echo "udevadm \$*" >>"$work/udevadm.calls"
EOF
chmod +x "$fakeBin/udevadm"
# Runs a maintainer script with or without udev; the udevadm calls it made are in $calls.
calls=""
runScript() { # yes|no SCRIPT ARGUMENT
  rm -f "$work/udevadm.calls"
  local result=0
  if [ "$1" = yes ]; then
    unshare --mount sh -c 'mount -t tmpfs none /run && mkdir /run/udev && PATH="$0:$PATH" sh "$1" "$2"' \
      "$fakeBin" "$control/$2" "$3" || result=$?
  else
    PATH="$fakeBin:$PATH" sh "$control/$2" "$3" || result=$?
  fi
  [ $result -eq 0 ] || fail "$2 $3 exits with $result"
  calls=$(cat "$work/udevadm.calls" 2>/dev/null || true)
}
if [ ! -d /run/udev ]; then
  runScript no postinst configure
  [ -z "$calls" ] || fail "postinst calls udevadm without udev: $calls"
  runScript no postrm remove
  [ -z "$calls" ] || fail "postrm calls udevadm without udev: $calls"
fi
if unshare --mount true 2>/dev/null; then
  runScript yes postinst configure
  grep -qx "udevadm control --reload-rules" <<<"$calls" || fail "postinst does not reload the rules: $calls"
  grep -q "^udevadm trigger .*--subsystem-match=tty" <<<"$calls" || fail "postinst does not trigger the ports: $calls"
  runScript yes postinst abort-upgrade
  [ -z "$calls" ] || fail "postinst abort-upgrade calls udevadm: $calls"
  runScript yes postrm remove
  grep -qx "udevadm control --reload-rules" <<<"$calls" || fail "postrm does not reload the rules: $calls"
  runScript yes postrm upgrade
  [ -z "$calls" ] || fail "postrm upgrade calls udevadm: $calls"
else
  echo "note: no mount namespace here; the maintainer scripts were run without udev only"
fi

# The adapter rule changes nothing before it has matched FTDI's USB-to-serial chips by product,
# so FTDI's other products (debug probes, JTAG cables) stay as they are.
rule="$root/usr/lib/udev/rules.d/60-vexa-rs485-adapters.rules"
products=$(sed -n 's/.*ATTRS{idVendor}=="0403", ATTRS{idProduct}=="\([^"]*\)".*/\1/p' "$rule")
[ "$products" = "6001|6010|6011|6014|6015" ] || fail "the rule's FTDI products are '$products'"
awk '/ATTRS\{idProduct\}==/ { exit }
     !/^#/ { n = split($0, keys, /, */)
             for (i = 1; i <= n; i++)
               if (keys[i] ~ /^[A-Za-z_]+(\{[^}]*\})?[-+:]?="/ && keys[i] !~ /^(GOTO|LABEL)=/) { print; bad = 1 } }
     END { exit bad }' "$rule" >"$work/early.txt" || fail "the rule assigns before its product match: $(cat "$work/early.txt")"

# Lintian's review: no errors, no warnings.
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
  if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian"; fi
else
  echo "note: lintian is not installed (scripts/setup.sh installs it); its review was skipped"
fi

# The manual pages render without complaint and name exactly the options of --help.
options() { grep -oE '(^|[][ ,|])--?[a-z][a-z0-9-]*' | sed 's/^[][ ,|]//' | sort -u; }
for program in "${programs[@]}"; do
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || continue
  warnings=$(LC_ALL=C MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $program: $warnings"
  fromPage=$(LC_ALL=C MANWIDTH=100 man -l "$page" 2>/dev/null | col -b | options)
  fromHelp=$("$root/usr/bin/$program" --help | options)
  [ "$fromPage" = "$fromHelp" ] ||
    fail "the options of man $program differ from its --help: $(diff <(echo "$fromPage") <(echo "$fromHelp") | grep '^[<>]' | tr '\n' ' ')"
done

# The file types: shared-mime-info reads them, and the projects open in vexa.
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/$id.xml" "$mime/packages/" || fail "no file types"
update-mime-database "$mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
for glob in "application/x-vexa-project:*.vproj" "application/x-vexa-settings:*.vexa"; do
  grep -qxF "$glob" <<<"$(cut -d: -f2- "$mime/globs2" 2>/dev/null)" || fail "no file type $glob"
done
grep -qx 'MimeType=application/x-vexa-project;' "$root/usr/share/applications/$id.desktop" ||
  fail "the desktop entry does not open projects"
grep -qx 'Exec=vexa %f' "$root/usr/share/applications/$id.desktop" || fail "the desktop entry does not pass the file"

# The icon theme's fixed sizes: PNG of the size their folder names.
for size in "${iconSizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ -f "$png" ] || continue
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$png is no PNG"
  [ "$((16#${header:32:8}))x$((16#${header:40:8}))" = "${size}x$size" ] || fail "$png is not ${size}x$size"
done

[ $status -eq 0 ] && echo "package $(basename "$deb") checked"
exit $status
