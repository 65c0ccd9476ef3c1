#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulated grinder's display: no window; homes the machine, runs each program named by
# LW_PROGRAM (paths separated by ":") to its end, one after the other, and prints for each
# "seconds <time>" (the simulated time from its first motion to its end, as the servo thread
# counts it, seen within a few milliseconds) after "error <text>" for every controller error.
import os
import sys
import time

import hal
import linuxcnc

# A program longer than this is taken as hung.
MOST_SECONDS = 1800


def main():
    # Reading a HAL pin needs a component of one's own.
    display = hal.component("lw_display")
    display.ready()
    stat = linuxcnc.stat()
    command = linuxcnc.command()
    errors = linuxcnc.error_channel()
    for state in (linuxcnc.STATE_ESTOP_RESET, linuxcnc.STATE_ON):
        command.state(state)
        command.wait_complete(10)
    command.mode(linuxcnc.MODE_MANUAL)
    command.wait_complete(10)
    command.home(-1)
    command.wait_complete(10)
    for _ in range(400):
        stat.poll()
        if all(stat.homed[j] for j in range(stat.joints)):
            break
        time.sleep(0.05)
    command.mode(linuxcnc.MODE_AUTO)
    command.wait_complete(10)
    failed = False
    for program in os.environ["LW_PROGRAM"].split(":"):
        failed = run(program, stat, command, errors) or failed
    command.state(linuxcnc.STATE_OFF)
    return 1 if failed else 0


def run(program, stat, command, errors):
    """Runs one program to its end; prints its time; returns whether it failed."""
    command.mode(linuxcnc.MODE_AUTO)
    command.wait_complete(10)
    command.program_open(program)
    command.wait_complete(10)
    stat.poll()
    rest = stat.actual_position
    command.auto(linuxcnc.AUTO_RUN, 0)
    started = time.monotonic()
    failed = False
    first = None
    # The controller, still ending the program before or busy, may not take the run at once:
    # it is asked again, and the end counts only once the program has begun.
    began = False
    asked = started
    while True:
        stat.poll()
        if stat.interp_state != linuxcnc.INTERP_IDLE:
            began = True
        if first is None and stat.actual_position != rest:
            first = hal.get_value("lw_clock.out")
            began = True
        error = errors.poll()
        if error:
            print("error", error[1], flush=True)
            failed = True
        if began and stat.interp_state == linuxcnc.INTERP_IDLE and stat.queue == 0 \
                and stat.inpos:
            break
        if not began and time.monotonic() - asked > 2:
            if time.monotonic() - started > 20:
                print("error the program did not start", flush=True)
                failed = True
                break
            command.auto(linuxcnc.AUTO_RUN, 0)
            asked = time.monotonic()
        if time.monotonic() - started > MOST_SECONDS:
            print("error the program did not end", flush=True)
            failed = True
            break
        time.sleep(0.002)
    end = hal.get_value("lw_clock.out")
    print("seconds", "%.4f" % (end - first if first is not None else 0), flush=True)
    return failed

if __name__ == "__main__":
    sys.exit(main())
