#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a temporary DESTDIR and builds the Debian package, then checks what a desktop
# and a packaging system read: the desktop entry and the metainfo pass their validators, every
# icon size is a PNG of that size, every manual page renders, and the package carries its
# fields and files.   install_test.sh BUILD_DIR VERSION
set -u
build="$1" version="$2"
source "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
id=org.schottkycv.SchottkyCV
root="$work/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1
check "cmake --install into DESTDIR" 0 $? || tail -20 "$work/install.log"
share="$root/usr/share"

for program in schottky-cv schottky-cv-sweep schottky-cv-fit; do
    check "$program installed" 1 "$([[ -x $root/usr/bin/$program ]] && echo 1)"
done

desktop="$share/applications/$id.desktop"
check "desktop entry: desktop-file-validate says nothing" "0:" \
    "$(desktop-file-validate "$desktop" 2>&1; echo "$?:")"
check "desktop entry: English and Japanese names" 1 \
    "$(grep -q '^Name\[ja\]=' "$desktop" && grep -q '^GenericName\[ja\]=' "$desktop" &&
        grep -q '^Comment\[ja\]=' "$desktop" && echo 1)"

metainfo="$share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1
check "metainfo: appstreamcli validate passes" 0 $?
check "metainfo: no errors or warnings" "" "$(grep -E '^[EW]:' "$work/appstream.log")"
check "metainfo: the release is this version" 1 \
    "$(grep -c "<release version=\"$version\"" "$metainfo")"
check "metainfo: the licence" 1 "$(grep -c '<project_license>GPL-3.0-or-later</project_license>' "$metainfo")"
check "metainfo: no address on a domain the project does not own" "" \
    "$(grep -E 'https?://' "$metainfo" | grep -v 'freedesktop')"
mime="$share/mime/packages/$id.xml"
check "analysis file type: well-formed, its glob and the program's icon" "0 1 1" \
    "$(xmllint --noout "$mime" 2>&1; echo "$?") $(grep -c '<glob pattern="\*.cvanalysis"/>' "$mime") $(
        grep -c "<icon name=\"$id\"/>" "$mime")"
check "the desktop entry opens files and analyses" 1 \
    "$(grep -q '^Exec=schottky-cv %F$' "$desktop" &&
        grep -q '^MimeType=.*application/x-schottky-cv-analysis;' "$desktop" && echo 1)"
copyright="$share/doc/schottky-cv/copyright"
check "copyright file: the licence, pointing to the system's text" 1 \
    "$(grep -q '^License: GPL-3.0-or-later' "$copyright" &&
        grep -q '/usr/share/common-licenses/GPL-3' "$copyright" && echo 1)"

for size in 16 22 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    check "icon ${size}x${size}" "PNG ${size}x${size}" "$(identify -format '%m %wx%h' "$icon" 2>&1)"
done
svg="$share/icons/hicolor/scalable/apps/$id.svg"
check "scalable icon is an SVG document" 1 \
    "$(head -3 "$svg" | grep -q '<svg' && tail -1 "$svg" | grep -q '</svg>' && echo 1)"

for page in schottky-cv schottky-cv-sweep schottky-cv-fit; do
    file="$share/man/man1/$page.1.gz"
    rendered=$(MANWIDTH=80 man -P cat -l "$file" 2>"$work/man.err")
    check "man page $page renders" "0 " "$? $(grep -v 'cannot adjust\|can.t break' "$work/man.err")"
    check "man page $page names its program" 1 "$(grep -qi "^ *$page" <<<"$rendered" && echo 1)"
done
check "man page of schottky-cv-sweep documents the exit status" 1 \
    "$(MANWIDTH=80 man -P cat -l "$share/man/man1/schottky-cv-sweep.1.gz" 2>/dev/null |
        grep -q 'wrong usage' && echo 1)"

# The installed fit tool finds its report program in libexec, never on PATH.
"$root/usr/bin/schottky-cv-sweep" --csv 1e21 10 0.6 1e-6 >"$work/sweep.csv"
PATH=/nonexistent "$root/usr/bin/schottky-cv-fit" "$work/sweep.csv" --permittivity 10 \
    --area 1e-6 --report "$work/report.pdf" >/dev/null 2>"$work/report.err"
check "the installed schottky-cv-fit writes a report" "0 %PDF-" \
    "$? $(head -c 5 "$work/report.pdf" 2>/dev/null)" || cat "$work/report.err"

