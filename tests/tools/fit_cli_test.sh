#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks schottky-cv-fit from the outside: what it recovers from the sweep tool's CSV, its
# output forms, the questions it asks of real measurement files, series, its messages and exit
# codes.
#   fit_cli_test.sh FIT SWEEP VERSION CV_DATA
set -u
fit=$(realpath "$1") sweep=$(realpath "$2") version="$3" data="$4"
source "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
err="$work/err"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
if [ ! -d "$data" ]; then
    echo "FAIL the shared measurement files are not at $data;" \
        "set SCV_CV_DATA to their folder and configure again"
    exit 1
fi

# close A B: |A - B| / |B| below 1e-9 prints 1.
close() { awk -v a="$1" -v b="$2" 'BEGIN { d = (a - b) / b; print (d < 0 ? -d : d) < 1e-9 }'; }
# field N LINE: the N-th comma-separated field.
field() { cut -d, -f"$1" <<<"$2"; }
# named NAME CSV: the value under the header NAME in the CSV's last row.
named() { awk -F, -v name="$1" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == name) k = i }
    END { print (k ? $k : "no column " name) }' <<<"$2"; }

for inputs in "1e21 10 0.6 1e-6" "3.5e23 11.7 0.85 2e-7" "1e15 10 0.6 1e-6"; do
    set -- $inputs
    row=$("$sweep" --csv "$@" | "$fit" - --permittivity "$2" --area "$4" --csv 2>/dev/null | tail -1)
    IFS=, read -r nd nd_error vd vd_error r2 from to points <<<"$row"
    check "sweep | fit recovers N_D of $inputs" 1 "$(close "$nd" "$1")"
    check "sweep | fit recovers V_d of $inputs" 1 "$(close "$vd" "$3")"
    check "sweep | fit uses all 51 points of $inputs" "51 -5" "$points $from"
done
"$sweep" --csv 1e21 10 0.6 1e-6 >"$work/sweep.csv"

