#!/usr/bin/env bash
# Runs every fuzzer listed in <list file> ("<binary> <seed corpus dir or -> [<seconds or ->]" per
# line) for <seconds>, or for its own shorter duration, all at once, on a scratch copy of its seed
# corpus. Exits non-zero when any fuzzer finds a crash.
set -uo pipefail
list="$1"
seconds="${2:-60}"
[ -s "$list" ] || { echo "no fuzzers"; exit 0; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pids=()
names=()
while read -r bin corpus own; do
    [ -n "$bin" ] || continue
    name="$(basename "$bin")"
    [ "${corpus:-}" = "-" ] && corpus=""
    run="$seconds"
    if [ -n "${own:-}" ] && [ "$own" != "-" ] && [ "$own" -lt "$run" ]; then
        run="$own"
    fi
    mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
    [ -n "${corpus:-}" ] && [ -d "$corpus" ] && cp -r "$corpus"/. "$work/$name/corpus/"
    "$bin" "$work/$name/corpus" -max_total_time="$run" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$work/$name/artifacts/" >"$work/$name/log" 2>&1 &
    pids+=($!)
    names+=("$name")
done < "$list"
status=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzzer ${names[$i]}: $(grep -E '^#[0-9]+.*DONE' "$work/${names[$i]}/log" | tail -1)"
    else
        echo "fuzzer ${names[$i]} FAILED:" >&2
        tail -60 "$work/${names[$i]}/log" >&2
        status=1
    fi
done
exit $status
