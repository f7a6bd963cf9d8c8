#!/bin/bash
# The program's folder scan against find(1) on the same tree, as a ratio, and the memory the job
# list takes when it holds every file of the tree.
#   bench/folderscan/run.sh [BUILD_DIR]     (default: build)
# The tree: 100,000 files in 2,000 folders (40 folders of 49 sub-folders each, 50 files in every
# one of them: 30 PDFs, some named in capitals, and 20 others). Warm cache: every tool runs once
# before the timed runs, and the best of RUNS runs counts (default 5).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
driver="$build/bench/folderscan/bench_folderscan"
[ -x "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }
runs="${RUNS:-5}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/Scanned Files"

python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
others = ["txt", "tif", "doc", "xlsx", ""]
for top in range(40):
    for sub in range(-1, 49):
        folder = os.path.join(root, f"Department {top:02d}", *([f"Project {sub:02d}"] if sub >= 0 else []))
        os.makedirs(folder, exist_ok=True)
        for n in range(50):
            if n < 30:
                name = f"Invoice {top:02d}-{sub:02d}-{n:03d}.{'PDF' if n % 6 == 0 else 'pdf'}"
            else:
                ext = others[n % len(others)]
                name = f"Notes {n:03d}" + (f".{ext}" if ext else "")
            open(os.path.join(folder, name), "wb").close()
PY
folders=$(find "$tree" -mindepth 1 -type d | wc -l)
files=$(find "$tree" -type f | wc -l)
pdfs=$(find "$tree" -iname '*.pdf' | wc -l)
echo "tree: $files files in $folders folders, $pdfs named *.pdf"

best_find() { # FIND ARGUMENTS...
    local best=999 start end took
    find "$tree" "$@" > /dev/null
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        find "$tree" "$@" > /dev/null
        end=$(date +%s%N)
        took=$(awk "BEGIN { print ($end - $start) / 1e9 }")
        best=$(awk "BEGIN { print ($took < $best) ? $took : $best }")
    done
    echo "$best"
}
value() { sed -n "s/^$1: //p"; }

find_s=$(best_find -iname '*.pdf')
# The scan looks at every matching file twice (once while listing, once before appending it);
# find does the same when asked about the file's type and its links.
twice_s=$(best_find -iname '*.pdf' -xtype f -links +0)
scan=$("$driver" --runs $((runs + 1)) "$tree" pdf)
scan_s=$(value seconds <<<"$scan")
scan_n=$(value entries <<<"$scan")
[ "$scan_n" -eq "$pdfs" ] || { echo "the scan found $scan_n PDFs, find $pdfs" >&2; exit 1; }
shown=$("$driver" --runs $((runs + 1)) --shown "$tree" pdf)
shown_s=$(value seconds <<<"$shown")
all=$("$driver" --runs 2 "$tree" '*')
all_n=$(value entries <<<"$all")
all_bytes=$(value "list bytes" <<<"$all")

printf 'find -iname *.pdf:          %.3f s\n' "$find_s"
printf 'find, two looks a file:     %.3f s\n' "$twice_s"
printf 'scan for "pdf":             %.3f s  (%d entries)  ratio %.2f (%.2f to two looks)\n' "$scan_s" \
    "$scan_n" "$(awk "BEGIN { print $scan_s / $find_s }")" "$(awk "BEGIN { print $scan_s / $twice_s }")"
printf 'scan for "pdf", list shown: %.3f s  ratio %.2f\n' "$shown_s" "$(awk "BEGIN { print $shown_s / $find_s }")"
printf 'job list of %d entries:    %.1f MiB (%d bytes per entry)\n' "$all_n" \
    "$(awk "BEGIN { print $all_bytes / 1048576 }")" "$((all_bytes / all_n))"
