#!/bin/bash
# Checks that the areas of the host layer include one way. Arguments: the src folder, then its layers
# lowest first, each a word or several peer words in one argument ("mep link family"). A file of an area
# may include headers of its own area and of the areas of lower layers only: never of a peer, never of a
# higher layer, and never the test API (rask/testing/). Every folder of src must have a layer.
set -u
src="$1"
shift
declare -A level
n=0
for entry in "$@"; do
    for area in $entry; do
        level[$area]=$n
    done
    n=$((n + 1))
done

fail=0
for dir in "$src"/*/; do
    area=$(basename "$dir")
    if [ -z "${level[$area]+set}" ]; then
        echo "NO LAYER: the folder $area of $src is in no layer"
        fail=1
    fi
done

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    number=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $pattern ]] || continue
    included=${BASH_REMATCH[1]}
    relative=${file#"$src"/}
    area=${relative%%/*}
    [ "$area" != "$relative" ] || continue
    if [[ $included == rask/testing/* ]]; then
        echo "TEST API: $relative:$number includes $included"
        fail=1
        continue
    fi
    target=${included%%/*}
    [ "$target" != "$included" ] || continue
    [ -n "${level[$target]+set}" ] || continue
    [ "$target" != "$area" ] || continue
    if [ "${level[$target]}" -ge "${level[$area]}" ]; then
        kind="a higher layer"
        [ "${level[$target]}" -eq "${level[$area]}" ] && kind="a peer"
        echo "AGAINST THE LAYERS: $relative:$number includes $included ($area may not include $kind)"
        fail=1
    fi
done < <(grep -rnE "$pattern" "$src" --include='*.h' --include='*.cpp' --include='*.inc')

if [ "$fail" -ne 0 ]; then
    echo "layers, lowest first: $*"
    exit 1
fi
echo "the areas of $src include one way"