readable=$("$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6)
check "readable: range" "range      -5 V to -1.02695629777827E-15 V, 51 points (automatic)" \
    "$(grep '^range' <<<"$readable")"
check "readable: the density with its error and in cm^-3" 1 \
    "$(grep -c '^N_D        (1.0000000000000001 ± 0.0000000000000001)E21 m^-3 = .*E15 cm^-3$' <<<"$readable")"
check "readable: the ± is named" 1 "$(grep -c 'standard error' <<<"$readable")"
check "--area takes units" 1 \
    "$(close "$(field 1 "$("$fit" "$work/sweep.csv" --permittivity 10 --area 0.01cm2 --csv | tail -1)")" 1e21)"

profile=$("$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --profile)
check "profile: header and one row per point with a full window" "V,W,N 48" \
    "$(head -1 <<<"$profile") $(wc -l <<<"$profile")"
check "profile: doping" 1 "$(close "$(sed -n 2p <<<"$profile" | cut -d, -f3)" 1e21)"
ranged=$("$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --profile --from -2.05 --to -0.95)
check "profile: every point within --from/--to" "-2.0000000000000018 -1.0000000000000009 12" \
    "$(sed -n 2p <<<"$ranged" | cut -d, -f1) $(tail -1 <<<"$ranged" | cut -d, -f1) $(wc -l <<<"$ranged")"
# Steps so fine that the noise decides each window's slope: the profile is given with a warning.
awk 'BEGIN { print "V,C"; for (i = 0; i < 20000; ++i) { v = -5 + 5 * i / 20000
    printf "%.14f,%.14e\n", v, 1e-10 / sqrt(0.7 - v) * (1 + 1e-4 * sin(i * 0.7)) } }' >"$work/fine.csv"
"$fit" "$work/fine.csv" --permittivity 10 --area 1e-6 --profile >/dev/null 2>"$err"
check "profile: noise is warned of" "0 1" "$? $(grep -c '分布を決めているのは雑音です' "$err")"
"$fit" "$work/fine.csv" --permittivity 10 --area 1e-6 --profile --profile-window 101 >/dev/null 2>"$err"
check "profile: a wide window, no warning" 0 "$(grep -c '雑音' "$err")"
"$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --profile --from 1 --to 2 >/dev/null 2>"$err"
check "profile: no points in the range" "1 schottky-cv-fit: 分布を求めるには 5 点以上が要ります（0 点）。" \
    "$? $(cat "$err")"

"$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --from -1.1 --to -0.85 >/dev/null 2>"$err"
check "too few points: exit status" 1 $?
check "too few points: message" \
    "schottky-cv-fit: 範囲内の点が 2 点しかありません（直線の当てはめには 3 点以上が要ります）。" \
    "$(cat "$err")"
check "a range typed backward is turned around" 51 \
    "$(field 8 "$("$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --from 0 --to -5 --csv | tail -1)")"

# The range is in the file's own voltages, flipped or not; no "-0" is written.
awk -F, 'NR == 1 { print; next } { printf "%s,%s\n", -$1, $2 }' "$work/sweep.csv" >"$work/magnitudes.csv"
flipped=$("$fit" "$work/magnitudes.csv" --permittivity 10 --area 1e-6 --flip-voltage --from 1 --to 3 --csv 2>"$err" | tail -1)
check "flipped: the range as typed, 21 points" "21" "$(field 8 "$flipped")"
check "flipped: the range comes back in the file's voltages" 1 \
    "$(awk -v a="$(field 6 "$flipped")" -v b="$(field 7 "$flipped")" 'BEGIN { print (a >= 1 && b <= 3) }')"
check "flipped: nothing to warn about" "" "$(cat "$err")"
zero=$("$fit" "$work/magnitudes.csv" --permittivity 10 --area 1e-6 --flip-voltage --from 0 --to 3 --csv | tail -1)
check "flipped: no -0" "" "$(grep -e ',-0,' -e ',-0$' <<<"$zero")"
"$fit" "$work/magnitudes.csv" --permittivity 10 --area 1e-6 --csv >/dev/null 2>"$err"
check "unflipped magnitudes: the flip is asked for" 1 \
    "$(grep -c '容量が電圧とともに減り正の端で最小です: 逆バイアスが正の電圧で記録されているなら' "$err")"

# Real files: a column that cannot be told, several sweeps, the nearest sweep value.
pad="$data/pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv"
"$fit" "$pad" --permittivity 11.9 --area 2.5e-5 --flip-voltage >/dev/null 2>"$err"
check "pad diode: which column, asked" "1 schottky-cv-fit: '$pad': どの列が容量か決められません。--column で選んでください:" \
    "$? $(head -1 "$err")"
check "pad diode: the columns named per frequency with their first values" \
    "  3  C[F] 10 kHz  (9.74232E-11, 1.03121E-10, 7.40085E-11, …)" "$(sed -n 2p "$err")"
pad_fit=$("$fit" "$pad" --permittivity 11.9 --area 2.5e-5 --flip-voltage --column "C[F] 10 kHz" --csv 2>"$err" | tail -1)
check "pad diode: a diffusion potential under a volt" 1 \
    "$(awk -v vd="$(field 3 "$pad_fit")" 'BEGIN { print (vd > 0 && vd < 1) }')"
check "pad diode: the plateau left out" 1 "$(awk -v a="$(field 7 "$pad_fit")" 'BEGIN { print (a <= 85) }')"

mos="$data/dit_calculation_MOS_multifreq/example.txt"
"$fit" "$mos" --permittivity 11.9 --area 1e-8 >/dev/null 2>"$err"
check "several sweeps: refused" 1 $?
check "several sweeps: the column and its values with their points" 1 \
    "$(grep -c '^  Freq: 1000 (201 点), 4000 (201 点), .*, 1000000 (201 点)$' "$err")"
hematite="$data/speis_hematite_mott_schottky/Hem1_EIS_dark.mpt"
"$fit" "$hematite" --permittivity 80 --area 1cm2 --column "Cs/µF" --select "freq/Hz=1000" \
    --convention electrochemical --csv >/dev/null 2>"$err"
check "the nearest sweep, named" "schottky-cv-fit: --select: freq/Hz = 967.1673 の掃引を選びました（指定は 1000）" \
    "$(head -1 "$err")"
"$fit" "$data/hephy_hgcal_irradiated_pad/cv.dat" --permittivity 11.9 --area 1e-4 --column "Cp [F]" \
    --select "Freq [Hz]=3" >/dev/null 2>"$err"
check "no sweep near the value: refused naming the nearest" \
    "1 schottky-cv-fit: 列 'Freq [Hz]' に 3 に近い値（5 % 以内）がありません。近い値は 500。" \
    "$? $(cat "$err")"
grapa="$data/grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt"
"$fit" "$grapa" --permittivity 10 --carrier p --csv >"$work/out" 2>"$err"
check "the file's own area, said" "schottky-cv-fit: 電極面積はファイルの値 5.7E-5 m² を使いました" "$(cat "$err")"
check "an acceptor density is named so" "AcceptorDensity,AcceptorDensityError,DiffusionPotential" \
    "$(head -1 "$work/out" | cut -d, -f1-3)"

# Series: every file of a temperature series, every sweep of a file; each row is the single fit.
"$fit" "$data"/grapa_CIGS_CV_Tseries/*.txt --permittivity 10 --carrier p --csv >"$work/series" 2>"$err"
check "temperature series: exit status" 0 $?
check "temperature series: header" "File,Temperature,AcceptorDensity" "$(head -1 "$work/series" | cut -d, -f1-3)"
check "temperature series: 19 rows ordered by temperature" \
    "123 133 143 153 163 173 183 193 203 213 223 233 243 253 263 273 283 293 303" \
    "$(tail -n +2 "$work/series" | cut -d, -f2 | tr '\n' ' ' | sed 's/ $//')"
check "temperature series: the 303 K row is the single fit" \
    "$(tail -1 "$work/out")" "$(tail -1 "$work/series" | cut -d, -f3-12)"
"$fit" "$mos" --permittivity 11.9 --area 1e-8 --each --csv >"$work/each" 2>"$err"
check "--each: one row per frequency" 11 "$(tail -n +2 "$work/each" | wc -l)"
single=$("$fit" "$mos" --permittivity 11.9 --area 1e-8 --select Freq=1e6 --csv 2>/dev/null | tail -1)
check "--each: each row is the single fit of its sweep" "$single" \
    "$(grep '^[^,]*,1e+06,' "$work/each" | cut -d, -f3-10)"
# A readable series: a file that cannot be read and one that asks for its column each stand on
# one line, with a dash under every column before "warnings" (file, temperature, N, V_d, V_bi,
# R², range, points: eight) and their reason under it.
printf 'Temperature [K]: 300\nV,Cs,Cp\n-2,1e-12,1.1e-12\n-1,2e-12,2.1e-12\n0,3e-12,3.1e-12\n' \
    >"$work/two.csv"
"$fit" "$grapa" "$work/missing.csv" "$work/two.csv" --permittivity 10 --area 1e-6 \
    >"$work/table" 2>"$err"
check "readable series: five lines" 5 "$(wc -l <"$work/table")"
check "readable series: V_bi is a column" 1 "$(head -1 "$work/table" | grep -c 'V_bi (V)')"
check "readable series: the unread file's reason under warnings" 8 \
    "$(grep "^$work/missing.csv" "$work/table" | sed 's/ not read: .*//' | awk '{ print NF }')"
check "readable series: the column question on one line, under warnings" "8 1" \
    "$(grep 'two.csv ' "$work/table" | sed 's/ not fitted: .*//' | awk '{ print NF }') \
$(grep -c '容量か決められません。--column で選んでください: 2  Cs  (1E-12' "$work/table")"
# A file's name may hold a line end and a terminal's escape sequence: the readable table keeps
# one line a row, and nothing of the sequence reaches the terminal, on either output.
evil="$work/"$'evil\n\e[31mname.csv'
cp "$work/sweep.csv" "$evil"
"$fit" "$grapa" "$evil" --permittivity 10 --area 1e-6 >"$work/table" 2>"$err"
check "readable series: a name with a line end stays on its row" 4 "$(wc -l <"$work/table")"
check "readable series: no escape reaches the terminal" 0 \
    "$(cat "$work/table" "$err" | grep -c $'\e')"
check "readable series: the line end is shown as its picture" 1 \
    "$(grep -cF $'evil\xe2\x90\x8a\xe2\x90\x9b[31mname.csv' "$work/table")"
# Device quantities: V_bi at each file's temperature, the barrier height of a material, the
# full depletion of a pad diode.
check "temperature series: V_bi beside V_d" "BuiltInPotential,BuiltInPotentialError,Warning" \
    "$(head -1 "$work/series" | cut -d, -f11-13)"
check "temperature series: V_bi = V_d + kT/q at 303 K" 1 "$(tail -1 "$work/series" | awk -F, '{
    kTq = 1.380649e-23 * 303 / 1.6e-19; d = $11 - ($5 + kTq); print (d < 1e-12 && d > -1e-12) }')"
