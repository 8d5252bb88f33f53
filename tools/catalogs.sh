#!/usr/bin/env bash
# The game's text catalogs, kept with gettext's own tools.
#
#   tools/catalogs.sh update   extracts every text the game shows (tr() and
#                              trn() in the code, _() in the picture
#                              generators) into po/brindlepop.pot, merges it
#                              into each language's po/CODE/brindlepop.po,
#                              remakes the pseudo-language and compiles every
#                              catalog into assets/locale/CODE/LC_MESSAGES/.
#   tools/catalogs.sh check    the same in a temporary folder, changing
#                              nothing: fails when the code shows a text that
#                              the template or a catalog lacks, when a catalog
#                              has a fuzzy or untranslated message or fails
#                              msgfmt --check, or when a compiled catalog in
#                              assets/ is not what its .po gives. ctest runs it.
#
# After changing a text in the code: run `update`, translate what it left
# untranslated or fuzzy in each po/CODE/brindlepop.po (msgfmt --statistics
# names them), run `update` again and commit the lot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=${1:-}
[ "$mode" = update ] || [ "$mode" = check ] || { echo "usage: $0 update|check" >&2; exit 2; }
for tool in xgettext msgcat msgmerge msgfmt msgunfmt msginit msgfilter msgcmp; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: tools/setup.sh installs gettext" >&2; exit 1; }
done

domain=brindlepop
languages=(de fr es it pt_BR ru ja zh_CN ko)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The template, from the sources as they are. No line numbers, so that code
# moving about leaves the template alone; sorted, so the order of files does not matter.
# Every source of the game (not the tests, tools, benches or fuzz targets, nor a build).
mapfile -t cpp < <(find . \( -path ./build -o -path ./tests -o -path ./tools -o -path ./bench -o -path ./fuzz -o -path ./.git \) \
    -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print | LC_ALL=C sort)
mapfile -t py < <(find tools/images -name '*.py' | LC_ALL=C sort)
common=(--force-po --from-code=UTF-8 --add-comments=TRANSLATORS: --no-location --sort-output --no-wrap
        --package-name=Brindlepop --msgid-bugs-address=support@quorvane.example)
xgettext "${common[@]}" --language=C++ --keyword= --keyword=tr --keyword=trn:1,2 --keyword=N_ --keyword=trc:1c,2 --keyword=NC_:1c,2 \
    -o "$work/cpp.pot" "${cpp[@]}"
xgettext "${common[@]}" --language=Python --keyword= --keyword=_ --keyword=N_ -o "$work/py.pot" "${py[@]}"
sed -i -e 's/^"Content-Type: text\/plain; charset=CHARSET/"Content-Type: text\/plain; charset=UTF-8/' "$work/cpp.pot" "$work/py.pot"
msgcat --force-po --use-first --sort-output --no-wrap -o "$work/$domain.pot" "$work/cpp.pot" "$work/py.pot"

# The pseudo-language: every text accented and 40% longer (tools/pseudo_text.py),
# so the tests show what a long translation would break.
pseudo() {
    # From the committed template (its date is part of the compiled header).
    msginit --no-translator --no-wrap --locale=en_US.UTF-8 -i "po/$domain.pot" -o "$work/en.po" 2>/dev/null
    msgfilter --force-po --keep-header --no-wrap -i "$work/en.po" -o "$1" /usr/bin/python3 -S -I "$root/tools/pseudo_text.py"
    sed -i -e 's/^"Language: en_US\\n"/"Language: pseudo\\n"/' "$1"
}

fail=0
# Compiles a catalog, checking it; says what is untranslated or fuzzy.
compile() {  # CODE PO MO
    local stats
    if ! stats=$(msgfmt --check --statistics -o "$3" "$2" 2>&1); then
        echo "$1: msgfmt --check failed: $stats" >&2
        fail=1
        return
    fi
    if grep -qE 'fuzzy|untranslated' <<<"$stats"; then
        echo "$1: not complete: $stats" >&2
        fail=1
    else
        echo "$1: $stats"
    fi
}

if [ "$mode" = update ]; then
    # A template that lost most texts is a broken extraction, not a change:
    # merging it would drop the translations.
    have=$(grep -c '^msgid ' "po/$domain.pot" 2>/dev/null || echo 0)
    now=$(grep -c '^msgid ' "$work/$domain.pot")
    if [ "$now" -lt $((have / 2)) ]; then
        echo "the code now shows $((now - 1)) texts where the template has $((have - 1)); not merging" >&2
        exit 1
    fi
    # Keep the committed template when only its date would change.
    if ! diff -q -I '^"POT-Creation-Date' "$work/$domain.pot" "po/$domain.pot" >/dev/null 2>&1; then
        cp "$work/$domain.pot" "po/$domain.pot"
    fi
    for code in "${languages[@]}"; do
        # A text the code no longer shows stays as an obsolete entry (#~), so
        # its translation comes back if the text does.
        msgmerge --quiet --update --backup=none --no-wrap --sort-output "po/$code/$domain.po" "po/$domain.pot"
    done
    mkdir -p po/pseudo
    pseudo po/pseudo/$domain.po
    for code in "${languages[@]}" pseudo; do
        mkdir -p "assets/locale/$code/LC_MESSAGES"
        compile "$code" "po/$code/$domain.po" "assets/locale/$code/LC_MESSAGES/$domain.mo"
    done
    exit $fail
fi

# check: nothing in the tree changes.
if ! diff -q -I '^"POT-Creation-Date' "$work/$domain.pot" "po/$domain.pot" >/dev/null; then
    echo "po/$domain.pot is not what the code shows; run tools/catalogs.sh update:" >&2
    diff -I '^"POT-Creation-Date' "po/$domain.pot" "$work/$domain.pot" | grep '^[<>] msgid' >&2 || true
    fail=1
fi
pseudo "$work/pseudo.po"
for code in "${languages[@]}" pseudo; do
    po="po/$code/$domain.po"
    [ "$code" = pseudo ] && po="$work/pseudo.po"
    if ! msgcmp "$po" "$work/$domain.pot" 2>"$work/cmp.txt"; then
        echo "$code: texts of the code without a translation:" >&2
        grep -o 'this message is used but not defined.*\|msgid ".*' "$work/cmp.txt" | head -20 >&2 || cat "$work/cmp.txt" >&2
        fail=1
    fi
    compile "$code" "$po" "$work/$code.mo"
    shipped="assets/locale/$code/LC_MESSAGES/$domain.mo"
    if [ ! -f "$shipped" ] || ! cmp -s <(msgunfmt --no-wrap "$shipped") <(msgunfmt --no-wrap "$work/$code.mo"); then
        echo "$code: $shipped is not compiled from its catalog; run tools/catalogs.sh update" >&2
        fail=1
    fi
done
[ $fail -eq 0 ] && echo "catalogs: every language complete and compiled"
exit $fail
