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

# Real-window tests run at once beside the others: they mostly wait on a client, a server and
# an X server of their own, so they get lanes of their own instead of taking the cores'.
QM_WINDOW_LANES=2

# qm_ctest BUILD_DIR [extra ctest args...]: every CTest test of the build, qm_jobs of them at
# once on the cores, and beside them up to QM_WINDOW_LANES real-window tests (label
# real_window). The lanes are CTest resources, written for this run into the file the build
# names for them (CTEST_RESOURCE_SPEC_FILE in CMakeLists.txt).
qm_ctest() {
    local dir="$1" jobs; shift
    jobs="$(qm_jobs)"
    printf '{"version": {"major": 1, "minor": 0},\n "local": [{"cpus": [{"id": "0", "slots": %d}],\n            "windows": [{"id": "0", "slots": %d}]}]}\n' \
        "$jobs" "$QM_WINDOW_LANES" > "$dir/ctest_resources.json"
    (cd "$dir" && ctest -j "$((jobs + QM_WINDOW_LANES))" "$@")
}
