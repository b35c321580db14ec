#!/usr/bin/env bash
# The launcher knows the program only through its seam: no file of cli/
# includes a program header but the seam's own in app/, and those include
# nothing of the program beside each other.
set -euo pipefail
source_dir="${1:?the source directory}"
seam='app/(program_entry|winmain|cmdline|run_events)\.h'
status=0

# Every #include "..." of the files named, as "file: header".
includes() {
  grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$@" | sed -E 's/:[^"]*"/: /; s/"$//' || true
}

while IFS= read -r found; do
  header="${found##*: }"
  if [[ "$header" =~ ^(app|installlog|system|removal|ui|resources)/ && ! "$header" =~ ^$seam$ ]]; then
    echo "${found#"$source_dir/"}: a program header outside the seam" >&2
    status=1
  fi
done < <(mapfile -d '' files < <(find "$source_dir/cli" \( -name '*.cpp' -o -name '*.h' \) -print0)
         includes "${files[@]}")

while IFS= read -r found; do
  header="${found##*: }"
  if [[ "$header" != win16.h && ! "$header" =~ ^$seam$ ]]; then
    echo "${found#"$source_dir/"}: a seam header includes more of the program than the seam" >&2
    status=1
  fi
done < <(includes "$source_dir"/app/{program_entry,winmain,cmdline,run_events}.h)

exit "$status"
