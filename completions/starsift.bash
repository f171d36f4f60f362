# bash completion for starsift                                    -*- shell-script -*-
#
# Completes the options, a criterion after -p/--print (quoted, as the shell needs it:
# 'all', '>=***', '*..***'), an order after --sort (best, worst, card), nothing after
# -m/--match (a text of the user's own), a file after --import and a card folder anywhere
# else. Needs nothing but bash itself.

# The criteria offered: all, every comparison with the whole-star ratings, and the
# ranges between two of those ratings.
_starsift_criteria() {
  local ratings=('-*' DUD '*' '**' '***' '****')
  local operator low high
  printf '%s\n' all
  for operator in '=' '<' '>' '<=' '>=' '!='; do
    for low in "${ratings[@]}"; do printf '%s\n' "$operator$low"; done
  done
  for ((low = 0; low < ${#ratings[@]}; low++)); do
    for ((high = low + 1; high < ${#ratings[@]}; high++)); do
      printf '%s\n' "${ratings[low]}..${ratings[high]}"
    done
  done
}

# Sets COMPREPLY to the words of standard input (one a line) that begin with $1. Within
# an open quote (raw, as typed, in $2) they are given as they are; otherwise those with
# characters the shell would act on come in single quotes.
_starsift_reply() {
  local prefix=$1 raw=$2 word
  COMPREPLY=()
  while IFS= read -r word; do
    [[ $word == "$prefix"* ]] || continue
    if [[ $raw != [\'\"]* && $word == *[^A-Za-z0-9.,_/=+:@%-]* ]]; then
      word="'$word'"
    fi
    COMPREPLY+=("$word")
  done
}

_starsift() {
  # $2 is the word to complete with its quotes taken off; COMP_WORDS has it as typed.
  # bash splits "--opt=value" into "--opt", "=" and "value".
  local cur=$2 raw=${COMP_WORDS[COMP_CWORD]} option=
  if [[ $raw == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 1]}
    raw=
  elif ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif ((COMP_CWORD >= 1)); then
    case ${COMP_WORDS[COMP_CWORD - 1]} in
      -p | --print | --import) option=${COMP_WORDS[COMP_CWORD - 1]} ;;
      -m | --match | --sort) option=${COMP_WORDS[COMP_CWORD - 1]} ;;
    esac
  fi

  case $option in
    -p | --print)
      _starsift_reply "$cur" "$raw" < <(_starsift_criteria)
      return
      ;;
    --import)
      # The JSON Lines to read ("-" for standard input).
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --sort)
      _starsift_reply "$cur" "$raw" < <(printf '%s\n' best worst card)
      return
      ;;
    -m | --match)
      COMPREPLY=()
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    local options=(-p --print= -j --json -m --match= --sort= -c --count --summary --check
      --export --import= --force -h --help -V --version)
    _starsift_reply "$cur" "$raw" < <(printf '%s\n' "${options[@]}")
    # An option that takes its value after "=" is not yet finished.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}

complete -F _starsift starsift
