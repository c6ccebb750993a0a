#!/usr/bin/python3
"""Where a control of a running program is on the screen, found by its accessible name.

    find_control.py PID NAME [NAME...]   prints "x y width height" in screen pixels
    find_control.py PID --tree           prints the shown controls with their names

Looks through the accessibility tree (AT-SPI) of the program with process id PID, shown
controls only, for a control named NAME (labels, which share the name of the control they
label, left out); further NAMEs are looked for inside the one before (an address field's first
box inside the field), and a NAME "@N" inside a list or table is its row N (from 1). Exits 1
when nothing shown matches.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def shown_children(accessible):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None and child.get_state_set().contains(Atspi.StateType.SHOWING):
            yield child


def matches(root, name):
    """The shown descendants of root named name, nearest first, or its row "@N"."""
    if name.startswith("@"):
        if "Table" in root.get_interfaces():
            cell = Atspi.Table.get_accessible_at(root, int(name[1:]) - 1, 0)
            if cell is not None:
                yield cell
        elif int(name[1:]) <= root.get_child_count():
            yield root.get_child_at_index(int(name[1:]) - 1)
        return
    level = list(shown_children(root))
    while level:
        for accessible in level:
            if accessible.get_name() == name and accessible.get_role() != Atspi.Role.LABEL:
                yield accessible
        level = [child for accessible in level for child in shown_children(accessible)]


def find(root, names):
    for candidate in matches(root, names[0]):
        if len(names) == 1:
            return candidate
        found = find(candidate, names[1:])
        if found is not None:
            return found
    return None


def settled_extents(accessible):
    """The control's place once it holds still: a control just shown is put in its place by the
    layout an instant later."""
    place = accessible.get_extents(Atspi.CoordType.SCREEN)
    for _ in range(20):
        time.sleep(0.05)
        now = accessible.get_extents(Atspi.CoordType.SCREEN)
        if (now.x, now.y, now.width, now.height) == (place.x, place.y, place.width, place.height):
            break
        place = now
    return place


def print_tree(accessible, depth=0):
    for child in shown_children(accessible):
        box = child.get_extents(Atspi.CoordType.SCREEN)
        print(f"{'  ' * depth}{child.get_role_name()} {child.get_name()!r} "
              f"{box.x},{box.y} {box.width}x{box.height}")
        print_tree(child, depth + 1)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    app = application(int(argv[1]))
    if app is None:
        print(f"find_control: no program with process id {argv[1]} on the accessibility bus",
              file=sys.stderr)
        return 1
    if argv[2] == "--tree":
        print_tree(app)
        return 0
    control = find(app, argv[2:])
    if control is None:
        print(f"find_control: nothing shown named {' > '.join(argv[2:])}", file=sys.stderr)
        return 1
    box = settled_extents(control)
    print(box.x, box.y, box.width, box.height)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
