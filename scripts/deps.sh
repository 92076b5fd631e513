# Sourced by ./run, ./test and scripts/fuzz: makes sure the Debian packages the
# build needs are installed. As root it installs what is missing; otherwise it
# names the command.
partbase_packages="cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libcli11-dev nlohmann-json3-dev libcsv-dev libutfcpp-dev libxlsxwriter-dev libzip-dev libexpat1-dev screen python3 locales"
# The tests of the installation also read the manual pages (man, groff) and build
# the Debian package (dpkg-shlibdeps finds its dependencies, objdump the libraries
# the program links); ./run does not need them.
partbase_test_packages="man-db groff-base dpkg-dev binutils"
# The round trip through LibreOffice Calc (tests/e2e) runs where Calc is installed
# and is skipped, saying so, where it is not; ./test does not install it.
partbase_office_packages="libreoffice-calc-nogui"
# The fuzz targets (scripts/fuzz) also need clang and libFuzzer; ./test does not.
partbase_fuzz_packages="clang libclang-rt-14-dev"
# The format check (scripts/check-format) needs clang-format; ./test does not.
partbase_format_packages="clang-format"

# The packages named (by default the build's) that are missing get installed.
partbase_ensure_packages() {
    local wanted=${1:-$partbase_packages}
    local missing=()
    local p
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Устанавливаются нужные пакеты: ${missing[*]}" >&2
        DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
    else
        echo "Не хватает пакетов. Установите их командой:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}
