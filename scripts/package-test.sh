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
#  4. reinstalls, upgrades, removes and purges, checking what stays.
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

# ---- The Debian 12 root ----------------------------------------------------------------
# What the test installs into the root besides the package: Xvfb in place of the X
# server, xdotool to find and click windows, xset and xauth for the session, systemd for
# its unit checker; and the package's heaviest dependencies, fetched ahead.
test_tools=(xvfb xdotool x11-xserver-utils xauth systemd)
package_dependencies=(adduser fonts-noto-cjk libqt6widgets6 libqt6multimedia6 libsodium23)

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
    apt-get -q -y --no-install-recommends --download-only install "${test_tools[@]}" "${package_dependencies[@]}" \
    >"$work/apt-download.log" 2>&1 || {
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
  "-rw-r--r-- ./etc/ThSysOption.dat"
  "-rw-r--r-- ./lib/systemd/system/muhe-quiz-kiosk.service"
  "-rw-r--r-- ./usr/share/applications/muhe-quiz.desktop"
  "-rw-r--r-- ./usr/share/metainfo/org.muhe.quiz.metainfo.xml"
  "-rw-r--r-- ./usr/share/doc/muhe-quiz/copyright"
  "-rw-r--r-- ./usr/share/doc/muhe-quiz/changelog.gz"
  "-rw-r--r-- ./usr/share/man/man1/muhe-quiz.1.gz"
  "-rw-r--r-- ./usr/share/man/man1/muhe-bank.1.gz"
  "-rw-r--r-- ./usr/share/man/man8/muhe-quiz-kiosk.8.gz"
)
for size in 16 24 32 48 64 128 256; do
  expected_files+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/muhe-quiz.png")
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
for x_package in xserver-xorg x11-xserver-utils xauth; do
  check "Recommends, not Depends, names $x_package" \
    bash -c 'grep -qw -- "$1" <<<"$2" && ! grep -qw -- "$1" <<<"$3"' _ "$x_package" "$recommends" "$depends"
done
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
rm -rf "$unpacked"

# ---- 2. Installed into a fresh copy of the root --------------------------------------
make_base

