# bash completion for quarn-uninstall: the options before the Windows command
# line, the values of --host, --ui, --screen and --shared, directories for --prefix,
# --allow-drive, --screenshots and the journal options, files for --answers, --report and the log path.

_quarn_uninstall() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local options="--prefix --allow-drive --host --ui --screen --answers --screenshots --list --all --find --json --dry-run --no-wait --report --shared --journal --assume-yes --assume-no --no-journal --undo --resume --history --forget --forget-older-than --leftovers --quiet --trace --help --version -n -y -q -v -h"
    local valued="--prefix --allow-drive --host --ui --screen --answers --screenshots --report --shared --journal --undo --resume --forget --forget-older-than --leftovers"

    # "--ui=pl" reaches us as "--ui" "=" "pl" (or "--ui" "=" while the value is
    # empty), or as one word when COMP_WORDBREAKS holds no "=".
    local given=""
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        given="$prev="
        cur=${cur#*=}
    elif [[ $cur == "=" ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        cur=""
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    local IFS=$'\n'
    case $prev in
        --prefix | --allow-drive | --screenshots | --journal | --undo | --resume | --forget) COMPREPLY=($(compgen -d -- "$cur")) ;;
        --leftovers) COMPREPLY=($(compgen -W last -- "$cur") $(compgen -d -- "$cur")) ;;
        --answers | --report) COMPREPLY=($(compgen -f -- "$cur")) ;;
        --shared) COMPREPLY=($(compgen -W $'ask\nremove\nkeep' -- "$cur")) ;;
        --host) COMPREPLY=($(compgen -W $'win31\nwinnt\nwin95' -- "$cur")) ;;
        --ui) COMPREPLY=($(compgen -W $'terminal\nwindow\nplain\nnone' -- "$cur")) ;;
        --screen) COMPREPLY=($(compgen -W $'640x480\n800x600\n1024x768' -- "$cur")) ;;
    esac
    if [[ " $valued " == *" $prev "* ]]; then
        [[ $prev == --host || $prev == --ui || $prev == --shared || $prev == --screen ]] || compopt -o filenames 2>/dev/null
        [[ -n $given ]] && COMPREPLY=("${COMPREPLY[@]/#/$given}")
        return
    fi

    # Options come first: from the first other word on, it is the Windows command line.
    local i word commandLine=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == "--" ]]; then commandLine=yes; break; fi
        if [[ " $valued " == *" $word "* ]]; then
            ((i++))
            [[ ${COMP_WORDS[i]:-} == "=" ]] && ((i++))
            continue
        fi
        [[ $word == -* ]] || { commandLine=yes; break; }
    done

    if [[ -z $commandLine && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${options// /$'\n'}" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _quarn_uninstall quarn-uninstall
