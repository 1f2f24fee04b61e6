# Reads the test application through the AT-SPI bus the way a screen reader does: the tree of names,
# roles and states, then the focus after the application was asked to move it.
# Arguments: the hand-over folder, the application's name.
import os
import sys
import time

import pyatspi

folder, app_name = sys.argv[1], sys.argv[2]


def wait_for(probe, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = probe()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == app_name:
            return app
    return None


def walk(node, depth=0):
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def find(app, name):
    for _, node in walk(app):
        if node.name.endswith(name):
            return node
    return None


def focused(app, name):
    node = find(app, name)
    return node if node is not None and node.getState().contains(pyatspi.STATE_FOCUSED) else None


app = wait_for(lambda: os.path.exists(os.path.join(folder, "ready")) and application())
if app is None:
    print("no application " + app_name)
    sys.exit(2)

for depth, node in walk(app):
    states = sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    print("tree|%d|%s|%s|%s" % (depth, node.getRoleName(), node.name, ",".join(states)))

play = wait_for(lambda: focused(app, "Play"))
print("focus|" + (play.name if play else ""))

open(os.path.join(folder, "next"), "w").close()
gain = wait_for(lambda: focused(app, "Gain"))
print("focus|" + (gain.name if gain else ""))
open(os.path.join(folder, "done"), "w").close()
