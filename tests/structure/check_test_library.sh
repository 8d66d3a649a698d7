#!/bin/bash
# Checks that the host's test API is a library of its own that the add-in never links. Arguments: the
# add-in, the host layer's library, the test API's library. Neither the add-in nor the host layer needs
# the test library; the host layer defines no rask::testing symbol, the test library does.
set -u
addin="$1"
platform="$2"
testing="$3"
fail=0
testing_name=$(basename "$testing")

for lib in "$addin" "$platform"; do
    needed=$(readelf -d "$lib" | grep NEEDED) || { echo "readelf failed on $lib"; exit 1; }
    if grep -qF "[$testing_name]" <<<"$needed"; then
        echo "LINKS THE TEST API: $lib needs $testing_name"
        echo "$needed"
        fail=1
    fi
done

platform_symbols=$(nm -DC --defined-only "$platform") || { echo "nm failed on $platform"; exit 1; }
if grep -q 'rask::testing' <<<"$platform_symbols"; then
    echo "TEST API IN THE HOST LAYER: $platform defines"
    grep 'rask::testing' <<<"$platform_symbols"
    fail=1
fi

testing_symbols=$(nm -DC --defined-only "$testing") || { echo "nm failed on $testing"; exit 1; }
if ! grep -q ' T rask::testing::' <<<"$testing_symbols"; then
    echo "NO TEST API: $testing defines no rask::testing function"
    fail=1
fi

if [ "$fail" -ne 0 ]; then
    exit 1
fi
echo "the test API is its own library, and neither $(basename "$addin") nor $(basename "$platform") links it"
