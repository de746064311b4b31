#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# The messages of one catalogue (text domain), extracted from its sources:
#   translations.sh update DOMAIN SOURCES_LIST PO_DIR
#     extracts them and merges them into each PO_DIR/*.po
#     (msgmerge: new messages come in untranslated, changed ones marked fuzzy);
#   translations.sh check DOMAIN SOURCES_LIST PO_DIR
#     fails, naming them, while a po file lacks a translation of a message the
#     sources have, holds a fuzzy one, or drops a %1…%9 of its English text.
# SOURCES_LIST names one source file per line; C++ files are searched for Tr("…")
# and N_("…"), shell scripts for gettext "…" and eval_gettext "…".
set -euo pipefail
action="$1" domain="$2" list="$3" po_dir="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mapfile -t sources <"$list"
cpp=() shell=()
for source in "${sources[@]}"; do
  [[ -n "$source" ]] || continue
  case "$source" in
    *.cpp | *.h) cpp+=("$source") ;;
    *) shell+=("$source") ;;
  esac
done

extract() {
  local out="$1" parts=()
  # Paths in the catalogue are the project's own, never the machine's.
  local root
  root="$(cd "$(dirname "$0")/.." && pwd)"
  if ((${#cpp[@]})); then
    (cd "$root" && xgettext --force-po --language=C++ --from-code=UTF-8 --qt --keyword= --keyword=Tr --keyword=N_ \
      --add-comments=TRANSLATORS: --sort-by-file --package-name="$domain" --output="$work/cpp.pot" \
      "${cpp[@]#"$root"/}")
    parts+=("$work/cpp.pot")
  fi
  if ((${#shell[@]})); then
    (cd "$root" && xgettext --force-po --language=Shell --from-code=UTF-8 --keyword= --keyword=gettext --keyword=eval_gettext \
      --add-comments=TRANSLATORS: --sort-by-file --package-name="$domain" --output="$work/shell.pot" \
      "${shell[@]#"$root"/}")
    parts+=("$work/shell.pot")
  fi
  if ((${#parts[@]} == 0)); then
    echo "translations: no sources for $domain" >&2
    exit 1
  fi
  # A part without messages writes no file.
  local present=()
  for part in "${parts[@]}"; do [[ -f "$part" ]] && present+=("$part"); done
  if ((${#present[@]} == 0)); then
    printf 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n' >"$out"
  else
    msgcat --force-po --use-first --sort-by-file -o "$out" "${present[@]}"
  fi
}

case "$action" in
  update)
    extract "$work/$domain.pot"
    for po in "$po_dir"/*.po; do
      [[ -f "$po" ]] || continue
      msgmerge --quiet --force-po --update --backup=none --no-fuzzy-matching --sort-by-file "$po" "$work/$domain.pot"
      # Messages the sources no longer have go.
      msgattrib --force-po --no-obsolete --sort-by-file -o "$po" "$po"
    done
    ;;
  check)
    extract "$work/fresh.pot"
    status=0
    for po in "$po_dir"/*.po; do
      [[ -f "$po" ]] || continue
      language="$(basename "$po" .po)"
      # The sources' messages merged into the po file: what the build would ship.
      msgmerge --quiet --force-po --no-fuzzy-matching -o "$work/merged.po" "$po" "$work/fresh.pot"
      missing="$(msgattrib --untranslated --no-obsolete "$work/merged.po" | grep -c '^msgid "' || true)"
      fuzzy="$(msgattrib --only-fuzzy --no-obsolete "$work/merged.po" | grep -c '^msgid "' || true)"
      # The header is one msgid of each non-empty listing.
      ((missing > 0)) && missing=$((missing - 1))
      ((fuzzy > 0)) && fuzzy=$((fuzzy - 1))
      if ((missing > 0 || fuzzy > 0)); then
        echo "translations: $domain/$language.po: $missing message(s) without a translation, $fuzzy fuzzy:" >&2
        msgattrib --untranslated --no-obsolete --no-wrap "$work/merged.po" | sed -n 's/^msgid "\(..*\)"$/  untranslated: \1/p' >&2
        msgattrib --only-fuzzy --no-obsolete --no-wrap "$work/merged.po" | sed -n 's/^msgid "\(..*\)"$/  fuzzy: \1/p' >&2
        status=1
      fi
      if ! msgfmt --check -o /dev/null "$work/merged.po" 2>"$work/msgfmt.err"; then
        echo "translations: $domain/$language.po does not compile:" >&2
        cat "$work/msgfmt.err" >&2
        status=1
      fi
      echo "translations: $domain/$language.po: $(msgfmt --statistics -o /dev/null "$work/merged.po" 2>&1)"
    done
    exit "$status"
    ;;
  *)
    echo "usage: translations.sh update|check DOMAIN SOURCES_LIST PO_DIR" >&2
    exit 2
    ;;
esac