# The installed programs read a legacy workbook with the xls program installed beside them in
# libexec, and with no other: without it, they say so by its installed path.
xls_program="$root/usr/libexec/schottky-cv/schottky-cv-xls"
workbook="$(dirname "$0")/../model/measurement/fixtures/two_runs_mos.xls"
check "the xls program is installed in libexec" 1 "$([[ -x $xls_program ]] && echo 1)"
xls_options=(--device mos --area 1e-8 --select Run=1 --material Si --csv)
PATH=/nonexistent "$root/usr/bin/schottky-cv-fit" "$workbook" "${xls_options[@]}" \
    >"$work/xls.csv" 2>"$work/xls.err"
check "the installed schottky-cv-fit reads an .xls" "0 1" \
    "$? $(grep -c '^p,' "$work/xls.csv")" || cat "$work/xls.err"
"$build/tools/schottky-cv-fit" "$workbook" "${xls_options[@]}" >"$work/xls-build.csv" 2>/dev/null
check "the installed and the built program read the .xls alike" "" \
    "$(cmp "$work/xls.csv" "$work/xls-build.csv" 2>&1)"
mv "$xls_program" "$work/xls-program-aside"
"$root/usr/bin/schottky-cv-fit" "$workbook" "${xls_options[@]}" >/dev/null 2>"$work/xls-missing.err"
check "without its xls program the installed one says so, using no other" "1 1" \
    "$? $(grep -cF "読み取りのプログラム $xls_program がありません" "$work/xls-missing.err")"
mv "$work/xls-program-aside" "$xls_program"

# The installed Python module is what Debian's python3 imports from dist-packages.
python_dir="$root/usr/lib/python3/dist-packages"
check "the installed module imports and analyses" 1 \
    "$(PYTHONPATH="$python_dir" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, schottkycv
r = schottkycv.analyse(sys.argv[1], permittivity=10, area=1e-6)
print(int(abs(r.values["DonorDensity"] / 1e21 - 1) < 1e-6))' "$work/sweep.csv" 2>&1)"
check "the installed module reads an .xls with the installed xls program" 1 \
    "$(PYTHONPATH="$python_dir" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, schottkycv
r = schottkycv.analyse(sys.argv[1], device="mos", area=1e-8, select={"Run": 1}, material="Si")
print(int(r.values["Substrate"] == "p"))' "$workbook" 2>&1)"

# The package, built as `scripts/dev package` builds it.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1
check "cpack builds the package" 0 $? || tail -20 "$work/cpack.log"
deb="$work/package/schottky-cv_${version}_amd64.deb"
info=$(dpkg-deb --info "$deb" 2>&1)
field() { sed -n "s/^ $1: //p" <<<"$info"; }
check "package name" "schottky-cv" "$(field Package)"
check "package version" "$version" "$(field Version)"
check "package section" "science" "$(field Section)"
check "package architecture" "amd64" "$(field Architecture)"
check "package maintainer" 1 "$([[ -n $(field Maintainer) ]] && echo 1)"
check "package description" 1 "$(field Description | grep -c 'Schottky junction')"
depends=$(field Depends)
check "package maintainer's address is on a domain reserved for examples" 1 \
    "$(field Maintainer | grep -c '@example.org>')"
for needed in libqt6widgets6 libqcustomplot fonts-horai-umefont qt6-translations-l10n libc6 \
    python3-numpy libfreexl1 libzip4 libexpat1; do
    check "Depends names $needed" 1 "$(grep -c "$needed" <<<"$depends")"
done
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for path in ./usr/bin/schottky-cv ./usr/bin/schottky-cv-sweep \
    ./usr/libexec/schottky-cv/schottky-cv-report ./usr/libexec/schottky-cv/schottky-cv-xls \
    "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
    "./usr/share/icons/hicolor/48x48/apps/$id.png" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
    ./usr/share/man/man1/schottky-cv.1.gz ./usr/share/man/man1/schottky-cv-sweep.1.gz \
    ./usr/bin/schottky-cv-fit ./usr/share/man/man1/schottky-cv-fit.1.gz \
    ./usr/share/doc/schottky-cv/copyright ./usr/lib/python3/dist-packages/schottkycv/__init__.py \
    ./usr/lib/python3/dist-packages/schottkycv/_core.cpython-311-x86_64-linux-gnu.so; do
    check "package holds $path" 1 "$(grep -cxF "$path" <<<"$contents")"
done

finish
