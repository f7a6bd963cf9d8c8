#!/usr/bin/python3
"""One real drag and drop: under a virtual X server, a file and a folder are dragged from another
program onto the job list of the running program with the pointer moved by xdotool, and the
list then holds the file followed by the folder's files. The list is read through the
program's accessibility interface on a private bus.

Usage: dragdrop_e2e.py <path of the quorvane program>"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
HERE = Path(__file__).resolve().parent
TWIPS_PER_PIXEL = 15


def fail(message):
    print("FAIL:", message, flush=True)
    sys.exit(1)


def skip(message):
    print("SKIP:", message, flush=True)
    sys.exit(SKIP)


try:
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError) as error:
    skip(f"python3-gi is missing ({error})")


class Processes:
    """Everything started here, ended in reverse order."""

    def __init__(self):
        self.started = []

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, **kwargs)
        self.started.append(process)
        return process

    def end_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def first_line(stream, what, seconds=15):
    deadline = time.monotonic() + seconds
    line = b""
    while time.monotonic() < deadline:
        chunk = os.read(stream, 1)
        if not chunk:
            break
        if chunk == b"\n":
            return line.decode()
        line += chunk
    fail(f"no answer from {what}")


def start_display(processes):
    read_end, write_end = os.pipe()
    processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                    pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = ":" + first_line(read_end, "Xvfb")
    os.close(read_end)
    return display


def accessibility_bus(processes, env):
    """Starts the accessibility bus as a desktop session would, and returns its address."""
    processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                    stderr=subprocess.DEVNULL)
    session = Gio.DBusConnection.new_for_address_sync(
        env["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        try:
            return session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                     GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000,
                                     None).unpack()[0]
        except GLib.Error:
            time.sleep(0.2)
    fail("the accessibility bus did not come up")


def xdotool(env, *args):
    return subprocess.run(["xdotool", *map(str, args)], env=env, check=True, capture_output=True,
                          text=True, timeout=30).stdout


def visible_windows(env, pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True, timeout=30)
    return found.stdout.split()


def window_of(env, pid):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        windows = visible_windows(env, pid)
        if windows:
            return windows[0]
        time.sleep(0.2)
    fail(f"no window of process {pid}")


def main_window(env, pid, width):
    """The program's main window, once nothing else of it is showing. A message box that start-up
    may show (the home page cannot be opened here) is answered with Return."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        windows = visible_windows(env, pid)
        main = [w for w in windows if size(env, w)[0] == width]
        others = [w for w in windows if w not in main]
        if main and not others:
            return main[0]
        for window in others:
            x, y = geometry(env, window)
            w, h = size(env, window)
            xdotool(env, "mousemove", x + w // 2, y + h // 2)
            xdotool(env, "key", "Return")
        time.sleep(0.3)
    fail("the main window did not show")


def size(env, window):
    values = dict(line.split("=", 1) for line in xdotool(env, "getwindowgeometry", "--shell", window).split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def geometry(env, window):
    values = dict(line.split("=", 1) for line in xdotool(env, "getwindowgeometry", "--shell", window).split())
    return int(values["X"]), int(values["Y"])


class Accessibility:
    """Reads the names of every accessible object of the programs on the bus."""

    def __init__(self, address):
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, name, path, interface, method, args, reply):
        return self.bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                                  Gio.DBusCallFlags.NONE, 2000, None).unpack()

    def names_below(self, name, path, depth=0):
        found = []
        try:
            (value,) = self.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                                 GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")
            found.append(value)
            (children,) = self.call(name, path, "org.a11y.atspi.Accessible", "GetChildren", None, "(a(so))")
        except GLib.Error:
            return found
        if depth < 12:
            for child_name, child_path in children:
                found += self.names_below(child_name, child_path, depth + 1)
        return found

    def all_names(self):
        (names,) = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "ListNames", None, "(as)")
        found = []
        for name in names:
            if name.startswith(":") and name != self.bus.get_unique_name():
                found += self.names_below(name, "/org/a11y/atspi/accessible/root")
        return found


def contains_in_order(names, expected):
    for start in range(len(names) - len(expected) + 1):
        if names[start:start + len(expected)] == expected:
            return True
    return False


