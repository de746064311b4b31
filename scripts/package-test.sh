#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Tests the Debian package: bash scripts/package-test.sh [--prepare] [BUILD_DIR]   (as root)
#  1. builds it (scripts/package.sh) and checks its files, control fields and lintian;
#  2. installs it with its dependencies into a fresh minimal Debian 12 root made by
#     debootstrap, packs a bank there, starts the installed quiz under Xvfb;
#  3. runs the kiosk session against Xvfb as the kiosk user: the quiz covers the
#     screen, comes back after a crash and after a bank error, ends on the quit;
#     checks muhe-quiz-kiosk's password and key settings; then boots the root with
#     systemd-nspawn and runs the unit itself with Xorg on the dummy video driver:
#     the server's options, the sound, the watchdog, a killed server, the back-off;
#     and new questions from a stick (a FAT image) through the bank update socket as
#     the kiosk user, through muhe-quiz-kiosk update and restore as root, and through
#     the quiz's operator panel, driven by keys and clicks;
#  4. reinstalls, upgrades, removes and purges, checking what stays;
#  5. installs it as the README says, with the recommended packages (the X server's
#     set-user-ID wrapper among them), into another fresh root, and boots that one
#     into the kiosk session.
# MUHE_PACKAGE_TEST_SKIP names parts to leave out while working on another, among
# "xvfb" (the installed quiz and the kiosk session under Xvfb), "boot" (the session
# under systemd), "upgrade" (4.) and "readme" (5.); by default every part runs.
# Everything it makes, the root and the downloaded packages included, stays in
# BUILD_DIR/package-test. The root's pristine copy is kept there and reused by
# later runs; MUHE_PACKAGE_TEST_FRESH=1 makes it anew. --prepare only makes the root
# and downloads the packages the test installs there, which needs the network but
# not the build: the test command runs it while it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
prepare_only=0
if [ "${1:-}" = --prepare ]; then
  prepare_only=1
  shift
fi
build="${1:-build}"
# The mirror this machine's apt uses for bookworm, unless one is given.
host_mirror() {
  apt-cache policy 2>/dev/null | awk '$3 == "bookworm/main" { print $2; exit }'
}
mirror="${MUHE_DEBIAN_MIRROR:-$(host_mirror)}"
mirror="${mirror:-http://deb.debian.org/debian}"
started=$(date +%s)

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test.sh: needs root (debootstrap, chroot, mounts)" >&2
  exit 1
fi

work="$(realpath -m "$build/package-test")"
base="$work/bookworm-base"
root="$work/root"
archives="$work/apt-archives"
shots="$work/screenshots"
mkdir -p "$work" "$archives" "$shots"

failures=0
passes=0
pass() {
  echo "ok   $*"
  passes=$((passes + 1))
}
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
check() { # description, command...
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
not() { ! "$@"; }
elapsed() { echo $(($(date +%s) - $1)); }
runs() { # part
  [[ " ${MUHE_PACKAGE_TEST_SKIP:-} " != *" $1 "* ]]
}
# Polls a condition, every tenth of a second, until it holds or the seconds run out.
wait_until() { # seconds, command...
  local deadline=$(($(date +%s%N) / 1000000 + $1 * 1000))
  shift
  until "$@"; do
    if [ $(($(date +%s%N) / 1000000)) -ge "$deadline" ]; then return 1; fi
    sleep 0.1
  done
}

# ---- The Debian 12 root ----------------------------------------------------------------
# What the test installs into the root besides the package: Xvfb in place of the X
# server, xdotool to find and click windows, xset and xauth for the session, systemd for
# its unit checker; and the package's heaviest dependencies, fetched ahead.
test_tools=(xvfb xdotool x11-xserver-utils xauth systemd)
# The session under systemd: the real X server on the dummy video driver, systemd as init
# with logind and D-Bus, and the sound's recorder and meter.
# xwd takes the screenshots there.
boot_tools=(xserver-xorg-core xserver-xorg-video-dummy systemd-sysv dbus libpam-systemd pulseaudio-utils sox x11-apps)
# polkitd (and its pkcheck) judges the kiosk's udisks2 rule there, against udisks2's
# own actions, taken from its package without the daemon.
boot_tools+=(polkitd)
# The kiosk's own recommendations: its sound server and chvt.
kiosk_recommends=(pulseaudio kbd qt6-translations-l10n)
package_dependencies=(adduser fonts-noto-cjk libqt6widgets6 libqt6multimedia6 libsodium23 "${kiosk_recommends[@]}")
# All the package recommends, which apt-get installs by default (part 5), as the
# package's build names them.
package_recommends=($(sed -n '/set(CPACK_DEBIAN_PACKAGE_RECOMMENDS$/{n;s/[",)]/ /g;p}' packaging/CMakeLists.txt))
readme_tools=(xserver-xorg-video-dummy xdotool x11-apps)

# An HTTP proxy that this machine's apt goes through serves debootstrap and the root too.
apt_proxy="$(apt-config shell proxy Acquire::http::Proxy 2>/dev/null | sed -n "s/^proxy='\(.*\)'$/\1/p")"
if [ -n "$apt_proxy" ] && [ -z "${http_proxy:-}" ]; then
  export http_proxy="$apt_proxy"
fi
use_proxy_in() { # root
  if [ -n "$apt_proxy" ]; then
    printf 'Acquire::http::Proxy "%s";\n' "$apt_proxy" >"$1/etc/apt/apt.conf.d/90proxy"
  fi
}

make_base() {
  if [ "${MUHE_PACKAGE_TEST_FRESH:-0}" = 1 ] || [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    local debootstrap_started
    debootstrap_started=$(date +%s)
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 || {
      tail -n 20 "$work/debootstrap.log"
      return 1
    }
    use_proxy_in "$base"
    touch "$base/.complete"
    echo "debootstrap: $(elapsed "$debootstrap_started") s"
  fi
}

download_packages() {
  local download_started
  download_started=$(date +%s)
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  chroot "$base" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin apt-get -q update >/dev/null
  chroot "$base" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get -q -y --no-install-recommends --download-only install "${test_tools[@]}" "${boot_tools[@]}" "${package_dependencies[@]}" \
    >"$work/apt-download.log" 2>&1 || {
    tail -n 20 "$work/apt-download.log"
    return 1
  }
  chroot "$base" sh -c 'cd /var/cache/apt/archives && apt-get -q download udisks2' >>"$work/apt-download.log" 2>&1 || {
    tail -n 20 "$work/apt-download.log"
    return 1
  }
  chroot "$base" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get -q -y --download-only install "${package_dependencies[@]}" "${package_recommends[@]}" \
    >>"$work/apt-download.log" 2>&1 &&
    chroot "$base" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
      apt-get -q -y --no-install-recommends --download-only install "${readme_tools[@]}" \
      >>"$work/apt-download.log" 2>&1 || {
    tail -n 20 "$work/apt-download.log"
    return 1
  }
  find "$base/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec mv -t "$archives" {} +
  echo "downloads: $(elapsed "$download_started") s"
}

if [ "$prepare_only" = 1 ]; then
  make_base
  download_packages
  exit 0
fi

# ---- 1. The package itself ---------------------------------------------------------
deb="$(bash scripts/package.sh "$build" | tail -n 1)"
echo "package: $deb"
version="$(dpkg-deb -f "$deb" Version)"

listing="$(dpkg-deb -c "$deb" | awk '{ path = $6; for (i = 7; i <= NF; i++) path = path " " $i; print substr($1, 1, 10) " " path }')"
expected_files=(
  "-rwxr-xr-x ./usr/lib/muhe-quiz/muhe-quiz"
  "-rwxr-xr-x ./usr/lib/muhe-quiz/muhe-quiz-session"
  "-rwxr-xr-x ./usr/lib/muhe-quiz/muhe-quiz-notify-relay"
  "-rwxr-xr-x ./usr/lib/muhe-quiz/muhe-quiz-bank-step"
  "-rwxr-xr-x ./usr/lib/muhe-quiz/muhe-quiz-settings"
  "-rw-r--r-- ./usr/lib/muhe-quiz/music/SUCCESS.WAV"
  "-rw-r--r-- ./usr/lib/muhe-quiz/music/Fail.WAV"
  "lrwxrwxrwx ./usr/lib/muhe-quiz/data -> /var/lib/muhe-quiz/data"
  "lrwxrwxrwx ./usr/bin/muhe-quiz -> ../lib/muhe-quiz/muhe-quiz"
  "-rwxr-xr-x ./usr/bin/muhe-bank"
  "-rwxr-xr-x ./usr/bin/muhe-quiz-kiosk"
  "-rw-r--r-- ./usr/share/muhe-quiz/sample/dict.dat"
  "-rw-r--r-- ./usr/share/muhe-quiz/sample/dict2.dat"
  "-rw-r--r-- ./usr/share/muhe-quiz/sample/config.ini"
  "-rw-r--r-- ./usr/share/muhe-quiz/sample/sample-bank.txt"
  "-rw-r--r-- ./usr/share/muhe-quiz/sample/sample-picture-questions.txt"
  "-rw-r--r-- ./etc/ThSysOption.dat"
  "-rw-r--r-- ./lib/systemd/system/muhe-quiz-kiosk.service"
  "-rw-r--r-- ./lib/systemd/system/muhe-quiz-bank-update.socket"
  "-rw-r--r-- ./lib/systemd/system/muhe-quiz-bank-update@.service"
  "-rw-r--r-- ./usr/share/polkit-1/rules.d/50-muhe-quiz-kiosk.rules"
  "-rw-r--r-- ./usr/share/muhe-quiz/kiosk-xorg.conf"
  "-rw-r--r-- ./usr/share/muhe-quiz/kiosk-sound.pa"
  "-rw-r--r-- ./usr/share/applications/muhe-quiz.desktop"
  "-rw-r--r-- ./usr/share/metainfo/org.muhe.quiz.metainfo.xml"
  "-rw-r--r-- ./usr/share/doc/muhe-quiz/copyright"
  "-rw-r--r-- ./usr/share/doc/muhe-quiz/changelog.gz"
  "-rw-r--r-- ./usr/share/man/man1/muhe-quiz.1.gz"
  "-rw-r--r-- ./usr/share/man/man1/muhe-bank.1.gz"
  "-rw-r--r-- ./usr/share/man/man8/muhe-quiz-kiosk.8.gz"
  "-rw-r--r-- ./usr/share/man/zh_CN/man1/muhe-quiz.1.gz"
  "-rw-r--r-- ./usr/share/man/zh_CN/man1/muhe-bank.1.gz"
  "-rw-r--r-- ./usr/share/man/zh_CN/man8/muhe-quiz-kiosk.8.gz"
)
for size in 16 24 32 48 64 128 256; do
  expected_files+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/muhe-quiz.png")
done
for drawing in stop-sign warning-sign map triangle rings-flag; do
  expected_files+=("-rw-r--r-- ./usr/share/muhe-quiz/sample/drawings/$drawing.png")
done
missing=0
for entry in "${expected_files[@]}"; do
  if ! grep -qxF -- "$entry" <<<"$listing"; then
    echo "     not in the package: $entry"
    missing=1
  fi
done
check "the package holds every file, with its mode" [ "$missing" = 0 ]
# The operator's bank is never a file of the package: dpkg would replace or remove it.
check "no file under /var" bash -c '! grep -q " \./var" <<<"$1"' _ "$listing"
check "files only under /usr, /etc and /lib/systemd" \
  bash -c '! grep -vE " \./(usr|etc|lib|lib/systemd|lib/systemd/system)(/|$| )" <<<"$1"' _ "$listing"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package and Architecture" [ "$(field Package) $(field Architecture)" = "muhe-quiz $(dpkg --print-architecture)" ]
depends="$(field Depends)"
recommends="$(field Recommends)"
for needed in libqt6widgets6 libqt6multimedia6 libsodium23 libc6 fonts-noto-cjk adduser; do
  check "Depends names $needed (computed shared-library dependencies and ours)" grep -qw -- "$needed" <<<"$depends"
done
for x_package in xserver-xorg x11-xserver-utils xauth pulseaudio kbd udisks2; do
  check "Recommends, not Depends, names $x_package" \
    bash -c 'grep -qw -- "$1" <<<"$2" && ! grep -qw -- "$1" <<<"$3"' _ "$x_package" "$recommends" "$depends"
done
# Qt's Chinese texts for the message boxes' buttons: the quiz runs without them.
check "Recommends, not Depends, names qt6-translations-l10n" \
  bash -c 'grep -qw qt6-translations-l10n <<<"$1" && ! grep -qw qt6-translations-l10n <<<"$2"' _ "$recommends" "$depends"
control="$(mktemp -d)"
dpkg-deb -e "$deb" "$control"
check "conffiles lists the settings file" [ "$(cat "$control/conffiles")" = /etc/ThSysOption.dat ]
for script in postinst prerm postrm; do
  check "$script is an executable shell script" bash -c '[ -x "$1" ] && sh -n "$1"' _ "$control/$script"
done
rm -rf "$control"

lintian_report="$work/lintian.txt"
if lintian --fail-on error "$deb" >"$lintian_report" 2>&1; then
  pass "lintian: no error ($(grep -c '^W:' "$lintian_report" || true) warnings)"
else
  fail "lintian reports errors"
fi
grep -E '^[EW]:' "$lintian_report" | sed 's/^/     /' || true

unpacked="$(mktemp -d)"
dpkg-deb -x "$deb" "$unpacked"
check "appstreamcli validates the metainfo" \
  appstreamcli validate --no-net --pedantic "$unpacked/usr/share/metainfo/org.muhe.quiz.metainfo.xml"
# Lines that the quiz's INI reader would take for keys must be the keys it knows.
check "the settings file holds only comments, the section and known keys" \
  bash -c '! grep -vE "^(;.*|\[system\]|(testcount|EnterNeedPass|QuitNeedPass|pass|zoom|idle)=.*)$" "$1"' _ \
  "$unpacked/etc/ThSysOption.dat"
# man-db finds the Chinese page below the manual's folder (MANPATH, as /usr/share/man
# is for an installed package) with -L zh_CN, even where that locale is not generated.
check "man -L zh_CN muhe-bank shows the Chinese page" \
  bash -c 'LANG=C.UTF-8 MANPATH="$1" man -L zh_CN muhe-bank 2>&1 | grep -q "制作和检查沐禾问答的题库"' _ \
  "$unpacked/usr/share/man"
rm -rf "$unpacked"

# ---- 2. Installed into a fresh copy of the root --------------------------------------
make_base

mounted=()
cleanup() {
  # A booted root that a failure left running: powered off, or ended with its init.
  if [ -n "${nspawn_pid:-}" ] && kill -0 "$nspawn_pid" 2>/dev/null; then
    kill -TERM "$nspawn_pid" 2>/dev/null || true
    wait_until 30 not kill -0 "$nspawn_pid" || true
    [ -z "${boot_init:-}" ] || kill -KILL "$boot_init" 2>/dev/null || true
    kill -KILL "$nspawn_pid" 2>/dev/null || true
  fi
  # Processes still running in the root (an Xvfb, a session) are ours: end them by id.
  local link pid
  for link in /proc/[0-9]*/root; do
    pid="${link#/proc/}"
    pid="${pid%/root}"
    if [ "$(readlink "$link" 2>/dev/null)" = "$root" ]; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  local index
  for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
    umount "${mounted[index]}" 2>/dev/null || umount -l "${mounted[index]}" || true
  done
  mounted=()
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in_root() { # type-or-bind, source, target below the root
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then
    mount --bind "$2" "$root$3"
  else
    mount -t "$1" "$2" "$root$3"
  fi
  mounted+=("$root$3")
}

# What chroot does not give: unmounted again (cleanup) before the root is booted.
mount_root() {
  mount_in_root proc proc /proc
  mount_in_root sysfs sysfs /sys
  mount_in_root tmpfs tmpfs /dev/shm
  mount_in_root devpts devpts /dev/pts
  mount_in_root bind "$archives" /var/cache/apt/archives
}

rm -rf "$root"
cp -a "$base" "$root"
mount_root
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No service of an installed package may start inside the test root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root "$@"; }
# As the kiosk user, the command itself in place of the chroot (its pid is the command's).
as_kiosk() {
  chroot --userspec=muhe-kiosk:muhe-kiosk "$root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=/nonexistent "$@"
}
# For commands started with &: the background shell becomes the command, so that $!
# is its pid and a signal sent there reaches it.
# As the bank update step's user, who owns the bank folder: how a bank is put in place.
as_bank_user() { in_root setpriv --reuid=muhe-quiz-bank --regid=muhe-quiz-bank --clear-groups "$@"; }
spawn_in_root() { exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root "$@"; }
spawn_as_kiosk() {
  exec chroot --userspec=muhe-kiosk:muhe-kiosk "$root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=/nonexistent "$@"
}
apt_in_root() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y --no-install-recommends -o Dpkg::Options::=--force-confdef \
    -o Dpkg::Options::=--force-confold -o Dpkg::Options::=--force-unsafe-io "$@"
}

cp "$deb" "$root/tmp/muhe-quiz.deb"
install_started=$(date +%s)
apt_in_root update >/dev/null
if apt_in_root install /tmp/muhe-quiz.deb "${test_tools[@]}" "${boot_tools[@]}" "${kiosk_recommends[@]}" \
  >"$work/apt-install.log" 2>&1; then
  pass "installed with its dependencies ($(elapsed "$install_started") s)"
else
  tail -n 30 "$work/apt-install.log"
  fail "apt-get install of the package"
  exit 1
fi

bank=/var/lib/muhe-quiz/data
check "the kiosk user is a system user without a login shell" \
  in_root sh -c 'id -u muhe-kiosk >/dev/null && [ "$(id -u muhe-kiosk)" -lt 1000 ] &&
    getent passwd muhe-kiosk | grep -q ":/usr/sbin/nologin$"'
check "the first installation copies the sample bank" \
  in_root sh -c "cmp -s /usr/share/muhe-quiz/sample/dict.dat $bank/dict.dat &&
    cmp -s /usr/share/muhe-quiz/sample/config.ini $bank/config.ini"
check "... with the pictures its questions show" \
  in_root sh -c "[ -n \"\$(ls /usr/share/muhe-quiz/sample/pictures)\" ] &&
    diff -r /usr/share/muhe-quiz/sample/pictures $bank/pictures"
check "the bank update step's user is a system user without a login shell" \
  in_root sh -c '[ "$(id -u muhe-quiz-bank)" -lt 1000 ] && getent passwd muhe-quiz-bank | grep -q ":/usr/sbin/nologin$"'
check "... who owns the bank folder and its files" \
  bash -c '[ -z "$(chroot "$1" find "$2" ! -user muhe-quiz-bank)" ]' _ "$root" "$bank"
check "systemd-analyze verify accepts the unit" in_root systemd-analyze verify --man=no muhe-quiz-kiosk.service
check "systemd-analyze verify accepts the bank update's socket and service" \
  in_root systemd-analyze verify --man=no muhe-quiz-bank-update.socket muhe-quiz-bank-update@1.service
check "the unit is installed, not enabled" \
  bash -c '[ "$(chroot "$1" systemctl is-enabled muhe-quiz-kiosk.service)" = disabled ]' _ "$root"
# systemd's own measure of the unit's sandbox: 10 is none, below 5 is good.
exposure="$(in_root systemd-analyze security --offline=yes --no-pager muhe-quiz-kiosk.service 2>/dev/null |
  sed -n 's/.*Overall exposure level for muhe-quiz-kiosk.service: \([0-9.]*\).*/\1/p')"
