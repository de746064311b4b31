#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# The translated manual pages keep up with the English ones:
#   bash man-pages.sh MAN_DIR LANGUAGE...
# For each page MAN_DIR/NAME.N and each LANGUAGE, MAN_DIR/LANGUAGE/NAME.N must exist,
# be formatted by groff (as man-db does, through preconv) without a warning, carry the
# same title and section, and name every option (\-\-name) and every tag of a list
# (the word after .TP or .TQ: commands, exit statuses, files, variables) that the
# English page names.
set -euo pipefail
man_dir="$1"
shift
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

options() { # page: its option names (written \-\-name or --name), one a line
  grep -v '^\.\\"' "$1" | grep -o '\(\\\?-\)\{2\}[a-z0-9]\+\(\\\?-[a-z0-9]\+\)*' | sed 's/\\//g' | sort -u
}
tags() { # page: the first word of each list item's tag
  awk 'tag { sub(/^\.[A-Z]+[ \t]+/, ""); sub(/^"/, ""); split($0, word, /[ \t"]/); print word[1]; tag = 0; next }
       /^\.(TP|TQ)/ { tag = 1 }' "$1" | sed 's/\\//g' | sort -u
}
title() { # page: its name and section
  awk '/^\.TH / { print $2, $3; exit }' "$1"
}

pages=("$man_dir"/*.[1-8])
[ -e "${pages[0]}" ] || fail "no manual page in $man_dir"
for english in "${pages[@]}"; do
  page="$(basename "$english")"
  for language in "$@"; do
    translated="$man_dir/$language/$page"
    if [ ! -f "$translated" ]; then
      fail "$language/$page is missing"
      continue
    fi
    warnings="$(groff -ww -z -k -Tutf8 -man "$translated" 2>&1)" || fail "$language/$page: groff failed"
    [ -z "$warnings" ] || fail "$language/$page: groff warns: $warnings"
    [ "$(title "$translated")" = "$(title "$english")" ] ||
      fail "$language/$page: .TH says '$(title "$translated")', the English page '$(title "$english")'"
    missing="$(comm -23 <(options "$english") <(options "$translated") | tr '\n' ' ')"
    [ -z "$missing" ] || fail "$language/$page lacks the options: $missing"
    missing="$(comm -23 <(tags "$english") <(tags "$translated") | tr '\n' ' ')"
    [ -z "$missing" ] || fail "$language/$page lacks the items: $missing"
  done
done
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "ok: ${#pages[@]} pages in $* keep up with the English ones"
