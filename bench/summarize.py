#!/usr/bin/env python3
"""Turns the hyperfine rounds and peak-memory readings of bench/run into a table of ratios.

The plan file (tab-separated) holds one line per reading or comparison:
  peak    NAME  KIB                      peak RSS of a command
  time    LABEL COMMAND BASELINE OP BAR  COMMAND's median time over BASELINE's, against BAR
                                         (OP and BAR "-": no bar, shown for explanation)
  memory  LABEL COMMAND BYTES OP BAR     COMMAND's peak RSS over BYTES, against BAR
  seconds LABEL COMMAND OP BAR           COMMAND's median time in seconds, against BAR
  value   LABEL VALUE UNIT OP BAR        a figure a benchmark program measured itself, against BAR
  skip    LABEL REASON
"""

import argparse
import glob
import json
import os
import statistics
import sys


def load_times(json_dir):
    """Run times per command: all runs, and the median of each round."""
    runs, round_medians = {}, {}
    for path in sorted(glob.glob(os.path.join(json_dir, "*.json"))):
        group_round = os.path.basename(path)[: -len(".json")]
        with open(path) as f:
            for result in json.load(f)["results"]:
                name = result["command"]
                runs.setdefault(name, []).extend(result["times"])
                round_medians.setdefault(name, {})[group_round] = statistics.median(result["times"])
    return runs, round_medians


def passes(ratio, op, bar):
    return ratio < bar if op == "<" else ratio <= bar


def mib(num_bytes):
    return f"{num_bytes / 2**20:.1f} MiB"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--plan", required=True)
    ap.add_argument("--json", required=True)
    ap.add_argument("--entries", type=int, required=True)
    ap.add_argument("--seed", required=True)
    ap.add_argument("--table-size", type=int, required=True)
    ap.add_argument("--xml-size", type=int, required=True)
    ap.add_argument("--rounds", type=int, required=True)
    ap.add_argument("--runs", type=int, required=True)
    ap.add_argument("--out")
    args = ap.parse_args()

    runs, round_medians = load_times(args.json)
    peaks = {}
    rows, notes = [], []
    failed = False
    with open(args.plan) as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    for fields in lines:
        if fields[0] == "peak":
            peaks[fields[1]] = int(fields[2]) * 1024
    for fields in lines:
        kind = fields[0]
        if kind == "skip":
            notes.append(f"{fields[1]}: skipped ({fields[2]})")
        elif kind == "time":
            _, label, cmd, base, op, bar = fields
            t, b = statistics.median(runs[cmd]), statistics.median(runs[base])
            ratio = t / b
            per_round = [round_medians[cmd][k] / round_medians[base][k] for k in round_medians[cmd]]
            spread = f"{min(per_round):.2f}-{max(per_round):.2f}"
            if op == "-":  # shown for explanation, no bar
                rows.append((f"{label} time", f"{t:.3f} s", f"{base} {b:.3f} s", f"{ratio:.2f}x",
                             spread, "-", "info"))
                continue
            ok = passes(ratio, op, float(bar))
            failed |= not ok
            rows.append((f"{label} time", f"{t:.3f} s", f"{base} {b:.3f} s", f"{ratio:.2f}x",
                         spread, f"{op} {float(bar):g}x", "pass" if ok else "FAIL"))
        elif kind == "seconds":
            _, label, cmd, op, bar = fields
            t = statistics.median(runs[cmd])
            per_round = list(round_medians[cmd].values())
            spread = f"{min(per_round):.3f}-{max(per_round):.3f} s"
            if op == "-":  # shown for explanation, no bar
                rows.append((f"{label} time", f"{t:.3f} s", "-", "-", spread, "-", "info"))
                continue
            ok = passes(t, op, float(bar))
            failed |= not ok
            rows.append((f"{label} time", f"{t:.3f} s", "-", "-", spread, f"{op} {float(bar):g} s",
                         "pass" if ok else "FAIL"))
        elif kind == "value":
            _, label, value, unit, op, bar = fields
            ok = passes(float(value), op, float(bar))
            failed |= not ok
            rows.append((label, f"{float(value):.2f} {unit}", "", "", "", f"{op} {float(bar):g} {unit}",
                         "pass" if ok else "FAIL"))
        elif kind == "memory":
            _, label, cmd, size, op, bar = fields
            bar, size = float(bar), int(size)
            ratio = peaks[cmd] / size
            ok = passes(ratio, op, bar)
            failed |= not ok
            rows.append((f"{label} peak memory", mib(peaks[cmd]), f"table {mib(size)}", f"{ratio:.2f}x",
                         "", f"{op} {bar:g}x", "pass" if ok else "FAIL"))

    header = ("measure", "value", "baseline", "ratio", "per round", "bar", "result")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    text = [
        f"quorvel-cli benchmarks: {args.entries} entries (seed {args.seed}), "
        f"table {args.table_size} bytes ({mib(args.table_size)}), "
        f"translation file {mib(args.xml_size)}; {args.rounds} rounds of {args.runs} runs, medians",
        "",
    ]
    for r in [header] + rows:
        text.append("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
    text += notes
    report = "\n".join(text) + "\n"
    sys.stdout.write(report)
    if args.out:
        with open(args.out, "w") as f:
            f.write(report)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
