#!/usr/bin/env python3
"""The passes of the running program against the engine on the same file, in the same run.

Builds nothing: it runs the release programs of a build tree. For each log size it makes a QServer log
with the generator (`loggen qserver <log> <MB> 7`), starts `veltrin` on it under an Xvfb of its own
(1600x1000, openbox, the window 1600x1000), runs the time analysis, the itemize, the integrity check and
the top-20 report from the log tree's context menu with real X input (xdotool), and times each from the
menu choice to the last "End" line the trace log gets (the wait dialog's pauses included: 500 ms at
100 % per dialog). The menu's keys go to one xdotool that lives as long as the program and reads its
commands on its stdin, and the clock starts as the Return that chooses is written to it: a user's key
costs no process start (an `xdotool key` started for each choice put its own start, 10-220 ms, on the
clock; --spawn-keys starts one as before, to compare). The engine's time is AnalysisPassBench's and
ReportCompileBench's on the same file (a hard link in a folder of its own, so neither finds the other's report logs). It prints, per pass: the
program's time, the engine's, their ratio, the goal (1.25 x engine + 500 ms per wait-dialog pause), and
the peak resident sizes of both, the CPU time of the program's main thread and of all its threads
during the pass (it includes the report view's opening) against the engine bench thread's; and the md5 of every report log either wrote, which must agree.

  bench/program_bench.py [--build build/release] [--sizes 200,1024] [--cpus 2-7] [--passes ta,itemize,tic,t20]
                         [--spawn-keys]

Needs Xvfb, openbox, xdotool and xwd on PATH. Peak memory is VmHWM of the program, reset before each
pass (/proc/<pid>/clear_refs), less its resident size before the pass (earlier passes' views stay
open); the engine's is its peak_MB less its base_MB.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1600, 1000
SCREEN = "1680x1080x24"  # room for the window manager's frame round the window
LOG_NAME = "20230502QServer7.log"

# The QServer context menu of the log tree, from its first item (Home): how many Down presses reach the
# pass, and the trace methods whose End lines close it.
PASSES = {
    "ta": ("time analysis", 5, ["CVeltrinView::PerformTimeAnalysis (TA)"]),
    "itemize": ("itemize", 2, ["CVeltrinView::PopulateGridQServerItemizeEx"]),
    "tic": ("integrity check", 7, ["CVeltrinView::PerformTICAnalysis"]),
    "t20": ("top-20", 6, ["CVeltrinView::OnCompileTop20Transx", "CVeltrinView::OnCompileTop20SQL"]),
}
ENGINE = {
    "ta": [("AnalysisPassBench", "BM_TimeAnalysis")],
    "itemize": [("AnalysisPassBench", "BM_QServerItemize")],
    "tic": [("AnalysisPassBench", "BM_TICAnalysis")],
    "t20": [("ReportCompileBench", "BM_CompileTop20Transactions"), ("ReportCompileBench", "BM_CompileTop20Sql")],
}


def run(cmd, env=None, check=True, **kw):
    return subprocess.run(cmd, env=env, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def find(build, name):
    for sub in ("bin", "bench", "tools", ""):
        path = os.path.join(build, sub, name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    sys.exit(f"{name} is not in {build} (build the release preset first)")


def md5(path):
    h = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def report_logs(folder):
    """md5 of each report log by its kind (the part of its name after the log's name or "bench")."""
    out = {}
    for n in sorted(os.listdir(folder)):
        if n != LOG_NAME and os.path.isfile(os.path.join(folder, n)):
            out[n.split("_", 1)[-1]] = md5(os.path.join(folder, n))
    return out


# ---------------------------------------------------------------------------------------------------
# The engine.

def engine_times(build, log, cpus, passes, ratios=None):
    """ms and peak MiB of each pass's engine bench on `log` (mean of its iterations); `ratios` gets each
    engine bench's time over `wc -l` of the same file in the same run (its x_wc counter)."""
    out = {}
    runs = {}
    for key in passes:
        for program, bench in ENGINE[key]:
            runs.setdefault(program, []).append(bench)
    results = {}
    for program, benches in runs.items():
        env = dict(os.environ, VELTRIN_BENCH_LOG=log, VELTRIN_BENCH_KEEP="1")
        cmd = ["taskset", "-c", cpus, find(build, program), "--benchmark_format=json",
               "--benchmark_filter=^(" + "|".join(benches) + ")(/|$)"]
        r = run(cmd, env=env)
        for b in json.loads(r.stdout)["benchmarks"]:
            name = b["run_name"] if "run_name" in b else b["name"]
            name = name.split("/")[0]
            if b.get("run_type", "iteration") != "iteration":
                continue
            results.setdefault(name, []).append(b)
            if ratios is not None and "x_wc" in b:
                ratios.setdefault(name, []).append(b["x_wc"])
    for key in passes:
        ms = peak = cpu = 0.0
        for _, bench in ENGINE[key]:
            got = results.get(bench, [])
            if not got:
                continue
            ms += sum(b["real_time"] for b in got) / len(got)
            cpu += sum(b["cpu_time"] for b in got) / len(got)
            peak = max(peak, max(b.get("peak_MB", 0.0) - b.get("base_MB", 0.0) for b in got))
        out[key] = (ms, peak, cpu)
    return out


# ---------------------------------------------------------------------------------------------------
# The program under its own X server.

class Screen:
    """A screenshot (xwd) read as rows of 0xRRGGBB."""

    def __init__(self, env):
        data = subprocess.run(["xwd", "-root", "-silent"], env=env, stdout=subprocess.PIPE, check=True).stdout
        fields = struct.unpack(">25I", data[:100])
        header, width, height = fields[0], fields[4], fields[5]
        byte_order, bpp, line = fields[7], fields[11], fields[12]
        ncolors = fields[19]
        start = header + ncolors * 12
        if len(data) < start + line * height:
            raise RuntimeError(f"short screenshot: {len(data)} bytes, header {fields}")
        self.width, self.height = width, height
        self.rows = []
        fmt = "<" if byte_order == 0 else ">"
        if bpp not in (24, 32) or line < width * bpp // 8:
            raise RuntimeError(f"screenshot of {bpp} bits a pixel: {fields}")
        size = bpp // 8
        for y in range(height):
            row = data[start + y * line: start + y * line + width * size]
            if size == 4:
                self.rows.append(struct.unpack(fmt + str(width) + "I", row))
            else:  # three bytes a pixel
                big = byte_order != 0
                self.rows.append(tuple(
                    (row[i] << 16 | row[i + 1] << 8 | row[i + 2]) if big else (row[i + 2] << 16 | row[i + 1] << 8 | row[i])
                    for i in range(0, width * 3, 3)))

    def at(self, x, y):
        return self.rows[y][x] & 0xFFFFFF

    def save_png(self, path):
        import zlib
        raw = b"".join(b"\0" + b"".join(struct.pack(">I", p)[1:] for p in row) for row in self.rows)
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


class Program:
    def __init__(self, build, log, cpus, tmp, spawn_keys=False):
        self.tmp = tmp
        self.spawn_keys = spawn_keys
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", SCREEN, "-nolisten", "tcp"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        display = self.xvfb.stdout.readline().strip().decode()
        if not display:
            sys.exit("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + display, VELTRIN_DISPLAY="sdl", SDL_VIDEODRIVER="x11",
                        VELTRIN_RUNTIME_DIR=os.path.join(tmp, "run"),
                        VELTRIN_REGISTRY=os.path.join(tmp, "registry.reg"),
                        VELTRIN_TRACE_LOG=os.path.join(tmp, "Veltrin.log"),
                        XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_STATE_HOME=os.path.join(tmp, "state"),
                        HOME=tmp)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        # The input: one xdotool for the program's life, reading commands on its stdin.
        self.input = subprocess.Popen(["xdotool", "-"], env=self.env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send()  # connected and loaded before the first timed key
        self.trace = self.env["VELTRIN_TRACE_LOG"]
        self.proc = subprocess.Popen(["taskset", "-c", cpus, find(build, "veltrin"), log], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.main = self.wait_window()
        self.wait_trace(r"CMyTreeView::PopulateTreeEx", 60)
        # The window manager may place the window after the first move: moved and sized until it stays.
        for _ in range(20):
            self.x("windowmove", "--sync", self.main, "0", "0")
            self.x("windowsize", "--sync", self.main, str(WIDTH), str(HEIGHT))
            time.sleep(0.5)
            if self.origin() == (0, 0):
                break
        time.sleep(2.0)

    def origin(self):
        """The main window's client origin on the screen."""
        got = dict(l.split("=", 1) for l in self.x("getwindowgeometry", "--shell", self.main).split() if "=" in l)
        return int(got.get("X", -1)), int(got.get("Y", -1))

    def x(self, *args):
        return run(["xdotool", *args], env=self.env, check=False).stdout.strip()

    def send(self, command=None, wait=True):
        """Writes a command to the long-lived xdotool; with `wait`, returns once it has run (a command
        that prints a line follows it, and the line is read)."""
        text = (command + "\n") if command else ""
        if wait:
            text += "getdisplaygeometry\n"
        self.input.stdin.write(text)
        self.input.stdin.flush()
        if wait and not self.input.stdout.readline():
            sys.exit("xdotool stopped reading commands")

    def wait_window(self):
        for _ in range(600):
            for wid in self.x("search", "--onlyvisible", "--classname", "^veltrin$").split():
                if self.x("getwindowname", wid).startswith("Veltrin V"):
                    return wid
            time.sleep(0.1)
        sys.exit("no main window")

    def trace_lines(self):
        try:
            with open(self.trace, "r", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_trace(self, pattern, seconds):
        until = time.time() + seconds
        while time.time() < until:
            if any(re.search(pattern, l) for l in self.trace_lines()):
                return True
            time.sleep(0.05)
        return False

    def cpu_ms(self):
        """CPU time (user + system) of the program's main thread and of the whole program, in ms."""
        tick = os.sysconf("SC_CLK_TCK")
        def read(path):
            with open(path) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) * 1000.0 / tick
        pid = self.proc.pid
        return read(f"/proc/{pid}/task/{pid}/stat"), read(f"/proc/{pid}/stat")

    def peak_reset(self):
        with open(f"/proc/{self.proc.pid}/clear_refs", "w") as f:
            f.write("5")

    def status_mib(self, field):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def root_item(self, seconds=180):
        """Screen point of the log's item in the tree: the selected item (a box in the face or highlight
        colour, as high as a row) at the top of the tree's white area, at the left of the window."""
        marks = {0xD4D0C8, 0x0A246A}
        white = 0xFFFFFF
        until = time.time() + seconds
        while time.time() < until:
            ox, oy = (max(0, v) for v in self.origin())
            shot = Screen(self.env)
            for y in range(oy + 60, min(shot.height, oy + 600) - 12):
                # White all down the tree's margin (a checked toolbar button's dither is white every
                # other row).
                if any(shot.at(ox + 10, yy) != white for yy in range(y, y + 13)):
                    continue
                for x in range(ox + 20, ox + 200):
                    if (all(shot.at(x, yy) in marks for yy in (y, y + 6, y + 12))
                            and all(shot.at(x - 1, yy) == white for yy in range(y, y + 13))):
                        return x + 20, y + 7
            time.sleep(1.0)
        shot.save_png(os.path.join(self.tmp, "..", "program_bench_no_item.png"))
        return None

    def choose(self, at, downs):
        """Right-click at `at`, choose the item `downs` below the first; the time the choice was made."""
        self.send(f"mousemove --sync {at[0]} {at[1]} click 3")
        time.sleep(0.8)
        keys = ["Home"] + ["Down"] * downs
        self.send("key --delay 30 " + " ".join(keys))
        time.sleep(0.2)  # the menu shows the item before it is chosen, as a user sees it
        chosen = time.time()
        if self.spawn_keys:
            self.x("key", "Return")
        else:
            self.send("key Return", wait=False)
        return chosen

    def run_pass(self, key, at, timeout):
        name, downs, methods = PASSES[key]
        before = len(self.trace_lines())
        self.peak_reset()
        base = self.status_mib("VmRSS:")
        cpu_before = self.cpu_ms()
        chosen = self.choose(at, downs)
        seen_start = None
        ends = {}
        until = time.time() + timeout
        while time.time() < until and len(ends) < len(methods):
            lines = self.trace_lines()[before:]
            now = time.time()
            for l in lines:
                for m in methods:
                    if seen_start is None and l.endswith("Start " + m):
                        seen_start = now
                    if l.endswith("End " + m) and m not in ends:
                        ends[m] = now
            time.sleep(0.002)
        if len(ends) < len(methods):
            # A question (an existing report log, a long histogram) is answered with its default.
            return None
        done = max(ends.values())
        peak = self.status_mib("VmHWM:") - base
        cpu = tuple(a - b for a, b in zip(self.cpu_ms(), cpu_before))
        time.sleep(1.5)  # the view settles before the next pass
        return ((done - chosen) * 1000.0, ((done - seen_start) * 1000.0 if seen_start else None), peak,
                len(methods), cpu)

    def close(self):
        try:
            self.input.stdin.close()
            self.input.wait(timeout=10)
        except Exception:
            self.input.kill()
        for p in (self.proc, self.wm, self.xvfb):
            try:
                p.send_signal(signal.SIGTERM)
                p.wait(timeout=10)
            except Exception:
                p.kill()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--data", default=None, help="folder for the logs (default <build>/bench-data/program)")
    ap.add_argument("--sizes", default="200,1024")
    ap.add_argument("--cpus", default="2-7")
    ap.add_argument("--passes", default="ta,itemize,tic,t20")
    ap.add_argument("--root", default=None, help="x,y of the log's tree item, when it is not found")
    ap.add_argument("--timeout", type=float, default=900)
    ap.add_argument("--spawn-keys", action="store_true",
                    help="choose with an xdotool started for the key, its start on the clock (as before)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.abspath(args.data or os.path.join(build, "bench-data", "program"))
    passes = [p for p in args.passes.split(",") if p]
    for tool in ("Xvfb", "openbox", "xdotool", "xwd", "taskset"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed")
    loggen = find(build, "loggen")
    print(f"machine: {os.cpu_count()} cpus, load {os.getloadavg()}, pinned to {args.cpus}, "
          f"keys {'spawned' if args.spawn_keys else 'through one xdotool'}")
    for size in [int(s) for s in args.sizes.split(",") if s]:
        folder = os.path.join(data, f"{size}MB")
        source = os.path.join(folder, LOG_NAME)
        os.makedirs(folder, exist_ok=True)
        if not os.path.exists(source):
            run([loggen, "qserver", source, str(size), "7"])
        lines = sum(1 for _ in open(source, "rb"))
        places = {}
        for who in ("engine", "program"):
            place = os.path.join(folder, who)
            shutil.rmtree(place, ignore_errors=True)
            os.makedirs(place)
            os.link(source, os.path.join(place, LOG_NAME))
            places[who] = place
        ratios = {}
        engine = engine_times(build, os.path.join(places["engine"], LOG_NAME), args.cpus, passes, ratios)
        tmp = tempfile.mkdtemp(prefix="veltrin-program-bench-")
        program = Program(build, os.path.join(places["program"], LOG_NAME), args.cpus, tmp, args.spawn_keys)
        try:
            at = tuple(int(v) for v in args.root.split(",")) if args.root else program.root_item()
            if not at:
                sys.exit("the log's tree item was not found (give --root x,y)")
            print(f"\n{size} MiB log, {lines:,} lines, tree item at {at}, load {os.getloadavg()}")
            print("engine / wc -l: " + ", ".join(f"{name} {sum(v) / len(v):.2f}" for name, v in sorted(ratios.items())))
            print(f"{'pass':16} {'program ms':>11} {'(Start-End)':>11} {'engine ms':>10} {'ratio':>6} "
                  f"{'goal ms':>9} {'met':>4} {'program +MiB':>12} {'engine +MiB':>11} {'CPU main/all ms':>16} "
                  f"{'engine CPU':>10}")
            for key in passes:
                got = program.run_pass(key, at, args.timeout)
                eng_ms, eng_peak, eng_cpu = engine.get(key, (0.0, 0.0, 0.0))
                if not got:
                    print(f"{PASSES[key][0]:16} did not end")
                    continue
                ms, inner, peak, pauses, cpu = got
                goal = 1.25 * eng_ms + 500.0 * pauses
                ratio = ms / eng_ms if eng_ms else float("nan")
                print(f"{PASSES[key][0]:16} {ms:11.0f} {('%.0f' % inner) if inner is not None else '-':>11} "
                      f"{eng_ms:10.0f} {ratio:6.2f} {goal:9.0f} {'yes' if ms <= goal else 'no':>4} "
                      f"{peak:12.0f} {('%.0f' % eng_peak) if eng_peak else '-':>11} "
                      f"{'%.0f/%.0f' % cpu:>16} {eng_cpu:10.0f}")
        finally:
            program.close()
            shutil.rmtree(tmp, ignore_errors=True)
        eng_logs, prog_logs = report_logs(places["engine"]), report_logs(places["program"])
        print("report logs (md5):")
        for name in sorted(set(eng_logs) | set(prog_logs)):
            e, p = eng_logs.get(name, "-"), prog_logs.get(name, "-")
            print(f"  {name}: program {p} engine {e} {'same' if e == p else 'DIFFERENT'}")
        shutil.rmtree(places["engine"], ignore_errors=True)
        shutil.rmtree(places["program"], ignore_errors=True)


if __name__ == "__main__":
    main()