check "systemd-analyze security: exposure ${exposure:-unknown}, at most 5.0" \
  awk -v level="${exposure:-99}" 'BEGIN { exit !(level <= 5.0) }'

# ---- The settings' password hash --------------------------------------------------------
# The settings hold the password's hash: root's, readable by the kiosk user's group alone.
settings_protected() { [ "$(in_root stat -c '%U:%G %a' /etc/ThSysOption.dat)" = "root:muhe-kiosk 640" ]; }
kiosk_reads_settings() { as_kiosk sh -c 'head -c 1 /etc/ThSysOption.dat >/dev/null'; }
check "the installed settings file is root's and readable by the kiosk user alone (640 root:muhe-kiosk)" \
  settings_protected
check "... and the kiosk user reads it" kiosk_reads_settings

# ---- muhe-quiz-kiosk enable and disable -------------------------------------------------
settings=/etc/ThSysOption.dat
logind_dropin=/etc/systemd/logind.conf.d/muhe-quiz-kiosk.conf
manager_dropin=/etc/systemd/system.conf.d/muhe-quiz-kiosk.conf
sysctl_dropin=/etc/sysctl.d/90-muhe-quiz-kiosk.conf
ctrl_alt_del=/etc/systemd/system/ctrl-alt-del.target
kiosk_enabled() { [ -L "$root/etc/systemd/system/graphical.target.wants/muhe-quiz-kiosk.service" ]; }
no_dropins() {
  [ ! -e "$root$logind_dropin" ] && [ ! -e "$root$manager_dropin" ] && [ ! -e "$root$sysctl_dropin" ] &&
    [ ! -L "$root$ctrl_alt_del" ]
}
# The settings without the lines of the locks: what enable must leave as it was.
settings_rest() { grep -viE '^(QuitNeedPass|EnterNeedPass|pass)=' "$root$settings"; }
settings_before="$(settings_rest)"
cp "$root$settings" "$work/settings-shipped"

# What enable tells the operator and does besides the quit lock: the same password opens
# the operator panel (Ctrl+S), the file with its hash is closed to other users, the
# lines it wrote are not offered for copying, and a damaged file's reasons read plainly.
enable_panel_checks() {
  check "enable turns the operator panel's lock on too (EnterNeedPass=1)" grep -qx "EnterNeedPass=1" "$root$settings"
  check "... and says so" grep -q "EnterNeedPass=1, so Ctrl+S at the kiosk asks for it" "$enable_log"
  check "... without the bank tool's advice to copy the line it wrote" not grep -q "Put this line" "$enable_log"
  check "... and leaves the settings readable by root and the kiosk user alone" settings_protected
  check "... which still reads them" kiosk_reads_settings
  printf 'PK\003\004 not a workbook' >"$root/tmp/damaged.xlsx"
  local output
  output="$(in_root muhe-quiz-kiosk update /tmp/damaged.xlsx --yes 2>&1)" || true
  check "update names a damaged file's reason without an empty place" \
    bash -c 'grep -q "^    [^ :]" <<<"$1" && ! grep -q "^    :" <<<"$1"' _ "$output"
  grep "^    " <<<"$output" | sed 's/^/     update: /'
  rm -f "$root/tmp/damaged.xlsx"
}

enable_output="$(in_root muhe-quiz-kiosk enable </dev/null 2>&1)" && enable_status=0 || enable_status=$?
check "enable without a quit password (no terminal to ask on) is refused" \
  bash -c '[ "$1" = 1 ] && grep -q "set a quit password first" <<<"$2"' _ "$enable_status" "$enable_output"
check "... and enables nothing" bash -c '! [ -L "$1" ]' _ "$root/etc/systemd/system/graphical.target.wants/muhe-quiz-kiosk.service"
check "... and installs no drop-in" no_dropins

# On a terminal it offers to set one: muhe-bank asks twice without showing it. Each
# answer goes once its question is on the screen, and a moment later: muhe-bank drops
# what was typed ahead of its hidden prompt.
enable_log="$work/kiosk-enable.log"
rm -f "$work/kiosk-enable.input"
mkfifo "$work/kiosk-enable.input"
in_root script -qec "muhe-quiz-kiosk enable" /dev/null <"$work/kiosk-enable.input" >"$enable_log" 2>&1 &
enabler=$!
exec 7>"$work/kiosk-enable.input"
for question_and_answer in "Set a quit password now?=y" "Password: =kiosk-pass-1" "Password again: =kiosk-pass-1"; do
  wait_until 10 grep -qF "${question_and_answer%=*}" "$enable_log" && sleep 0.3
  echo "${question_and_answer##*=}" >&7
done
exec 7>&-
wait_until 20 not kill -0 "$enabler" || kill "$enabler" 2>/dev/null
wait "$enabler" 2>/dev/null || true
check "enable on a terminal sets the quit password and enables the session" \
  bash -c 'grep -qx "QuitNeedPass=1" "$1" && grep -qE "^pass=.{20,}" "$1" && ! grep -q kiosk-pass-1 "$1"' _ "$root$settings"
check "... keeping every other line of the settings" [ "$(settings_rest)" = "$settings_before" ]
check "... and the unit is enabled" kiosk_enabled
enable_panel_checks
check "the logind drop-in ignores the power, suspend, hibernate and reboot keys" \
  bash -c 'for key in Power Suspend Hibernate Reboot; do grep -qx "Handle${key}Key=ignore" "$1" || exit 1; done' _ \
  "$root$logind_dropin"
