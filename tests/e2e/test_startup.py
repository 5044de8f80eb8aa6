# The real browser under Xvfb: it starts on the home page from the registry,
# drawn in software on this display without a GPU, in a window of its defined
# size, and ends with 0 when asked to close.
import os
from pathlib import Path
from unittest import mock

from support import START_TIMEOUT, E2ETest, main, page, wait_until

# Once the page has been drawn twice it is on screen: then it asks for /painted.
PAINTED = ("<script>onload = () => requestAnimationFrame(() => requestAnimationFrame("
           "() => fetch('/painted')));</script>")
HOME = page("晨光小站", "<h1>欢迎光临</h1><p>今天天气晴朗，适合出门散步。</p>", PAINTED)
SECOND = page("第二页", "<p>这是第二个标签页。</p>")
FILE_MENU = (22, 9)  # "文件", the first menu at the left of the menu bar


class StartupTest(E2ETest):
    def test_home_page_in_a_1024_by_750_window_and_a_close_request_ends_with_0(self):
        server = self.start_server({"/index.html": HOME, "/painted": b""})
        with mock.patch.dict(os.environ, QT_LOGGING_RULES="morvane.graphics.debug=true"):
            program = self.program(server.url("/index.html")).start()
        window = self.main_window_captioned(program, "晨光小站")
        self.expect(server.has_served("/index.html"), "the home page was not served")
        self.expect(wait_until(lambda: server.has_served("/painted"), START_TIMEOUT),
                    "the home page was not drawn")
        program.screenshot(window, Path(self.bin_dir).parent / "e2e-startup.png")
        # Xvfb offers OpenGL only in software, so the pages are drawn in software.
        self.assertIn("pages are drawn in software", program.output_tail(200), self.seen())
        # Then nothing draws through OpenGL, and no OpenGL driver is loaded.
        mapped = {line.rpartition("/")[2] for line in Path(f"/proc/{program.process.pid}/maps").read_text().splitlines()}
        self.assertEqual([name for name in mapped if name.startswith(("swrast_dri", "libGLX_mesa", "libLLVM"))], [])
        self.assertEqual(program.geometry(window)[2:], (1024, 750), self.seen())
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, "after a close request\n" + self.seen())

    def test_the_terminal_shows_the_engines_information_only_when_asked_for(self):
        server = self.start_server({"/index.html": HOME, "/painted": b""})
        outputs = {}
        for rules in ("", "qt.webenginecontext.info=true"):
            with mock.patch.dict(os.environ, QT_LOGGING_RULES=rules):
                program = self.program(server.url("/index.html")).start()
            window = self.main_window_captioned(program, "晨光小站")
            self.expect(wait_until(lambda: server.paths().count("/painted") == len(outputs) + 1, START_TIMEOUT),
                        "the home page was not drawn")
            program.close_window(window)
            self.assertEqual(program.wait_exit(), 0, self.seen())
            outputs[rules] = program.output_tail(200)
            (Path(self.bin_dir).parent / f"e2e-terminal{'-' + rules if rules else ''}.txt").write_text(
                outputs[rules], encoding="utf-8")
        quiet, informed = outputs[""], outputs["qt.webenginecontext.info=true"]
        for line in ("qt.webenginecontext", "Init Parameters", "Sandboxing disabled by user", "OpenGL",
                     "graphics backend"):
            self.assertNotIn(line, quiet)
        self.assertIn("Init Parameters:", informed)
        # As root the engine runs without its sandbox, and says so in one line.
        as_root = "Morvane runs as root: its pages run without the sandbox."
        for output in (quiet, informed):
            self.assertEqual(output.count(as_root), 1 if os.geteuid() == 0 else 0, output)

    def test_exit_menu_ends_with_0_at_once_with_two_tabs_open(self):
        server = self.start_server({"/index.html": HOME, "/second.html": SECOND})
        program = self.program(server.url("/index.html")).start(server.url("/second.html"))
        window = self.main_window_captioned(program, "第二页")
        self.expect(server.has_served("/index.html"), "the home page was not served")
        program.click(window, *FILE_MENU)
        menu = self.expect(program.window_of_type("DROPDOWN_MENU", 30), "the File menu did not open")
        _, _, width, height = program.geometry(menu)
        program.click(menu, width // 2, height - 10)  # "退出", the menu's last item
        self.assertEqual(program.wait_exit(), 0, "after File > Exit\n" + self.seen())


if __name__ == "__main__":
    main()
