#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# on-full-disk.sh FOLDER PROGRAM [ARGUMENT...]
#
# Runs PROGRAM with FOLDER on a small file system that is full: in a mount namespace
# of its own a tmpfs of 256 KiB is mounted over FOLDER, holding a copy of FOLDER's
# files and a filler that takes the rest of it. FOLDER itself is never changed, and
# the mount ends with PROGRAM. Root gets the namespace directly, anyone else in a
# user namespace of their own. Exits 77 when neither can mount.
set -eu
folder=$1
shift
if [ -z "${MUHE_ON_FULL_DISK:-}" ]; then
    if [ "$(id -u)" = 0 ]; then
        namespace="unshare --mount --propagation private"
    else
        namespace="unshare --user --map-root-user --mount --propagation private"
    fi
    $namespace true 2>/dev/null || exit 77
    MUHE_ON_FULL_DISK=1 exec $namespace sh "$0" "$folder" "$@"
fi
copy=$(mktemp -d)
cp -R "$folder/." "$copy/"
if ! mount -t tmpfs -o size=256k tmpfs "$folder" 2>/dev/null; then
    rm -rf "$copy"
    exit 77
fi
cp -R "$copy/." "$folder/"
rm -rf "$copy"
dd if=/dev/zero of="$folder/.filler" bs=4k 2>/dev/null || true
exec "$@"