check "Ctrl+Alt+Del is masked, its burst does nothing" \
  bash -c '[ "$(readlink "$1")" = /dev/null ] && grep -qx "CtrlAltDelBurstAction=none" "$2"' _ \
  "$root$ctrl_alt_del" "$root$manager_dropin"
check "SysRq is off" grep -qx "kernel.sysrq = 0" "$root$sysctl_dropin"
check "each drop-in says why it is there" \
  bash -c 'for file; do grep -q "^# .*visitor" "$file" || exit 1; done' _ \
  "$root$logind_dropin" "$root$manager_dropin" "$root$sysctl_dropin"
check "muhe-quiz-kiosk status tells the password is set" \
  bash -c 'chroot "$1" muhe-quiz-kiosk status 2>/dev/null | grep -q "quit password:  set"' _ "$root"
in_root muhe-quiz-kiosk disable >/dev/null 2>&1 || true
check "disable removes the drop-ins and the mask" no_dropins
check "... and the unit's boot link" not kiosk_enabled
cp "$root$settings" "$work/settings-with-password"
cp "$work/settings-shipped" "$root$settings"
force_output="$(in_root muhe-quiz-kiosk enable --force </dev/null 2>&1)" || true
check "enable --force goes without a quit password, with a warning" \
  bash -c 'grep -q "^warning: no quit password" <<<"$1"' _ "$force_output"
check "... and enables the session" kiosk_enabled
check "... with its drop-ins" not no_dropins
check "... and the settings readable by root and the kiosk user alone" settings_protected

# The operator's bank, packed under the key the folder already holds, so that one
# rename of dict.dat swaps the bank.
check "muhe-bank packs the sample text into $bank" \
  as_bank_user muhe-bank pack /usr/share/muhe-quiz/sample/sample-bank.txt \
  /usr/share/muhe-quiz/sample/sample-picture-questions.txt --out "$bank"
check "the packed bank keeps the folder's key (dict2.dat unchanged)" \
  in_root cmp -s /usr/share/muhe-quiz/sample/dict2.dat "$bank/dict2.dat"
bank_sum="$(in_root sha256sum "$bank/dict.dat" "$bank/dict2.dat")"
# No bank is kept yet: muhe-bank's key tells the script why, and the bank stays.
restore_output="$(in_root muhe-quiz-kiosk restore 2>&1)" && answer=0 || answer=$?
check "muhe-quiz-kiosk restore without a kept bank fails and says so (muhe-bank's error=no-previous)" \
  bash -c '[ "$1" = 1 ] && grep -q "the bank stays as it is: no earlier bank is kept" <<<"$2"' _ "$answer" \
  "$restore_output"
check "... and leaves the bank" [ "$(in_root sha256sum "$bank/dict.dat" "$bank/dict2.dat")" = "$bank_sum" ]
check "the kiosk user reads the bank" as_kiosk muhe-bank check "$bank"
check "the kiosk user cannot write the bank or the settings" \
  as_kiosk sh -c "! touch $bank/dict.dat 2>/dev/null && ! touch $bank/new 2>/dev/null &&
    ! touch /etc/ThSysOption.dat 2>/dev/null"

# ---- Screens under Xvfb ------------------------------------------------------------------
# Xvfb keeps its screen in a file (-fbdir), in the XWD format that netpbm turns into PNG.
screenshot() { # fbdir inside the root, png
  xwdtopnm "$root$1/Xvfb_screen0" 2>/dev/null | pnmtopng >"$2"
}
# The number of colours on the screen: a black screen has one.
screen_colours() { # fbdir inside the root
  xwdtopnm "$root$1/Xvfb_screen0" 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l
}
xdo() { # display, authority file, xdotool arguments...
  local display="$1" authority="$2"
  shift 2
  if [ "${xdo_in_boot:-0}" = 1 ]; then
    in_boot env DISPLAY="$display" XAUTHORITY="$authority" xdotool "$@"
  else
    in_root env DISPLAY="$display" XAUTHORITY="$authority" xdotool "$@"
  fi
}
quiz_windows() { xdo "$1" "$2" search --onlyvisible --class muhe-quiz 2>/dev/null || true; }
one_quiz_window() { [ "$(quiz_windows "$1" "$2" | wc -l)" = 1 ]; }
two_quiz_windows() { [ "$(quiz_windows "$1" "$2" | wc -l)" = 2 ]; }
quiz_pid() { xdo "$1" "$2" getwindowpid "$(quiz_windows "$1" "$2" | head -n 1)" 2>/dev/null; }
# The session's maintenance screen while it waits ("muhe-quiz --maintenance"), over the
# whole screen.
maintenance_covers() { # display, authority, width, height
  local window geometry
  window="$(xdo "$1" "$2" search --onlyvisible --class muhe-maintenance 2>/dev/null | head -n 1)"
  [ -n "$window" ] || return 1
  geometry="$(xdo "$1" "$2" getwindowgeometry "$window" 2>/dev/null)"
  grep -q "Position: 0,0" <<<"$geometry" && grep -q "Geometry: $3x$4" <<<"$geometry"
}
maintenance_shown() { [ -n "$(xdo "$1" "$2" search --onlyvisible --class muhe-maintenance 2>/dev/null)" ]; }
screen_drawn() { [ "$(screen_colours "$1")" -gt 16 ]; }
covers_screen() { # display, authority, width, height
  local geometry
  geometry="$(xdo "$1" "$2" getwindowgeometry "$(quiz_windows "$1" "$2" | head -n 1)" 2>/dev/null)"
  grep -q "Position: 0,0" <<<"$geometry" && grep -q "Geometry: $3x$4" <<<"$geometry"
}

# The installed quiz through /usr/bin/muhe-quiz, as the kiosk user: it finds the bank
# beside the program's real folder, through the link to /var/lib.
if runs xvfb; then
mkdir -p "$root/tmp/plain-fb"
rm -f "$work/plain-display"
# -displayfd: the server takes a free display and writes its number once it is ready.
spawn_in_root Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -fbdir /tmp/plain-fb \
  3>"$work/plain-display" >"$work/xvfb-plain.log" 2>&1 &
xvfb_pid=$!
plain_quiz=
if wait_until 20 grep -q . "$work/plain-display"; then
  plain=":$(head -n 1 "$work/plain-display")"
  spawn_as_kiosk env DISPLAY="$plain" XDG_RUNTIME_DIR=/tmp muhe-quiz >"$work/quiz-plain.log" 2>&1 &
  plain_quiz=$!
fi
if [ -n "$plain_quiz" ] && wait_until 30 one_quiz_window "$plain" "" && wait_until 20 screen_drawn /tmp/plain-fb; then
  screenshot /tmp/plain-fb "$shots/installed-start-1280x1024.png"
  check "the installed quiz covers the 1280 x 1024 screen" covers_screen "$plain" "" 1280 1024
  # A bank that failed would stand a message box over the start screen.
  check "the installed quiz loads the packed bank (no message box)" not wait_until 2 two_quiz_windows "$plain" ""
else
  fail "the installed quiz shows its window under Xvfb"
  cat "$work/xvfb-plain.log" "$work/quiz-plain.log" 2>/dev/null || true
fi
kill $plain_quiz "$xvfb_pid" 2>/dev/null || true
wait $plain_quiz "$xvfb_pid" 2>/dev/null || true
fi

# ---- 3. The kiosk session against Xvfb -------------------------------------------------
run_dir=/tmp/kiosk-run
authority="$run_dir/Xauthority"
start_session() { # log file, extra environment...
  local log="$1"
  shift
  rm -rf "$root$run_dir" "$root/tmp/kiosk-fb"
  mkdir -p "$root$run_dir" "$root/tmp/kiosk-fb"
  # The count of failed starts that systemd would have kept from the runs before.
  [ -z "${preset_faults:-}" ] || echo "$preset_faults" >"$root$run_dir/session-faults"
  in_root chown -R muhe-kiosk:muhe-kiosk "$run_dir" /tmp/kiosk-fb
  chmod 700 "$root$run_dir"
  spawn_as_kiosk RUNTIME_DIRECTORY="$run_dir" "$@" /usr/lib/muhe-quiz/muhe-quiz-session \
    Xvfb -screen 0 1024x768x24 -fbdir /tmp/kiosk-fb >"$log" 2>&1 &
  session_pid=$!
  if ! wait_until 20 grep -q "X server ready on" "$log"; then
    fail "the kiosk session starts its X server"
    cat "$log"
    return 1
  fi
  display="$(sed -n 's/.*X server ready on \(:[0-9]*\).*/\1/p' "$log" | head -n 1)"
}
# Ended, or ended and not yet waited for.
session_ended() {
  local state
  state="$(awk '{ print $3 }' "/proc/$session_pid/stat" 2>/dev/null || true)"
  [ -z "$state" ] || [ "$state" = Z ]
}

# The quiz keeps the kiosk session's side of the bargain (its quit button, exit status 3,
# watchdog pings) once it links libsystemd; the checks that need it say so when it
# does not.
if grep -q 'libsystemd\.so\.0' "$root/usr/lib/muhe-quiz/muhe-quiz"; then
  kiosk_quiz=1
  echo "     the quiz links libsystemd: the kiosk checks run against the quiz itself"
else
  kiosk_quiz=0
  echo "     the quiz does not link libsystemd yet: the kiosk checks that need its side are skipped"
  echo "     or, under systemd, run against a stand-in that pings for it"
fi
skip() { echo "skip $*"; }

if runs xvfb; then
session_log="$work/kiosk-session.log"
# The operator's quit below needs the password set by enable above.
cp "$work/settings-with-password" "$root$settings"
if start_session "$session_log"; then
  if wait_until 30 one_quiz_window "$display" "$authority" && wait_until 20 screen_drawn /tmp/kiosk-fb; then
    screenshot /tmp/kiosk-fb "$shots/kiosk-start-1024x768.png"
    check "kiosk: the quiz covers the screen" covers_screen "$display" "$authority" 1024 768
    check "kiosk: the quiz is the only client window" one_quiz_window "$display" "$authority"
  else
    fail "kiosk: the quiz shows its window"
  fi
  xset_report="$(in_root env DISPLAY="$display" XAUTHORITY="$authority" xset q 2>&1 || true)"
  check "kiosk: no screen saver" grep -qE "timeout: +0 " <<<"$xset_report"
  check "kiosk: DPMS off" bash -c 'grep -q "DPMS is Disabled" <<<"$1" || grep -q "does not have the DPMS" <<<"$1"' _ "$xset_report"
  port_hex="$(printf '%04X' $((6000 + ${display#:})))"
  check "kiosk: the X server listens on no TCP port" \
    bash -c '! awk "\$4 == \"0A\"" /proc/net/tcp /proc/net/tcp6 | grep -q ":$1 "' _ "$port_hex"
  check "kiosk: a client without the cookie is refused" \
    bash -c '! chroot "$1" env DISPLAY="$2" XAUTHORITY=/nonexistent xdotool getmouselocation >/dev/null 2>&1' _ "$root" "$display"

  # A crash: the quiz is back within 5 seconds.
  first_pid="$(quiz_pid "$display" "$authority")"
  new_quiz() { local pid; pid="$(quiz_pid "$display" "$authority")" && [ -n "$pid" ] && [ "$pid" != "$first_pid" ]; }
  if [ -n "$first_pid" ]; then
    kill -KILL "$first_pid"
    killed_at=$(date +%s%N)
    if wait_until 5 new_quiz; then
      pass "kiosk: a killed quiz is back in $(((($(date +%s%N) - killed_at) / 1000000))) ms"
    else
      fail "kiosk: a killed quiz is back within 5 s"
    fi
  else
    fail "kiosk: the quiz's process is known"
  fi
  check "kiosk: the quiz knows it runs in the kiosk session (MUHE_KIOSK=1)" \
    bash -c 'tr "\0" "\n" <"/proc/$1/environ" | grep -qx MUHE_KIOSK=1' _ "$(quiz_pid "$display" "$authority")"
  # A second crash soon after the first: the next start waits 2 s.
  first_pid="$(quiz_pid "$display" "$authority")"
  [ -n "$first_pid" ] && kill -KILL "$first_pid"
  check "kiosk: a crash soon after the one before backs off (2 s)" \
    wait_until 5 grep -q "status 137: starting it again in 2 s" "$session_log"
  check "kiosk: ... and the quiz comes back" wait_until 10 new_quiz
  wait_until 20 screen_drawn /tmp/kiosk-fb || true

  # The operator's quit: the quit button at the top right asks for the password set
  # above; with it the quiz ends with status 0, and the session ends with it.
  xdo "$display" "$authority" mousemove 989 21 click 1 >/dev/null 2>&1 || true
  if wait_until 10 two_quiz_windows "$display" "$authority"; then
    box="$(quiz_windows "$display" "$authority" | tail -n 1)"
    xdo "$display" "$authority" windowfocus --sync "$box" type --delay 20 kiosk-pass-1 >/dev/null 2>&1 || true
    xdo "$display" "$authority" key Return >/dev/null 2>&1 || true
  else
    fail "kiosk: the quit button asks for the password"
  fi
  if wait_until 10 session_ended; then
    session_status=0
    wait "$session_pid" || session_status=$?
    check "kiosk: the operator's quit ends the session with status 0" [ "$session_status" = 0 ]
    check "kiosk: the session's X server is gone" \
      bash -c '! chroot "$1" env DISPLAY="$2" XAUTHORITY="$3" xdotool getmouselocation >/dev/null 2>&1' _ \
      "$root" "$display" "$authority"
  else
    fail "kiosk: the operator's quit ends the session"
    kill "$session_pid" 2>/dev/null || true
  fi
