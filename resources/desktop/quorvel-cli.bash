# bash completion for quorvel-cli                                    -*- shell-script -*-

_quorvel_cli() {
  local cur prev words cword
  _init_completion || return

  local commands="save info export import batch-export batch-import find stats check"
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
      if [[ $command == export ]]; then _filedir '@(xml|po|xlf|xliff)'; else _filedir std; fi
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
    import) options="-o --fuzzy --verbose --ascii --codepage --strict -q --quiet" ;;
    batch-export) options="--format --language -q --quiet" ;;
    batch-import) options="--format --fuzzy --verbose --ascii --codepage --strict -q --quiet" ;;
    find) options="--in --match-case -q --quiet" ;;
    stats) options="-q --quiet" ;;
    check) options="--ascii --codepage -q --quiet" ;;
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
      -o | --from | --codepage | --format | --language | --in) ((i++)) ;;
      -*) ;;
      *) ((positional++)) ;;
    esac
  done
  case $command in
    batch-export | batch-import) _filedir -d ;;
    import | check | stats) if ((positional == 0)); then _filedir std; else _filedir '@(xml|po|xlf|xliff)'; fi ;;
    *) _filedir std ;;
  esac
} &&
  complete -F _quorvel_cli quorvel-cli

# ex: filetype=sh
