#!/bin/bash
# Writes the man page of a Fernwick program from its own --help and
# --version (and, for fernwick-cli, every command's --help), so the pages
# never drift from the options the programs declare.
# usage: bash man-page.sh PROGRAM OUT.1
set -euo pipefail
program=$1
out=$2
name=$(basename "$program")

# Preformatted text, safe for roff: backslashes doubled, no line read as a request.
verbatim() {
    printf '.nf\n'
    sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/"
    printf '.fi\n'
}

version=$("$program" --version)
help=$("$program" --help)
{
    printf '.TH %s 1 "" "%s" "User Commands"\n' "$(echo "$name" | tr '[:lower:]' '[:upper:]')" "$version"
    printf '.SH NAME\n'
    if [ "$name" = fernwick-cli ]; then
        printf '%s \\- render, export, measure and check tree designs without a window\n' "$name"
    else
        printf '%s \\- design a procedurally grown 3D tree\n' "$name"
    fi
    printf '.SH SYNOPSIS\n'
    echo "$help" | verbatim
    if [ "$name" = fernwick-cli ]; then
        printf '.SH COMMANDS\n'
        for command in $(echo "$help" | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }'); do
            printf '.SS %s\n' "$command"
            "$program" "$command" --help | verbatim
        done
        printf '.SH EXIT STATUS\n'
        printf '0 on success, 1 when a design, an image or an output file cannot be read or written,\n'
        printf '2 for a usage error.\n'
    fi
    printf '.SH FILES\n'
    printf 'Relative image paths in a design are looked for in the working folder, beside the design,\n'
    printf 'in the data folder (share/fernwick of the installation), and for the two default images\n'
    printf 'in the copies built into the program.\n'
    printf '.SH SEE ALSO\n'
    if [ "$name" = fernwick-cli ]; then printf '.BR fernwick (1)\n'; else printf '.BR fernwick-cli (1)\n'; fi
} > "$out.tmp"
mv "$out.tmp" "$out"