barrier=$("$fit" "$grapa" --material Si --temperature 300 --csv 2>/dev/null)
check "a material gives its permittivity and the barrier height" "BarrierHeight" \
    "$(head -1 <<<"$barrier" | cut -d, -f11)"
check "--states names N_C in any unit" "$(tail -1 <<<"$barrier" | cut -d, -f11)" \
    "$("$fit" "$grapa" --permittivity 11.7 --states 3.2e19cm-3 --temperature 300 --csv 2>/dev/null | tail -1 | cut -d, -f11)"
depletion=$("$fit" "$pad" --material Si --area 2.5e-5 --flip-voltage --column "C[F] 10 kHz" --depletion 2>/dev/null)
check "the pad diode's knee near 85 V" 1 \
    "$(grep '^V_fd' <<<"$depletion" | awk '{ print ($2 > 80 && $2 < 90) }')"
check "its thickness" 1 "$(grep -c '^d          (.*)E-4 m' <<<"$depletion")"
check "no plateau, no number" "V_fd       none: 完全空乏の平坦部がありません（C が一定になる範囲が見つかりません）" \
    "$("$fit" "$grapa" --permittivity 10 --depletion 2>/dev/null | grep '^V_fd')"

# The kind of device decides what is reported: a barrier height only for a Schottky contact,
# the knee with the ranges it used for a p-n diode, the gain layer for a gain-layer detector.
for kind in "|1" "--device schottky|1" "--device pn|0" "--device lgad|0"; do
    IFS='|' read -r args expected <<<"$kind"
    check "barrier height with '$args'" "$expected" "$("$fit" "$grapa" --material Si --temperature 300 \
        $args --csv 2>/dev/null | head -1 | grep -c BarrierHeight)"
done
# Φ_B printed for a device of no stated kind says what it assumes; for a Schottky contact, not.
for kind in "|1" "--device schottky|0"; do
    IFS='|' read -r args expected <<<"$kind"
    "$fit" "$grapa" --material Si --temperature 300 $args >/dev/null 2>"$err"
    check "the barrier height's assumption said with '$args'" "$expected" \
        "$(grep -c '警告: 障壁高さ Φ_B は金属–半導体（ショットキー）接合のときだけ意味を持ちます' "$err")"
done
knee=$("$fit" "$pad" --material Si --area 2.5e-5 --flip-voltage --column "C[F] 10 kHz" --device pn \
    --csv 2>"$err")
check "a p-n diode's knee and its ranges" "FullDepletionVoltage RiseFrom,RiseTo,PlateauFrom,PlateauTo" \
    "$(head -1 <<<"$knee" | cut -d, -f11) $(head -1 <<<"$knee" | cut -d, -f17-20)"
check "the ranges hold the knee" 1 "$(awk -v v="$(named FullDepletionVoltage "$knee")" \
    -v to="$(named RiseTo "$knee")" -v from="$(named PlateauFrom "$knee")" \
    'BEGIN { print (to < v && v < from) }')"
check "a knee that moves with the ranges is warned of with its spread" 1 \
    "$(grep -c '警告: 完全空乏: V_fd は範囲の選び方で .* V から .* V まで変わります' "$err")"
"$fit" "$grapa" --permittivity 10 --device pn --csv >/dev/null 2>"$err"
check "empty knee cells are explained" 1 "$(grep -c '警告: 完全空乏: 完全空乏の平坦部がありません' "$err")"
lgad=$("$fit" "$data/lgad_ivcv_analysis/example.cv" --device lgad --material Si --area 1.69e-6 \
    --csv 2>/dev/null)
check "a gain-layer detector: its columns" "GainLayerVoltage GainLayerPeakDensity GainLayerDepth" \
    "$(head -1 <<<"$lgad" | tr , '\n' | grep -E '^GainLayer[A-Za-z]*$' | grep -v Error | xargs)"
check "its gain layer depletes before its bulk, near -32 V" 1 "$(awk \
    -v gl="$(named GainLayerVoltage "$lgad")" -v fd="$(named FullDepletionVoltage "$lgad")" \
    'BEGIN { print (gl > -33 && gl < -31 && fd < gl) }')"
printf '# Device: LGAD W3082\nV,C\n' >"$work/worded.csv"
tail -n +3 "$data/lgad_ivcv_analysis/example.cv" | awk '{ print $1 "," $2 }' >>"$work/worded.csv"
check "a header word suggests the kind, and is named" "device     lgad（ヘッダーの 1 行 '# Device: LGAD W3082'）" \
    "$("$fit" "$work/worded.csv" --material Si --area 1.69e-6 2>/dev/null | grep '^device')"
check "the option overrides the header" "device     pn（--device）" \
    "$("$fit" "$work/worded.csv" --material Si --area 1.69e-6 --device pn 2>/dev/null | grep '^device')"
"$fit" "$pad" --material Si --area 2.5e-5 --flip-voltage --column "C[F] 10 kHz" --device pn \
    --profile >"$work/profile" 2>"$err"
check "the profile stops at the knee and says what it left out" \
    "0 schottky-cv-fit: N(W) から除いた点: 完全空乏より先 41" "$? $(cat "$err")"
