# The page-source viewer as a user meets it, under openbox: 查看 → 源文件 opens
# it beside the browser, wholly within the screen's free area, on a screen of
# 1280 x 900 and on one too low for its usual size.
import os
import subprocess
from pathlib import Path

from desktop import Openbox, User
from support import CAPTION_SUFFIX, E2ETest, Program, Xvfb, main, page, wait_until

VIEW_MENU = (55, -8)  # "查看", the second menu of the bar, above the client area
VIEWER_TITLE = "qvtemp.txt - 记事本"


def run(display, *command):
    return subprocess.run([*map(str, command)], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=30)


def framed_rectangle(display, window):
    """(left, top, right, bottom) of the window with the frame round it, or None
    while the window manager has not framed it."""
    info = run(display, "xwininfo", "-id", window).stdout
    value = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    extents = run(display, "xprop", "-id", window, "_NET_FRAME_EXTENTS").stdout.partition("=")[2]
    if not extents.strip():
        return None
    left, right, top, bottom = (int(n) for n in extents.split(","))
    x, y = int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"])
    return x - left, y - top, x + int(value["Width"]) + right, y + int(value["Height"]) + bottom


SCREENS = ("1280x900x24", "1024x600x24")


class PageSourceViewerTest(E2ETest):
    def test_the_viewer_opens_within_the_screens_free_area(self):
        server = self.start_server({"/index.html": page("主页", "<p>l1I0O</p>")})
        for screen in SCREENS:
            with self.subTest(screen=screen), Xvfb(screen) as xvfb:
                openbox = Openbox(xvfb.display)
                self.addCleanup(openbox.stop)
                program = Program(self.bin_dir, xvfb.display, server.url("/index.html"))
                self.programs.append(program)
                self.addCleanup(program.remove)
                placed, free, environment = self.open_viewer(program, screen)
                program.remove()
                openbox.stop()
                # The browser leaves OpenGL out on this display; the viewer
                # decides for itself.
                self.assertEqual([v for v in environment if v.startswith(b"QT_XCB_GL_INTEGRATION=")], [])
                self.assertTrue(free[0] <= placed[0] and free[1] <= placed[1]
                                and placed[2] <= free[2] and placed[3] <= free[3],
                                f"the viewer at {placed} leaves the free area {free}")

    def open_viewer(self, program, screen):
        """Opens the viewer from the menu; where it lies with its frame, and
        where the screen's free area is, each as (left, top, right, bottom),
        and the viewer's environment as a list of NAME=VALUE."""
        program.start()
        display = program.display
        user = User(self, program, self.expect(program.main_window(), "no main window appeared"))
        user.wait_caption("主页" + CAPTION_SUFFIX)
        before = set(program.windows())
        user.click(*VIEW_MENU)
        self.expect(wait_until(lambda: set(program.windows()) - before, 30), "the 查看 menu did not open")
        user.keys("Down", "Return")  # 源文件
        # The viewer is a program of its own: found by its caption.
        found = lambda: run(display, "xdotool", "search", "--onlyvisible", "--name", VIEWER_TITLE).stdout.split()
        viewer = int(self.expect(wait_until(found, 60), "the viewer did not open")[0])
        environment = Path(f"/proc/{run(display, 'xdotool', 'getwindowpid', viewer).stdout.strip()}/environ").read_bytes()
        self.expect(wait_until(lambda: framed_rectangle(display, viewer), 10), "the viewer was not framed")
        area = [int(n) for n in run(display, "xprop", "-root", "_NET_WORKAREA").stdout.partition("=")[2].split(",")[:4]]
        run(display, "import", "-window", "root", Path(self.bin_dir).parent / f"e2e-page-source-viewer-{screen}.png")
        return (framed_rectangle(display, viewer), (area[0], area[1], area[0] + area[2], area[1] + area[3]),
                environment.split(b"\0"))


if __name__ == "__main__":
    main()
