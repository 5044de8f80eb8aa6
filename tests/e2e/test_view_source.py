# 查看 → 源文件 on pages whose source is larger than the download keeps: the
# download stops at 32 MiB and gives its memory back, a message says that the
# source was cut, and the text viewer then opens on the bytes as they came.
import itertools
import os
import subprocess
from pathlib import Path

from support import E2ETest, main, page, wait_until

VIEW_MENU = (60, 9)  # "查看", the second menu of the menu bar
FIRST_ITEM = (40, 11)  # "源文件", the first item of the View menu
LIMIT = 32 * 1024 * 1024
MARGIN = 16 * 1024 * 1024  # what the main process may keep beyond the limit after the download


def resident_bytes(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        line = next(line for line in status if line.startswith("VmRSS:"))
    return int(line.split()[1]) * 1024


class ViewSourceTest(E2ETest):
    def view_source(self, program, window):
        """Clicks 查看 → 源文件; returns the message that comes, once it shows
        (its text is checked where the program's message boxes are answered)."""
        program.click(window, *VIEW_MENU)
        menu = self.expect(program.window_of_type("DROPDOWN_MENU", 30), "the View menu did not open")
        program.click(menu, *FIRST_ITEM)
        return self.expect(program.window_of_type("DIALOG", 60), "no message came")

    def viewer_opens(self, program, timeout=60):
        """Whether the text viewer shows its window on the page's source."""
        def shown():
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "qvtemp.txt - 记事本"],
                                  capture_output=True, text=True, env=dict(os.environ, DISPLAY=program.display),
                                  timeout=30).stdout.strip()
        return wait_until(shown, timeout)

    def check_cut_source(self, path, body, expected):
        """Loads the page, has the server give `body` from then on, views the
        source; the file holds `expected`."""
        server = self.start_server({path: page("源文件")})
        program = self.program(server.url(path)).start()
        window = self.main_window_captioned(program, "源文件")
        server.pages[path] = body
        before = resident_bytes(program.process.pid)
        message = self.view_source(program, window)
        self.expect(not self.viewer_opens(program, timeout=1), "the viewer opened before the message went")
        program.screenshot(message, Path(self.bin_dir).parent / f"e2e-view-source{path.replace('/', '-')}.png")
        program.key(message, "Return")
        self.expect(self.viewer_opens(program), "the text viewer did not open after the message")
        after = resident_bytes(program.process.pid)
        print(f"\n{path}: main process {before / 2**20:.0f} MiB before, {after / 2**20:.0f} MiB after",
              flush=True)
        source = program.data / "morvane" / "drive-c" / "qvtemp.txt"
        self.assertEqual(source.stat().st_size, LIMIT)
        self.assertTrue(source.read_bytes() == expected, "the file is not the first 32 MiB as sent")
        self.assertLess(after - before, LIMIT + MARGIN, "the download's memory was not given back")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())

    def test_a_page_streaming_without_end_is_cut_at_the_limit(self):
        piece = b"<p>\xe6\xba\x90\xe7\xa0\x81 0123456789</p>\r\n" * 4096
        endless = lambda: itertools.repeat(piece)
        expected = (piece * (LIMIT // len(piece) + 1))[:LIMIT]
        self.check_cut_source("/endless.html", endless, expected)

    def test_a_page_larger_than_the_limit_gives_its_first_32_mib(self):
        larger = bytes(range(256)) * (LIMIT // 256) + b"<p>beyond the limit</p>" * 1000
        self.check_cut_source("/large.html", larger, larger[:LIMIT])


if __name__ == "__main__":
    main()
