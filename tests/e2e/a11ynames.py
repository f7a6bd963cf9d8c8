#!/usr/bin/python3
"""Prints the accessible name of every object of every program on the accessibility bus of the
session bus in DBUS_SESSION_BUS_ADDRESS, one a line (line breaks inside a name become blanks).
What a screen reader could read out, and what the real-window tests read the window by.

Exits 77 when python3-gi is missing, 1 when the accessibility bus does not answer."""
import sys

try:
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError) as error:
    print(f"SKIP: python3-gi is missing ({error})", file=sys.stderr)
    sys.exit(77)

FLAGS = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION


def call(bus, name, path, interface, method, args, reply):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE,
                         2000, None).unpack()


def names_below(bus, name, path, depth=0):
    found = []
    try:
        (value,) = call(bus, name, path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")
        found.append(value)
        (children,) = call(bus, name, path, "org.a11y.atspi.Accessible", "GetChildren", None, "(a(so))")
    except GLib.Error:
        return found
    if depth < 12:
        for child_name, child_path in children:
            found += names_below(bus, child_name, child_path, depth + 1)
    return found


def main():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        (address,) = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)")
        bus = Gio.DBusConnection.new_for_address_sync(address, FLAGS, None, None)
        (names,) = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                        None, "(as)")
    except GLib.Error as error:
        print(f"no accessibility bus: {error}", file=sys.stderr)
        sys.exit(1)
    for name in names:
        if name.startswith(":") and name != bus.get_unique_name():
            for text in names_below(bus, name, "/org/a11y/atspi/accessible/root"):
                print(" ".join(str(text).split("\n")))


if __name__ == "__main__":
    main()