check "no profile row beyond the knee" 0 \
    "$(tail -n +2 "$work/profile" | awk -F, -v knee="$(named FullDepletionVoltage "$knee")" \
        '$1 > knee' | wc -l)"

# A MOS capacitor measured at eleven frequencies, in C and G: its oxide, flat band and traps.
mos="$data/dit_calculation_MOS_multifreq/example.txt"
"$fit" "$mos" --select Freq=1e6 --area 1e-8 --permittivity 11.7 >/dev/null 2>"$err"
check "a MOS curve fitted as a junction is named as one" 1 \
    "$(grep -c '警告: 曲線は MOS キャパシタの形です' "$err")"
readable=$("$fit" "$mos" --select Freq=1e6 --area 1e-8 --permittivity 11.7 --device mos 2>"$err")
check "MOS: the substrate from the accumulating side, the series resistance taken out" \
    "note       基板は n 型（曲線が正のゲート電圧で蓄積しています）
note       直列抵抗 R_s = 442 Ω（蓄積の平坦部の C と G から）をすべての点から除きました" \
    "$(grep -E '^note +(基板|直列)' <<<"$readable")"
check "MOS: its oxide, near 6.9 nm of SiO2, and its flat band, near 0.84 V" "1 1" \
    "$(grep -cE '^t_ox +\(6\.8[0-9]* ± [0-9.]+\)E-9 m \(eps_ox 3\.9' <<<"$readable") $(
        awk '/^V_FB/ { print ($2 > 0.8 && $2 < 0.9) }' <<<"$readable")"
check "MOS: no diffusion potential, a trap density in both units" "0 1" \
    "$(grep -c '^V_d' <<<"$readable") $(grep -c '^D_it .* m^-2 eV^-1 = .* cm^-2 eV^-1' <<<"$readable")"
check "MOS: the 1 MHz curve's inversion side is read as a low-frequency one" 1 \
    "$(grep -c '警告: 低周波の曲線です' "$err")"
series=$("$fit" "$mos" --each --area 1e-8 --permittivity 11.7 --device mos --csv 2>/dev/null)
check "MOS series: a row per frequency, with the oxide and trap columns" \
    "11 OxideCapacitance OxideThickness FlatBandVoltage ThresholdVoltage InterfaceTrapDensity HighLowTrapDensity" \
    "$(($(wc -l <<<"$series") - 1)) $(head -1 <<<"$series" | tr , '\n' |
        grep -xE 'OxideCapacitance|OxideThickness|FlatBandVoltage|ThresholdVoltage|InterfaceTrapDensity|HighLowTrapDensity' | xargs)"
check "MOS series: the high-low estimate for each lower frequency, none for the highest" \
    "10 " "$(awk -F, -v k="$(head -1 <<<"$series" | tr , '\n' | grep -nx HighLowTrapDensity |
        cut -d: -f1)" 'NR > 1 && $k != "" { ++n } END { printf "%d ", n }' <<<"$series")$(
        tail -1 <<<"$series" | awk -F, -v k="$(head -1 <<<"$series" | tr , '\n' |
            grep -nx HighLowTrapDensity | cut -d: -f1)" '{ print $k }')"
"$fit" "$mos" --select Freq=1e6 --area 1e-8 --permittivity 11.7 --device pn --oxide HfO2 \
    >/dev/null 2>"$err"
check "a gate stack given to another device is named as unused" 1 \
    "$(grep -c '警告: --oxide は MOS キャパシタ（--device mos）にだけ使います' "$err")"
while IFS='|' read -r args message; do
    eval "set -- $args"
    "$fit" "$mos" --select Freq=1e6 --area 1e-8 --permittivity 11.7 --device mos "$@" \
        >/dev/null 2>"$err"
    check "MOS options: $args" "2 schottky-cv-fit: $message" "$? $(head -1 "$err")"
done <<'CASES'
--oxide glass|--oxide: 'glass' という酸化膜はありません（SiO2, Al2O3, HfO2, Si3N4）。
--oxide SiO2 --oxide-permittivity 4|--oxide と --oxide-permittivity はどちらか一つにしてください。
--oxide-permittivity 0|--oxide-permittivity: 比誘電率は正の数でなければなりません。
--gate W --material Si|--gate: 'W' というゲートはありません（Al, n+poly, p+poly）。
--gate Al|--gate: 仕事関数差には基板の材料（--material Si など、電子親和力と真性キャリア密度のわかるもの）が要ります。
--gate Al --work-function-difference 0.1 --material Si|--gate と --work-function-difference はどちらか一つにしてください。
CASES

