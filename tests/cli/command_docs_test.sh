#!/usr/bin/env bash
# The manual page and the bash completion written from the command's --help: every subcommand
# and option the help lists is in both, the page renders without warnings, ends with the sections
# EXIT STATUS, ENVIRONMENT and FILES and lists every rule of check (the rules the README's table
# names, each with its severity), and completion offers subcommands, options and fixed option
# values.
# Usage: command_docs_test.sh <korvane> <korvane.1> <bash completion file> [README.md]
set -uo pipefail
korvane=$1 page=$2 completion=$3 readme=${4:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

subcommands=$("$korvane" --help | awk '/^Subcommands:/ {on = 1; next} /^$/ {on = 0} on {print $1}')
[ -n "$subcommands" ] || fail "--help lists no subcommands"
options_of() { "$korvane" "$@" --help | grep -oE -- '(^|[ ,])--[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,' | sort -u; }

# The page: its source without roff escapes holds every usage line and option.
source_text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page")
head -n 2 "$page" | grep -q '^\.TH KORVANE 1 ' || fail "the page has no .TH line"
for sub in $subcommands; do
    grep -q "^korvane $sub " <<<"$source_text" || fail "the page's synopsis lacks korvane $sub"
    for opt in $(options_of "$sub"); do
        grep -qe "^$opt\\b\\|, $opt\\b" <<<"$source_text" || fail "the page lacks $sub $opt"
    done
done
sections=$(grep '^\.SH ' "$page" | tr -d '"' | cut -c5- | tr '\n' ',')
[[ $sections == *"COMMANDS,EXIT STATUS,ENVIRONMENT,FILES," ]] ||
    fail "the page's sections are $sections: EXIT STATUS, ENVIRONMENT and FILES must end it"
for text in "SOURCE_DATE_EPOCH" "LC_ALL" ".korvane.lock" ".korvane-staging-" ".manifest"; do
    grep -qF -- "$text" <<<"$source_text" || fail "the page does not name $text"
done
for status in 0 1 2; do
    sed -n '/^\.SH "EXIT STATUS"/,/^\.SH/p' <<<"$source_text" | grep -qx "$status" ||
        fail "EXIT STATUS does not explain $status"
done
rules=$("$korvane" check --help | awk '/^Rules[ :]/ {on = 1; next} /^$/ {on = 0} on && /^  [^ ]/ {print $1, $2}')
[ -n "$rules" ] || fail "check --help lists no rules"
while read -r rule severity; do
    grep -qx -- "$rule" <<<"$source_text" || fail "the page lacks the rule $rule"
    grep -q -- "^$severity " <<<"$(grep -A1 -x -- "$rule" <<<"$source_text" | tail -1)" ||
        fail "the page does not give $rule the severity $severity"
done <<<"$rules"
if [ -n "$readme" ]; then
    documented=$(sed -n 's/^| `\([a-z-]*\)` | \([a-z]*\) |.*/\1 \2:/p' "$readme")
    [ "$documented" = "$rules" ] ||
        fail "check's rules differ from the README's table: $(diff <(echo "$documented") <(echo "$rules"))"
fi
if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns: $warnings"
else
    echo "groff not found: the page is not rendered"
fi

# Completion: the words of a command line, the last one being completed; prints the offers.
offers() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _korvane
             printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@"
}
expect() {
    local want=$1; shift
    local got
    got=$(offers "$@" | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$want" ] || fail "completing '$*': got '$got', want '$want'"
}
expect "$(sort <<<"$subcommands" | tr '\n' ' ' | sed 's/ $//')" korvane ""
expect "build" korvane bu
expect "--value-label --values" korvane build --val
expect "bin dec hex" korvane build --values ""
expect "description" korvane convert --value-label d
expect "" korvane build -o ""
expect "" korvane build chip.svd ""
expect "--verbose --version" korvane --ver
# After --rule the check's rule identifiers, after "ID=" its levels (bash splits at "=").
expect "field-access-contradiction field-outside-register field-overlap field-range-inverted" \
    korvane check --rule field-
expect "error note off warning" korvane check chip.svd --rule register-overlap = ""
# Every rule of --list-rules is in the page.
for id in $("$korvane" check --list-rules | awk '{print $1}'); do
    grep -q "^$id\b" <<<"$source_text" || fail "the page lacks rule $id"
done
for sub in $subcommands; do
    all=$(offers korvane "$sub" --)
    for opt in $(options_of "$sub"); do
        grep -qx -- "$opt" <<<"$all" || fail "completion of 'korvane $sub --' lacks $opt"
    done
done

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures != 0))
