#!/usr/bin/env bash
# The benchmark, run on demand: generates caller logs and download lists in a
# scratch directory, then times zolven against the floor (reading the file
# through a 16,384-byte window), `wc -l` and the awk peer, each with the file
# in the page cache, and runs the parser microbenchmark.
#
#   bench/run.sh [--build DIR] [--scratch DIR] [--runs N] [--awk-runs N]
#                [--cases NAME,...] [--cpu N] [--quick] [--no-parser-bench]
#
# --build    build directory (default: build-bench in the repository); it is
#            configured as Release (-O2) with -DZOLVEN_BENCH=ON when new, and
#            brought up to date on every run
# --scratch  where inputs and reports go (default /tmp/zolven-bench; a full
#            run needs about 1.8 GB there); inputs are kept and reused while
#            their parameters stay the same: empty it after changing the
#            generator
# --runs     timed runs of zolven, the floor and wc -l per case (default 5),
#            after one warm-up run; the table shows medians
# --awk-runs timed runs of the awk peer per case (default 3)
# --cases    only these cases (names as in the table)
# --cpu      run every timed program on this CPU only (taskset), which steadies
#            the figures on a machine that is busy with other work
# --quick    tiny inputs (a few MB), one run each: proves that it all works
# --no-parser-bench  leave out the Google Benchmarks of the parsers and of
#            the file table
# Needs hyperfine, GNU time (/usr/bin/time) and the system's awk.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-bench"
scratch=/tmp/zolven-bench
runs=5
awk_runs=3
only=""
quick=0
parser_bench=1
pin=()

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --awk-runs) awk_runs=$2; shift 2 ;;
    --cases) only=",$2,"; shift 2 ;;
    --cpu) pin=(taskset -c "$2"); shift 2 ;;
    --quick) quick=1; shift ;;
    --no-parser-bench) parser_bench=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

for tool in hyperfine /usr/bin/time awk cmake; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 1; }
done

warmup=1
if [ "$quick" = 1 ]; then
  runs=1
  awk_runs=1
  warmup=0
fi

echo "== building in $build (Release, -O2)"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -DZOLVEN_BENCH=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >/dev/null
zolven="$build/zolven"
generate="$build/bench/generate_input"
floor="$build/bench/read_floor"
peer="$repo/bench/caller_tally.awk"
mkdir -p "$scratch"

# The cases, at full size and at --quick size: name, kind, size, distinct
# names, transfer lines in percent, lines padded to 62 characters in percent
# (the rest are short lines), and whether the awk peer runs too. The two
# dense cases differ only in their names, for the cost of many names.
if [ "$quick" = 1 ]; then
  cases=(
    "c12-100M v12 2M 5000 30 75 awk"
    "c12-1G v12 4M 5000 30 75 awk"
    "c12-padded v12 2M 5000 30 100 awk"
    "c12-dense-5k v12 2M 5000 85 75 awk"
    "c12-dense-1M v12 2M 15000 85 75 awk"
    "c11-100M v11 2M 5000 30 75 awk"
    "list-100M list 2M 5000 0 0 -"
    "v10-100M v10 2M 5000 30 0 -"
  )
else
  cases=(
    "c12-100M v12 100M 5000 30 75 awk"
    "c12-1G v12 1G 5000 30 75 awk"
    "c12-padded v12 100M 5000 30 100 awk"
    "c12-dense-5k v12 100M 5000 85 75 awk"
    "c12-dense-1M v12 100M 1000000 85 75 awk"
    "c11-100M v11 100M 5000 30 75 awk"
    "list-100M list 100M 5000 0 0 -"
    "v10-100M v10 100M 5000 30 0 -"
  )
fi

# Medians of one hyperfine CSV, by command name: "name median" lines.
medians() { awk -F, 'NR > 1 { print $1, $4 }' "$1"; }
lookup() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
# The transfer lines of a report, blanks squeezed, for comparing with awk.
transfer_lines() { tr -d '\r' <"$1" | grep -E '^ *(Downloads|Uploads):' | tr -s ' '; }