fi
cp "$work/settings-shipped" "$root$settings"
sed 's/^/     session: /' "$session_log"

# A bank that fails: its message stays a while; once it closes, the session waits and
# tries again (status 3). A quiz without the kiosk's exit status ends with 1 and is
# started again at once.
mv "$root$bank/dict.dat" "$root$bank/dict.dat.away"
retry_log="$work/kiosk-retry.log"
if start_session "$retry_log" MUHE_KIOSK_RETRY_SECONDS=3; then
  if wait_until 30 two_quiz_windows "$display" "$authority"; then
    pass "kiosk: a missing bank shows its message"
    screenshot /tmp/kiosk-fb "$shots/kiosk-bank-missing-1024x768.png"
    check "kiosk: the message stays until touched" \
      not wait_until 2 not two_quiz_windows "$display" "$authority"
    box="$(quiz_windows "$display" "$authority" | tail -n 1)"
    if [ "$kiosk_quiz" = 1 ]; then
      xdo "$display" "$authority" windowfocus "$box" key Return >/dev/null 2>&1 || true
      closed_at=$(date +%s)
      if wait_until 10 grep -q "(status 3): trying again in 3 s" "$retry_log"; then
        pass "kiosk: the closed message ends the quiz with status 3, and the session waits"
        mv "$root$bank/dict.dat.away" "$root$bank/dict.dat"
        if wait_until 3 maintenance_covers "$display" "$authority" 1024 768 && wait_until 2 screen_drawn /tmp/kiosk-fb; then
          screenshot /tmp/kiosk-fb "$shots/kiosk-maintenance-1024x768.png"
          pass "kiosk: the wait shows the maintenance screen over the whole screen"
        else
          fail "kiosk: the wait shows the maintenance screen over the whole screen"
        fi
        if wait_until 15 one_quiz_window "$display" "$authority"; then
          check "kiosk: the next try comes after the wait" [ "$(($(date +%s) - closed_at))" -ge 3 ]
          check "kiosk: ... and the maintenance screen is gone" not maintenance_shown "$display" "$authority"
        else
          fail "kiosk: the quiz comes back after the wait"
        fi
      else
        fail "kiosk: the closed message ends the quiz with status 3"
      fi
    else
      skip "kiosk: the closed message ends the quiz with status 3 (the quiz ends with 1)"
      mv "$root$bank/dict.dat.away" "$root$bank/dict.dat"
      xdo "$display" "$authority" windowfocus "$box" key Return >/dev/null 2>&1 || true
      check "kiosk: status 1 is taken for a crash: the quiz is started again at once" \
        wait_until 10 grep -q "status 1: starting it again in 0 s" "$retry_log"
      check "kiosk: ... with the mended bank" wait_until 15 one_quiz_window "$display" "$authority"
    fi
  else
    fail "kiosk: a missing bank shows its message"
  fi
  kill -TERM "$session_pid" 2>/dev/null || true
  check "kiosk: a stop request ends the session" wait_until 10 session_ended
  check "kiosk: ... and its X server" \
    bash -c '! chroot "$1" env DISPLAY="$2" XAUTHORITY="$3" xdotool getmouselocation >/dev/null 2>&1' _ \
    "$root" "$display" "$authority"
fi
[ -e "$root$bank/dict.dat.away" ] && mv "$root$bank/dict.dat.away" "$root$bank/dict.dat"
sed 's/^/     retry session: /' "$retry_log"

# Back-off of the session's own starts: after two that failed quickly the third waits
# 2 s; a run longer than the steady time makes the next restart quick again.
backoff_log="$work/kiosk-backoff.log"
preset_faults=2
if start_session "$backoff_log" MUHE_KIOSK_STEADY_SECONDS=1; then
  check "kiosk: the third quick start of the session waits 2 s" \
    grep -q "the last 2 starts of the session failed within 1 s: waiting 2 s" "$backoff_log"
  check "kiosk: a steady run sets the count of failed starts back to 0" \
    wait_until 5 grep -qx 0 "$root$run_dir/session-faults"
  kill -TERM "$session_pid" 2>/dev/null || true
  wait_until 10 session_ended || fail "kiosk: the session ends on a stop request"
fi
preset_faults=
sed 's/^/     back-off session: /' "$backoff_log"

check "muhe-quiz-kiosk status tells it starts at boot" \
  bash -c 'chroot "$1" muhe-quiz-kiosk status 2>/dev/null | grep -q "starts at boot: enabled"' _ "$root"

