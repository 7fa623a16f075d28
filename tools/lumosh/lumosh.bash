# SPDX-License-Identifier: MIT
# bash completion for lumosh: its long options (those of its getopt_long
# table), file names for --tree, --config and the SCRIPT operand, folders for
# --config-dir and --runtime-dir, user names for --user, nothing for numbers, lists and the
# lines of -c. The choices are read one a line (mapfile), never split at
# blanks or expanded as patterns, so that file names such as "a b.cfg", "*"
# or "zz[1].cfg" are offered as they are, and "-o filenames" quotes them as
# bash's own completion does.

_lumosh()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}

    COMPREPLY=()
    # bash splits --opt=VALUE at the '=': the words are --opt, = and VALUE.
    # `option` is the option whose value is being completed, if any.
    local option= value=$cur
    if [[ $cur == = && $prev == --* ]]; then
        option=$prev value=
    elif [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --* ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $prev == -* ]]; then
        option=$prev
    fi
    case $option in
        --tree | --config)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$value")
            return 0
            ;;
        --config-dir | --runtime-dir)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$value")
            return 0
            ;;
        --user)
            mapfile -t COMPREPLY < <(compgen -u -- "$value")
            return 0
            ;;
        # A node number, a VSAN list, permission bits, a command line.
        --root | --vsans | --perms | --timeout | -c) return 0 ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--tree --root --user --vsans --perms --serve --runtime-dir
            --config --config-dir --timeout -c --help --version' -- "$cur")
        return 0
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}
complete -F _lumosh lumosh