# --report: A4 pages beside the usual output, for one sweep or a series; a report that cannot
# be written fails the run. A build without the window has no report program, and says so.
# The tests read what the pages say (pdftotext), not how they are made: a report without its
# results would pass a test of its format.
if [[ -x $(dirname "$fit")/schottky-cv-report ]]; then
    "$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --report "$work/one.pdf" \
        --sample "Au/n-Si #7" --operator "K. Tanaka" --note "after anneal" \
        >"$work/out" 2>"$err"
    check "report: one sweep, the readable output as ever" "0 %PDF- 1" \
        "$? $(head -c 5 "$work/one.pdf") $(grep -c '^N_D' "$work/out")"
    check "report: A4 pages" 1 \
        "$(grep -ac '/MediaBox \[0 0 595' "$work/one.pdf" | awk '{ print ($1 > 0) }')"
    pdftotext -layout "$work/one.pdf" "$work/one.txt"
    # N and V_d each on one line as the readable output prints them; the title's names.
    density=$(awk '/^N_D/ { print $2, $3, $4 }' "$work/out")
    intercept=$(awk '/^V_d/ { print $2, $3, $4 }' "$work/out")
    check "report: N_D on one line as printed" 1 "$(grep -cF -- "$density" "$work/one.txt")"
    check "report: V_d on one line as printed" 1 "$(grep -cF -- "$intercept" "$work/one.txt")"
    check "report: sample, operator and note" "1 1 1" \
        "$(grep -c 'Au/n-Si #7' "$work/one.txt") $(grep -c 'K. Tanaka' "$work/one.txt") $(grep -c 'after anneal' "$work/one.txt")"
    check "report: each file's hash unbroken" 1 \
        "$(grep -c "$(sha256sum "$work/sweep.csv" | cut -d' ' -f1)" "$work/one.txt")"
    check "report: axis titles with units" "1 1" \
        "$(grep -c 'C (pF)' "$work/one.txt" | awk '{ print ($1 > 0) }') $(grep -c '1/C² (F⁻²)' "$work/one.txt" | awk '{ print ($1 > 0) }')"
    # Every warning in full: the pages wrap it, so both are compared without their line ends.
    printf 'V,C\n-1,1e-12\n-2,2e-12\n-3,3e-12\n-4,4e-12\n-5,5e-12\n' >"$work/warned.csv"
    "$fit" "$work/warned.csv" --permittivity 10 --area 1e-6 \
        --report "$work/warned.pdf" >/dev/null 2>"$err"
    pdftotext "$work/warned.pdf" - | tr -d ' \n' >"$work/warned.txt"
    warnings=0
    found=0
    while IFS= read -r line; do
        warnings=$((warnings + 1))
        text=$(printf '%s' "${line#schottky-cv-fit: 警告: }" | tr -d ' \n')
        grep -qF -- "$text" "$work/warned.txt" && found=$((found + 1))
    done < <(grep '警告: ' "$err")
    check "report: every warning in full" "1 $warnings" \
        "$((warnings > 0)) $found"
    "$fit" "$grapa" "$data/grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=123_K.txt" --permittivity 10 \
        --csv --report "$work/series.pdf" >"$work/series.csv" 2>"$err"
    check "report: a series" "0 %PDF-" "$? $(head -c 5 "$work/series.pdf")"
    # What the pages say, read without the line ends and spaces where the pages break them: a
    # row for each sweep naming its file and its key, the file by its name and its folder once,
    # wherever the files lie (a longer folder wraps a line elsewhere, and the text is the same).
    pdftotext -layout "$work/series.pdf" - | tr -d ' \n' >"$work/series.txt"
    check "report: a series' every key" "1 1 2" \
        "$(grep -oF 'C-V_SAMPLE_f1_T=303_K.txt303K(' "$work/series.txt" | wc -l) $(
            grep -oF 'C-V_SAMPLE_f1_T=123_K.txt123K(' "$work/series.txt" | wc -l) $(
            tail -n +2 "$work/series.csv" | wc -l)"
    check "report: a series' files by their names, the folder said once" "1 1" \
        "$(grep -oF 'grapa_CIGS_CV_Tseries' "$work/series.txt" | wc -l) $(
            grep -cF 'C-V_SAMPLE_f1_T=123_K.txt、65点（2掃引の系列、選んだ掃引:123K）' "$work/series.txt")"
    # A carrier and a device the file's header says are the header's, not given, on the page.
    { echo "Device: Ni/n-GaN Schottky diode"; cat "$work/sweep.csv"; } >"$work/said.csv"
    "$fit" "$work/said.csv" --permittivity 10 --area 1e-6 --report "$work/said.pdf" \
        >/dev/null 2>&1
    check "report: the header's carrier and device named as the header's" 2 \
        "$(pdftotext -layout "$work/said.pdf" - | grep -cE '^ *(伝導型|デバイス) .*ファイルのヘッダー')"
    "$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --report "$work/none/r.pdf" \
        >/dev/null 2>"$err"
    check "report: a folder that is not there" \
        "1 schottky-cv-fit: '$work/none/r.pdf' に保存できません: No such file or directory。" \
        "$? $(cat "$err")"
    # A report is saved as every save is: never over the measurement it was made of, never into
    # a FIFO (which would wait for a reader), and an old report stays until the new one is whole.
    cp "$work/sweep.csv" "$work/input.csv"
    "$fit" "$work/input.csv" --permittivity 10 --area 1e-6 --report "$work/input.csv" \
        >/dev/null 2>"$err"
    check "report: onto its own input file, refused and the file kept" "1 1 1" \
        "$? $(grep -c "解析の入力ファイル '$work/input.csv' です" "$err") $(cmp -s "$work/sweep.csv" "$work/input.csv" && echo 1)"
    mkfifo "$work/report.fifo"
    timeout 60 "$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 \
        --report "$work/report.fifo" >/dev/null 2>"$err"
    check "report: a FIFO is refused without waiting" "1 1" \
        "$? $(grep -c '通常のファイルではありません（FIFO' "$err")"
    "$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --report "$work/one.pdf" \
        >/dev/null 2>"$err"
    (ulimit -f 1; "$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 \
        --report "$work/one.pdf" >/dev/null 2>"$err")
    check "report: a save that fails keeps the old report whole" "%PDF- 0" \
        "$(head -c 5 "$work/one.pdf") $(ls -A "$work" | grep -c '^\.one.pdf')"
    # The hash of each file is the hash of the bytes read, standard input too.
    "$fit" - --permittivity 10 --area 1e-6 --report "$work/stdin.pdf" <"$work/sweep.csv" \
        >/dev/null 2>"$err"
    check "report: standard input read and hashed" "0 1" \
        "$? $(pdftotext "$work/stdin.pdf" - | grep -c "$(sha256sum <"$work/sweep.csv" | cut -d' ' -f1)")"
else
    "$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --report "$work/one.pdf" \
        >/dev/null 2>"$err"
    check "report: none in a build without the window, and said" \
        "1 schottky-cv-fit: レポートを作るプログラム schottky-cv-report が見つかりません（ウィンドウなしで作られた版です）。" \
        "$? $(cat "$err")"
fi

# Nothing a run reads is written over, whatever name leads to it, and then nothing is written
# at all: the report onto the recipe through a link, onto a hard link of a measurement, onto
# standard input's file; the table appended to a measurement, or to the report's own file.
cp "$work/sweep.csv" "$work/kept.csv"
ln "$work/kept.csv" "$work/kept-hard.csv"
printf '{"format": "schottky-cv-analysis"}\n' >"$work/set-up.cvanalysis"  # refused unread
ln -s set-up.cvanalysis "$work/recipe-link.pdf"
printf 'an old report\n' >"$work/old.pdf"
kept() { cat "$work/kept.csv" "$work/set-up.cvanalysis" "$work/old.pdf" | sha256sum; }
before=$(kept)
k="$work/kept.csv"
while IFS='|' read -r what args redirect message; do
    eval "set -- $args"
    case $redirect in
        appended) "$fit" "$@" --permittivity 10 --area 1e-6 >>"$k" 2>"$err" ;;
        into-report) "$fit" "$@" --permittivity 10 --area 1e-6 >>"$work/old.pdf" 2>"$err" ;;
        from-input) "$fit" "$@" --permittivity 10 --area 1e-6 <"$k" >/dev/null 2>"$err" ;;
        *) "$fit" "$@" --permittivity 10 --area 1e-6 >/dev/null 2>"$err" ;;
    esac
    check "never over an input: $what" "1 schottky-cv-fit: $message $before" \
        "$? $(cat "$err") $(kept)"
