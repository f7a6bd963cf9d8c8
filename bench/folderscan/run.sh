#!/bin/bash
# The program's folder scan against find(1) on the same tree, as a ratio, and the memory the job
# list takes when it holds every file of the tree.
#   bench/folderscan/run.sh [BUILD_DIR] [wide|deep|all]     (default: build, all)
# wide: 100,000 files in 2,000 folders (40 folders of 49 sub-folders each, 50 files in every
# one of them: 30 PDFs, some named in capitals, and 20 others).
# deep: one chain of folders DEPTHS deep (default 100 200 400 800 1600 3000), a PDF in each.
# Folders whose path is longer than the system lets a program open (PATH_MAX) are not walked,
# so the scan stops near 2,000 levels there while find goes on.
# Warm cache: every tool runs once before the timed runs, and the best of RUNS runs counts
# (default 5; DEEP_RUNS for the deep chains, default 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
which="${2:-all}"
driver="$build/bench/folderscan/bench_folderscan"
[ -x "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }
runs="${RUNS:-5}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

best_find() { # TREE FIND-ARGUMENTS...
    local tree=$1 best=999 start end took
    shift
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

if [ "$which" = deep ] || [ "$which" = all ]; then
    printf '%-7s %10s %10s %10s %10s\n' depth "find s" "scan s" "find PDFs" "scan PDFs"
    for depth in ${DEPTHS:-100 200 400 800 1600 3000}; do
        chain="$work/deep-$depth"
        # Made folder by folder relative to the last one, since the whole path soon exceeds PATH_MAX.
        python3 - "$chain" "$depth" <<'PY'
import os, sys
root, depth = sys.argv[1], int(sys.argv[2])
os.makedirs(root)
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for level in range(depth):
    os.close(os.open("page.pdf", os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=fd))
    os.mkdir("d", dir_fd=fd)
    inner = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = inner
os.close(fd)
PY
        find_s=$(best_find "$chain" -iname '*.pdf')
        find_n=$(find "$chain" -iname '*.pdf' | wc -l)
        scan=$("$driver" --runs "${DEEP_RUNS:-3}" "$chain" pdf)
        printf '%-7s %10.3f %10.3f %10d %10d\n' "$depth" "$find_s" "$(value seconds <<<"$scan")" "$find_n" \
            "$(value entries <<<"$scan")"
        rm -rf "$chain"
    done
fi
[ "$which" = wide ] || [ "$which" = all ] || exit 0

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

find_s=$(best_find "$tree" -iname '*.pdf')
# The scan looks at every matching file twice (once while listing, once before appending it);
# find does the same when asked about the file's type and its links.
twice_s=$(best_find "$tree" -iname '*.pdf' -xtype f -links +0)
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
