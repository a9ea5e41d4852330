# bash completion for quorvel-cli                                    -*- shell-script -*-

_quorvel_cli() {
  local cur prev words cword
  _init_completion || return

  local commands="save info export import batch-export batch-import find stats check status recover memory suggest fill markup merge merge-driver team apply replace report consistency"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -*) ;;
      *)
        command=${words[i]}
        break
        ;;
    esac
  done

  case $prev in
    -o)
      case $command in
        export) _filedir '@(xml|po|xlf|xliff)' ;;
        fill) _filedir xml ;;
        memory) _filedir tmx ;;
        *) _filedir std ;;
      esac
      return
      ;;
    --memory)
      _filedir sqlite
      return
      ;;
    --source-lang | --target-lang)
      return
      ;;
    --from)
      _filedir '@(xml|po|xlf|xliff)'
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W 'xml po xliff' -- "$cur"))
      return
      ;;
    --language)
      COMPREPLY=($(compgen -W 'cs sk pl de fr es it pt-BR ru' -- "$cur"))
      return
      ;;
    --codepage)
      COMPREPLY=($(compgen -W 'windows-1250 windows-1252 windows-1251 windows-1257 iso-8859-2 utf-8' -- "$cur"))
      return
      ;;
    --glossary | --words)
      _filedir
      return
      ;;
    --spelling)
      # The installed Hunspell dictionaries; a table or XML file may follow as well.
      local dictionaries
      dictionaries=$(compgen -G '/usr/share/hunspell/*.dic' | sed 's|.*/||; s|\.dic$||')
      COMPREPLY=($(compgen -W "$dictionaries" -- "$cur"))
      [[ $cur == */* || $cur == *.* || -z $cur ]] && _filedir
      return
      ;;
    --language)
      COMPREPLY=($(compgen -W 'cs sk pl de en' -- "$cur"))
      return
      ;;
  esac

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '-h --help --version -q --quiet' -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi

  local options
  case $command in
    save) options="-o --ascii --codepage --strict -q --quiet" ;;
    info) options="-q --quiet" ;;
    export) options="-o --all --from --format --language --fuzzy --verbose -q --quiet" ;;
    import) options="-o --fuzzy --verbose --ascii --codepage --strict --po -q --quiet" ;;
    batch-export) options="--format --language -q --quiet" ;;
    batch-import) options="--format --fuzzy --verbose --ascii --codepage --strict --po -q --quiet" ;;
    find) options="--in --match-case --regex --whole-words -q --quiet" ;;
    stats) options="--json -q --quiet" ;;
    check) options="--ascii --codepage --spelling --language --words --glossary --fail-on --json -q --quiet" ;;
    status) options="--list --codepage -q --quiet" ;;
    recover) options="-o --ascii --codepage --strict -q --quiet" ;;
    memory) options="-o --source-lang --target-lang --memory -q --quiet" ;;
    suggest) options="--source-lang --target-lang --memory -q --quiet" ;;
    fill) options="-o --source-lang --target-lang --memory -q --quiet" ;;
    consistency) options="-q --quiet" ;;
    markup) options="--po --no-po -q --quiet" ;;
    merge) options="-o --prefer -q --quiet" ;;
    apply) options="--ascii --codepage -q --quiet" ;;
    replace) options="--regex --match-case --whole-words --dry-run -q --quiet" ;;
    report) options="-o -q --quiet" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
    return
  fi

  # Positional arguments: the table first, then (for import and check) XML files; the batch commands
  # take a folder.
  local positional=0
  for ((i = i + 1; i < cword; i++)); do
    case ${words[i]} in
      -o | --from | --codepage | --format | --language | --in | --words | --glossary | --memory | --source-lang | --target-lang | --prefer | --fail-on) ((i++)) ;;
      -*) ;;
      *) ((positional++)) ;;
    esac
  done
  case $command in
    batch-export | batch-import) _filedir -d ;;
    import | check | stats | suggest | fill) if ((positional == 0)); then _filedir std; else _filedir '@(xml|po|xlf|xliff)'; fi ;;
    memory)
      if ((positional == 0)); then
        COMPREPLY=($(compgen -W 'add export stats' -- "$cur"))
      else
        _filedir '@(xml|std|tmx)'
      fi
      ;;
    consistency | markup | replace | report) _filedir ;;
    merge | merge-driver) _filedir po ;;
    team)
      if ((positional == 0)); then
        COMPREPLY=($(compgen -W 'init' -- "$cur"))
      else
        _filedir -d
      fi
      ;;
    *) _filedir std ;;
  esac
} &&
  complete -F _quorvel_cli quorvel-cli

# ex: filetype=sh