done <<CASES
the report onto the recipe by a link|$k --recipe $work/set-up.cvanalysis --report $work/recipe-link.pdf||'$work/recipe-link.pdf' に保存できません: --recipe のファイル '$work/set-up.cvanalysis' です。上書きするとレシピが失われます。
the report onto a hard link|$k --report $work/kept-hard.csv||'$work/kept-hard.csv' に保存できません: 解析の入力ファイル '$k' です。上書きすると測定データが失われます。
the report onto standard input's file|- --report $work/kept-hard.csv|from-input|'$work/kept-hard.csv' に保存できません: 標準入力から読む測定ファイルです。上書きすると測定データが失われます。
the table appended to its measurement|$work/kept-hard.csv --csv|appended|標準出力に書けません: 解析の入力ファイル '$work/kept-hard.csv' です。書き込むと測定データが失われます。
the table appended to the report's file|$k --report $work/old.pdf|into-report|'$work/old.pdf' に保存できません: 標準出力と同じファイルです。上書きすると標準出力に書いた表が失われます。
CASES
# A report of files none of which could be read has nothing to draw: a sentence, no report.
"$fit" "$work/missing.csv" "$work/missing-too.csv" --permittivity 10 --area 1e-6 \
    --report "$work/nothing.pdf" >/dev/null 2>"$err"
check "report: of no file read, a sentence and no report" \
    "1 schottky-cv-fit: レポートを作れません: 読めた掃引がありません。 0" \
    "$? $(tail -1 "$err") $(ls "$work" | grep -c '^nothing.pdf$')"

printf 'V,C\n-1,1e-12\n-2,x\n' >"$work/bad.csv"
"$fit" "$grapa" "$work/bad.csv" --permittivity 10 --csv >"$work/mixed" 2>"$err"
check "a file that cannot be read gets a row with its reason, and the exit status says so" \
    "1 1 schottky-cv-fit: 1 本の掃引を当てはめました。1 件は当てはめられませんでした（それぞれの行に理由があります）。" \
    "$? $(grep -c "数値ではありません: 'x'" "$work/mixed") $(tail -1 "$err")"
"$fit" "$work/bad.csv" "$work/bad.csv" --permittivity 10 --area 1e-6 >/dev/null 2>"$err"
check "nothing fitted: exit status" 1 $?

printf 'V,C\n-1,1e-12\n-2,abc\n' | "$fit" - --permittivity 10 --area 1e-6 >/dev/null 2>"$err"
check "bad file: exit status" 1 $?
check "bad file: message" "schottky-cv-fit: '-' の 3 行 2 列目: 数値ではありません: 'abc'。" "$(cat "$err")"
# A value an option does not take is wrong usage (2), named with the option, before any file is
# read: empty, given twice, not a number, of another unit, out of its range. NAME=VALUE works.
while IFS='|' read -r args message; do
    eval "set -- $args"
    "$fit" "$work/sweep.csv" "$@" >/dev/null 2>"$err"
    check "options: $args" "2 schottky-cv-fit: $message" "$? $(head -1 "$err")"
done <<'CASES'
--permittivity x --area 1e-6|--permittivity: 'x' は浮動小数点数ではありません。
--permittivity=-3 --area 1e-6|--permittivity: 比誘電率は正の数でなければなりません。
--permittivity 1e9 --area 1e-6|--permittivity: 比誘電率は 1 から 1E6 の間でなければなりません。
--permittivity 10 --area 1e308|--area: 電極面積は 1E-18 m²（1 nm²）から 100 m² の間でなければなりません。
--permittivity 10 --area 1V|--area: '1V' の単位 'V' は使えません（使える単位: m2, cm2, mm2, µm2）。
--permittivity 10 --area 1e-6 --temperature 1e308|--temperature: 温度は 1 K 以上 2000 K 以下でなければなりません。
--permittivity 10 --area 1e-6 --temperature=1e-300 --material Si|--temperature: 温度は 1 K 以上 2000 K 以下でなければなりません。
--permittivity 10 --area 1e-6 --profile-window 4|--profile-window: 分布の窓は 3 以上 101 以下の奇数でなければなりません（4）。
--permittivity 10 --area 1e-6 --states -1|--states: 有効状態密度は 1E15〜1E22 cm⁻³（1E21〜1E28 m⁻³）でなければなりません。
--permittivity 10 --area 1e-6 --states 1e308|--states: 有効状態密度は 1E15〜1E22 cm⁻³（1E21〜1E28 m⁻³）でなければなりません。
--permittivity 10 --area 1e-6 --material diamond|--material: 'diamond' という材料はありません（Si, Ge, GaAs, InP, GaN, 4H-SiC, ZnO, thin-film）。
--permittivity 10 --area ''|--area needs a value; an empty one is not taken
--permittivity 10 --area 1e-6 --temperature=|--temperature needs a value; an empty one is not taken
--permittivity 10 --area 1e-6 --column ''|--column needs a value; an empty one is not taken
--permittivity '' --area 1e-6|--permittivity needs a value; an empty one is not taken
--permittivity 10 --area 1e-6 --states ''|--states needs a value; an empty one is not taken
--permittivity 10 --area 1e-6 --profile-window ''|--profile-window needs a value; an empty one is not taken
--permittivity 10 --area 1e-6 --area 2e-6|--area is given twice ('1e-6' and '2e-6'); give it once
--permittivity 10 --permittivity=11|--permittivity is given twice ('10' and '11'); give it once
--permittivity 10 --area 1e-6 --convention solid|--convention takes device or electrochemical, not 'solid'
--permittivity 10 --area 1e-6 --device diode|--device takes schottky, pn, lgad, electrochemical or mos, not 'diode'
--permittivity 10 --area 1e-6 --profile --report r.pdf|--profile and --report exclude each other
--permittivity 10 --area 1e-6 --report ''|--report needs a value; an empty one is not taken
CASES
check "options: NAME=VALUE is taken as NAME VALUE" \
    "$("$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --csv --from -3)" \
    "$("$fit" "$work/sweep.csv" --permittivity=10 --area=1e-6 --csv --from=-3)"
