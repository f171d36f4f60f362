#!/usr/bin/env bash
# The bash completion answers as bash would ask it: COMP_WORDS as bash splits the line
# (it splits "--opt=value" at "="), the word to complete unquoted in $2.
#
#   tests/bash_completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cards" "$work/more cards"
touch "$work/card.inf" "$work/cards/list.txt"
cd "$work" || exit 1
failures=0

# The answers to completing the last word of the line given as words, one a line, in
# order. The last word is as typed; $2 gets it without its opening quote.
answers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  local typed=${COMP_WORDS[COMP_CWORD]}
  [[ $typed == = ]] && typed=
  local unquoted=${typed#[\'\"]}
  COMPREPLY=()
  _starsift starsift "$unquoted" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local name=$1 expected=$2 got=$3
  if [[ "$got" != "$expected" ]]; then
    printf 'FAIL %s\n  expected: %s\n  got:      %s\n' "$name" "${expected//$'\n'/ }" \
      "${got//$'\n'/ }"
    failures=$((failures + 1))
  fi
}

# An answer that holds `part` among its lines.
expect_among() {
  local name=$1 part=$2 got=$3
  if ! grep -qxF -- "$part" <<<"$got"; then
    printf 'FAIL %s: %s not among: %s\n' "$name" "$part" "${got//$'\n'/ }"
    failures=$((failures + 1))
  fi
}

expect "long options" "$(printf '%s\n' --check --count --export --force --help --import= --json \
  --match= --print= --sort= --summary --version)" "$(answers starsift --)"
expect "a long option" "--check" "$(answers starsift --ch)"
expect "two long options" "$(printf '%s\n' --check --count)" "$(answers starsift --c)"
expect "help" "--help" "$(answers starsift --he)"
expect "an option that takes a value" "--print=" "$(answers starsift --pr)"
expect "every option" 18 "$(answers starsift - | wc -l)"
expect "an option that takes a file" "--import=" "$(answers starsift --im)"
expect "a file to import" "$(printf '%s\n' card.inf cards)" "$(answers starsift --import = car)"
expect "a file to import, after a blank" "$(printf '%s\n' card.inf cards)" \
  "$(answers starsift --import car)"

# An order after --sort; nothing after --match, whose text is the user's own.
expect "orders" "$(printf '%s\n' best card worst)" "$(answers starsift --sort = '')"
expect "an order" "worst" "$(answers starsift -p all --sort w)"
expect "no text" "" "$(answers starsift -m '')"
expect "no text after --match=" "" "$(answers starsift --match = K)"

# A criterion outside quotes comes quoted wherever the shell would act on it.
criteria=$(answers starsift -p '')
expect "criteria" 52 "$(wc -l <<<"$criteria")"
for criterion in all =DUD "'>=***'" "'!=-*'" "'*..***'" "'-*..DUD'"; do
  expect_among "criterion $criterion" "$criterion" "$criteria"
done
expect "ranges go from low to high" "" "$(grep -F "'DUD..-*'" <<<"$criteria")"
# Within a quote that is open, as typed.
expect "after --print '>=" "$(printf '%s\n' '>=*' '>=**' '>=***' '>=****' '>=-*' '>=DUD')" \
  "$(answers starsift --print "'>=")"
expect "after --print=\"<" "$(printf '%s\n' '<*' '<**' '<***' '<****' '<-*' '<=*' '<=**' \
  '<=***' '<=****' '<=-*' '<=DUD' '<DUD')" "$(answers starsift --print = '"<')"
expect "after --print=al" "all" "$(answers starsift --print = al)"
expect "ranges from *" "$(printf '%s\n' "'*..**'" "'*..***'" "'*..****'")" \
  "$(answers starsift -j -p '*..')"

expect "card folders only" "$(printf '%s\n' cards 'more cards')" "$(answers starsift '')"
expect "card folder after a criterion" "cards" "$(answers starsift -p all c)"

if ((failures > 0)); then
  echo "$failures bash completion checks failed"
  exit 1
fi
echo "bash completion: all checks passed"
