#!/usr/bin/env bash
# The benchmark, run on demand: generates caller logs and download lists in a
# scratch directory, then times zolven against the floor (reading the file
# through a 16,384-byte window), `cat`, `wc -l` and the awk peer, each with
# the file in the page cache, times the web page (/H) against the plain
# report on the log of a million names (and the peak memory of every
# report there), the callers' bulletin (/C) against the run without it on
# few and on 100,000 callers, and runs the parser microbenchmark.
# zolven, the floor, cat and wc -l run in alternation, one run of each a
# round, so that a slow spell of a busy machine falls on all four alike.
#
#   bench/run.sh [--build DIR] [--scratch DIR] [--reports DIR] [--runs N] [--awk-runs N]
#                [--cases NAME,...] [--cpu N] [--baseline BIN] [--quick]
#                [--cpu-time] [--no-awk] [--no-parser-bench]
#
# --build    build directory (default: build-bench in the repository); it is
#            configured as Release (-O2) with -DZOLVEN_BENCH=ON when new, and
#            brought up to date on every run
# --scratch  where inputs and timings go (default /tmp/zolven-bench; a full
#            run needs about 6.2 GB there, and the page cache as much);
#            inputs are kept and reused while their parameters stay the
#            same: empty it after changing the generator
# --reports  where zolven writes its reports (default: SCRATCH-NAME-reports in
#            /dev/shm when that is a tmpfs, else the scratch directory): on a
#            tmpfs the report's fsync costs nothing, so the figures are those
#            of reading and tallying, not of the disk
# --runs     timed rounds of zolven, the floor, cat and wc -l per case
#            (default 5), after one warm-up round; the tables show medians,
#            and the fastest and slowest run beside each
# --awk-runs timed runs of the awk peer per case (default 3)
# --cases    only these cases (names as in the table; "callers" for /C)
# --cpu      run every timed program on this CPU only (taskset), which steadies
#            the figures on a machine that is busy with other work
# --baseline another zolven binary (an older build, say), timed in the same
#            rounds; the table then shows new/base, and whether its report
#            is the same
# --quick    tiny inputs (a few MB), one run each: proves that it all works
# --cpu-time processor time (user and system) in place of wall time: less
#            disturbed by other work on the same processor
# --no-awk   leave out the awk peer (for side-by-side runs with --baseline)
# --no-parser-bench  leave out the Google Benchmarks of the parsers and of
#            the file table
# Needs GNU time (/usr/bin/time) and the system's awk.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-bench"
scratch=/tmp/zolven-bench
reports=""
runs=5
awk_runs=3
only=""
quick=0
parser_bench=1
with_awk=1
measure=()
clock="wall seconds"
pin=()
baseline=""

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --reports) reports=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --awk-runs) awk_runs=$2; shift 2 ;;
    --cases) only=",$2,"; shift 2 ;;
    --cpu) pin=(taskset -c "$2"); shift 2 ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    --quick) quick=1; shift ;;
    --cpu-time) measure=(--cpu-time); clock="processor seconds"; shift ;;
    --no-awk) with_awk=0; shift ;;
    --no-parser-bench) parser_bench=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

for tool in /usr/bin/time awk cat wc cmake; do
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
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
zolven="$build/zolven"
generate="$build/bench/generate_input"
floor="$build/bench/read_floor"
alternate="$build/bench/alternate"
peer="$repo/bench/caller_tally.awk"
mkdir -p "$scratch"
if [ -z "$reports" ]; then
  reports=$scratch
  if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ]; then
    reports=/dev/shm/$(basename "$scratch")-reports
  fi
fi
mkdir -p "$reports"
reports_on=$(stat -f -c %T "$reports" 2>/dev/null || echo unknown)

# The cases, at full size and at --quick size: name, kind, size, distinct
# The cases, at full size and at --quick size: name, kind, size, distinct
# names, transfer lines in percent, lines padded to 62 characters in percent
# (the rest are short lines), and whether the awk peer runs too. The two
# dense cases differ only in their names, for the cost of many names.
if [ "$quick" = 1 ]; then
  cases=(
    "c12-100M v12 2M 5000 30 75 awk"
    "c12-1G v12 4M 5000 30 75 awk"
    "c12-4G v12 6M 5000 30 75 awk"
    "c12-padded v12 2M 5000 30 100 awk"
    "c12-short50 v12 2M 5000 30 50 awk"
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
    "c12-4G v12 4G 5000 30 75 awk"
    "c12-padded v12 100M 5000 30 100 awk"
    "c12-short50 v12 100M 5000 30 50 awk"
    "c12-dense-5k v12 100M 5000 85 75 awk"
    "c12-dense-1M v12 100M 1000000 85 75 awk"
    "c11-100M v11 100M 5000 30 75 awk"
    "list-100M list 100M 5000 0 0 -"
    "v10-100M v10 100M 5000 30 0 -"
  )
