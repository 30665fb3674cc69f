#!/usr/bin/env bash
# Holds every #include "folder/..." of the sources against the layers' arrows: a window
# may use the window layer, the emulator side and the catalogue (the platform's services
# reach it through the window layer's services, declared only); the emulator side the
# catalogue and the platform; the catalogue the platform; nothing points upward, and no
# window reaches into another. One file is let through: the wizard's search control,
# which drives the platform's folder walk.
# Usage: check_includes.sh SOURCE_ROOT
set -uo pipefail
root=${1:?source root}
cd "$root" || exit 2

# What each top folder may include besides itself.
declare -A allowed=(
    [main_window]="ui emulator catalogue"
    [setup_wizard]="ui emulator catalogue"
    [add_game]="ui emulator catalogue"
    [video_config]="ui emulator catalogue"
    [ui]="platform"
    [emulator]="catalogue platform"
    [catalogue]="platform"
    [platform]=""
)

bad=0
for layer in "${!allowed[@]}"; do
    [ -d "$layer" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$rest")
        [ "$target" = "$layer" ] && continue
        [ "$file:$target" = "setup_wizard/file_search.h:platform" ] && continue
        case " ${allowed[$layer]} " in *" $target "*) continue ;; esac
        echo "$file:$line: $layer may not include $target/"
        bad=1
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[a-z_]+/' "$layer" \
                 --include='*.h' --include='*.cpp')
done
[ "$bad" -eq 0 ] && echo "every include follows the layers' arrows"
exit "$bad"
