#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $BUILD_DIR) and runs each for
# FUZZ_SECONDS (default 60) from seeds made of the shipped content. Prints each target's run count;
# fails on the first crash, leak, hang or sanitizer report, leaving the input beside the corpus.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

bash "$here/scripts/install-deps.sh"
# clang and its fuzzer runtime come from Debian.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  need+=(libclang-rt-14-dev)
[ "${#need[@]}" -gt 0 ] && bash "$here/scripts/apt-install.sh" "${need[@]}"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DQUORVEL_FUZZ=ON -DQUORVEL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
ninja -C "$build" fuzzers

work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work/level_file" "$work/layout" "$work/script_line" "$work/receipt"
cp "$here"/content/levels/*.json "$work/level_file/"
cp "$here"/content/layouts/*.json "$work/layout/"
i=0
while IFS= read -r line; do
  printf '%s' "$line" >"$work/script_line/seed$i"
  i=$((i + 1))
done <<'SEEDS'
wait 1.5
advance 86400
tap PuzzlePanel/HintPanel/hintButton
type HEAD OVER
key Backspace
screenshot out/menu.png
state
store
catalogue
quit
# a comment
SEEDS

# Receipts: the first byte picks what the rest is (the wrapper, the Google payload in it, or the
# purchase data in that).
printf '\0%s' '{"Store":"GooglePlay","TransactionID":"GPA.1","Payload":"{\"json\":\"{\\\"purchaseToken\\\":\\\"tok\\\"}\",\"signature\":\"s\"}"}' >"$work/receipt/wrapper-google"
printf '\0%s' '{"Store":"AppleAppStore","TransactionID":"1000","Payload":"MIIT"}' >"$work/receipt/wrapper-apple"
printf '\1%s' '{"json":"{\"orderId\":\"GPA.1\",\"purchaseToken\":\"tok\"}","signature":"s"}' >"$work/receipt/payload"
printf '\2%s' '{"orderId":"GPA.1","packageName":"p","productId":"coins_pack_01","purchaseTime":1,"purchaseToken":"tok"}' >"$work/receipt/data"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
summary=()
for target in level_file layout script_line receipt; do
  log="$work/$target.log"
  # Each input is bounded in time and memory: a slow or greedy one is a finding too.
  if ! (cd "$work" && "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 -artifact_prefix="$work/$target-" \
    -dict="$here/fuzz/tokens.dict" "$work/$target" >"$log" 2>&1); then
    tail -n 60 "$log" >&2
    echo "fuzz_$target found a fault; the input is in $work/$target-*" >&2
    exit 1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  summary+=("fuzz_$target: ${runs:-?} runs in ${seconds} s, no fault")
done
printf '%s\n' "${summary[@]}"
