#!/usr/bin/python3
"""A window that offers the paths given on its command line as a file list (text/uri-list) to
whatever it is dragged onto. Prints "ready" once shown and "finished <ok>" when a drag ends."""
import sys
from pathlib import Path

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

URIS = [Path(p).absolute().as_uri() for p in sys.argv[3:]]


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    window = Gtk.Window(title="dragsource")
    window.set_default_size(160, 120)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="files"))
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                         Gdk.DragAction.COPY)
    area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(URIS))
    area.connect("drag-failed", lambda _w, _c, result: print("failed", int(result), flush=True) or False)
    area.connect("drag-end", lambda *_: print("ended", flush=True))
    window.add(area)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: print("ready", flush=True) or False)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
