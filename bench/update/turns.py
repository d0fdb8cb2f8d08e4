"""Commands timed in turns: each round runs every command once, so a busy machine slows them alike.

Answers the best wall time and the best processor time (the command's own and its children's) of
each command, in seconds.
"""
import resource
import subprocess
import time


def _processor():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def best_in_turns(runs, rounds, before=lambda: None):
    wall = dict.fromkeys(runs, 1e9)
    busy = dict.fromkeys(runs, 1e9)
    for _ in range(rounds):
        for name, command in runs.items():
            before()
            start, start_processor = time.perf_counter(), _processor()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            wall[name] = min(wall[name], time.perf_counter() - start)
            busy[name] = min(busy[name], _processor() - start_processor)
    return wall, busy
