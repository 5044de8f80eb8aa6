# A page's script dialogs on a desktop: a page that shows alerts without end
# is stopped by the dialog's own checkbox, or left by closing the window from
# its title bar, which ends the program with 0.
import subprocess
import time
from pathlib import Path

from desktop import DesktopTest
from support import main, page, wait_until

LOOP = page("对话框", "<script>onload = () => setTimeout(() => { for (;;) alert('x'); }, 0);</script>")
QUIET_SECONDS = 3  # how long no further dialog may show once they are stopped
CHECKBOX = (20, 40)  # "禁止此页再弹出对话框", below the message, in the dialog's client area


class PageDialogTest(DesktopTest):
    def next_dialog(self, program, after=None, timeout=60):
        """A dialog window of the program other than `after`, once it shows."""
        def find():
            return next((w for w in program.windows() if w != after and program.window_type(w) == "DIALOG"),
                        None)
        return wait_until(find, timeout)

    def dialogs(self, program):
        return [w for w in program.windows() if program.window_type(w) == "DIALOG"]

    def loop_page(self):
        server = self.start_server({"/loop.html": LOOP, "/other.html": page("别的网页")})
        program = self.program(server.url("/loop.html")).start()
        user = self.user(program)
        first = self.expect(self.next_dialog(program), "the page's first alert did not show")
        return server, program, user, first

    def test_the_checkbox_stops_the_pages_dialogs(self):
        server, program, user, first = self.loop_page()
        self.assertEqual(program.window_name(first), "127.0.0.1", "the dialog is not titled with the host")
        program.key(first, "Return")
        second = self.expect(self.next_dialog(program, after=first), "the second alert did not show")
        program.screenshot(second, Path(self.bin_dir).parent / "e2e-page-dialog-second.png")
        program.click(second, *CHECKBOX)
        program.key(second, "Return")
        self.expect(wait_until(lambda: not self.dialogs(program), 30), "the dialogs went on")
        time.sleep(QUIET_SECONDS)  # a dialog that was not stopped would show now
        self.assertEqual(self.dialogs(program), [], self.seen())
        # The window answers the user again, and the tab goes to another page.
        user.type_address(server.url("/other.html"))
        user.wait_caption("别的网页 - Morvane简洁浏览器 V2.0", timeout=60)
        program.close_window(user.window)
        self.assertEqual(program.wait_exit(), 0, self.seen())

    def test_closing_the_window_from_its_title_bar_ends_the_program(self):
        _, program, user, _ = self.loop_page()
        subprocess.run(["wmctrl", "-i", "-c", str(user.window)], env=program.environment(), check=True,
                       timeout=30)
        self.assertEqual(program.wait_exit(timeout=30), 0, self.seen())


if __name__ == "__main__":
    main()
