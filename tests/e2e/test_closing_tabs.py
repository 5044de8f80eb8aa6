# Closing a tab ends its page's work: a page that loops for ever in a window it
# was opened in does not keep the tab that opened it from loading.
from pathlib import Path

from support import E2ETest, _xdotool, main, page, wait_until

# A page-sized button whose script opens the looping page in a new tab. Once
# the page has been drawn twice it takes clicks: then it asks for /painted.
OPENER = page("开启页", "<button onclick=\"window.open('/loop.html')\" style=\"position:fixed;"
                        'left:0;top:0;width:100%;height:100%">open</button>',
              "<script>onload = () => requestAnimationFrame(() => requestAnimationFrame("
              "() => fetch('/painted')));</script>")
LOOP = page("循环页", "<script>fetch('/looping').then(() => { for (;;) {} });</script>")
SECOND_TAB = (100, 71)  # the second tab's header, right of the first one's
ADDRESS_BOX = (500, 41)
GO_BUTTON = (989, 37)  # "转 到"
RECOVERY_SECONDS = 15  # a few seconds, with room for a slow machine


class ClosingTabsTest(E2ETest):
    def type_address(self, program, window, address):
        program.click(window, *ADDRESS_BOX)
        program.key(window, "ctrl+a")
        _xdotool(program.display, "type", "--delay", "5", address)
        program.click(window, *GO_BUTTON)

    def open_and_close_the_looping_tab(self):
        """Starts on the opener, opens the looping page from it, and closes that
        tab by a double click on its header; returns the program and window."""
        program = self.program(self.server.url("/index.html")).start()
        window = self.main_window_captioned(program, "开启页")
        # A click that comes before the page is drawn can be lost with the caption already shown.
        self.expect(wait_until(lambda: "/painted" in self.server.paths(), 30), "the opener was not drawn")
        _, _, width, height = program.geometry(window)
        program.click(window, width // 2, height // 2)
        self.main_window_captioned(program, "循环页", timeout=30)
        self.expect(wait_until(lambda: "/looping" in self.server.paths(), 30), "the page did not start its loop")
        _xdotool(program.display, "mousemove", "--window", window, *SECOND_TAB, "click", "--repeat", "2", "1")
        self.main_window_captioned(program, "开启页", timeout=30)
        return program, window

    def test_the_opener_reloads_its_page_once_the_looping_tab_is_closed(self):
        self.start_server({"/index.html": OPENER, "/loop.html": LOOP, "/looping": b"", "/painted": b""})
        program, window = self.open_and_close_the_looping_tab()
        # The opener shared the stuck renderer; ending that renderer reloads it.
        self.expect(wait_until(lambda: self.server.paths().count("/index.html") == 2, RECOVERY_SECONDS),
                    "the opener did not load its page again")
        self.main_window_captioned(program, "开启页", timeout=RECOVERY_SECONDS)
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())

    def test_the_opener_loads_a_typed_address_once_the_looping_tab_is_closed(self):
        server = self.start_server({"/index.html": OPENER, "/loop.html": LOOP,
                                    "/looping": b"", "/painted": b"", "/after.html": page("之后页")})
        program, window = self.open_and_close_the_looping_tab()
        self.type_address(program, window, server.url("/after.html"))
        self.main_window_captioned(program, "之后页", timeout=RECOVERY_SECONDS)
        program.screenshot(window, Path(self.bin_dir).parent / "e2e-closing-tabs.png")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())


if __name__ == "__main__":
    main()
