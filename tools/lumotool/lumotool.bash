# SPDX-License-Identifier: MIT
# bash completion for lumotool: its commands, the subcommands of tree, each
# command's long options (those of its getopt_long table) and the values of
# --color; file names for operands and --output, nothing for numbers.

_lumotool()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command=${COMP_WORDS[1]} words

    COMPREPLY=()
    # bash splits --opt=VALUE at the '=': the words are --opt, = and VALUE.
    # `option` is the option whose value is being completed, if any.
    local option= value=$cur
    if [[ $cur == = && $prev == -* ]]; then
        option=$prev value=
    elif [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == -* ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $prev == --root ]]; then
        option=$prev
    fi
    case $option in
        --color)
            COMPREPLY=($(compgen -W 'auto always never' -- "$value"))
            return 0
            ;;
        # A node number: nothing to offer.
        --root) return 0 ;;
        --output)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$value"))
            return 0
            ;;
        ?*) return 0 ;;
    esac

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
                build) words='--output --help' ;;
                check) words='--root --json --help' ;;
                dump | dot) words='--root --help' ;;
                *) return ;;
            esac
            ;;
        diff) words='--store --quiet --json --color --color= --strip-trailing-cr --help' ;;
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