def make_files(root):
    """A file to drop, and a folder whose tree holds three files to be added and one not."""
    loose = root / "loose.pdf"
    folder = root / "Dropped Folder ü"
    for path in (loose, folder / "b.txt", folder / "a.pdf", folder / "~skipped.pdf", folder / "sub" / "c.pdf"):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b"%PDF-1.4\n")
    expected = [str(loose), str(folder / "a.pdf"), str(folder / "b.txt"), str(folder / "sub" / "c.pdf")]
    return [loose, folder], expected


def drag(env, start, end):
    """Presses on start, travels to end in small steps, and lets go there."""
    xdotool(env, "mousemove", *start)
    time.sleep(0.3)
    xdotool(env, "mousedown", 1)
    steps = 25
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        xdotool(env, "mousemove", x, y)
        time.sleep(0.04)
    for wiggle in (3, 0):
        xdotool(env, "mousemove", end[0] + wiggle, end[1] + wiggle)
        time.sleep(0.3)
    xdotool(env, "mouseup", 1)


def main():
    if len(sys.argv) != 2:
        fail(__doc__)
    program = Path(sys.argv[1]).resolve()
    for tool in ("Xvfb", "xdotool", "dbus-run-session", "/usr/libexec/at-spi-bus-launcher"):
        if shutil.which(tool) is None:
            skip(f"{tool} is missing")
    try:
        gi.require_version("Gtk", "3.0")
    except ValueError:
        skip("gir1.2-gtk-3.0 is missing")
    if os.environ.get("QUORVANE_E2E_IN_SESSION") != "1":
        # Everything runs on a session bus of its own, which ends with the test.
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, str(program)],
                   dict(os.environ, QUORVANE_E2E_IN_SESSION="1"))
    processes = Processes()
    with tempfile.TemporaryDirectory(prefix="quorvane-e2e-") as scratch:
        try:
            run(program, Path(scratch), processes)
        finally:
            processes.end_all()


def run(program, scratch, processes):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}
    for name in ("home", "config", "runtime", "tmp"):
        (scratch / name).mkdir(mode=0o700)
    env.update(HOME=str(scratch / "home"), XDG_CONFIG_HOME=str(scratch / "config"),
               XDG_RUNTIME_DIR=str(scratch / "runtime"), TMPDIR=str(scratch / "tmp"))
    env["DISPLAY"] = start_display(processes)
    env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
    address = accessibility_bus(processes, env)

    dropped, expected = make_files(scratch / "files")

    app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    app = processes.start([str(program)], env=app_env, cwd=str(scratch))
    app_window = main_window(env, app.pid, 8040 // TWIPS_PER_PIXEL)

    source_env = dict(env, NO_AT_BRIDGE="1", GDK_BACKEND="x11")
    source = processes.start(["/usr/bin/python3", str(HERE / "dragsource.py"), "800", "300", *map(str, dropped)],
                             env=source_env, stdout=subprocess.PIPE, text=True)
    if source.stdout.readline().strip() != "ready":
        fail("the drag source did not come up")
    source_window = window_of(env, source.pid)
    time.sleep(0.5)

    accessibility = Accessibility(address)
    before = accessibility.all_names()
    if any(path in before for path in expected):
        fail("the list is not empty before the drop")

    app_x, app_y = geometry(env, app_window)
    source_x, source_y = geometry(env, source_window)
    # The middle of the job list (120, 120, 7800 x 2535 twips inside the window), below its header.
    target = (app_x + (120 + 7800 // 2) // TWIPS_PER_PIXEL, app_y + (120 + 2535 * 2 // 3) // TWIPS_PER_PIXEL)
    drag(env, (source_x + 80, source_y + 60), target)

    outcome = source.stdout.readline().strip()
    if outcome.startswith("failed"):
        fail(f"the drop was refused ({outcome})")

    # Each entry's row: its path, and its status cell, empty before any run.
    rows = [cell for path in expected for cell in (path, "")]
    deadline = time.monotonic() + 15
    names = []
    while time.monotonic() < deadline:
        names = accessibility.all_names()
        if contains_in_order(names, rows):
            print("PASS: the list holds", expected, flush=True)
            return
        time.sleep(0.25)
    fail(f"the list does not hold {expected}; the window shows {names}")


if __name__ == "__main__":
    main()