fi

# One figure of an alternate result ("name median min max" lines): field 2
# is the median, 3 the fastest run, 4 the slowest.
figure() { awk -v k="$2" -v f="$3" '$1 == k { print $f }' "$1"; }
# The transfer lines of a report, blanks squeezed, for comparing with awk.
transfer_lines() { tr -d '\r' <"$1" | grep -E '^ *(Downloads|Uploads):' | tr -s ' '; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)
results="$scratch/results.txt"
times="$scratch/times.txt"
: >"$results"
: >"$times"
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
  report="$reports/$name.report"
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

  commands=(zolven "$zolven ${args[*]}" floor "$floor $input" cat "cat $input"
            wc "wc -l $input")
  if [ -n "$baseline" ]; then
    commands+=(base "$baseline $input $reports/$name.base-report ${args[*]:2}")
  fi
  "${pin[@]}" "$alternate" "${measure[@]}" --warmup "$warmup" --runs "$runs" "${commands[@]}" \
    >"$scratch/$name.times"
  programs="zolven floor cat wc"
  [ -n "$baseline" ] && programs="$programs base"

  awk_time=-
  agree=-
  if [ "$with_peer" = awk ] && [ "$with_awk" = 1 ]; then
    "${pin[@]}" "$alternate" "${measure[@]}" --warmup "$warmup" --runs "$awk_runs" \
      awk "awk -f $peer $input" >>"$scratch/$name.times"
    programs="$programs awk"
    awk_time=$(figure "$scratch/$name.times" awk 2)
    awk -f "$peer" "$input" >"$scratch/$name.awk.out"
    if [ "$(transfer_lines "$report")" = "$(transfer_lines "$scratch/$name.awk.out")" ]; then
      agree=yes
    else
      agree=NO
    fi
  fi
  for program in $programs; do
    echo "$name $program $(figure "$scratch/$name.times" "$program" 2)" \
      "$(figure "$scratch/$name.times" "$program" 3)" \
      "$(figure "$scratch/$name.times" "$program" 4)" >>"$times"
  done
  t() { figure "$scratch/$name.times" "$1" "$2"; }
  base_time=-
  if [ -n "$baseline" ]; then
    base_time=$(t base 2)
    cmp -s "$report" "$reports/$name.base-report" || base_time="$base_time:DIFFERENT"
  fi
  echo "$name $bytes $distinct $(t zolven 2) $(t floor 2) $(t cat 2) $(t wc 2)" \
    "$awk_time $rss $agree $(t zolven 3) $(t floor 3) $base_time" \
    "$(t zolven 4) $(t floor 4)" >>"$results"
done

