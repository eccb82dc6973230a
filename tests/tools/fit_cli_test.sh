#!/bin/bash
# Checks schottky-cv-fit from the outside: what it recovers from the sweep tool's CSV, its
# output forms, real measurement files, its messages and exit codes.
#   fit_cli_test.sh FIT SWEEP VERSION CV_DATA
set -u
fit="$1" sweep="$2" version="$3" data="$4"
source "$(dirname "$0")/../support/check.sh"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
export LC_ALL=C

# relative_error A B: |A - B| / |B| below 1e-9 prints 1.
close() { awk -v a="$1" -v b="$2" 'BEGIN { d = (a - b) / b; print (d < 0 ? -d : d) < 1e-9 }'; }

for inputs in "1e21 10 0.6 1e-6" "3.5e23 11.7 0.85 2e-7" "1e15 10 0.6 1e-6"; do
    set -- $inputs
    row=$("$sweep" --csv "$@" | "$fit" - --permittivity "$2" --area "$4" --csv | tail -1)
    IFS=, read -r nd nd_error vd vd_error r2 from to points <<<"$row"
    check "sweep | fit recovers N_D of $inputs" 1 "$(close "$nd" "$1")"
    check "sweep | fit recovers V_d of $inputs" 1 "$(close "$vd" "$3")"
    check "sweep | fit uses all 51 points of $inputs" "51 -5" "$points $from"
done

readable=$("$sweep" --csv 1e21 10 0.6 1e-6 | "$fit" - --permittivity 10 --area 1e-6)
check "readable output" "N_D        1E21" "$(grep '^N_D' <<<"$readable" | cut -c1-15)"
check "readable range" "range      -5 V to -1.02695629777827E-15 V, 51 points" \
    "$(grep '^range' <<<"$readable")"
profile=$("$sweep" --csv 1e21 10 0.6 1e-6 | "$fit" - --permittivity 10 --area 1e-6 --profile)
check "profile header and 49 interior points" "W,N 50" "$(head -1 <<<"$profile") $(wc -l <<<"$profile")"
check "profile doping" 1 "$(close "$(sed -n 2p <<<"$profile" | cut -d, -f2)" 1e21)"

"$sweep" --csv 1e21 10 0.6 1e-6 | "$fit" - --permittivity 10 --area 1e-6 --from -1.1 --to -0.85 \
    >/dev/null 2>"$err"
check "too few points: exit status" 1 $?
check "too few points: message" \
    "schottky-cv-fit: 範囲内の点が 2 点しかありません（直線の当てはめには 3 点以上が要ります）." \
    "$(cat "$err")"

# Real files: the choice of column and sweep, and the sign of the bias.
pad="$data/pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv"
"$fit" "$pad" --permittivity 11.9 --area 2.5e-5 --column 3 --csv >/dev/null 2>"$err"
check "positive magnitudes: exit status" 0 $?
check "positive magnitudes: the slope is reported" 1 "$(grep -c 'rises with V' "$err")"
flipped=$("$fit" "$pad" --permittivity 11.9 --area 2.5e-5 --column 3 --flip-voltage --csv 2>"$err")
check "flipped: nothing reported" "" "$(cat "$err")"
check "flipped: the diffusion potential turns positive" 1 \
    "$(tail -1 <<<"$flipped" | awk -F, '{ print ($3 > 0) }')"
"$fit" "$data/hephy_hgcal_irradiated_pad/cv.dat" --permittivity 11.9 --area 1e-4 \
    --column "Cp [F]" --select "Freq [Hz]=1000" --csv >/dev/null
check "one frequency of an interleaved file" 0 $?
"$fit" "$data/hephy_hgcal_irradiated_pad/cv.dat" --permittivity 11.9 --area 1e-4 \
    --select "Freq [Hz]=3" >/dev/null 2>"$err"
check "a sweep value that no row holds: exit status" 1 $?

printf 'V,C\n-1,1e-12\n-2,abc\n' | "$fit" - --permittivity 10 --area 1e-6 >/dev/null 2>"$err"
check "bad file: exit status" 1 $?
check "bad file: message" "schottky-cv-fit: '-' の 3 行 2 列目: 数値ではありません: 'abc'" "$(cat "$err")"
"$fit" - --permittivity x --area 1e-6 </dev/null >/dev/null 2>"$err"
check "bad number: message names the option" \
    "schottky-cv-fit: --permittivity: 'x' は浮動小数点数ではありません." "$(cat "$err")"
"$fit" - --permittivity 10 </dev/null >/dev/null 2>"$err"
check "missing --area: exit status" 2 $?
check "missing --area: message" "schottky-cv-fit: FILE, --permittivity and --area are needed" \
    "$(head -1 "$err")"
"$fit" - --permittivity 10 --area 1 --frobnicate </dev/null >/dev/null 2>"$err"
check "unknown option: exit status" 2 $?

for help in -h --help; do
    out=$("$fit" "$help")
    check "$help exit status" 0 $?
    check "$help usage line" "Usage: schottky-cv-fit FILE --permittivity EPS --area S [OPTION]..." \
        "$(head -1 <<<"$out")"
done
check "--version" "schottky-cv-fit $version" "$("$fit" --version)"

finish
