# Sourced by the scripts that write committed pictures.
# replace_changed_picture NEW TARGET: moves NEW over TARGET only when the
# picture changed, so a rerun on an unchanged checkout leaves every file as
# it is. Unchanged means the same size and no pixel more than 8 levels in
# 255 (3.2 % of colour distance) away: what the GL drivers and PNG encoders of two machines
# differ by, far below any change of what is drawn. Prints TARGET when it
# was replaced.
replace_changed_picture() {
    local new=$1 target=$2 far
    if [ -f "$target" ]; then
        far=$(compare -metric AE -fuzz 3.2% "$new" "$target" null: 2>&1) || true
        if [ "$far" = 0 ]; then
            rm -f "$new"
            return 0
        fi
    fi
    mv -f "$new" "$target"
    echo "$target"
}
