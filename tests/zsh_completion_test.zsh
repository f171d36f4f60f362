# The zsh completion, as a user meets it: an interactive zsh on a pseudo-terminal
# (zpty) with the completions on its fpath; a line is typed up to a Tab, then the rest,
# then Enter, and starsift (a function here) reports the words it got.
#
#   zsh -f tests/zsh_completion_test.zsh COMPLETIONS_DIR
zmodload zsh/zpty || exit 77
work=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
mkdir $work/cards
touch $work/card.inf $work/cards/list.txt
integer failures=0

zpty shell zsh -f -i
# The marker is split in the command so that its echo does not read as an answer.
zpty -w shell "fpath=(${1:a} \$fpath); autoload -U compinit; compinit -u -d $work/.zcompdump;" \
  "cd $work; starsift() { print -r -- \"WO\"\"RDS:\${(j:|:)@}:E\"\"ND\" }"

# The words starsift gets after typing $1, a Tab, then $2 and Enter.
words_after() {
  zpty -w -n shell "$1"$'\t'
  sleep 0.2
  zpty -w -n shell "$2"$'\r'
  local output= chunk
  integer tries
  for (( tries = 0; tries < 200; tries++ )); do
    if zpty -r -t shell chunk; then
      output+=$chunk
      [[ $output == *WORDS:*:END* ]] && break
    else
      sleep 0.05
    fi
  done
  output=${output##*WORDS:}
  print -r -- ${output%%:END*}
}

expect() {
  local got
  got=$(words_after $2 $3)
  if [[ $got != $4 ]]; then
    print -r -- "FAIL $1: typed '$2<Tab>$3', expected '$4', got '$got'"
    (( failures++ ))
  fi
}

expect "a long option" 'starsift --pr' 'all' '--print=all'
expect "a long option alone" 'starsift --ch' '' '--check'
expect "a criterion" 'starsift -p al' '' '-p|all'
expect "a criterion in quotes" "starsift --print '<=D" '' '--print|<=DUD'
expect "a criterion quoted for the shell" 'starsift -p \!=D' '' '-p|!=DUD'
expect "a card folder, not a file" 'starsift car' '' 'cards'
expect "a file to import" 'starsift --import=card.i' '' '--import=card.inf'
expect "an order" 'starsift -p all --sort=w' '' '-p|all|--sort=worst'

if (( failures > 0 )); then
  print "$failures zsh completion checks failed"
  exit 1
fi
print "zsh completion: all checks passed"
