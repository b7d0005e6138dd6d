#!/usr/bin/env bash
# The Debian package as an administrator meets it: built with CPack from a build tree,
# installed with dpkg, used through the installed pos-host (a demo home and a script), then
# removed, leaving none of its files. It installs into the system, so it runs only as root
# (as CI does) and skips otherwise, and it refuses to touch a system where the package or
# files of its names are already installed.
#
#   deb_test.sh BUILD_DIR
set -u
build="$1"
source "$(dirname "$0")/../host/checks.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the package test installs into the system; skipped"
    exit 77
fi
if dpkg-query -W -f='${Status}' consumidor 2>/dev/null | grep -q "install ok installed"; then
    echo "the consumidor package is already installed here: left alone; skipped"
    exit 77
fi
# dpkg would silently replace files no package owns, such as a hand-made install's.
for f in /usr/bin/pos-host /usr/include/consumidor /usr/libexec/consumidor; do
    if [ -e "$f" ] || [ -L "$f" ]; then
        echo "$f exists outside the package: left alone; skipped"
        exit 77
    fi
done

work=$(mktemp -d)
chmod 755 "$work"
installed=no
deb=""
cleanup() {
    if [ "$installed" = yes ]; then
        dpkg -r consumidor >/dev/null 2>&1
    fi
    rm -rf "$work"
}
trap cleanup EXIT

builds_the_package() {
    (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || {
        cat "$work/cpack.log"
        return 1
    }
    deb=$(ls "$work"/deb/consumidor_*.deb)
    [ -f "$deb" ]
}

installs() {
    [ -n "$deb" ] && dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
        cat "$work/dpkg.log"
        return 1
    }
    installed=yes
}

# Every file in an FHS place, the library with its SONAME and the interface header.
lays_out_the_files() {
    local lib
    lib=$(dpkg -L consumidor | grep -E '/libconsumidor\.so\.[0-9]+\.[0-9]+\.[0-9]+$')
    [ -n "$lib" ] &&
        objdump -p "$lib" | grep -Eq 'SONAME +libconsumidor\.so\.[0-9]+$' &&
        [ -f /usr/include/consumidor/PesqConsumidor.h ] &&
        [ -x /usr/bin/pos-host ] &&
        [ -f /usr/share/consumidor/schema/postgresql.sql ] &&
        [ -f /usr/share/doc/consumidor/README.md ] &&
        ! dpkg -L consumidor | grep -q '^/usr/local'
}

# The installed host loads the installed plug-in and identifies the demo's consumer.
identifies_with_the_installed_files() {
    local out
    /usr/bin/pos-host demo --home "$work/home" >/dev/null || return 1
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u CONSUMIDOR_SCRIPT /usr/bin/pos-host call \
        --home "$work/home" --script "$work/home/scripts/digitar.txt") || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out"
}

removes_every_file() {
    local files
    files=$(dpkg -L consumidor | while read -r f; do [ -f "$f" ] && echo "$f"; done)
    dpkg -r consumidor >"$work/dpkg.log" 2>&1 || {
        cat "$work/dpkg.log"
        return 1
    }
    installed=no
    for f in $files /usr/bin/pos-host; do
        if [ -e "$f" ] || [ -L "$f" ]; then
            echo "left behind: $f"
            return 1
        fi
    done
}

check "cpack builds the .deb" builds_the_package
check "dpkg -i installs it" installs
check "files in FHS places" lays_out_the_files
check "pos-host call on the installed files" identifies_with_the_installed_files
check "dpkg -r removes it" removes_every_file
report_checks
