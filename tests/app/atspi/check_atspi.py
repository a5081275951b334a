"""The real program as a screen reader reads it, through AT-SPI: the roles
and names of its windows and controls, accessible actions that run the
wizard as clicks do and reach the engine's files, the keyboard's stops on
the menu bar, the help window's page, search and F1, and the browser's
toolbar reached with Tab (the browser's windows are another application
on the bus: the browser process, a child of the program).

Usage: check_atspi.py PROGRAM REPORT_KINDS (on a display and
accessibility bus, see run.sh; REPORT_KINDS prints the code table's report
kinds). Each test starts the program afresh with a home folder of its
own, whose ventorium folder is the program's working directory.
"""

import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv.pop(1)
REPORT_KINDS = sys.argv.pop(1)

# Keycodes of the X server's standard keyboard map, sent as a keyboard
# sends them: the press and, apart from it, the release.
KEYCODES = {"Alt": 64, "Shift": 50, "Tab": 23, "Left": 113, "Right": 114, "Escape": 9, "F1": 67}

TOOLKIT_WARNING = "Cannot create accessible child interface"


def pump(seconds):
    """Lets the events of the accessibility bus come in for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(predicate, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = predicate()
        except Exception:  # the tree changes under a walk now and then
            found = None
        if found:
            return found
        pump(0.05)
    return None


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(node):
    """Every node below node, depth first."""
    for child in children(node):
        yield child
        yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def report_kinds():
    """The names a reader hears for the report kinds, in the code table's
    order: each kind's column heading and its caption."""
    lines = subprocess.run([REPORT_KINDS], check=True, capture_output=True, text=True).stdout.splitlines()
    return [": ".join(line.split("\t")) for line in lines]


def find(root, role, name, only_showing=True):
    for node in walk(root):
        if node.getRoleName() == role and node.name == name and (showing(node) or not only_showing):
            return node
    return None


def act(node):
    """The control's own accessible action: what a reader's Enter or a
    switch does."""
    action = node.queryAction()
    assert action.nActions > 0, f"{node.getRoleName()} {node.name!r} has no action"
    action.doAction(0)


def key(name, down=True, up=True):
    code = KEYCODES[name]
    if down:
        pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_PRESS)
        pump(0.05)
    if up:
        pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_RELEASE)
    pump(0.4)


class Heard:
    """The names of what takes the focus, in order, while it is open, and
    where the keyboard is."""

    EVENT = "object:state-changed:focused"

    def __init__(self):
        self.heard = []  # (source, name) of each focus heard
        self.focus = None  # the name of where the keyboard is
        # One callable for registering and deregistering alike.
        self._listener = self._on_focus

    def start_on(self, window):
        """Waits until the window has the keyboard: the window manager
        gives it some time after the window shows, and a key sent before
        goes elsewhere."""
        def holder():
            if not window.getState().contains(pyatspi.STATE_ACTIVE):
                return None
            return next((node for node in walk(window) if focused(node)), None)
        node = wait_for(holder)
        assert node, f"{window.name!r} never took the keyboard"
        self.focus = node.name

    def after(self, name):
        """Where the keyboard stops after the key: the focus heard last,
        once it is elsewhere than before the key and still there. A report
        from before the key may come in late on a busy machine; it names
        where the keyboard was, or what has lost the focus since."""
        self.heard.clear()
        key(name)

        def moved():
            if not self.heard:
                return None
            source, heard = self.heard[-1]
            return heard if heard != self.focus and focused(source) else None
        stop = wait_for(moved, 10)
        if stop is None and self.heard:
            stop = self.heard[-1][1]
        self.focus = stop
        return stop

    def _on_focus(self, event):
        if event.detail1:
            self.heard.append((event.source, event.source.name))

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self._listener, self.EVENT)
        return self

    def __exit__(self, *exception):
        pyatspi.Registry.deregisterEventListener(self._listener, self.EVENT)


