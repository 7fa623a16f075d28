# bash completion for lumotool: its commands, the subcommands of tree, each
# command's options and the values of --color; file names elsewhere.

_lumotool()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command=${COMP_WORDS[1]} words

    COMPREPLY=()
    # bash splits --color=WHEN at the '=': the words are --color, = and WHEN.
    if [[ $cur == = && $prev == --color ]]; then
        COMPREPLY=($(compgen -W 'auto always never'))
        return
    fi
    if [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --color ]]; then
        COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
        return
    fi

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'tree diff vsans uri --help --version' -- "$cur"))
        return
    fi

    case $command in
        tree)
            if ((COMP_CWORD == 2)); then
                COMPREPLY=($(compgen -W 'build check dump dot --help' -- "$cur"))
                return
            fi
            case ${COMP_WORDS[2]} in
                build) words='-o --help' ;;
                check) words='--root --json --help' ;;
                dump | dot) words='--root --help' ;;
                *) return ;;
            esac
            # A node number follows --root: nothing to offer.
            if [[ $prev == --root ]]; then
                return 0
            fi
            ;;
        diff) words='--store --quiet --json --color --color= --help' ;;
        vsans | uri) words='--json --help' ;;
        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        # --color= waits for its value rather than a space.
        if [[ ${COMPREPLY[*]} == --color= ]]; then
            compopt -o nospace 2>/dev/null
        fi
        return 0
    fi
    case $command in
        tree | diff)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
    esac
    return 0
}
complete -F _lumotool lumotool
