#!/bin/bash
# Runs the readers' fuzzers one after another at the lowest priority.
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS [reader ...]      (readers: xlsx xls xlsframes csv text ods html spreadsheetml)
# Corpora and logs go to $FUZZ_WORK (default /tmp/orvanta-fuzz); crashes are saved there as crash-*.
# $FUZZ_FLAGS adds libFuzzer options, e.g. FUZZ_FLAGS='-fork=1 -ignore_crashes=1' to go on past crashes.
set -u
build=${1:?build folder of -DORVANTA_FUZZ=ON}
seconds=${2:-600}
shift 2 || true
readers=${*:-xlsx xls csv text html spreadsheetml}
work=${FUZZ_WORK:-/tmp/orvanta-fuzz}
mkdir -p "$work"
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt

seed() {   # reader
    local dir=$work/$1-corpus
    mkdir -p "$dir"
    case $1 in
    xlsx)
        printf '\001<worksheet><dimension ref="A1:C3"/><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" s="1"><v>45296</v></c></row><row r="3"><c t="inlineStr"><is><r><t>a</t></r><rPh><t>x</t></rPh></is></c><c t="b"><v>1</v></c><c><f>1+1</f><v>2</v></c></row></sheetData></worksheet>\n--\n<sst><si><t>name</t></si><si><r><t>a</t></r><r><t>b</t></r></si></sst>\n--\n<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy/m/d"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>' > "$dir/parts"
        local writer=${XLSX_WRITER:-}
        if [ -n "$writer" ] && [ -x "$writer" ]; then
            "$writer" standard "$dir/standard.tmp" && { printf '\000'; cat "$dir/standard.tmp"; } > "$dir/standard" && rm -f "$dir/standard.tmp"
        fi ;;
    xls) cp "$(dirname "$0")"/../tests/platform/data/*.xls "$dir/" ;;
    xlsframes)   # two sheets: rows, then a cell the reader could not read; a sheet that cannot be opened
        printf 'H\015\0\0\0orvanta-xls/1N\003\0\0\0\347\224\262N\001\0\0\0bS\010\0\0\0\002\0\0\0\002\0\0\0R\015\0\0\0\001\0\0\0a\0\0\0\0\0\0\0\0R\0\0\0\0F\004\0\0\0\005\0\0\0E\004\0\0\0\004\0\0\0Z\0\0\0\0' > "$dir/two-sheets"
        printf 'H\015\0\0\0orvanta-xls/1P\004\0\0\0\002\0\0\0Z\0\0\0\0' > "$dir/password" ;;
    csv) printf 'a,"b,""c""\n",d\r\n\357\273\277x,,y\r' > "$dir/plain" ;;
    text) printf ',\357\273\277name,remark\r\nO'"'"'Brien\n\r' > "$dir/plain"; printf ',\377\376a\000,\000b\000' > "$dir/utf16" ;;
    ods) printf '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="a"><table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="3" office:value-type="float" office:value="1"><text:p>x<text:s text:c="2"/></text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>' > "$dir/plain" ;;
    html) cp "$(dirname "$0")"/../tests/platform/data/*.htm* "$dir/" 2>/dev/null
        printf '<html><table><caption>a</caption><tr><td rowspan=2 colspan=2>x<br>y</td><td>1</td></tr><tr><th>z</th></tr></table></html>' > "$dir/plain" ;;
    spreadsheetml) cp "$(dirname "$0")"/../tests/platform/data/*.xml "$dir/" 2>/dev/null
        printf '<?xml version="1.0"?><Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Name="a"><Table><Row ss:Index="2"><Cell ss:Index="2" ss:MergeAcross="1"><Data ss:Type="Number">1.5</Data></Cell><Cell><Data ss:Type="DateTime">2024-01-05T00:00:00.000</Data></Cell></Row></Table></Worksheet></Workbook>' > "$dir/plain" ;;
    esac
}

for reader in $readers; do
    seed "$reader"
    log=$work/$reader.log
    echo "== $reader: $seconds s, log $log"
    ( cd "$work" && nice -n 19 "$build/fuzz_$reader" "$work/$reader-corpus" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/$reader-" ${FUZZ_FLAGS:-} > "$log" 2>&1 )
    echo "   exit $?; $(grep -E '^Done [0-9]+ runs' "$log" || grep -E 'stat::number_of_executed_units' "$log")"
    ls "$work" | grep -E "^$reader-(crash|leak|timeout|oom)" || echo "   no crash"
done
