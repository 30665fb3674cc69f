#!/usr/bin/env bash
# Holds every #include "folder/..." of the sources, and every class declared ahead at a
# namespace's level, against the layers' arrows: a window may use the window layer, the
# emulator side and the catalogue (the platform's services reach it through the window
# layer's services, declared only); the emulator side the catalogue and the platform; the
# catalogue the platform; nothing points upward, and no window reaches into another. A
# class declared ahead is a reference as much as an include: a layer that names an upper
# layer's class depends on it. Every top folder that holds C++ sources must be listed
# below, so that a new one cannot slip past the check.
# Usage: check_includes.sh SOURCE_ROOT
set -uo pipefail
root=${1:?source root}
cd "$root" || exit 2

# What each top folder may include besides itself. The program (app/) builds the real
# services and registers the forms; the tools are programs of their own beside it, below
# the windows (the tests run some of them, the disc maker among them); the tests, the
# benchmarks and the fuzz targets stand outside the program.
declare -A allowed=(
    [app]="main_window setup_wizard add_game video_config ui emulator catalogue platform"
    [main_window]="ui emulator catalogue"
    [setup_wizard]="ui emulator catalogue"
    [add_game]="ui emulator catalogue"
    [video_config]="ui emulator catalogue"
    [ui]="platform"
    [emulator]="catalogue platform"
    [catalogue]="platform"
    [platform]=""
    [tools]="emulator catalogue platform"
    [tests]="tools app main_window setup_wizard add_game video_config ui emulator catalogue platform"
    [bench]="tests app main_window setup_wizard add_game video_config ui emulator catalogue platform"
    [fuzz]="catalogue platform"
)

sources() { grep -rlE '' "$@" --include='*.h' --include='*.cpp' 2>/dev/null; }

bad=0
report() { echo "$1"; bad=1; }

# Every folder that holds sources has its place in the table; every place in the table
# names a folder that exists.
for dir in */; do
    dir=${dir%/}
    [ -n "${allowed[$dir]+set}" ] && continue
    [ -f "$dir/CMakeCache.txt" ] && continue  # a build folder inside the sources
    [ -n "$(sources "$dir" | head -n 1)" ] && report "$dir/: a folder of sources the layers do not list"
done
for layer in "${!allowed[@]}"; do
    [ -d "$layer" ] || report "$layer/: listed among the layers but missing"
done

may_use() {  # may_use LAYER TARGET
    [ "$2" = "$1" ] && return 0
    case " ${allowed[$1]} " in *" $2 "*) return 0 ;; esac
    return 1
}

# Where each class is defined at a namespace's level, by top folder.
declare -A defined_in=()
while IFS= read -r hit; do
    file=${hit%%:*}
    name=$(sed -E 's/^[^:]*:[0-9]+:(class|struct) ([A-Za-z_0-9]+).*/\2/' <<<"$hit")
    defined_in[$name]+=" ${file%%/*}"
done < <(grep -rnE '^(class|struct) [A-Za-z_0-9]+( final)?[[:space:]]*(:[^:]|\{|$)' \
             "${!allowed[@]}" --include='*.h' 2>/dev/null)

for layer in "${!allowed[@]}"; do
    [ -d "$layer" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$rest")
        may_use "$layer" "$target" || report "$file:$line: $layer may not include $target/"
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[a-z_]+/' "$layer" \
                 --include='*.h' --include='*.cpp')

    # A class declared ahead: wrong when only a layer this one may not use defines it.
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        name=$(sed -E 's/^[0-9]+:(class|struct) ([A-Za-z_0-9]+);.*/\2/' <<<"$rest")
        owners=${defined_in[$name]:-}
        [ -n "$owners" ] || continue
        usable=false
        for owner in $owners; do may_use "$layer" "$owner" && usable=true; done
        $usable || report "$file:$line: $layer may not name $name, a class of${owners}/"
    done < <(grep -rnE '^(class|struct) [A-Za-z_0-9]+;' "$layer" --include='*.h' --include='*.cpp')
done
[ "$bad" -eq 0 ] && echo "every include and every class declared ahead follows the layers' arrows"
exit "$bad"