mounted=()
cleanup() {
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

rm -rf "$root"
cp -a "$base" "$root"
mount_in_root proc proc /proc
mount_in_root sysfs sysfs /sys
mount_in_root tmpfs tmpfs /dev/shm
mount_in_root devpts devpts /dev/pts
mount_in_root bind "$archives" /var/cache/apt/archives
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
if apt_in_root install /tmp/muhe-quiz.deb "${test_tools[@]}" \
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
check "systemd-analyze verify accepts the unit" in_root systemd-analyze verify --man=no muhe-quiz-kiosk.service
check "the unit is installed, not enabled" \
  bash -c '[ "$(chroot "$1" systemctl is-enabled muhe-quiz-kiosk.service)" = disabled ]' _ "$root"

# The operator's bank, packed with a key of its own.
check "muhe-bank packs the sample text into $bank" \
  in_root muhe-bank pack /usr/share/muhe-quiz/sample/sample-bank.txt --out "$bank"
check "the packed bank differs from the sample (a key of its own)" \
  in_root sh -c "! cmp -s /usr/share/muhe-quiz/sample/dict.dat $bank/dict.dat"
bank_sum="$(in_root sha256sum "$bank/dict.dat" "$bank/dict2.dat")"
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
# Polls a condition, every tenth of a second, until it holds or the seconds run out.
wait_until() { # seconds, command...
  local deadline=$(($(date +%s%N) / 1000000 + $1 * 1000))
  shift
  until "$@"; do
    if [ $(($(date +%s%N) / 1000000)) -ge "$deadline" ]; then return 1; fi
    sleep 0.1
  done
}
xdo() { # display, authority file, xdotool arguments...
  local display="$1" authority="$2"
  shift 2
  in_root env DISPLAY="$display" XAUTHORITY="$authority" xdotool "$@"
}
quiz_windows() { xdo "$1" "$2" search --onlyvisible --class muhe-quiz 2>/dev/null || true; }
one_quiz_window() { [ "$(quiz_windows "$1" "$2" | wc -l)" = 1 ]; }
two_quiz_windows() { [ "$(quiz_windows "$1" "$2" | wc -l)" = 2 ]; }
quiz_pid() { xdo "$1" "$2" getwindowpid "$(quiz_windows "$1" "$2" | head -n 1)" 2>/dev/null; }
screen_drawn() { [ "$(screen_colours "$1")" -gt 16 ]; }
covers_screen() { # display, authority, width, height
  local geometry
  geometry="$(xdo "$1" "$2" getwindowgeometry "$(quiz_windows "$1" "$2" | head -n 1)" 2>/dev/null)"
  grep -q "Position: 0,0" <<<"$geometry" && grep -q "Geometry: $3x$4" <<<"$geometry"
}

# The installed quiz through /usr/bin/muhe-quiz, as the kiosk user: it finds the bank
# beside the program's real folder, through the link to /var/lib.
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

# ---- 3. The kiosk session against Xvfb -------------------------------------------------
run_dir=/tmp/kiosk-run
authority="$run_dir/Xauthority"
start_session() { # log file, extra environment...
  local log="$1"
  shift
  rm -rf "$root$run_dir" "$root/tmp/kiosk-fb"
  mkdir -p "$root$run_dir" "$root/tmp/kiosk-fb"
  in_root chown muhe-kiosk:muhe-kiosk "$run_dir" /tmp/kiosk-fb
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

session_log="$work/kiosk-session.log"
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
  wait_until 20 screen_drawn /tmp/kiosk-fb || true

  # The operator's quit: with QuitNeedPass=0 the quit button at the top right closes
  # the quiz with status 0, and the session ends with it.
  xdo "$display" "$authority" mousemove 989 21 click 1 >/dev/null 2>&1 || true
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
sed 's/^/     session: /' "$session_log"

# A bank that fails: its message stays until touched, then the session waits and tries again.
mv "$root$bank/dict.dat" "$root$bank/dict.dat.away"
retry_log="$work/kiosk-retry.log"
if start_session "$retry_log" MUHE_KIOSK_RETRY_SECONDS=3; then
  if wait_until 30 two_quiz_windows "$display" "$authority"; then
    pass "kiosk: a missing bank shows its message"
    screenshot /tmp/kiosk-fb "$shots/kiosk-bank-missing-1024x768.png"
    check "kiosk: the message stays until touched" \
      not wait_until 2 not two_quiz_windows "$display" "$authority"
    box="$(quiz_windows "$display" "$authority" | tail -n 1)"
    xdo "$display" "$authority" windowfocus "$box" key Return >/dev/null 2>&1 || true
    closed_at=$(date +%s)
    if wait_until 10 grep -q "trying again in 3 s" "$retry_log"; then
      pass "kiosk: the closed message ends the quiz with status 1, and the session waits"
      mv "$root$bank/dict.dat.away" "$root$bank/dict.dat"
      if wait_until 15 one_quiz_window "$display" "$authority"; then
        check "kiosk: the next try comes after the wait" [ "$(($(date +%s) - closed_at))" -ge 3 ]
      else
        fail "kiosk: the quiz comes back after the wait"
      fi
    else
      fail "kiosk: the closed message ends the quiz with status 1"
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

check "muhe-quiz-kiosk enable links the unit into the boot" \
  bash -c 'chroot "$1" muhe-quiz-kiosk enable >/dev/null 2>&1;
    [ -L "$1/etc/systemd/system/graphical.target.wants/muhe-quiz-kiosk.service" ]' _ "$root"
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

# ---- 4. Reinstall, upgrade, remove, purge ----------------------------------------------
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
check "purge: the bank stays" bank_survives

# Installing again finds the operator's bank and leaves it alone.
apt_in_root install /tmp/muhe-quiz.deb >"$work/apt-again.log" 2>&1 || fail "install after purge"
check "install after purge: the bank is still the operator's" bank_survives
check "install after purge: the settings file is back" [ -f "$root/etc/ThSysOption.dat" ]

cleanup
rm -rf "$root"
echo "screenshots: $shots"
echo "package test: $(elapsed "$started") s"
echo "package test: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
