# Shared by the test stages: installs what a stage needs, once, from Debian.
# shellcheck shell=bash

VEZ3K_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VEZ3K_ROOT
VEZ3K_JOBS=$(nproc 2>/dev/null || echo 2)
export VEZ3K_JOBS

# need_packages PACKAGE...: installs those that are missing. Another install
# running at the same time is waited for, not taken as a failure.
need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ -z "${VEZ3K_APT_UPDATED:-}" ]; then
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
        VEZ3K_APT_UPDATED=1
        export VEZ3K_APT_UPDATED
    fi
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}