"$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 --column 1 >/dev/null 2>"$err"
check "the voltage column is no capacitance" \
    "1 schottky-cv-fit: '$work/sweep.csv': 列 'V' は電圧の列です。容量の列を選んでください。" \
    "$? $(cat "$err")"
"$fit" "$work/sweep.csv" --permittivity 10 >/dev/null 2>"$err"
check "no area anywhere: message" \
    "schottky-cv-fit: '$work/sweep.csv': 電極面積 S がファイルに書かれていません。指定してください。" \
    "$(cat "$err")"
"$fit" --permittivity 10 --area 1 </dev/null >/dev/null 2>"$err"
check "no FILE: exit status" 2 $?
"$fit" - --permittivity 10 --area 1 --frobnicate </dev/null >/dev/null 2>"$err"
check "unknown option: exit status" 2 $?
cp "$work/sweep.csv" "$work/-dash.csv"
(cd "$work" && "$fit" --permittivity 10 --area 1e-6 --csv -- -dash.csv >/dev/null 2>"$err")
check "-- ends the options" "0 " "$? $(cat "$err")"
"$fit" "$work/sweep.csv" --permittivity 10 --area 1e-6 >/dev/full 2>"$err"
check "a full output: exit status and message" \
    "1 schottky-cv-fit: 標準出力に書けませんでした: No space left on device" "$? $(cat "$err")"

# Files from other labs, as they write them: pF with a bare "C", columns named by temperatures,
# a header one name short, a set and a measured voltage, an error column, C and G with a
# frequency column, a carrier type in the header.
python3 - "$work" <<'PY'
import math, sys
work = sys.argv[1]
def c(n, v, s=1e-6):
    return s * math.sqrt(1.6e-19 * 10 * 8.8e-12 * n / (2 * (0.7 - v)))
vs = [-3 + 0.25 * i for i in range(13)]
def table(name, header, row):
    with open(f"{work}/{name}", "w") as out:
        out.write(header + "\n" + "".join(row(v) + "\n" for v in vs))
table("pf.csv", "V,C", lambda v: f"{v},{c(1e22, v) * 1e12:.15g}")
three = lambda v: f"{v},{c(1e22, v):.15g},{c(2e22, v):.15g},{c(3e22, v):.15g}"
table("temps.csv", "Bias/Temp,6,10,300", three)
table("short.csv", "6,10,300", three)
table("volts.csv", "Measured Voltage [V],Nominal Voltage [V],C [F],C_err [F]",
      lambda v: f"{v * 0.98},{v},{c(1e22, v * 0.98):.15g},1e-15")
table("cg.csv", "V,C (F),G (mS),Frequency (kHz)",
      lambda v: f"{v},{c(1e22, v):.15g},{2 * math.pi * 1e5 * c(1e22, v) * 0.1 * 1e3:.15g},100")
table("ptype.csv", "Bulk: p FZ\nV,C", lambda v: f"{v},{c(1e22, v):.15g}")
PY
fit10() { "$fit" "$@" --permittivity 10 --area 1e-6; }
fit10 "$work/pf.csv" >/dev/null 2>"$err"
check "pF without a unit: refused, naming the option and the unit it looks like" \
    "1 schottky-cv-fit: '$work/pf.csv': 容量の列 'C'（2 列目）に単位がなく、値がファラドではありえ\
ません（138〜317 の値は pF のようです）。--capacitance-unit で単位を指定してください。" "$? $(cat "$err")"
out=$(fit10 "$work/pf.csv" --capacitance-unit pF)
check "pF stated: the unit is named and the density right" \
    "column     'C'（2 列目）: 容量と名のつくただ一つの列。単位 pF（指定）" "$(grep '^column' <<<"$out")"
check "pF stated: N_D" 1 "$(close "$(fit10 "$work/pf.csv" --capacitance-unit=pF --csv | tail -1 | cut -d, -f1)" 1e22)"
check "a column named by a number is found by its name" \
    "column     '300'（4 列目）: --column で指定。単位 F（単位の記載なし、F として）" \
    "$(fit10 "$work/temps.csv" --column 300 2>/dev/null | grep '^column')"
check "--column=NAME as --column NAME" "$(fit10 "$work/temps.csv" --column 6 --csv)" \
    "$(fit10 "$work/temps.csv" --column=6 --csv)"
check "--each over columns of one temperature each" "Temperature 6 10 300" \
    "$(fit10 "$work/temps.csv" --each --csv | cut -d, -f2 | tr '\n' ' ' | sed 's/ $//')"
check "a header one name short: every column, none lost" "Sweep 6 10 300" \
    "$(fit10 "$work/short.csv" --each --csv | cut -d, -f2 | tr '\n' ' ' | sed 's/ $//')"
check "the voltage measured across the device, not the set one, and C_err is no capacitance" \
    "voltage    'Measured Voltage [V]'（1 列目）: 素子で測った電圧の列（設定値の列より優先）" \
    "$(fit10 "$work/volts.csv" | grep '^voltage')"
check "--voltage-column chooses" "-3 0" \
    "$(fit10 "$work/volts.csv" --voltage-column 'Nominal Voltage' --csv | tail -1 | cut -d, -f6,7 | tr , ' ')"
