#!/usr/bin/env python3
"""Times python-dateutil's rrule on the workloads of BM_SuccessiveRuns (CalendarEvaluatorBench.cpp): the same
rules, the same start, the same number of successive run times. Prints the best of several rounds in the
benchmark's unit and the last run time, which must equal the benchmark's label.

Not part of the build or the tests; needs python3-dateutil."""

import sys
import time
from datetime import datetime

from dateutil.rrule import rrulestr

START = datetime(2026, 1, 1)

# name, rule in RFC 5545 spelling, successive runs (0: one search, which finds none), unit
WORKLOADS = [
    ("minutely_year", "FREQ=MINUTELY", 525600, "ms"),
    ("last_workday", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", 1000, "us"),
    ("yearly_byweekno", "FREQ=YEARLY;BYWEEKNO=1,26,-1;BYDAY=MO;BYHOUR=3", 1000, "us"),
    ("yearly_byday_list", "FREQ=YEARLY;BYDAY=MO,FR", 1000, "us"),
    ("monthly_last_day", "FREQ=MONTHLY;BYMONTHDAY=-1", 1000, "us"),
    ("daily_last_day", "FREQ=DAILY;BYMONTHDAY=-1", 1000, "us"),
    ("hourly_lists", "FREQ=HOURLY;BYHOUR=8,12,17;BYMINUTE=0,15,30,45", 1000, "us"),
    ("never_matches", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", 0, "us"),
]


def run(rule, runs):
    r = rrulestr(rule, dtstart=START, cache=False)
    if runs == 0:
        return r.after(START)
    last = None
    for last in r.xafter(START, count=runs, inc=False):
        pass
    return last


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    scale = {"ms": 1e3, "us": 1e6}
    for name, rule, runs, unit in WORKLOADS:
        best = None
        for _ in range(rounds if runs < 100000 else max(1, rounds // 3)):
            t0 = time.perf_counter()
            last = run(rule, runs)
            elapsed = time.perf_counter() - t0
            best = elapsed if best is None else min(best, elapsed)
        shown = last.strftime("%Y-%m-%d %H:%M:%S") if last else "none"
        print(f"rrule/{name:<20} {best * scale[unit]:12.1f} {unit}   {shown}")


if __name__ == "__main__":
    main()
