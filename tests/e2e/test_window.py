# The windows as the desktop shows them, with openbox framing them: the main
# window has no name before the first page title, every window has its defined
# size as its outer size, and the two dialogs keep that size.
import os
import re
import subprocess

from desktop import DesktopTest, User
from support import CAPTION_SUFFIX, main, page, wait_until, write_tables

FAVOURITES_MENU = (97, -8)  # "收藏夹", the third menu of the bar, above the client area
FIRST_DIRECTORY_ROW = (150, 25)  # in the favourites tree: 0 我的收藏夹, 1 新闻


def run(display, *command):
    return subprocess.run([*map(str, command)], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=30)


def outer_size(display, window):
    """The client area as xwininfo measures it, with the frame that the window
    manager reports round it."""
    info = run(display, "xwininfo", "-id", window).stdout
    value = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    extents = run(display, "xprop", "-id", window, "_NET_FRAME_EXTENTS").stdout.partition("=")[2]
    if not extents.strip():
        return None  # not framed yet
    left, right, top, bottom = (int(n) for n in extents.split(","))
    return int(value["Width"]) + left + right, int(value["Height"]) + top + bottom


def size_limits(display, window):
    """The smallest and largest client sizes that the window asks the window manager for."""
    hints = run(display, "xprop", "-id", window, "WM_NORMAL_HINTS").stdout

    def size(kind):
        found = re.search(kind + r" size: (\d+) by (\d+)", hints)
        return (int(found[1]), int(found[2])) if found else None
    return size("minimum"), size("maximum")


# How each window is opened; each gives the windows it opened, the one to
# measure last.
def started(test, user):
    return [user.window]


def from_favourites_menu(downs, caption):
    def open_window(test, user):
        test.favourites_menu(user, downs)
        return [test.window_named(user.program, caption)]
    return open_window


def renaming_the_first_directory(test, user):
    [tree] = from_favourites_menu(3, "我的收藏夹")(test, user)
    tree_user = User(test, user.program, tree)
    tree_user.client_origin = lambda: test.inside(user.program, tree)
    tree_user.click(*FIRST_DIRECTORY_ROW)
    test.new_window(user.program, lambda: tree_user.click(*FIRST_DIRECTORY_ROW, button=3), "the pop-up menu")
    tree_user.keys("Down", "Return")  # 修改
    return [tree, test.window_named(user.program, "修改目录名称")]


WINDOWS = [
    # (window, how it is opened, outer size, fixed)
    ("MainWindow", "started", started, (1024, 750), False),
    ("FavouritesWindow", "收藏夹 → 我的收藏夹", from_favourites_menu(3, "我的收藏夹"), (360, 520), False),
    ("FavouritesWindow", "收藏夹 → 整理收藏夹 (modal)", from_favourites_menu(2, "我的收藏夹"), (360, 520), False),
    ("FavouriteDialog", "收藏夹 → 添加到收藏夹", from_favourites_menu(1, "添加到我的收藏夹"), (552, 215), True),
    ("RenameDirectoryDialog", "修改 on a directory in the tree", renaming_the_first_directory, (484, 131), True),
]


class WindowTest(DesktopTest):
    def inside(self, program, window):
        info = run(program.display, "xwininfo", "-id", window).stdout
        value = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"])

    def new_window(self, program, action, what):
        before = set(program.windows())
        action()
        return self.expect(wait_until(lambda: next(iter(set(program.windows()) - before), None), 30),
                           f"{what} did not open")

    def favourites_menu(self, user, downs):
        """收藏夹, then the item that Down pressed so many times reaches."""
        self.new_window(user.program, lambda: user.click(*FAVOURITES_MENU), "the 收藏夹 menu")
        user.keys(*["Down"] * downs, "Return")

    def window_named(self, program, caption):
        return self.expect(program.window_named(caption, 30), f"no window {caption!r}")

    def test_no_name_before_the_first_title(self):
        # The home page never answers, so no title comes.
        server = self.start_server({"/index.html": page("主页")}, held={"/index.html"})
        user = self.user(self.program(server.url("/index.html")).start())
        self.assertEqual(user.caption(), "", self.seen())

    def test_every_window_has_its_defined_outer_size_and_a_dialog_keeps_it(self):
        server = self.start_server({"/index.html": page("主页")})
        program = self.program(server.url("/index.html"))
        write_tables(program.folder, ["新闻"], [("新闻", "人民日报", "http://127.0.0.1:9/", 1)])
        user = self.user(program.start())
        user.wait_caption("主页" + CAPTION_SUFFIX)
        display = program.display
        for name, how, open_window, size, fixed in WINDOWS:
            with self.subTest(window=name, opened_by=how):
                opened = open_window(self, user)
                window = opened[-1]
                # The window manager frames the window a moment after it shows,
                # and the window fits itself to the frame then.
                wait_until(lambda: outer_size(display, window) == size, 10)
                measured = outer_size(display, window)
                limits = size_limits(display, window)
                if fixed:  # asked to grow as a user's drag at its edge asks
                    run(display, "xdotool", "windowsize", window, size[0] + 100, size[1] + 100)
                    grown = wait_until(lambda: outer_size(display, window) != size, 2)
                for each in reversed([w for w in opened if w != user.window]):
                    program.close_window(each)
                    self.expect(wait_until(lambda: each not in program.windows(), 30), f"{name} stayed open")
                self.assertEqual(measured, size, self.seen())
                if fixed:
                    self.assertTrue(limits[0] and limits[0] == limits[1], f"{name} can be resized: {limits}")
                    self.assertFalse(grown, f"{name} grew when asked to")


if __name__ == "__main__":
    main()
