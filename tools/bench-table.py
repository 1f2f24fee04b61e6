#!/usr/bin/env python3
"""Runs the benchmark programs and ends with one table: for every declared comparison our figure, the
peer's figure from the same run, the ratio of costs, the target and whether it is met.

    tools/bench-table.py <benchmarks.txt> [NAME] [-- benchmark arguments...]

NAME picks one program: its file name, or a part of it that names one program. The rows come from the
context each program writes into its JSON output (bench/support/benchtable.h, bench/README.md).
Exit status: 1 when a program fails or a row cannot be computed, else 0 (unmet targets are reported,
not failed: figures depend on the machine).
"""

import json
import os
import re
import subprocess
import sys
import tempfile

PREFIX = "mg-compare: "
# Suffixes Google Benchmark appends to a run's name that say how it was measured, not what.
MEASURING = re.compile(r"^(iterations|repeats|min_time|min_warmup_time)(:.*)?$|^(real_time|manual_time|process_time)$")
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def base_name(run):
    name = run.get("run_name") or run["name"]
    return "/".join(part for part in name.split("/") if not MEASURING.match(part))


def parse_row(value):
    fields = dict(item.split("=", 1) for item in value.split(";") if "=" in item)
    return {
        "ours": fields.get("ours", ""),
        "peer": fields.get("peer", ""),
        "target": float(fields.get("target", "1")),
        "figure": fields.get("figure", "real_time"),
        "higher": fields.get("better", "lower") == "higher",
        "peer_figure": fields.get("peer_figure", ""),
    }


def pick_run(runs, name):
    """The run named `name`: its median when repeated, else the single run."""
    matching = [r for r in runs if base_name(r) == name and not r.get("error_occurred")]
    if not matching:
        return None
    for aggregate in ("median", "mean"):
        for r in matching:
            if r.get("run_type") == "aggregate" and r.get("aggregate_name") == aggregate:
                return r
    iterations = [r for r in matching if r.get("run_type") != "aggregate"]
    return iterations[0] if iterations else matching[0]


def figure_of(run, figure):
    """(value, unit text, value in seconds or None when it is not a time)."""
    if figure in ("real_time", "cpu_time"):
        unit = run.get("time_unit", "ns")
        value = float(run[figure])
        return value, unit, value * UNIT_SECONDS.get(unit, 1e-9)
    if figure not in run:
        raise KeyError(f"no counter '{figure}' in {run['name']}")
    value = float(run[figure])
    if figure.endswith("_ms"):
        return value, "ms", value * 1e-3
    if figure.endswith("_us"):
        return value, "us", value * 1e-6
    return value, "", None


def show(value, unit, seconds):
    """Three significant digits; times in the unit that keeps them between 1 and 1000."""
    if seconds is not None:
        for name, size in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
            if seconds >= size or name == "ns":
                value, unit = seconds / size, name
                break
    text = f"{value:.0f}" if abs(value) >= 1e3 else f"{value:.3g}"
    return f"{text} {unit}" if unit else text


def programs_to_run(list_file, name):
    with open(list_file) as f:
        programs = [line.strip() for line in f if line.strip()]
    if not name:
        return programs
    exact = [p for p in programs if os.path.basename(p) == name]
    if exact:
        return exact
    partial = [p for p in programs if name in os.path.basename(p)]
    if len(partial) == 1:
        return partial
    names = ", ".join(sorted(os.path.basename(p) for p in programs))
    if not partial:
        sys.exit(f"no benchmark named '{name}'; there are: {names}")
    sys.exit(f"'{name}' names several benchmarks: {', '.join(os.path.basename(p) for p in partial)}")


def rows_of(program, output):
    with open(output) as f:
        data = json.load(f)
    runs = data.get("benchmarks", [])
    rows = []
    declared = {k[len(PREFIX):]: v for k, v in data.get("context", {}).items() if k.startswith(PREFIX)}
    if not declared:
        rows.append((program, "(no comparison declared)", None))
    for label, value in sorted(declared.items()):
        row_def = parse_row(value)
        ours = pick_run(runs, row_def["ours"])
        peer = pick_run(runs, row_def["peer"])
        if ours is None or peer is None:
            missing = row_def["ours"] if ours is None else row_def["peer"]
            rows.append((program, label, f"no result for '{missing}'"))
            continue
        try:
            ours_value, ours_unit, ours_seconds = figure_of(ours, row_def["figure"])
            peer_value, peer_unit, peer_seconds = figure_of(peer, row_def["peer_figure"] or row_def["figure"])
        except KeyError as error:
            rows.append((program, label, str(error.args[0])))
            continue
        if ours_seconds is not None and peer_seconds is not None:
            a, b = ours_seconds, peer_seconds
        else:
            a, b = ours_value, peer_value
        if row_def["higher"]:
            a, b = b, a
        ratio = a / b if b > 0 else float("inf")
        rows.append((program, label, {
            "ours": show(ours_value, ours_unit, ours_seconds),
            "peer": show(peer_value, peer_unit, peer_seconds),
            "ratio": ratio,
            "target": row_def["target"],
            "met": ratio <= row_def["target"],
        }))
    return rows


def print_table(rows):
    header = ("benchmark", "comparison", "ours", "peer", "ours/peer", "target", "met")
    lines = []
    for program, label, result in rows:
        if isinstance(result, dict):
            lines.append((program, label, result["ours"], result["peer"], f"{result['ratio']:.2f}",
                          f"<= {result['target']:.2f}", "yes" if result["met"] else "NO"))
        else:
            lines.append((program, label, "-", "-", "-", "-", result or "-"))
    widths = [max(len(str(line[i])) for line in [header] + lines) for i in range(len(header))]

    def fmt(line):
        return "  ".join(str(cell).ljust(widths[i]) for i, cell in enumerate(line)).rstrip()

    print()
    print("Benchmarks beside their peers (ours/peer: ours as a multiple of the peer's cost; lower is better)")
    print(fmt(header))
    print(fmt(tuple("-" * w for w in widths)))
    for line in lines:
        print(fmt(line))
    results = [r for _, _, r in rows if isinstance(r, dict)]
    met = sum(1 for r in results if r["met"])
    print(f"\n{met} of {len(results)} targets met")


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    list_file = argv[1]
    rest = argv[2:]
    extra = []
    if "--" in rest:
        at = rest.index("--")
        rest, extra = rest[:at], rest[at + 1:]
    name = None
    for arg in rest:
        if arg.startswith("-"):
            extra.append(arg)
        elif name is None:
            name = arg
        else:
            sys.exit(f"one benchmark name at a time, not '{name}' and '{arg}'")

    status = 0
    rows = []
    with tempfile.TemporaryDirectory(prefix="mg-bench-") as folder:
        for program in programs_to_run(list_file, name):
            short = os.path.basename(program)
            output = os.path.join(folder, short + ".json")
            print(f"== {short}", flush=True)
            result = subprocess.run([program, f"--benchmark_out={output}", "--benchmark_out_format=json"] + extra)
            if result.returncode != 0 or not os.path.exists(output):
                rows.append((short, "(the program failed)", f"exit status {result.returncode}"))
                status = 1
                continue
            program_rows = rows_of(short, output)
            if any(not isinstance(r, dict) for _, _, r in program_rows):
                status = 1
            rows.extend(program_rows)
    print_table(rows)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
