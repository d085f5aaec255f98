#!/usr/bin/env bash
# Builds every fuzz target (clang: libFuzzer, AddressSanitizer, UBSan) and runs each input of its
# corpus once: tests/fixtures/damaged/<reader>/ and the reader's seeds below. Exits non-zero when a
# target stops on any input (a sanitizer report, a refusal without a message, a broken promise).
#   BUILD=build-fuzz JOBS=3 fuzz/replay.sh [reader...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-fuzz}
JOBS=${JOBS:-3}

# Seeds besides the damaged files: folders (every file under them) or files.
declare -A SEEDS=(
  [rules]="data/tessel4/使用条件original.txt"
  [phrasemaster]="data/tessel4/語句マスターoriginal.txt"
  [ledger]="tests/fixtures/ledger"
  [tree]="data/tessel4/テンプレートツリー"
  [photoxml]="tests/fixtures/delivery/PHOTO.XML"
  [indexc]="tests/fixtures/delivery/INDEX_C.XML tests/fixtures/delivery/index/INDEX_C.XML"
  [indexd]="tests/fixtures/delivery/index/INDEX_D.XML tests/fixtures/delivery/index/INDEX_ED.XML"
  [pagetext]="data/tessel4viewer/テンプレート"
  [drawing]="data/tessel4viewer/テンプレート"
  [xlsx]="tests/fixtures/spreadsheet"
  [tpage]="tests/fixtures/tpage data/tessel4/オペレーションガイド関係/デモ工事/テンプレートページ"
  [guide]="data/tessel4/_zguidestring.txt"
  [rtf]="tests/fixtures/damaged/richedit"
  [palette]="data/tessel4viewer/colordata.txt data/tessel4viewer/sensyudata.txt"
  [tecris]="data/tessel4/作業用/tecriskeyword.kwd"
  [sorterguide]="data/sortdeskprj/_guidestring.txt"
  [richedit]="tests/fixtures/damaged/rtf"
  [picture]="data/tessel4/blank.jpg tests/fixtures/damaged/exif"
)

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSEL_FUZZ=ON -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCH=OFF
fi
ninja -C "$BUILD" -j "$JOBS" fuzz_targets

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  readers=($(sed -n "/^set(TESSEL_FUZZ_READERS/,/)/p" fuzz/CMakeLists.txt | sed "s/^set(TESSEL_FUZZ_READERS//; s/)//"))
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for reader in "${readers[@]}"; do
  files=()
  for seed in tests/fixtures/damaged/$reader ${SEEDS[$reader]:-}; do
    [ -e "$seed" ] || { echo "$reader: no seed $seed" >&2; failed+=("$reader"); continue; }
    while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$seed" -type f -print0 | sort -z)
  done
  start=$(date +%s)
  log="$BUILD/replay-$reader.log"
  if "$BUILD/fuzz/fuzz_$reader" -timeout=10 -rss_limit_mb=2048 "${files[@]}" >"$log" 2>&1; then
    echo "$reader: ${#files[@]} inputs, $(( $(date +%s) - start )) s"
  else
    echo "$reader: FAILED on $(grep '^Running: ' "$log" | tail -n 1 | cut -c10-) (see $log)"
    grep -m 3 -E 'ERROR: |runtime error: |deadly signal|^[^ ]' "$log" | grep -v -E '^(Running|Executed|INFO):' || true
    failed+=("$reader")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings: ${failed[*]}" >&2
  exit 1
fi
