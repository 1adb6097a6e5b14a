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
        printf '.SH DESIGN SETTINGS\n'
        printf 'render, export, stats, bench, impostor and forest take \\fB\\-\\-set\\fR NAME=VALUE to override\n'
        printf 'one scalar of the design, each name once, read by the design file'"'"'s rules. The names:\n'
        # The tool's own list, from its answer to a name it does not know.
        refusal=$("$program" stats --set '?=0' 2>&1 >/dev/null || true)
        echo "$refusal" | sed -n 's/.*the properties are \(.*\)$/\1/p' | verbatim
        printf 'showLeaves is 0 or 1; treeAge, leafDensity and leafType are whole numbers; the rest are\n'
        printf 'finite numbers.\n'
        printf '.SH FRAME PATTERNS\n'
        printf 'With \\fB\\-\\-frames\\fR N, an output name holding a %% conversion, such as turn%%04d.png,\n'
        printf 'makes render write every frame, numbered from 0: one %%d, %%i or %%u with the optional\n'
        printf 'flags \\-, +, space and 0 and a width of up to two digits; %%%% writes a percent sign.\n'
        printf 'A plain name gets the last frame only.\n'
        printf '.SH VARIATION\n'
        printf '\\fB\\-\\-variation\\fR AMOUNT (0 to 1) with \\fB\\-\\-seed\\fR N gives a variant of the design\n'
        printf 'instead of its own tree. At each fork each change is drawn evenly between minus and plus\n'
        printf 'the amount times:\n'
        printf 'branching angle 30 %%, phyllotaxis turn 40 degrees, length of the subbranches 25 %%,\n'
        printf 'and up to 3 strands moved between the subbranches (none below an amount of about 0.17).\n'
        printf 'The same design, amount and seed always give the same tree; amount 0 is the design itself.\n'
        printf 'forest gives every tree a seed of its own from its \\fB\\-\\-seed\\fR, at an amount of 0.5\n'
        printf 'unless told.\n'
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