check "Cp as measured is said, and Cs from C and G offered" 1 \
    "$(fit10 "$work/cg.csv" | grep -c "測ったままの並列モデル Cp（C と G からの直列モデルは --column 'Cs(C,G)'）")"
check "Cs from C and G (mS, kHz): 1 + D² = 1.01, so N is 1.0201 times" 1 \
    "$(close "$(fit10 "$work/cg.csv" --column 'Cs(C,G)' --csv | tail -1 | cut -d, -f1)" 1.0201e22)"
fit10 "$work/ptype.csv" --csv >"$work/out" 2>"$err"
check "the carrier type from the header, said" \
    "AcceptorDensity schottky-cv-fit: 伝導型はヘッダーの 1 行 'Bulk: p FZ' から p 型としました（--carrier で変えられます）" \
    "$(head -1 "$work/out" | cut -d, -f1) $(cat "$err")"
check "--carrier wins over the header" "DonorDensity" \
    "$(fit10 "$work/ptype.csv" --carrier n --csv 2>/dev/null | head -1 | cut -d, -f1)"
"$fit" "$work/pf.csv" --capacitance-unit pF >/dev/null 2>"$err"
check "ε_s and S asked for at once" \
    "schottky-cv-fit: '$work/pf.csv': 比誘電率 ε_s と電極面積 S がファイルに書かれていません。指定してください。" \
    "$(cat "$err")"

# Whatever a file holds, a message quotes a bounded piece of it: a name, a line or a value of a
# megabyte comes back as 40 characters (or 32 and a count), in every list and question.
mega=$(head -c 1048576 /dev/zero | tr '\0' x)
large=${mega:0:100000}  # an option's text: the kernel takes at most 128 KiB an argument
{ echo "V,C $mega,C2"; echo "-1,1e-12,2e-12"; echo "-2,2e-12,3e-12"; } >"$work/long-names.csv"
{ echo "V,C,$mega"; for k in 1 2; do echo "-1,1e-12,$k"; echo "-2,8e-13,$k"; echo "-3,7e-13,$k"
    done; } >"$work/long-key.csv"
{ echo "$mega"; echo "V,C $mega"; echo "-1,138"; echo "-2,317"; } >"$work/long-unit.csv"
{ echo "Temperature: $mega"; echo "V,C"; echo "-1,1e-12"; echo "-2,x$mega"; } >"$work/long-value.csv"
bounded() {  # bounded NAME ARGS...: the run fails with at most 2 KiB on standard error
    "$fit" "$@" --permittivity 10 --area 1e-6 >/dev/null 2>"$err"
    local status=$? size
    size=$(wc -c <"$err")
    check "bounded quotation: $1 ($size bytes)" "1 1" "$status $((size > 0 && size <= 2048))"
}
bounded "$work/long-names.csv"                          # the column list
bounded "$work/long-key.csv"                            # the sweep list
bounded "$work/long-unit.csv"                           # the unit question
bounded "$work/long-value.csv"                          # a field that is no number
bounded "$work/long-names.csv" --column "$large"        # a column that is not there
bounded "$work/long-key.csv" --select "$large=1"        # a key that is not there
"$fit" "$work/long-key.csv" --permittivity 10 --area 1e-6 --select 3=1.01 \
    >/dev/null 2>"$err"
check "bounded quotation: --select's answer names the key in part" "0 1" \
    "$? $(( $(wc -c <"$err") <= 2048 ))"

# A count is an integer: 100000 points, never 1e+05.
awk 'BEGIN { print "V,C"; for (i = 0; i < 100000; ++i) { v = -5 + 4 * i / 100000
    printf "%.9f,%.12e\n", v, 1e-10 / sqrt(0.7 - v) } }' >"$work/hundred-thousand.csv"
check "--csv: the points counted as an integer" 100000 \
    "$(named Points "$("$fit" "$work/hundred-thousand.csv" --permittivity 10 --area 1e-6 --from -5 --to 0 --csv)")"

# Many files: read on every core, rows in the order given; a progress line only on a terminal,
# cleared at the end, and the same CSV either way.
mkdir "$work/many"
for i in $(seq 1 40); do
    awk -v i="$i" 'BEGIN { print "V,C"; for (k = 0; k < 30; ++k) { v = -3 + 0.1 * k
        printf "%.3f,%.10e\n", v, 1e-10 / sqrt(0.7 - v) * (1 + i * 1e-4) } }' >"$work/many/f$i.csv"
done
files=()
for i in $(seq 40 -1 1); do files+=("$work/many/f$i.csv"); done
"$fit" "${files[@]}" --permittivity 10 --area 1e-6 --csv >"$work/many.csv" 2>"$work/many.err"
check "many files: a row each, in the order given" "41 $work/many/f40.csv $work/many/f1.csv" \
    "$(wc -l <"$work/many.csv") $(sed -n 2p "$work/many.csv" | cut -d, -f1) $(tail -1 "$work/many.csv" | cut -d, -f1)"
check "many files: no progress line where standard error is no terminal" "" "$(cat "$work/many.err")"
if command -v script >/dev/null; then
    script -qec "$(printf '%q ' "$fit" "${files[@]}" --permittivity 10 --area 1e-6 --csv) >$(printf '%q' "$work/tty.csv")" \
        /dev/null >"$work/tty.err" </dev/null
    check "many files on a terminal: the progress line, cleared at the end" "1 1" \
        "$(grep -c 'schottky-cv-fit: 読み込み' "$work/tty.err") $(tail -c 4 "$work/tty.err" | od -An -c | grep -c '\\r')"
    check "many files on a terminal: the same CSV" "" "$(diff "$work/many.csv" "$work/tty.csv")"
fi

for help in -h --help; do
    out=$("$fit" "$help")
    check "$help exit status" 0 $?
    check "$help usage line" "Usage: schottky-cv-fit FILE... [OPTION]..." "$(head -1 <<<"$out")"
done
check "--version" "schottky-cv-fit $version" "$("$fit" --version)"

finish