results="$scratch/results.txt"
: >"$results"
for entry in "${cases[@]}"; do
  read -r name kind size names transfers padded with_peer <<<"$entry"
  case "$only" in ""|*",$name,"*) ;; *) continue ;; esac
  input="$scratch/$kind-$size-$names-$transfers-$padded.in"
  if [ ! -s "$input" ]; then
    "$generate" --kind "$kind" --size "$size" --names "$names" \
      --transfers "$transfers" --padded "$padded" --seed 1 -o "$input.tmp" \
      2>"$input.summary"
    mv "$input.tmp" "$input"
  fi
  bytes=$(stat -L -c %s "$input")
  distinct=$(awk '{ print $4 }' "$input.summary")
  report="$scratch/$name.report"
  args=("$input" "$report")
  [ "$kind" = list ] && args+=(/D)
  echo "== $name: $kind, $bytes bytes, $distinct distinct names," \
    "$transfers% transfer lines, $padded% padded lines"

  cat "$input" >/dev/null  # into the page cache
  if ! "${pin[@]}" /usr/bin/time -f %M -o "$scratch/$name.rss" "$zolven" "${args[@]}" \
      >/dev/null 2>"$scratch/$name.err"; then
    echo "run.sh: zolven failed on $name:" >&2
    cat "$scratch/$name.err" >&2
    exit 1
  fi
  rss=$(tail -1 "$scratch/$name.rss")

  "${pin[@]}" hyperfine -N --style none --warmup "$warmup" --runs "$runs" \
    --export-csv "$scratch/$name.csv" \
    -n zolven "$zolven ${args[*]}" \
    -n floor "$floor $input" \
    -n wc "wc -l $input" >"$scratch/$name.hyperfine" 2>&1 ||
    { cat "$scratch/$name.hyperfine" >&2; exit 1; }
  medians "$scratch/$name.csv" >"$scratch/$name.medians"

  awk_time=-
  agree=-
  if [ "$with_peer" = awk ]; then
    "${pin[@]}" hyperfine -N --style none --warmup "$warmup" --runs "$awk_runs" \
      --export-csv "$scratch/$name.awk.csv" \
      -n awk "awk -f $peer $input" >>"$scratch/$name.hyperfine" 2>&1 ||
      { cat "$scratch/$name.hyperfine" >&2; exit 1; }
    awk_time=$(medians "$scratch/$name.awk.csv" | awk '{ print $2 }')
    awk -f "$peer" "$input" >"$scratch/$name.awk.out"
    if [ "$(transfer_lines "$report")" = "$(transfer_lines "$scratch/$name.awk.out")" ]; then
      agree=yes
    else
      agree=NO
    fi
  fi
  echo "$name $bytes $distinct $(lookup "$scratch/$name.medians" zolven)" \
    "$(lookup "$scratch/$name.medians" floor) $(lookup "$scratch/$name.medians" wc)" \
    "$awk_time $rss $agree" >>"$results"
done

echo
echo "== machine: $(nproc) cores, $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1)"
echo "   $(uname -sr); $(awk -W version 2>&1 | head -1); $(hyperfine --version)"
echo "   medians of $runs runs (awk: $awk_runs), wall seconds, file in the page cache"
echo
awk '
  BEGIN {
    printf "%-13s %8s %8s %9s %9s %9s %9s %7s %7s %7s %8s %8s %5s\n",
      "case", "MiB", "names", "zolven s", "floor s", "wc -l s", "awk s",
      "z/floor", "awk/z", "ns/B", "RSS KiB", "budget", "agree"
  }
  {
    ratio_awk = $7 == "-" ? "-" : sprintf("%.1f", $7 / $4)
    awk_s = $7 == "-" ? "-" : sprintf("%.4f", $7)
    budget = 4096 + 100 * $3 / 1024
    printf "%-13s %8.1f %8d %9.4f %9.4f %9.4f %9s %7.2f %7s %7.3f %8d %8d %5s\n",
      $1, $2 / 1048576, $3, $4, $5, $6, awk_s, $4 / $5, ratio_awk,
      $4 / $2 * 1e9, $8, budget, $9
    per_byte[$1] = $4 / $2
  }
  END {
    print ""
    print "z/floor: zolven / floor; awk/z: awk / zolven; ns/B: zolven per input byte;"
    print "budget: 4 MiB + 100 bytes a distinct name; agree: transfer counts of the"
    print "zolven report and the awk peer are the same."
    if (("c12-dense-1M" in per_byte) && ("c12-dense-5k" in per_byte))
      printf "per byte, 1,000,000 names / 5,000 names (same mix): %.2f\n",
        per_byte["c12-dense-1M"] / per_byte["c12-dense-5k"]
    if (("c12-dense-1M" in per_byte) && ("c12-1G" in per_byte))
      printf "per byte, 1,000,000 names / the 1 GB 5,000-name log: %.2f\n",
        per_byte["c12-dense-1M"] / per_byte["c12-1G"]
  }' "$results" | tee "$scratch/table.txt"

if [ "$parser_bench" = 1 ]; then
  echo
  echo "== each parser alone (Google Benchmark; per_record is the time per record)"
  if [ "$quick" = 1 ]; then
    "$build/bench/parser_bench" --input_bytes=1048576 --benchmark_min_time=0.01
  else
    "${pin[@]}" "$build/bench/parser_bench" --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true
  fi
  echo
  echo "== the file table alone, against std::unordered_map (per_download)"
  if [ "$quick" = 1 ]; then
    "$build/bench/table_bench" --benchmark_min_time=0.01 \
      --benchmark_filter=5000_names
  else
    "${pin[@]}" "$build/bench/table_bench"
  fi
fi
echo
echo "inputs, reports and raw timings are in $scratch"