class Program:
    """The program, started with a home folder of its own."""

    def __init__(self, engine=True):
        self.home = tempfile.TemporaryDirectory()
        home = self.home.name
        self.workdir = os.path.join(home, "ventorium")
        if engine:
            os.makedirs(self.workdir)
            path = os.path.join(self.workdir, "vistas_query.exe")
            with open(path, "w") as script:
                script.write("#!/bin/sh\nexit 0\n")
            os.chmod(path, stat.S_IRWXU)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(
            os.environ,
            HOME=home,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_DATA_HOME=os.path.join(home, ".local/share"),
            XDG_CACHE_HOME=os.path.join(home, ".cache"),
            XDG_RUNTIME_DIR=runtime,
        )
        self.errors = open(os.path.join(home, "stderr"), "w+")
        self.process = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=self.errors)
        self.app = wait_for(self._application)
        assert self.app, "the program did not come onto the accessibility bus"
        self.main = wait_for(lambda: self.window("Ventorium Tool"))
        assert self.main, "the main window did not show"

    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.process.pid:
                return app
        return None

    def browser_app(self):
        """The browser process's application: the program's child on the bus."""
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                with open("/proc/%d/stat" % app.get_process_id()) as stat_file:
                    parent = int(stat_file.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            if parent == self.process.pid:
                return app
        return None

    def window(self, name):
        for window in children(self.app):
            if window.name == name and showing(window):
                return window
        return None

    def windows(self):
        return [window for window in children(self.app) if showing(window)]

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.errors.seek(0)
        output = self.errors.read()
        self.errors.close()
        self.home.cleanup()
        return output


class AccessibleTreeTest(unittest.TestCase):
    def setUp(self):
        self.program = None

    def start(self, engine=True):
        self.program = Program(engine)
        return self.program

    def tearDown(self):
        if self.program:
            output = self.program.stop()
            self.assertNotIn(TOOLKIT_WARNING, output)

    def menu_item(self, name):
        item = find(self.program.main, "menu item", name, only_showing=False)
        self.assertIsNotNone(item, name)
        return item

    def assertNoFrameBelow(self, window):
        """A frame is a window: nothing inside a window is one."""
        frames = [(node.name, node.getRoleName()) for node in walk(window) if node.getRoleName() == "frame"]
        self.assertEqual(frames, [], window.name)

    def test_windows_are_read_as_windows_and_dialogs(self):
        # No engine in the working directory: the press fails and shows
        # Default Values.
        program = self.start(engine=False)
        steps = [
            ("radio button", "Total for All Categories: County"),
            ("radio button", "VISTAS"),
            ("radio button", "1999 Base Case"),
            ("radio button", "Use the list of counties and states selected with ArcView or ArcMap. "),
            ("push button", "Execute Database Query"),
        ]
        for role, name in steps:
            control = wait_for(lambda: find(program.main, role, name))
            self.assertIsNotNone(control, name)
            act(control)
        dialog = wait_for(lambda: program.window("Default Values"))
        self.assertIsNotNone(dialog)
        self.assertEqual(dialog.getRoleName(), "dialog")
        label = "Default directory (path) for the software:"
        self.assertIsNotNone(find(dialog, "text", label), "the path box is named by its label")
        self.assertIsNotNone(find(dialog, "tree", label), "the folder list is named by its label")

        act(self.menu_item("Contents"))
        manual = wait_for(lambda: program.window("Ventorium Tool Manual"))
        self.assertIsNotNone(manual)
        self.assertEqual(manual.getRoleName(), "frame")

        act(self.menu_item("Web Site ..."))
        browser = wait_for(lambda: find(program.browser_app(), "tool bar", "", only_showing=True), 60)
        self.assertIsNotNone(browser, "no browser window")
        while browser.parent.getRoleName() != "application":
            browser = browser.parent
        self.assertEqual(browser.getRoleName(), "frame")
        address = find(browser, "combo box", "Address")
        self.assertIsNotNone(address, "the address box is named by its label")

        act(self.menu_item("History..."))
        history = wait_for(lambda: program.window("Past Requests"))
        self.assertIsNotNone(history, "no history window")
        self.assertEqual(history.getRoleName(), "frame")
        self.assertIsNotNone(find(history, "text", "Filter"), "the filter is named")
        self.assertIsNotNone(find(history, "table", "Past presses"), "the table of presses is named")
        for button in ["Load into the Wizard", "Run Again", "Save Engine Files...", "Delete", "Clear History..."]:
            self.assertIsNotNone(find(history, "push button", button), button)

        for window in (program.main, dialog, manual, browser, history):
            self.assertNoFrameBelow(window)

    def test_main_window_reads_as_it_is_seen(self):
        program = self.start()
        step1 = find(program.main, "panel", "Step 1:  Choose Emisssion Query")
        self.assertIsNotNone(step1)
        kinds = [node.name for node in children(step1) if node.getRoleName() == "radio button"]
        self.assertEqual(kinds, report_kinds())
        headings = [node.name for node in children(step1) if node.getRoleName() == "label"]
        self.assertIn("Tabular  Report Only", headings)
        self.assertIn("Select One or more Tier 2 Categories", headings)
        # The lines under the headings are no windows, and no controls at all.
        self.assertEqual([node.getRoleName() for node in children(step1)
                          if node.getRoleName() not in ("radio button", "label", "push button")], [])
        self.assertNoFrameBelow(program.main)

        act(find(program.main, "radio button", "Select One or more Tier 2 Categories: County"))
        page = wait_for(lambda: find(program.main, "panel", "Select At Least One Tier 2 Category"))
        self.assertIsNotNone(page)
        groups = [node.name for node in children(page) if node.getRoleName() == "panel"]
        self.assertEqual(groups[:3], ["Fuel Combustion Electrical Utility", "Fuel Combustion Industrial",
                                      "Fuel Combustion Other"])

        act(find(program.main, "push button", "Return to Analysis Steps"))
        for role, name in [("radio button", "VISTAS"), ("radio button", "2002 Base Case"),
                           ("radio button", "Use the list of counties and states selected with ArcView or ArcMap. ")]:
            control = wait_for(lambda: find(program.main, role, name))
            self.assertIsNotNone(control, name)
            act(control)
        title = wait_for(lambda: find(program.main, "text", "Title for the reports"))
        self.assertIsNotNone(title, "the title box is named for what it holds")

    def test_actions_run_the_wizard_and_reach_the_engine_files(self):
        program = self.start()
        main = program.main
        step2 = find(main, "panel", "Step 2:  Select The Emissions Inventory", only_showing=False)
        self.assertFalse(showing(step2))
        act(find(main, "radio button", "Total for All Categories: County"))
        self.assertTrue(wait_for(lambda: showing(step2)), "choosing County shows step 2")

        act(find(step2, "radio button", "SAMI"))
        sami = wait_for(lambda: find(main, "panel", "SAMI Inventory Years and Scenarios"))
        self.assertIsNotNone(sami, "choosing SAMI opens its inventories")
        # The tab leads back; the family chosen again opens the panel again.
        act(find(main, "page tab", "Analysis Steps"))
        self.assertTrue(wait_for(lambda: not showing(sami) and showing(step2)), "the tab returns to the steps")
        act(find(step2, "radio button", "SAMI"))
        self.assertTrue(wait_for(lambda: showing(sami)), "SAMI chosen again opens its inventories again")
        act(find(sami, "radio button", "2010 B2 (Bold)"))
        self.assertTrue(wait_for(lambda: not showing(sami) and showing(step2)), "an inventory closes the panel")

        act(wait_for(lambda: find(main, "radio button", "Select Individual States")))
        states = wait_for(lambda: find(main, "panel", "States With A Check Will Be Included In The Analysis"))
        self.assertIsNotNone(states)
        groups = find(main, "panel", "Select A Group Of States")
        act(find(groups, "radio button", "VISTAS"))
        self.assertTrue(wait_for(lambda: sum(checked(box) for box in children(states)
                                             if box.getRoleName() == "check box") == 10), "the VISTAS preset")
        ohio = find(states, "check box", "Ohio")
        act(ohio)
        self.assertTrue(wait_for(lambda: checked(ohio)))
        act(find(main, "push button", "Return to Analysis Steps"))

        title = wait_for(lambda: find(main, "text", "Title for the reports"))
        self.assertIsNotNone(title)
        title.queryEditableText().setTextContents("Ozone by state")
        act(find(main, "push button", "Execute Database Query"))
        variables = os.path.join(program.workdir, "variable.txt")
        state_list = os.path.join(program.workdir, "getstate.txt")
        # The two files take their names one after the other.
        self.assertTrue(wait_for(lambda: os.path.exists(variables) and os.path.exists(state_list)),
                        "the press wrote no files")
        with open(variables, "rb") as f:
            self.assertEqual(f.read(), b"Query          7 \r\n"
                                       b"Mode           2 \r\n"
                                       b"Calc           5 \r\n"
                                       b"CalcDiff       0 \r\n"
                                       b"Mt1select\r\n"
                                       b"Mt2select\r\n"
                                       b"Text1         Ozone by state\r\n")
        with open(state_list, "rb") as f:
            codes = [1, 12, 13, 21, 28, 37, 39, 45, 47, 51, 54]
            self.assertEqual(f.read(), b"".join(b" %d \r\n" % code for code in codes))

    def test_keyboard_stops_on_the_menu_bar_are_the_entries_read(self):
        program = self.start()
        bar = find(program.main, "menu bar", "")
        self.assertEqual([entry.name for entry in children(bar) if showing(entry)], ["Requests", "Exit", "Help"])
        with Heard() as heard:
            heard.start_on(program.main)
            stops = [heard.after(name) for name in ["Alt", "Right", "Right", "Left", "Left", "Escape"]]
        self.assertEqual(stops, ["Requests", "Exit", "Help", "Exit", "Requests", "Analysis Steps"])

    def test_help_window_reads_as_it_is_seen(self):
        program = self.start()
        act(self.menu_item("Contents"))
        manual = wait_for(lambda: program.window("Ventorium Tool Manual"))
        self.assertIsNotNone(manual)
        # The page is a document named by its title, read through its text.
        page = wait_for(lambda: find(manual, "document frame", "Ventorium Tool Manual"))
        self.assertIsNotNone(page, "the page is no document named by its title")
        self.assertIn("Execute Database Query", page.queryText().getText(0, -1))

        act(self.menu_item("Search ..."))
        box = wait_for(lambda: find(manual, "text", "Search for:"))
        self.assertIsNotNone(box, "the query box is not named by its label")
        # What can be pressed or read there has a name, as a sighted user
        # reads it.
        named_roles = ("push button", "text", "document frame", "list", "tree", "page tab")
        unnamed = [node.getRoleName() for node in walk(manual)
                   if node.getRoleName() in named_roles and showing(node) and not node.name]
        self.assertEqual(unnamed, [])
        buttons = {node.name for node in walk(manual) if node.getRoleName() == "push button" and showing(node)}
        for name in ("Search", "First page of results", "Previous page of results", "Next page of results",
                     "Last page of results"):
            self.assertIn(name, buttons)
        # Shown or not, no button is nameless.
        self.assertEqual([node.description for node in walk(manual)
                          if node.getRoleName() == "push button" and not node.name], [])

        box.queryEditableText().setTextContents("pollutant")
        act(find(manual, "push button", "Search"))
        results = wait_for(lambda: find(manual, "label", "Search results"))
        self.assertIsNotNone(results)
        self.assertTrue(wait_for(lambda: "The working directory and the engine" in results.queryText().getText(0, -1)),
                        "the search found nothing")

        # F1 in the help window opens its own page; the document's name
        # follows the page.
        page.queryComponent().grabFocus()
        self.assertTrue(wait_for(lambda: focused(page)))
        key("F1")
        self.assertTrue(wait_for(lambda: page.name == "The main window and its menus"),
                        f"the page is named {page.name!r}")

    def test_browser_toolbar_is_reached_with_tab(self):
        program = self.start()
        act(self.menu_item("Web Site ..."))
        address = wait_for(lambda: find(program.browser_app(), "text", "Address"), 60)
        self.assertIsNotNone(address, "no browser window")
        with Heard() as heard:
            # Into the address box with the mouse, as a new window that
            # opened by itself does not take the keyboard from the other.
            box = address.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
            self.assertTrue(wait_for(lambda: focused(address)))
            heard.focus = address.name
            key("Shift", up=False)
            stops = [heard.after("Tab") for _ in range(6)]
            key("Shift", down=False)
        self.assertEqual(stops, ["Search", "Home", "Refresh", "Stop", "Forward", "Back"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
