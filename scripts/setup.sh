# Sourced by scripts/run and scripts/test: installs whatever Debian package is missing.
set -euo pipefail
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

qm_install_packages() {
    local wanted=() missing=() pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"; pkg="${pkg// /}"
        [ -n "$pkg" ] && wanted+=("$pkg")
    done < "$QM_ROOT/scripts/packages.txt"
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Parallel jobs of the build (and of CTest in scripts/test): QM_JOBS if set, else one per core.
qm_jobs() {
    if [ -n "${QM_JOBS:-}" ]; then
        if ! [[ "$QM_JOBS" =~ ^[1-9][0-9]*$ ]]; then
            echo "QM_JOBS must be a positive number, not '$QM_JOBS'" >&2
            exit 1
        fi
        echo "$QM_JOBS"
    else
        nproc 2>/dev/null || echo 2
    fi
}

# configure-and-build DIR BUILD_TYPE [extra cmake args...]
qm_build() {
    local dir="$1" type="$2" jobs; shift 2
    jobs="$(qm_jobs)"
    echo "Building $dir ($type) with $jobs parallel jobs (set QM_JOBS to change)"
    cmake -S "$QM_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}