# The web page (/H) against the plain report on the log of a million names,
# in alternation: where the report is largest, a row of the page's file
# table costs more than a cell of the plain list. With --baseline the other
# binary's plain report and page run in the same rounds. Then the peak
# memory of each report (plain, /J, /H, /U) there, against the budget of
# 4 MiB and 80 bytes a distinct name.
page_case=c12-dense-1M
page_line=""
memory_lines=""
for entry in "${cases[@]}"; do
  read -r name kind size names transfers padded _ <<<"$entry"
  [ "$name" = "$page_case" ] || continue
  case "$only" in ""|*",$name,"*) ;; *) continue ;; esac
  input="$scratch/$kind-$size-$names-$transfers-$padded.in"
  page_commands=(plain "$zolven $input $reports/$name.plain"
                 page "$zolven $input $reports/$name.html /H")
  if [ -n "$baseline" ]; then
    page_commands+=(base-plain "$baseline $input $reports/$name.base-plain"
                    base-page "$baseline $input $reports/$name.base-html /H")
  fi
  "${pin[@]}" "$alternate" "${measure[@]}" --warmup "$warmup" --runs "$runs" \
    "${page_commands[@]}" >"$scratch/$name.page-times"
  page_ratio() {
    awk -v c="$1" -v p="$(figure "$scratch/$name.page-times" "$2" 2)" \
      -v h="$(figure "$scratch/$name.page-times" "$3" 2)" \
      -v pb="$(stat -c %s "$reports/$name.$4")" -v hb="$(stat -c %s "$reports/$name.$5")" \
      'BEGIN { printf "%s: plain %.4f s (%d bytes), /H %.4f s (%d bytes): /H / plain %.2f (aim: 1.3 at most)", c, p, pb, h, hb, h / p }'
  }
  page_line=$(page_ratio "$name" plain page plain html)
  if [ -n "$baseline" ]; then
    page_line="$page_line"$'\n'"$(page_ratio "$name (base)" base-plain base-page base-plain base-html)"
    page_line="$page_line"$'\n'"$(awk -v n="$(figure "$scratch/$name.page-times" page 2)" \
      -v b="$(figure "$scratch/$name.page-times" base-page 2)" \
      'BEGIN { printf "/H new/base %.3f", n / b }')"
    cmp -s "$reports/$name.html" "$reports/$name.base-html" ||
      page_line="$page_line (PAGES DIFFER)"
  fi
  distinct=$(awk '{ print $4 }' "$input.summary")
  budget=$(( 4096 + 80 * distinct / 1024 ))
  binaries=(new "$zolven")
  [ -n "$baseline" ] && binaries+=(base "$baseline")
  for ((k = 0; k < ${#binaries[@]}; k += 2)); do
    line="peak RSS KiB, ${binaries[k]}:"
    for option in plain /J /H /U; do
      extra=()
      [ "$option" = plain ] || extra=("$option")
      "${pin[@]}" /usr/bin/time -f %M -o "$scratch/$name.rss-option" \
        "${binaries[k + 1]}" "$input" "$reports/$name.rss-report" "${extra[@]}" \
        >/dev/null 2>&1
      line="$line $option $(tail -1 "$scratch/$name.rss-option")"
    done
    memory_lines="$memory_lines$line (budget $budget)"$'\n'
  done
done

# The callers' bulletin (/C) against the same run without it, in
# alternation: on the 100 MB log, whose logon lines name 256 callers, and on
# a log of 100,000 distinct callers. Then the peak memory of both runs of
# each, against the budget of 4 MiB and 100 bytes a distinct caller. Chosen
# with --cases callers.
callers_lines=""
case "$only" in ""|*",callers,"*)
  callers_size=100M
  many=100000
  [ "$quick" = 1 ] && { callers_size=2M; many=5000; }
  for count in 0 "$many"; do
    input="$scratch/v12-$callers_size-callers$count.in"
    if [ ! -s "$input" ]; then
      "$generate" --kind v12 --size "$callers_size" --callers "$count" --seed 1 \
        -o "$input.tmp" 2>/dev/null
      mv "$input.tmp" "$input"
    fi
    distinct=$count
    [ "$count" = 0 ] && distinct=256
    cat "$input" >/dev/null  # into the page cache
    call_commands=(plain "$zolven $input $reports/callers.plain"
                   callers "$zolven $input $reports/callers.report /C")
    if [ -n "$baseline" ]; then
      call_commands+=(base "$baseline $input $reports/callers.base-report /C")
    fi
    times_file="$scratch/callers$count.times"
    "${pin[@]}" "$alternate" "${measure[@]}" --warmup "$warmup" --runs "$runs" \
      "${call_commands[@]}" >"$times_file"
    line=$(awk -v d="$distinct" -v s="$callers_size" \
      -v p="$(figure "$times_file" plain 2)" -v c="$(figure "$times_file" callers 2)" \
      'BEGIN { printf "%s, %d callers: plain %.4f s, /C %.4f s: /C / plain %.2f (aim: 1.05 at most)", s, d, p, c, c / p }')
    if [ -n "$baseline" ]; then
      line="$line, /C new/base $(awk -v n="$(figure "$times_file" callers 2)" \
        -v b="$(figure "$times_file" base 2)" 'BEGIN { printf "%.3f", n / b }')"
      cmp -s "$reports/callers.report" "$reports/callers.base-report" ||
        line="$line (REPORTS DIFFER)"
    fi
    line="$line"$'\n'"   peak RSS KiB:"
    for option in plain /C; do
      extra=()
      [ "$option" = plain ] || extra=("$option")
      "${pin[@]}" /usr/bin/time -f %M -o "$scratch/callers.rss" \
        "$zolven" "$input" "$reports/callers.rss-report" "${extra[@]}" >/dev/null 2>&1
      line="$line $option $(tail -1 "$scratch/callers.rss")"
    done
    callers_lines="$callers_lines$line (budget $(( 4096 + 100 * distinct / 1024 )))"$'\n'
  done
  ;;
esac

echo
echo "== machine: $(nproc) cores, $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1)"
echo "   $(uname -sr); $(awk -W version 2>&1 | head -1)"
echo "   $runs alternated rounds (awk: $awk_runs) after $warmup warm-up," \
  "$clock, file in the page cache"
echo "   reports in $reports ($reports_on); load before the runs: $load_before"
echo "   a figure holds for a quiet machine only: compare ratios of the same"
echo "   rounds, and instruction counts (valgrind) on a busy one"
echo
awk '
  BEGIN { printf "%-13s %-7s %9s %9s %9s\n", "case", "program", "median", "min", "max" }
  {
    printf "%-13s %-7s %9.4f %9.4f %9.4f\n", $1 == last ? "" : $1, $2, $3, $4, $5
    last = $1
  }' "$times" | tee "$scratch/times-table.txt"
echo
awk '
  BEGIN {
    printf "%-13s %7s %8s %8s %15s %8s %15s %7s %7s %7s %6s %6s %7s %8s %8s %5s\n",
      "case", "MiB", "names", "zolven s", "(min-max)", "floor s", "(min-max)",
      "z/floor", "(min)", "z/cat", "z/wc", "awk/z", "ns/B", "RSS KiB",
      "budget", "agree"
  }
  {
    ratio_awk = $8 == "-" ? "-" : sprintf("%.1f", $8 / $4)
    budget = 4096 + 80 * $3 / 1024
    printf "%-13s %7.1f %8d %8.4f %7.4f-%-7.4f %8.4f %7.4f-%-7.4f %7.2f %7.2f %7.2f %6.2f %6s %7.3f %8d %8d %5s",
      $1, $2 / 1048576, $3, $4, $11, $14, $5, $12, $15, $4 / $5, $11 / $12,
      $4 / $6, $4 / $7, ratio_awk, $4 / $2 * 1e9, $9, budget, $10
    if ($13 != "-") {
      split($13, base, ":")
      printf "  new/base %.3f%s", $4 / base[1], base[2] == "" ? "" : " REPORTS DIFFER"
    }
    printf "\n"
    per_byte[$1] = $4 / $2
  }
  END {
    print ""
    print "(min-max): the fastest and the slowest run of zolven, of the floor;"
    print "z/floor: zolven / floor, of the medians; (min): of the fastest runs;"
    print "z/cat, z/wc: zolven / cat, zolven / wc -l; awk/z: awk / zolven;"
    print "ns/B: zolven per input byte; budget: 4 MiB + 80 bytes a distinct"
    print "name; agree: transfer counts of the zolven report and the awk peer"
    print "are the same; new/base: zolven / the --baseline binary."
    if (("c12-dense-1M" in per_byte) && ("c12-dense-5k" in per_byte))
      printf "per byte, 1,000,000 names / 5,000 names (same mix): %.2f\n",
        per_byte["c12-dense-1M"] / per_byte["c12-dense-5k"]
    if (("c12-dense-1M" in per_byte) && ("c12-1G" in per_byte))
      printf "per byte, 1,000,000 names / the 1 GB 5,000-name log: %.2f\n",
        per_byte["c12-dense-1M"] / per_byte["c12-1G"]
    if (("c12-4G" in per_byte) && ("c12-100M" in per_byte))
      printf "per byte, the 4 GB log / the 100 MB log (same mix): %.2f\n",
        per_byte["c12-4G"] / per_byte["c12-100M"]
  }' "$results" | tee "$scratch/table.txt"

if [ -n "$page_line" ]; then
  echo
  echo "== the web page against the plain report (medians, $clock)"
  echo "$page_line" | tee "$scratch/page-table.txt"
  printf '%s' "$memory_lines" | tee -a "$scratch/page-table.txt"
fi

if [ -n "$callers_lines" ]; then
  echo
  echo "== the callers' bulletin (/C) against the run without it (medians, $clock)"
  printf '%s' "$callers_lines" | tee "$scratch/callers-table.txt"
fi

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
echo "inputs and raw timings are in $scratch, reports in $reports"
