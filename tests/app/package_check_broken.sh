#!/bin/bash
# The package check (scripts/windows-package-check) fed zips that would break at
# run time, each the build's own zip with one fault, and that zip itself:
#   package_check_broken.sh CHECK ZIP FOREIGN_DLL
# FOREIGN_DLL is a library of the zip's architecture that exports none of what
# the program imports. The good zip must pass; each broken one must fail with the
# FAIL lines that name its fault.
set -euo pipefail
check="$1" zip="$2" foreign="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# break NAME: a fresh unpacked copy of the zip in $work/NAME, to be broken
break_copy() {
    rm -rf "${work:?}/$1"
    mkdir -p "$work/$1"
    (cd "$work/$1" && cmake -E tar xf "$zip")
}

# expect NAME PATTERN...: the copy NAME packed under the zip's own name (the
# check reads the architecture from it) fails the check, with a FAIL line
# matching each pattern (grep -E).
expect() {
    local name="$1" packed output pattern
    shift
    packed="$work/zips/$name/$(basename "$zip")"
    mkdir -p "$(dirname "$packed")"
    (cd "$work/$name" && cmake -E tar cf "$packed" --format=zip -- *)
    if output="$("$check" "$packed" 2>&1)"; then
        echo "FAILED: $name: the check passed"
        failed=1
        return
    fi
    for pattern in "$@"; do
        if ! grep -Eq "^FAIL $pattern" <<<"$output"; then
            printf 'FAILED: %s: no line "FAIL %s" in:\n%s\n' "$name" "$pattern" "$output"
            failed=1
            return
        fi
    done
    echo "refused as it should be: $name"
}

"$check" "$zip" >"$work/good.log" 2>&1 || {
    cat "$work/good.log"
    echo "FAILED: the build's own zip does not pass"
    exit 1
}
echo "passes as it should: $(basename "$zip")"

break_copy "no style plugin"
rm "$work/no style plugin/styles/qwindowsvistastyle.dll"
expect "no style plugin" "styles/qwindowsvistastyle.dll: missing from the zip"

break_copy "no TLS backend"
rm "$work/no TLS backend/tls/qschannelbackend.dll"
expect "no TLS backend" "tls/qschannelbackend.dll: missing from the zip"

# A library of the right name and machine that lacks what is imported from it.
break_copy "an entry point missing"
cp "$foreign" "$work/an entry point missing/libwinpthread-1.dll"
expect "an entry point missing" \
    "libstdc\+\+-6\.dll: imports [^ ]+ from libwinpthread-1\.dll, which does not export it"

# The PE header's subsystem (2 bytes, 92 past the header's start, whose offset
# is at 60) made "Windows GUI" (2).
break_copy "prover as a window program"
prover="$work/prover as a window program/parvel-prova.exe"
header="$(od -An -tu4 -j60 -N4 "$prover" | tr -d ' ')"
printf '\002' | dd of="$prover" bs=1 seek=$((header + 92)) conv=notrunc status=none
expect "prover as a window program" "parvel-prova.exe: subsystem Windows GUI, not Windows CUI"

# A console program of the right kind without the program's resources.
break_copy "console twin without icon or manifest"
cp "$work/console twin without icon or manifest/parvel-prova.exe" \
    "$work/console twin without icon or manifest/parvel.com"
expect "console twin without icon or manifest" "parvel.com: IconCheck failed" \
    "parvel.com: ManifestCheck failed"

# The manifest's own bytes changed in place, the file's size kept.
break_copy "manifest asking for UI access"
perl -pi -e 's/uiAccess="false"/uiAccess="true" /' "$work/manifest asking for UI access/parvel.exe"
expect "manifest asking for UI access" "parvel.exe: ManifestCheck failed"

exit "$failed"