# Every process the sessions started has ended with them.
kiosk_processes() {
  local uid link
  uid="$(chroot "$root" id -u muhe-kiosk)"
  for link in /proc/[0-9]*/root; do
    if [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && [ "$(stat -c %u "${link%/root}")" = "$uid" ]; then
      cat "${link%/root}/cmdline" 2>/dev/null | tr '\0' ' '
      echo
    fi
  done
}
left="$(kiosk_processes)"
check "no process of the kiosk user is left" [ -z "$left" ]
[ -z "$left" ] || echo "     left: $left"
fi

# ---- The kiosk session under systemd -----------------------------------------------
# The root is booted with systemd-nspawn and the enabled unit starts as on a kiosk, with
# the real Xorg on the dummy video driver (a configuration for the test adds the screen)
# on this machine's tty7, lent to the container.
xdo_in_boot=0
in_boot() { nsenter --target "$boot_init" --all env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
as_kiosk_in_boot() {
  in_boot setpriv --reuid=muhe-kiosk --regid=muhe-kiosk --clear-groups \
    env XDG_RUNTIME_DIR=/run/muhe-quiz-kiosk PULSE_COOKIE=/run/muhe-quiz-kiosk/config/pulse/cookie "$@"
}
boot_journal() {
  in_boot journalctl UNIT=muhe-quiz-kiosk.service + _SYSTEMD_UNIT=muhe-quiz-kiosk.service \
    + SYSLOG_IDENTIFIER=muhe-quiz-kiosk -o cat --no-pager 2>/dev/null
}
journal_says() { boot_journal | grep -qF -- "$1"; }
boot_screenshot() { # png
  in_boot env DISPLAY="$display" XAUTHORITY="$authority" xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null |
    pnmtopng >"$1"
}
unit_active() { [ "$(in_boot systemctl is-active muhe-quiz-kiosk.service)" = active ]; }
system_up() {
  local state
  state="$(in_boot systemctl is-system-running 2>/dev/null)"
  [ "$state" = running ] || [ "$state" = degraded ]
}
# The quiz window's process, seen from inside, other than the one given.
new_boot_quiz() { # old pid
  local pid
  pid="$(quiz_pid "$display" "$authority")" && [ -n "$pid" ] && [ "$pid" != "$1" ]
}
since() { echo $((($(date +%s%N) - $1) / 1000000)); }

boot_quiz() {
  # A quiz that does not ping yet runs under a stand-in that speaks systemd's notify
  # protocol for it as the quiz will: READY=1, then WATCHDOG=1 at half the interval
  # while the quiz is not stopped, and nothing when WATCHDOG_PID names another process
  # (as sd_watchdog_enabled()). It ends with the quiz's status.
  mkdir -p "$root/usr/local/lib/muhe-quiz-test"
  cat >"$root/usr/local/lib/muhe-quiz-test/quiz-stand-in" <<'STANDIN'
#!/usr/bin/perl
use strict;
use warnings;
use POSIX ();
use Socket;
my $quiz = fork() // die "fork: $!\n";
exec('/usr/lib/muhe-quiz/muhe-quiz') or exit 127 if $quiz == 0;
$SIG{TERM} = sub { kill 'TERM', $quiz; kill 'CONT', $quiz };
my ($socket, $address);
if ($ENV{NOTIFY_SOCKET}) {
    (my $path = $ENV{NOTIFY_SOCKET}) =~ s/^@/\0/;
    socket($socket, AF_UNIX, SOCK_DGRAM, 0) or die "socket: $!\n";
    $address = pack_sockaddr_un($path);
    send($socket, "READY=1", 0, $address);
}
my $interval = ($ENV{WATCHDOG_USEC} // 0) / 2e6;
my $pings = $socket && $interval > 0 && (!defined $ENV{WATCHDOG_PID} || $ENV{WATCHDOG_PID} == $$);
my $next = 0;
while (1) {
    if (waitpid($quiz, POSIX::WNOHANG()) == $quiz) {
        exit(($? & 127) ? 128 + ($? & 127) : $? >> 8);
    }
    if ($pings && time() >= $next) {
        open(my $stat, '<', "/proc/$quiz/stat") or next;
        my ($state) = (<$stat> // '') =~ /\) (\S)/;
        send($socket, "WATCHDOG=1", 0, $address) if ($state // 'T') ne 'T';
        $next = time() + $interval;
    }
    select(undef, undef, undef, 0.1);
}
STANDIN
  chmod 755 "$root/usr/local/lib/muhe-quiz-test/quiz-stand-in"
  echo "Environment=MUHE_KIOSK_QUIZ=/usr/local/lib/muhe-quiz-test/quiz-stand-in"
}

# ---- New questions from a stick --------------------------------------------------------
# Sticks as udisks2 mounts them for the kiosk user: read-only at /media/muhe-kiosk/LABEL,
# a FAT one owned by that user with Debian 12's udisks2 options (no dmask or fmask: the
# masks of udisksd's umask, 0022, so the bank step's user may read a CSV's pictures
# below the folder the quiz sends). The images are filled
# without a mount (mtools, mkfs.ext4 -d), mounted here (until the test ends) and bound
# into the booted root.
sticks="$work/sticks"
stick=/media/muhe-kiosk/MUHESTICK
ext4_stick=/media/muhe-kiosk/EXT4STICK
ext4_deep=deep/er
stick_binds=()
prepare_sticks() {
  rm -rf "$sticks"
  mkdir -p "$sticks/fat" "$sticks/ext4" "$sticks/ext4-files"
  # A workbook as an operator makes it: a header row, long questions, two bad rows.
  local stem="下列关于我国古代科学技术成就的说法中，哪一项是正确的？请结合课本内容仔细阅读每个选项后作答"
  {
    printf '题目,选项A,选项B,选项C,选项D,答案\n'
    for n in 1 2 3 4 5 6; do
      printf '第%d题：%s%s,活字印刷,造纸术,指南针,火药,A\n' "$n" "$stem" "$stem"
    done
    printf '没有答案的题,是,否,,,\n答案不对的题,是,否,,,E\n'
  } >"$sticks/questions.csv"
  python3 scripts/make-xlsx.py "$sticks/questions.csv" "$sticks/questions.xlsx"
  head -c 400 "$sticks/questions.xlsx" >"$sticks/damaged.xlsx"
  truncate -s 8M "$sticks/fat.img"
  mkfs.vfat -n MUHESTICK "$sticks/fat.img" >/dev/null
  # mtools writes the long names in the locale's encoding.
  LC_ALL=C.UTF-8 mcopy -i "$sticks/fat.img" "$sticks/questions.xlsx" "::/新题库.xlsx"
  LC_ALL=C.UTF-8 mcopy -i "$sticks/fat.img" "$sticks/damaged.xlsx" "::/damaged.xlsx"
  # A CSV that names a picture beside it, in a folder of its own (deeper than the panel
  # lists, so that its list stays the two workbooks; the step takes it from anywhere).
  printf '题目,选项A,选项B,选项C,选项D,答案,图片\n%s,停车让行,禁止通行,减速让行,注意行人,A,路标.png\n' \
    "这个标志表示什么？请仔细看图，想一想在路口遇到它时应当怎样做，再选出正确的答案" >"$sticks/picture.csv"
  LC_ALL=C.UTF-8 mmd -i "$sticks/fat.img" "::/备用" "::/备用/图片题"
  LC_ALL=C.UTF-8 mcopy -i "$sticks/fat.img" "$sticks/picture.csv" "::/备用/图片题/图片题.csv"
  LC_ALL=C.UTF-8 mcopy -i "$sticks/fat.img" tests/data/pictures/alpha.png "::/备用/图片题/路标.png"
  # A stick of the kiosk user's own making, with a link out of it; and deeper than the
  # panel looks, a file only root may read (questions that would pack), a FIFO and a
  # device.
  ln -s /etc/shadow "$sticks/ext4-files/shadow.csv"
  mkdir -p "$sticks/ext4-files/$ext4_deep"
  cp "$sticks/questions.csv" "$sticks/ext4-files/$ext4_deep/root-only.csv"
  chmod 0600 "$sticks/ext4-files/$ext4_deep/root-only.csv"
  mkfifo "$sticks/ext4-files/$ext4_deep/pipe.csv"
  mknod -m 0666 "$sticks/ext4-files/$ext4_deep/device.csv" c 1 3
  truncate -s 8M "$sticks/ext4.img"
  mkfs.ext4 -q -L EXT4STICK -d "$sticks/ext4-files" "$sticks/ext4.img"
  local kiosk_uid kiosk_gid
  kiosk_uid="$(chroot "$root" id -u muhe-kiosk)"
  kiosk_gid="$(chroot "$root" id -g muhe-kiosk)"
  # A kernel without FAT (a container's host) gets the same view through FUSE.
  if grep -qw vfat /proc/filesystems; then
    mount -o loop,ro,uid="$kiosk_uid",gid="$kiosk_gid",umask=0022,shortname=mixed,utf8=1,showexec,flush \
      "$sticks/fat.img" "$sticks/fat" || return 1
  else
    fusefat -o ro,allow_other,uid="$kiosk_uid",gid="$kiosk_gid",umask=0022 "$sticks/fat.img" "$sticks/fat" \
      >/dev/null || return 1
  fi
  mount -o loop,ro "$sticks/ext4.img" "$sticks/ext4" || return 1
  mounted+=("$sticks/fat" "$sticks/ext4")
  stick_binds=(--bind-ro="$sticks/fat:$stick" --bind-ro="$sticks/ext4:$ext4_stick")
  mkdir -p "$root/usr/local/lib/muhe-quiz-test"
  # The panel's side of the socket, as a careless client would write it: one request
  # with the file opened as the caller may (following links) and sent beside it, every
  # answer line printed. A file that does not open goes unsent. Built here, static.
  cat >"$sticks/bank-client.c" <<'CLIENT'
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    char line[8192];
    snprintf(line, sizeof line, "%s\n", argv[1]);
    int file = argc > 2 ? open(argv[2], O_RDONLY | O_NONBLOCK) : -1;
    if (argc > 2 && file < 0) perror(argv[2]);
    /* The file's folder, sent after it as the quiz sends it. */
    int folder = argc > 3 ? open(argv[3], O_PATH | O_DIRECTORY) : -1;
    if (argc > 3 && folder < 0) perror(argv[3]);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {.sun_family = AF_UNIX, .sun_path = "/run/muhe-quiz/bank-update.sock"};
    if (connect(s, (struct sockaddr*)&address, sizeof address) != 0) { perror("connect"); return 1; }
    struct iovec part = {line, strlen(line)};
    union { char bytes[CMSG_SPACE(2 * sizeof(int))]; struct cmsghdr align; } control;
    struct msghdr message = {.msg_iov = &part, .msg_iovlen = 1};
    int files[2] = {file, folder};
    size_t count = file < 0 ? 0 : folder < 0 ? 1 : 2;
    if (count > 0) {
        message.msg_control = control.bytes;
        message.msg_controllen = CMSG_SPACE(count * sizeof(int));
        struct cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(count * sizeof(int));
        memcpy(CMSG_DATA(header), files, count * sizeof(int));
    }
    if (sendmsg(s, &message, 0) < 0) { perror("sendmsg"); return 1; }
    shutdown(s, SHUT_WR);
    char answer[4096];
    ssize_t got;
    while ((got = read(s, answer, sizeof answer)) > 0) fwrite(answer, 1, (size_t)got, stdout);
    return 0;
}
CLIENT
  cc -static -O2 -o "$root/usr/local/lib/muhe-quiz-test/bank-client" "$sticks/bank-client.c" || return 1
  chmod 755 "$root/usr/local/lib/muhe-quiz-test/bank-client"
}

bank_lines() { in_boot muhe-bank unpack "$bank" 2>/dev/null | wc -l; }
bank_files() { in_boot sha256sum "$bank/dict.dat" "$bank/dict2.dat"; }

# In the booted root: the kiosk user's requests over the socket, and the shell's way.
usb_update_checks() {
  local client=/usr/local/lib/muhe-quiz-test/bank-client
  ask_as_kiosk() { in_boot setpriv --reuid=muhe-kiosk --regid=muhe-kiosk --clear-groups "$client" "$@" 2>&1 | tail -n 1; }
  local before answer refused file code
  before="$(bank_files)"
  check "usb: the update socket is the kiosk user's alone" \
    [ "$(in_boot stat -c '%U %a' /run/muhe-quiz/bank-update.sock)" = "muhe-kiosk 600" ]
  check "usb: ... another user cannot connect" \
    not in_boot setpriv --reuid=nobody --regid=nogroup --clear-groups "$client" restore
  check "usb: the stick is mounted read-only, as the kiosk user's" \
    bash -c '[ "$(nsenter --target "$1" --all stat -c %U "$2/新题库.xlsx")" = muhe-kiosk ] &&
      nsenter --target "$1" --all findmnt -n -o OPTIONS "$2" | grep -q "^ro,"' _ "$boot_init" "$stick"
  answer="$(ask_as_kiosk "pack $stick/damaged.xlsx" "$stick/damaged.xlsx")"
  check "usb: a damaged workbook is refused: $answer" bash -c '[[ $1 == "error no-questions "* ]]' _ "$answer"
  check "usb: ... and changes nothing" [ "$(bank_files)" = "$before" ]
  usb_step_refusal_checks "$before"
  check "usb: the kiosk user cannot write the bank folder itself" \
    not in_boot setpriv --reuid=muhe-kiosk --regid=muhe-kiosk --clear-groups touch "$bank/dict.dat" "$bank/new"

  answer="$(ask_as_kiosk "pack $stick/新题库.xlsx" "$stick/新题库.xlsx")"
  check "usb: the kiosk user's pack from the stick: $answer" [ "$answer" = "ok packed=6 left-out=2 pictures=0 picture-files=0" ]
  check "usb: ... written by the step's user, muhe-quiz-bank" \
    [ "$(in_boot stat -c %U "$bank/dict.dat")" = muhe-quiz-bank ]
  usb_step_user_checks
  check "usb: ... the bank holds the stick's 6 questions" \
    bash -c '[ "$1" = 6 ] && nsenter --target "$2" --all muhe-bank unpack "$3" | grep -q "^第6题："' _ \
    "$(bank_lines)" "$boot_init" "$bank"
  check "usb: ... the bank before is kept" in_boot test -f "$bank/dict.dat.previous"
  check "usb: ... the journal names the file, the counts and the kiosk user" wait_until 5 \
    bash -c 'nsenter --target "$1" --all journalctl -t muhe-quiz-bank-step -o cat --no-pager |
      grep -q "pack 新题库.xlsx (from $2/新题库.xlsx): packed 6, left out 2; asked by uid [0-9]* (muhe-kiosk)"' _ \
    "$boot_init" "$stick"
  in_boot systemctl restart muhe-quiz-kiosk.service
  check "usb: the restarted quiz loads the new bank (6 lines)" wait_until 40 journal_says "bank loaded: 6 lines"
  if wait_until 20 one_quiz_window "$display" "$authority"; then
    sleep 2
    boot_screenshot "$shots/boot-usb-new-bank-1024x768.png"
  fi
  answer="$(ask_as_kiosk restore)"
  check "usb: restore over the socket: $answer" [ "$answer" = "ok restored" ]
  check "usb: ... brings the bank before back" [ "$(bank_files)" = "$before" ]

  # 考试设置 as the panel saves it in the kiosk session: over the same socket, into the
  # bank folder; the shell's settings command writes the same file and keeps its owner.
  answer="$(ask_as_kiosk "exam passmark=75 answerseconds=20")"
  check "usb: the panel's pass mark over the socket: $answer" [ "$answer" = "ok saved" ]
  check "usb: ... in exam.ini, the step user's" [ "$(in_boot stat -c %U "$bank/exam.ini")" = muhe-quiz-bank ]
  answer="$(ask_as_kiosk "comments 60=及格了%20继续努力")"
  check "usb: the panel's comments over the socket: $answer" [ "$answer" = "ok saved" ]
  in_boot muhe-quiz-kiosk settings passmark=70 >/dev/null 2>&1 || true
  check "usb: muhe-quiz-kiosk settings passmark=70 writes exam.ini, which stays the step user's" \
    bash -c '[ "$(nsenter --target "$1" --all stat -c %U "$2/exam.ini")" = muhe-quiz-bank ] &&
      nsenter --target "$1" --all muhe-quiz-kiosk settings | grep -qx "passmark=70"' _ "$boot_init" "$bank"

  local output
  output="$(in_boot muhe-quiz-kiosk update "$stick/新题库.xlsx" --yes 2>&1)"
  check "usb: muhe-quiz-kiosk update FILE --yes as root packs and restarts the session" \
    bash -c 'grep -q "questions that can be used: 6" <<<"$1" && grep -q "Packed 6 questions" <<<"$1" &&
      grep -q "restarted" <<<"$1"' _ "$output"
  [ "$(bank_lines)" = 6 ] || echo "$output" | sed 's/^/     /'
  check "usb: ... the bank holds the 6 questions" [ "$(bank_lines)" = 6 ]
  check "usb: ... written as muhe-quiz-bank, not root" [ "$(in_boot stat -c %U "$bank/dict.dat")" = muhe-quiz-bank ]
  check "usb: ... the session is back" wait_until 30 unit_active
  check "usb: ... the pack keeps exam.ini, and the quiz takes its pass mark and answer time" \
    wait_until 40 journal_says "pass mark 70, answer time 20 s"
  output="$(in_boot muhe-quiz-kiosk update "$stick/damaged.xlsx" --yes 2>&1)" && answer=0 || answer=$?
  check "usb: muhe-quiz-kiosk update of a damaged workbook fails and keeps the bank" \
    bash -c '[ "$1" = 1 ] && [ "$2" = 6 ]' _ "$answer" "$(bank_lines)"
  output="$(in_boot muhe-quiz-kiosk restore 2>&1)"
  check "usb: muhe-quiz-kiosk restore brings the bank before back" [ "$(bank_files)" = "$before" ]
  check "usb: ... and its journal line" wait_until 5 \
    bash -c 'nsenter --target "$1" --all journalctl -t muhe-quiz-kiosk -o cat --no-pager |
      grep -q "restore: the previous bank is back (asked by root from a shell)"' _ "$boot_init"
  answer="$(ask_as_kiosk "pack $stick/备用/图片题/图片题.csv" "$stick/备用/图片题/图片题.csv" "$stick/备用/图片题")"
  check "usb: a CSV on the stick naming a picture beside it packs with it: $answer" \
    [ "$answer" = "ok packed=1 left-out=0 pictures=1 picture-files=1" ]
  check "usb: ... the picture is in the bank's pictures folder, the step's" \
    bash -c '[ "$(nsenter --target "$1" --all find "$2/pictures" -type f -user muhe-quiz-bank | wc -l)" -ge 1 ]' _ \
    "$boot_init" "$bank"
  answer="$(ask_as_kiosk restore)"
  check "usb: ... and restore takes the picture question away again: $answer" \
    bash -c '[ "$1" = "ok restored" ] && [ "$2" = "$3" ]' _ "$answer" "$(bank_files)" "$before"
  in_boot systemd-analyze security --no-pager muhe-quiz-bank-update@1.service >"$work/bank-step-security.txt" 2>&1 || true
  exposure="$(sed -n 's/.*Overall exposure level for muhe-quiz-bank-update@1.service: \([0-9.]*\).*/\1/p' \
    "$work/bank-step-security.txt")"
  check "usb: systemd-analyze security of the bank step: ${exposure:-unknown}, at most 1.0" \
    awk -v level="${exposure:-99}" 'BEGIN { exit !(level <= 1.0) }'
  wait_until 30 unit_active || true
}

# What the step refuses now that the kiosk user opens the file: a file that user may
# not read never reaches it (the request comes without its file); what the user may
# read but is no regular file on a stick is refused by the step.
usb_step_refusal_checks() { # bank files before
  local client=/usr/local/lib/muhe-quiz-test/bank-client entry file code answer
  local deep="$ext4_stick/$ext4_deep"
  for entry in "/etc/shadow|bad-request" "$deep/root-only.csv|bad-request" "$ext4_stick/shadow.csv|bad-request" \
    "$bank/dict2.dat|not-removable" "$deep/pipe.csv|unreadable" "$deep/device.csv|unreadable"; do
    file=${entry%|*}
    code=${entry##*|}
    answer="$(in_boot setpriv --reuid=muhe-kiosk --regid=muhe-kiosk --clear-groups "$client" "pack $file" "$file" \
      2>/dev/null | tail -n 1)"
    check "usb: pack $file as the kiosk user is refused: $answer" bash -c '[[ $1 == "error $2 "* ]]' _ "$answer" "$code"
  done
  check "usb: ... and the bank is as it was" [ "$(bank_files)" = "$1" ]
}

# The step ran as its own user, never as root.
usb_step_user_checks() {
  local uid uids
  uid="$(in_boot id -u muhe-quiz-bank)"
  uids="$(in_boot journalctl -t muhe-quiz-bank-step -o export --no-pager 2>/dev/null | sed -n 's/^_UID=//p' | sort -u)"
  check "usb: every line of the step's journal comes from muhe-quiz-bank (uid $uid): ${uids//$'\n'/ }" \
    [ "$uids" = "$uid" ]
}

# The polkit rule, judged by the booted root's polkitd against udisks2's actions, for
# the running quiz (the kiosk user in its session): the mount and nothing else.
polkit_checks() {
  local quiz start uid action status
  quiz="$(quiz_pid "$display" "$authority")"
  if [ -z "$quiz" ] || ! in_boot test -f /usr/share/polkit-1/actions/org.freedesktop.UDisks2.policy; then
    fail "polkit: the quiz's process and udisks2's actions to judge the rule with"
    return
  fi
  start="$(in_boot cat "/proc/$quiz/stat" | sed 's/^.*) //' | awk '{ print $20 }')"
  uid="$(in_boot stat -c %u "/proc/$quiz")"
  for action in filesystem-mount loop-setup modify-device power-off-drive eject-media filesystem-mount-system \
    filesystem-mount-other-seat filesystem-unmount-others filesystem-fstab encrypted-unlock modify-device-system \
    rescan ata-smart-selftest; do
    status=0
    in_boot pkcheck --action-id "org.freedesktop.udisks2.$action" --process "$quiz,$start,$uid" >/dev/null 2>&1 ||
      status=$?
    if [ "$action" = filesystem-mount ]; then
      check "polkit: the kiosk user may mount a stick (pkcheck: $status)" [ "$status" = 0 ]
    else
      check "polkit: udisks2's $action is refused to the kiosk user outright (pkcheck: $status, not authorized)" \
        [ "$status" = 1 ]
    fi
  done
}

# The quiz's visible window of a size, as "id x y". The operator's windows are found by
# the fixed sizes they are built with: the zoom is 100% on a 1024 x 768 screen.
quiz_window_sized() { # width, height
  local id
  for id in $(quiz_windows "$display" "$authority"); do
    xdo "$display" "$authority" getwindowgeometry --shell "$id" 2>/dev/null |
      awk -F= -v id="$id" -v width="$1" -v height="$2" '{ value[$1] = $2 }
        END { if (value["WIDTH"] != width || value["HEIGHT"] != height) exit 1; print id, value["X"], value["Y"] }' &&
      return 0
  done
  return 1
}
# A click at a point of a window of that size, given in the window's own coordinates:
# those of the widget in the window's layout, as the app tests' screenshots show it.
click_in() { # width, height, x, y
  local window
  window="$(quiz_window_sized "$1" "$2")" || return 1
  read -r _ left top <<<"$window"
  xdo "$display" "$authority" mousemove $((left + $3)) $((top + $4)) click 1 >/dev/null 2>&1
}
panel=(720 680)
update_window=(900 640)
password_window=(520 260)
# Ctrl+S on the quiz's window, and the password enable set, in the password window.
open_panel() {
  local window tries
  window="$(quiz_window_sized 1024 768)" || return 1
  # Keys that reach a quiz still drawing its first frame are lost: Ctrl+S again.
  for tries in 1 2 3; do
    xdo "$display" "$authority" windowfocus --sync "${window%% *}" key ctrl+s >/dev/null 2>&1 || return 1
    if wait_until 3 quiz_window_sized "${password_window[@]}" >/dev/null; then break; fi
  done
  quiz_window_sized "${password_window[@]}" >/dev/null || return 1
  window="$(quiz_window_sized "${password_window[@]}")"
  xdo "$display" "$authority" windowfocus --sync "${window%% *}" type --delay 20 kiosk-pass-1 >/dev/null 2>&1
  xdo "$display" "$authority" key Return >/dev/null 2>&1
  wait_until 10 quiz_window_sized "${panel[@]}" >/dev/null
}

# The operator's way, in the quiz itself: the panel, driven by keys and clicks, imports
# from the stick, refuses the damaged workbook, and restores the bank before. What it
# did is read from the quiz's log lines, which name the files and the counts.
panel_update_checks() {
  local before mark picked started
  started=$(date +%s)
  before="$(bank_files)"
  # Only the lines of this quiz: a fresh one, on the start screen.
  mark="$(boot_journal | wc -l)"
  said() { boot_journal | tail -n +"$((mark + 1))" | grep -qF -- "$1"; }
  in_boot systemctl restart muhe-quiz-kiosk.service
  if ! wait_until 30 said "Ctrl+S lock on" || ! wait_until 20 quiz_window_sized 1024 768 >/dev/null; then
    fail "panel: the quiz starts again with the Ctrl+S lock on"
    return
  fi
  check "panel: Ctrl+S and the password open the operator panel" open_panel
  check "panel: ... and the quiz logs it" wait_until 5 said "operator panel opened"
  boot_screenshot "$shots/boot-panel-1-open.png"

  # "从U盘更新题库": the list, sorted by name.
  click_in "${panel[@]}" 188 470
  check "panel: \"从U盘更新题库\" lists the stick's two workbooks" wait_until 10 \
    said "2 bank files: MUHESTICK/damaged.xlsx, MUHESTICK/新题库.xlsx"
  boot_screenshot "$shots/boot-panel-2-files.png"

  # The first row, the damaged workbook: nothing can be used, "使用这些题目" does nothing.
  picked="bank check from the operator panel (运行管理): \"$stick/damaged.xlsx\": "
  click_in "${update_window[@]}" 300 170
  check "panel: the check of the damaged workbook finds nothing to use" wait_until 20 \
    said "${picked}0 questions can be used"
  boot_screenshot "$shots/boot-panel-3-damaged.png"
  click_in "${update_window[@]}" 234 597
  sleep 1 # a write, were one started, would show in the files at once
  check "panel: ... \"使用这些题目\" changes nothing" [ "$(bank_files)" = "$before" ]
  check "panel: ... and writes nothing to the log" not said "bank import from the operator panel"
  # "取消", back to the list; the second row.
  click_in "${update_window[@]}" 666 597
  picked="bank check from the operator panel (运行管理): \"$stick/新题库.xlsx\": "
  click_in "${update_window[@]}" 300 214
  check "panel: the check of 新题库.xlsx: 6 questions to use, 2 rows left out" wait_until 20 \
    said "${picked}6 questions can be used, 2 left out"
  boot_screenshot "$shots/boot-panel-4-summary.png"
  click_in "${update_window[@]}" 234 597
  check "panel: \"使用这些题目\" imports the workbook" wait_until 30 \
    said "bank import from the operator panel (运行管理): \"$stick/新题库.xlsx\", 6 questions taken, 2 left out"
  check "panel: ... the quiz reloads the 6 questions" wait_until 10 said "bank reloaded: 6 lines, 6 to answer"
  check "panel: ... the bank holds them" [ "$(bank_lines)" = 6 ]
  check "panel: ... and the panel closes on the start screen" wait_until 10 one_quiz_window "$display" "$authority"
  sleep 0.5 # the start screen's frame
  boot_screenshot "$shots/boot-panel-5-start-screen.png"

  # A test from the new bank (the start screen above counts it until a test starts, as
  # the quiz screen does): start, and answer A, the right answer of every question.
  xdo "$display" "$authority" mousemove 814 650 click 1 >/dev/null 2>&1 || true
  check "panel: a test starts from the new bank" wait_until 10 said "test started: 6 questions"
  sleep 0.5 # the question's frame
  # By its key: where answer A stands depends on how much room the drawn question takes.
  xdo "$display" "$authority" windowfocus --sync "$(quiz_windows "$display" "$authority" | head -n 1)" key 1 \
    >/dev/null 2>&1 || true
  check "panel: ... its first question is answered (the feedback window)" \
    wait_until 5 two_quiz_windows "$display" "$authority"
  boot_screenshot "$shots/boot-panel-6-answered.png"
  wait_until 10 one_quiz_window "$display" "$authority" || true

  # "恢复上一个题库" from the quiz screen: the bank before is back and in use.
  check "panel: the panel opens again during the test" open_panel
  boot_screenshot "$shots/boot-panel-7-open-again.png"
  click_in "${panel[@]}" 531 470
  check "panel: \"恢复上一个题库\" restores the bank" wait_until 30 \
    said "previous bank restored from the operator panel (运行管理)"
  check "panel: ... the quiz reloads it" wait_until 10 said "bank reloaded: 1 lines"
  check "panel: ... the bank files are those before the import" [ "$(bank_files)" = "$before" ]
  check "panel: ... back on the start screen" wait_until 10 one_quiz_window "$display" "$authority"
  sleep 0.5 # the start screen's frame
  xdo "$display" "$authority" mousemove 814 650 click 1 >/dev/null 2>&1 || true
  check "panel: ... and the next test is from the bank before" wait_until 10 said "test started: 1 questions"
  sleep 0.5 # the question's frame
  boot_screenshot "$shots/boot-panel-8-restored.png"
  echo "     panel: $(elapsed "$started") s"
}

# udisks2 mounts a stick plugged in while the session runs in the system's mount
# namespace; the kiosk unit runs in one of its own (ProtectSystem=strict), which must
# see that mount come and go. A tmpfs mounted in the booted root stands in for it.
late_mount_checks() {
  local late=/media/muhe-kiosk/LATESTICK quiz=
  wait_until 30 one_quiz_window "$display" "$authority" && quiz="$(quiz_pid "$display" "$authority")" || true
  if [ -z "$quiz" ] || ! in_boot sh -c 'mkdir -p "$1" && mount -t tmpfs -o size=1m late "$1" && echo x >"$1/late.csv"' \
    _ "$late"; then
    fail "usb: a stick mounted while the session runs (a tmpfs in the booted root)"
    return
  fi
  check "usb: a stick mounted while the session runs is seen inside the kiosk unit" \
    in_boot nsenter --target "$quiz" --mount test -f "$late/late.csv"
  in_boot umount "$late" || true
  check "usb: ... and so is its removal" not in_boot nsenter --target "$quiz" --mount test -e "$late/late.csv"
}

# ---- A bank that loads but cannot be played ---------------------------------------------
# Garbage in dict.dat, or a dict.dat packed under another key than dict2.dat's: the quiz
# refuses it as it refuses a missing bank. Its message is closed here (a tap) rather than
# waited for; the quiz ends with status 3, the session tries again, and the good bank put
# back is taken up at the next try.
refused_bank_checks() {
  local kind good="$work/refused-good-dict.dat" mark box
  cp "$root$bank/dict.dat" "$good"
  # Long enough that its text under the wrong key is surely noise, not text by chance.
  for kind in 1 2 3 4 5 6; do
    echo "第${kind}题：下列哪一项是我国古代的四大发明之一？请结合课本内容仔细阅读每个选项后作答■Ａ.造纸术||Ｂ.蒸汽机||Ｃ.电话||Ｄ.内燃机■造纸术"
  done >"$root/tmp/other-pack.txt"
  rm -rf "$root/tmp/other-pack"
  in_root muhe-bank pack /tmp/other-pack.txt --out /tmp/other-pack >/dev/null 2>&1 ||
    fail "refused bank: packing a bank under another key"
  said() { boot_journal | tail -n +"$((mark + 1))" | grep -qF -- "$1"; }
  said_twice() { [ "$(boot_journal | tail -n +"$((mark + 1))" | grep -cF -- "$1")" -ge 2 ]; }
  close_message() {
    box="$(quiz_windows "$display" "$authority" | tail -n 1)"
    xdo "$display" "$authority" windowfocus --sync "$box" key Return >/dev/null 2>&1 || true
  }
  for kind in garbage other-key; do
    wait_until 20 one_quiz_window "$display" "$authority" || true
    mark="$(boot_journal | wc -l)"
    if [ "$kind" = garbage ]; then
      head -c $((8 + 16 * 64)) /dev/urandom >"$root$bank/dict.dat"
    else
      cp "$root/tmp/other-pack/dict.dat" "$root$bank/dict.dat"
    fi
    in_boot sh -c 'kill -KILL "$1"' _ "$(quiz_pid "$display" "$authority")"
    if ! wait_until 30 two_quiz_windows "$display" "$authority"; then
      fail "refused bank ($kind): the quiz shows the bank's message"
      cp "$good" "$root$bank/dict.dat"
      continue
    fi
    pass "refused bank ($kind): the quiz shows the bank's message"
    [ "$kind" = garbage ] || check "refused bank ($kind): ... which names the two packs" \
      said "bank refused: dict.dat and dict2.dat do not belong together"
    boot_screenshot "$shots/boot-bank-refused-$kind-1024x768.png"
    close_message
    check "refused bank ($kind): the quiz ends with status 3 and the session tries again" \
      wait_until 10 said "(status 3): trying again in"
    check "refused bank ($kind): ... which refuses it again" wait_until 30 two_quiz_windows "$display" "$authority"
    cp "$good" "$root$bank/dict.dat"
    close_message
    check "refused bank ($kind): ... and the good bank put back is taken up at the next try" \
      wait_until 30 said_twice "(status 3): trying again in"
    check "refused bank ($kind): ... (the quiz loads it, with a question to answer)" \
      wait_until 30 said "bank loaded: 1 lines, 1 to answer"
    check "refused bank ($kind): ... and shows the start screen alone" wait_until 20 one_quiz_window "$display" "$authority"
  done
  cp "$good" "$root$bank/dict.dat"
  rm -rf "$root/tmp/other-pack" "$root/tmp/other-pack.txt" "$good"
}

# Boots the root, with this machine's tty7 lent to it; boot_init is its init's pid.
boot_root() { # log, further systemd-nspawn options...
  local log="$1" started
  shift
  started=$(date +%s)
  systemd-nspawn --quiet --boot --directory="$root" --register=no --keep-unit --console=passive \
    --bind=/dev/tty7 --bind=/dev/tty0 "$@" >"$log" 2>&1 &
  nspawn_pid=$!
  boot_init=
  if wait_until 20 grep -q . "/proc/$nspawn_pid/task/$nspawn_pid/children"; then
    boot_init="$(awk '{ print $1 }' "/proc/$nspawn_pid/task/$nspawn_pid/children")"
  fi
  if [ -n "$boot_init" ] && wait_until 60 system_up; then
    pass "boot: the root boots under systemd-nspawn ($(elapsed "$started") s)"
  else
    fail "boot: the root boots under systemd-nspawn"
    cat "$log"
  fi
}
# systemd-nspawn powers the container off on SIGTERM.
power_off_root() {
  kill -TERM "$nspawn_pid" 2>/dev/null || true
  wait_until 30 not kill -0 "$nspawn_pid" 2>/dev/null || kill -KILL "$nspawn_pid" 2>/dev/null || true
  wait "$nspawn_pid" 2>/dev/null || true
}
# More than a black screen, or the one colour of a screen not drawn yet.
picture_drawn() { # png
  [ "$(pngtopnm "$1" 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l)" -gt 16 ]
}
# The test's own screen for Xorg: the dummy video driver at 1024 x 768.
write_dummy_screen() {
  mkdir -p "$root/etc/X11/xorg.conf.d"
  cat >"$root/etc/X11/xorg.conf.d/10-test-dummy.conf" <<'XCONF'
Section "Device"
    Identifier "test-dummy"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Monitor"
    Identifier "test-monitor"
    HorizSync 28.0-80.0
    VertRefresh 48.0-75.0
    Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
EndSection
Section "Screen"
    Identifier "test-screen"
    Device "test-dummy"
    Monitor "test-monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1024x768"
    EndSubSection
EndSection
XCONF
}

if [ ! -c /dev/tty7 ] || [ ! -c /dev/tty0 ]; then
  skip "boot: this machine has no virtual terminals (/dev/tty0, /dev/tty7) to lend the kiosk session"
elif ! runs boot; then
  skip "boot: left out (MUHE_PACKAGE_TEST_SKIP)"
else
  boot_started=$(date +%s)
  mkdir -p "$root/etc/systemd/system/muhe-quiz-kiosk.service.d"
  write_dummy_screen
  {
    echo "[Service]"
    echo "Environment=MUHE_KIOSK_RETRY_SECONDS=3"
    [ "$kiosk_quiz" = 1 ] || boot_quiz
  } >"$root/etc/systemd/system/muhe-quiz-kiosk.service.d/test.conf"
  # One question, whose right answer is A, for the sound of a right answer.
  cp "$root$bank/dict.dat" "$root$bank/dict2.dat" "$work/"
  head -n 1 "$root/usr/share/muhe-quiz/sample/sample-bank.txt" >"$root/tmp/one-question.txt"
  as_bank_user muhe-bank pack /tmp/one-question.txt --out "$bank" >/dev/null 2>&1 || fail "boot: packing the one-question bank"
  # Ctrl+S asks for the password enable set, for the operator panel; quitting stays
  # barred, without a quit password.
  cp "$root$settings" "$work/settings-before-boot"
  awk -v pass="$(grep '^pass=' "$work/settings-with-password")" \
    '/^EnterNeedPass=/ { $0 = "EnterNeedPass=1" } /^pass=/ { $0 = pass } { print }' \
    "$work/settings-before-boot" >"$root$settings"

  cleanup
  udisks_deb="$(find "$archives" -maxdepth 1 -name 'udisks2_*.deb' | head -n 1)"
  [ -z "$udisks_deb" ] || dpkg-deb --fsys-tarfile "$udisks_deb" |
    tar -x -C "$root" ./usr/share/polkit-1/actions/org.freedesktop.UDisks2.policy
  if ! prepare_sticks; then
    fail "usb: the sticks cannot be mounted here (loop devices, FAT or FUSE)"
    stick_binds=()
  fi
  boot_root "$work/boot.log" "${stick_binds[@]}"
  xdo_in_boot=1
  authority=/run/muhe-quiz-kiosk/Xauthority
  if [ -n "$boot_init" ] && wait_until 30 journal_says "X server ready on"; then
    display="$(boot_journal | sed -n 's/.*X server ready on \(:[0-9]*\).*/\1/p' | tail -n 1)"
    check "boot: the enabled unit runs the session" unit_active
    xorg_log="$root/var/log/muhe-quiz-kiosk/Xorg.log"
    check "boot: Xorg reads the kiosk's configuration, not the system's" \
      grep -q 'Using config file: "/usr/share/muhe-quiz/kiosk-xorg.conf"' "$xorg_log"
    for option in DontVTSwitch DontZap DontZoom; do
      check "boot: Xorg's log shows $option in force" grep -q "Option \"$option\" \"true\"" "$xorg_log"
    done
    check "boot: Xorg uses the dummy video driver" grep -q 'Loading .*dummy_drv.so' "$xorg_log"
    if wait_until 30 one_quiz_window "$display" "$authority"; then
      sleep 2 # the first frame
      boot_screenshot "$shots/boot-xorg-dummy-start-1024x768.png"
      check "boot: the quiz covers Xorg's screen" covers_screen "$display" "$authority" 1024 768
    else
      fail "boot: the quiz shows its window on Xorg"
    fi
    quiz="$(quiz_pid "$display" "$authority")"
    quiz_environment="$(in_boot cat "/proc/$quiz/environ" 2>/dev/null | tr '\0' '\n')"
    check "boot: the quiz runs with MUHE_KIOSK=1 and the notify socket" \
      bash -c 'grep -qx MUHE_KIOSK=1 <<<"$1" && grep -q ^NOTIFY_SOCKET= <<<"$1"' _ "$quiz_environment"
    check "boot: ... and without WATCHDOG_PID, which names the session" \
      bash -c '! grep -q ^WATCHDOG_PID= <<<"$1"' _ "$quiz_environment"

    # The sound: a right answer, clicked, is heard in the null sink's monitor.
    sinks="$(as_kiosk_in_boot pactl list short sinks 2>&1)"
    sink="$(awk '$3 == "module-null-sink.c" { print $2; exit }' <<<"$sinks")"
    check "boot: the session's sound server runs, with a null sink (no sound card)" [ -n "$sink" ]
    as_kiosk_in_boot timeout 6 parec --device="$sink.monitor" --raw --format=s16le --rate=44100 --channels=2 \
      >"$root/tmp/sound.raw" 2>"$work/parec.log" &
    recorder=$!
    sleep 1
    # The start button at the bottom right, then answer A.
    xdo "$display" "$authority" mousemove 814 650 click 1 >/dev/null 2>&1 || true
    sleep 2
    xdo "$display" "$authority" mousemove 316 349 click 1 >/dev/null 2>&1 || true
    sleep 1
    boot_screenshot "$shots/boot-right-answer-1024x768.png"
    wait "$recorder" || true
    sound_stat="$(in_root sox -t raw -r 44100 -e signed -b 16 -c 2 /tmp/sound.raw -n stat 2>&1 || true)"
    peak="$(sed -n 's/^Maximum amplitude: *//p' <<<"$sound_stat")"
    check "boot: the right answer's sound reaches the sink (peak ${peak:-none}, at least 0.05)" \
      awk -v peak="${peak:-0}" 'BEGIN { exit !(peak >= 0.05) }'

    # The quit button without a quit password: the quiz goes on.
    if [ "$kiosk_quiz" = 1 ]; then
      quiz="$(quiz_pid "$display" "$authority")"
      xdo "$display" "$authority" mousemove 989 21 click 1 >/dev/null 2>&1 || true
      sleep 3
      boot_screenshot "$shots/boot-quit-without-password-1024x768.png"
      check "boot: the quit button without a quit password leaves the quiz running" \
        [ "$quiz" = "$(quiz_pid "$display" "$authority")" ]
    else
      skip "boot: the quit button without a quit password (the quiz's side is not there yet)"
    fi

    # Hung quizzes, four in a row: the watchdog has each killed and the session back
    # within 15 s; the back-off of quick failures never holds up a hang's return.
    for hang in 1 2 3 4; do
      wait_until 20 one_quiz_window "$display" "$authority" || true
      quiz="$(quiz_pid "$display" "$authority")"
      in_boot sh -c 'kill -STOP "$1"' _ "$quiz"
      stopped_at=$(date +%s%N)
      if wait_until 15 new_boot_quiz "$quiz"; then
        pass "boot: stopped quiz $hang of 4 in a row is back in $(since "$stopped_at") ms (the watchdog's)"
      else
        fail "boot: stopped quiz $hang of 4 in a row is back within 15 s"
      fi
    done
    # The journal may show the manager's line a moment after the new quiz is up.
    check "boot: ... through the watchdog" wait_until 5 journal_says "Watchdog timeout"

    # A killed X server: the session is back at once; killed again soon after, the
    # second quick failure in a row, it waits the back-off's 2 s on the maintenance
    # screen.
    for round in first second; do
      wait_until 20 one_quiz_window "$display" "$authority" || true
      quiz="$(quiz_pid "$display" "$authority")"
      in_boot sh -c 'kill -KILL $(pidof Xorg)'
      killed_at=$(date +%s%N)
      if [ "$round" = second ]; then
        if wait_until 15 maintenance_covers "$display" "$authority" 1024 768; then
          boot_screenshot "$shots/boot-maintenance-1024x768.png"
          check "boot: the back-off's wait shows the maintenance screen over Xorg's screen" \
            picture_drawn "$shots/boot-maintenance-1024x768.png"
        else
          fail "boot: the back-off's wait shows the maintenance screen over Xorg's screen"
        fi
      fi
      if wait_until 20 new_boot_quiz "$quiz"; then
        pass "boot: the session is back $(since "$killed_at") ms after its X server was killed the $round time"
      else
        fail "boot: the session is back within 20 s after its X server was killed the $round time"
      fi
    done
    # journald may take the session's line a moment after the quiz is up.
    check "boot: ... the second time after the back-off's 2 s" \
      wait_until 5 journal_says "failed within 60 s: waiting 2 s"
    check "boot: ... and the maintenance screen is gone" not maintenance_shown "$display" "$authority"

    # The operator's restart after a run of failed starts begins afresh: the count they
    # left (six, for which the next start would wait 32 s) is dropped.
    quiz="$(quiz_pid "$display" "$authority")"
    in_boot sh -c 'echo 6 >/run/muhe-quiz-kiosk/session-faults'
    mark="$(boot_journal | wc -l)"
    restarted_at=$(date +%s%N)
    in_boot systemctl restart muhe-quiz-kiosk.service
    if wait_until 30 new_boot_quiz "$quiz"; then
      pass "boot: after six failed starts, the operator's restart is back in $(since "$restarted_at") ms"
    else
      fail "boot: after six failed starts, the operator's restart is back within 30 s"
    fi
    check "boot: ... without waiting for the back-off" \
      not bash -c 'tail -n +"$1" | grep -q "failed within 60 s: waiting"' _ "$((mark + 1))" < <(boot_journal)
    # So does reset-failed and a restart while systemd waits to start a failed session
    # again, a stop that the unit's ExecStopPost= never sees.
    wait_until 20 one_quiz_window "$display" "$authority" || true
    quiz="$(quiz_pid "$display" "$authority")"
    in_boot sh -c 'echo 6 >/run/muhe-quiz-kiosk/session-faults'
    mark="$(boot_journal | wc -l)"
    in_boot sh -c 'kill -KILL $(pidof Xorg)'
    if wait_until 10 bash -c '[ "$(nsenter --target "$1" --all systemctl show --property=SubState --value \
        muhe-quiz-kiosk.service)" = auto-restart ]' _ "$boot_init"; then
      restarted_at=$(date +%s%N)
      in_boot systemctl reset-failed muhe-quiz-kiosk.service
      in_boot systemctl restart muhe-quiz-kiosk.service
      if wait_until 30 new_boot_quiz "$quiz"; then
        pass "boot: reset-failed and a restart in systemd's wait after a failure: back in $(since "$restarted_at") ms"
      else
        fail "boot: reset-failed and a restart in systemd's wait after a failure: back within 30 s"
      fi
      check "boot: ... without waiting for the back-off" \
        not bash -c 'tail -n +"$1" | grep -q "failed within 60 s: waiting"' _ "$((mark + 1))" < <(boot_journal)
    else
      fail "boot: systemd waits to start the session again after its X server was killed"
    fi
    check "boot: the X server's log of the run before is kept" \
      grep -q 'Using config file' "$root/var/log/muhe-quiz-kiosk/Xorg.log.old"

    # A bank that fails: the message closes by itself, and once the bank is mended the
    # quiz is back without anyone's touch.
    if [ "$kiosk_quiz" = 1 ]; then
      wait_until 20 one_quiz_window "$display" "$authority" || true
      mv "$root$bank/dict.dat" "$root$bank/dict.dat.away"
      quiz="$(quiz_pid "$display" "$authority")"
      in_boot sh -c 'kill -KILL "$1"' _ "$quiz"
      if wait_until 20 two_quiz_windows "$display" "$authority"; then
        boot_screenshot "$shots/boot-bank-missing-1024x768.png"
        mv "$root$bank/dict.dat.away" "$root$bank/dict.dat"
        check "boot: a bank mended behind the message is taken up by itself" \
          wait_until 90 one_quiz_window "$display" "$authority"
        check "boot: ... after the quiz's status 3" journal_says "(status 3): trying again in 3 s"
      else
        fail "boot: a missing bank shows its message"
      fi
      [ -e "$root$bank/dict.dat.away" ] && mv "$root$bank/dict.dat.away" "$root$bank/dict.dat"
    else
      skip "boot: the bank's message closes by itself (the quiz's side is not there yet)"
    fi
    [ "$kiosk_quiz" = 1 ] && refused_bank_checks

    if [ "${#stick_binds[@]}" != 0 ]; then
      usb_update_checks
      late_mount_checks
      if [ "$kiosk_quiz" = 1 ]; then
        panel_update_checks
      else
        skip "panel: the operator panel's update (the quiz's side is not there yet)"
      fi
    fi

    polkit_checks
    exposure="$(in_boot systemd-analyze security --no-pager muhe-quiz-kiosk.service 2>/dev/null |
      sed -n 's/.*Overall exposure level for muhe-quiz-kiosk.service: \([0-9.]*\).*/\1/p')"
    check "boot: systemd-analyze security of the running unit: ${exposure:-unknown}, at most 5.0" \
      awk -v level="${exposure:-99}" 'BEGIN { exit !(level <= 5.0) }'
    in_boot systemctl stop muhe-quiz-kiosk.service
    check "boot: the unit stops" not unit_active
  else
    fail "boot: the unit starts its X server"
  fi
  if [ -n "$boot_init" ]; then
    boot_journal >"$work/boot-journal.log"
    grep -vE "^(quiz|Qt|  )" "$work/boot-journal.log" | tail -n 40 | sed 's/^/     unit: /'
  fi
  xdo_in_boot=0
  power_off_root
  cp "$work/dict.dat" "$work/dict2.dat" "$root$bank/"
  cp "$work/settings-before-boot" "$root$settings"
  rm -f "$root$bank/dict.dat.previous" "$root$bank/dict.dat.previous.2" "$root$bank/dict.dat.previous.3"
  rm -f "$root/usr/share/polkit-1/actions/org.freedesktop.UDisks2.policy"
  rm -rf "$root/etc/systemd/system/muhe-quiz-kiosk.service.d" "$root/etc/X11/xorg.conf.d/10-test-dummy.conf" \
    "$root/usr/local/lib/muhe-quiz-test"
  mount_root
  echo "     boot: $(elapsed "$boot_started") s"
fi

# ---- 4. Reinstall, upgrade, remove, purge ----------------------------------------------
if runs upgrade; then
sed -i 's/^testcount=.*/testcount=25/' "$root/etc/ThSysOption.dat"
settings_sum="$(sha256sum <"$root/etc/ThSysOption.dat")"
bank_survives() { [ "$(in_root sha256sum "$bank/dict.dat" "$bank/dict2.dat")" = "$bank_sum" ]; }
settings_survive() { [ -f "$root/etc/ThSysOption.dat" ] && [ "$(sha256sum <"$root/etc/ThSysOption.dat")" = "$settings_sum" ]; }

apt_in_root install --reinstall /tmp/muhe-quiz.deb >"$work/apt-reinstall.log" 2>&1 || fail "reinstall"
check "reinstall: the bank is the operator's" bank_survives
check "reinstall: the changed settings stay" settings_survive

# The next version: the same package under a higher version number.
next="$work/next"
rm -rf "$next"
dpkg-deb -R "$deb" "$next"
sed -i "s/^Version: .*/Version: ${version}+1/" "$next/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz -b "$next" "$root/tmp/muhe-quiz-next.deb" >/dev/null
rm -rf "$next"
apt_in_root install /tmp/muhe-quiz-next.deb >"$work/apt-upgrade.log" 2>&1 || fail "upgrade"
check "upgrade: version ${version}+1 installed" \
  bash -c '[ "$(chroot "$1" dpkg-query -W -f="\${Version}" muhe-quiz)" = "$2" ]' _ "$root" "${version}+1"
check "upgrade: the bank is the operator's" bank_survives
check "upgrade: the changed settings stay" settings_survive
check "upgrade: the settings stay readable by root and the kiosk user alone" settings_protected
check "upgrade: the unit stays enabled" [ -L "$root/etc/systemd/system/graphical.target.wants/muhe-quiz-kiosk.service" ]

apt_in_root remove muhe-quiz >"$work/apt-remove.log" 2>&1 || fail "remove"
check "remove: the program is gone" [ ! -e "$root/usr/lib/muhe-quiz/muhe-quiz" ]
check "remove: the bank stays" bank_survives
check "remove: the settings stay" settings_survive
check "remove: the kiosk user stays" in_root sh -c 'getent passwd muhe-kiosk >/dev/null'

in_root dpkg --purge muhe-quiz >"$work/dpkg-purge.log" 2>&1 || fail "purge"
check "purge: the settings are gone" [ ! -e "$root/etc/ThSysOption.dat" ]
check "purge: the kiosk user is gone" bash -c '! chroot "$1" id muhe-kiosk >/dev/null 2>&1' _ "$root"
check "purge: the unit's boot link is gone" not test -L "$root/etc/systemd/system/graphical.target.wants/muhe-quiz-kiosk.service"
check "purge: enable's drop-ins and Ctrl+Alt+Del mask are gone" no_dropins
check "purge: the bank stays" bank_survives

# Installing again finds the operator's bank and leaves it alone.
apt_in_root install /tmp/muhe-quiz.deb >"$work/apt-again.log" 2>&1 || fail "install after purge"
check "install after purge: the bank is still the operator's" bank_survives
check "install after purge: the settings file is back" [ -f "$root/etc/ThSysOption.dat" ]
check "install after purge: ... readable by root and the kiosk user alone" settings_protected
fi

cleanup
rm -rf "$root"

# ---- 5. As the README installs it --------------------------------------------------------
# "apt-get install ./muhe-quiz_….deb" brings the recommended packages too, among them
# xserver-xorg-legacy, whose set-user-ID wrapper refuses an X server started away from
# a console. The kiosk session must come up all the same, without a change to the
# wrapper's configuration.
readme_install() {
  local started
  started=$(date +%s)
  root="$work/readme-root"
  rm -rf "$root"
  cp -a "$base" "$root"
  mount_root
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  cp "$deb" "$root/tmp/$(basename "$deb")"
  in_root apt-get -q update >/dev/null
  if in_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Options::=--force-unsafe-io \
    install "./tmp/$(basename "$deb")" >"$work/apt-readme.log" 2>&1; then
    pass "readme: apt-get install ./$(basename "$deb") with the recommended packages ($(elapsed "$started") s)"
  else
    tail -n 30 "$work/apt-readme.log"
    fail "readme: apt-get install ./$(basename "$deb") with the recommended packages"
    return
  fi
  check "readme: ... which bring the X server's wrapper (xserver-xorg-legacy), left as installed" \
    bash -c '[ -x "$1/usr/lib/xorg/Xorg.wrap" ] && grep -qx "allowed_users=console" "$1/etc/X11/Xwrapper.config"' _ "$root"
  local wrapper_config
  wrapper_config="$(sha256sum <"$root/etc/X11/Xwrapper.config")"
  # Only for the test: the dummy screen, and the tools that look at it.
  apt_in_root install "${readme_tools[@]}" >>"$work/apt-readme.log" 2>&1 || fail "readme: the test's tools"
  write_dummy_screen
  in_root muhe-quiz-kiosk enable --force >/dev/null 2>&1 || fail "readme: muhe-quiz-kiosk enable --force"
  cleanup
  boot_root "$work/boot-readme.log"
  xdo_in_boot=1
  authority=/run/muhe-quiz-kiosk/Xauthority
  if [ -n "$boot_init" ] && wait_until 30 journal_says "X server ready on"; then
    display="$(boot_journal | sed -n 's/.*X server ready on \(:[0-9]*\).*/\1/p' | tail -n 1)"
    if wait_until 30 one_quiz_window "$display" "$authority"; then
      sleep 2 # the first frame
      boot_screenshot "$shots/readme-boot-start-1024x768.png"
      check "readme: the kiosk session's quiz covers Xorg's screen" covers_screen "$display" "$authority" 1024 768
    else
      fail "readme: the kiosk session's quiz shows its window on Xorg"
    fi
    check "readme: the session started at its first try (no restart)" \
      [ "$(in_boot systemctl show -p NRestarts --value muhe-quiz-kiosk.service)" = 0 ]
  else
    fail "readme: the kiosk session starts its X server"
  fi
  check "readme: no refusal by the X server's wrapper" not journal_says "Only console users are allowed"
  boot_journal >"$work/boot-readme-journal.log" 2>/dev/null || true
  grep -vE "^(quiz|Qt|  )" "$work/boot-readme-journal.log" | tail -n 15 | sed 's/^/     readme unit: /'
  xdo_in_boot=0
  power_off_root
  check "readme: the wrapper's configuration is untouched" \
    [ "$(sha256sum <"$root/etc/X11/Xwrapper.config")" = "$wrapper_config" ]
  cleanup
  rm -rf "$root"
  echo "     readme: $(elapsed "$started") s"
}
if [ ! -c /dev/tty7 ] || [ ! -c /dev/tty0 ]; then
  skip "readme: this machine has no virtual terminals to lend the kiosk session"
elif runs readme; then
  readme_install
fi
echo "screenshots: $shots"
echo "package test: $(elapsed "$started") s"
echo "package test: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
