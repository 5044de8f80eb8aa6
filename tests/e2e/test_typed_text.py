# Typed text that gives no page is answered, as a user meets it under openbox:
# words that are no address, and the engine's debug addresses that would crash,
# hang or end the browser. A message box says why, the page and the tabs stay as
# they were, and the typed text is back in the address box, selected. Text that
# is an address still goes to the engine, a single word as a host.
import time

from desktop import GO_BUTTON, DesktopTest
from support import CAPTION_SUFFIX, main, page, wait_until

HOME = "主页"
WORDS = "python tutorial"
NO_ADDRESS = "：这不是网址，也不是存在的文件。"
DEBUG = "：这是让浏览器崩溃或停止响应的调试地址。"
# Each with the road it is sent by: Enter, the go button, or its right click.
DEBUG_ADDRESSES = [
    ("chrome://crash", "Return"), ("chrome://kill", "go"), ("chrome://hang", "Return"),
    ("chrome://shorthang", "right"), ("chrome://gpucrash", "Return"), ("chrome://gpuhang", "go"),
    ("chrome://gpuclean", "Return"), ("chrome://memory-exhaust", "right"),
    ("chrome://inducebrowsercrashforrealz", "Return"), ("chrome://crashdump", "go"),
    ("chrome://quit", "Return"), ("chrome://restart", "right"), ("about:gpucrash", "Return"),
    ("about:inducebrowsercrashforrealz", "go"), ("CHROME://GPUCRASH/", "Return"), ("chrome://kill/?x=1", "KP_Enter"),
]


class TypedTextTest(DesktopTest):
    def start(self):
        server = self.start_server({"/index.html": page(HOME)})
        program = self.program(server.url("/index.html")).start()
        user = self.user(program)
        user.wait_caption(HOME + CAPTION_SUFFIX)
        return server, program, user

    def send(self, user, text, road):
        user.type_address(text, enter=road if road not in ("go", "right") else None)
        if road in ("go", "right"):
            user.click(*GO_BUTTON, button=3 if road == "right" else 1)

    def answered(self, user, text, road, shot=None):
        """Sends the text by the road; the message box that answers it closes
        with Enter. Then the box holds the text, selected: a copy with no click
        first gives the text."""
        program = user.program
        before = set(program.windows())
        self.send(user, text, road)
        message = self.expect(wait_until(lambda: next(iter(set(program.windows()) - before), None), 30),
                              f"no message for {text!r} by {road}")
        if shot:
            program.screenshot(message, shot)
        user.keys("Return")
        self.expect(wait_until(lambda: message not in program.windows(), 30), "the message stayed")
        self.expect(wait_until(lambda: user.xdotool("getactivewindow") == str(user.window), 30),
                    "the main window did not take the focus back")
        user.xdotool("key", "--clearmodifiers", "ctrl+c")
        self.expect(wait_until(lambda: user.clipboard() == text, 10),
                    f"the box does not hold {text!r} selected: {user.clipboard()!r}")

    def test_words_are_answered_and_stay_in_the_box(self):
        server, program, user = self.start()
        for road in ("Return", "go", "right"):
            with self.subTest(road=road):
                self.answered(user, WORDS, road, shot=f"{self.bin_dir.parent}/e2e-typed-text-words.png")
                self.assertEqual(user.caption(), HOME + CAPTION_SUFFIX)
        self.assertEqual(user.tab_captions(), [HOME + CAPTION_SUFFIX])
        self.assertEqual(server.paths().count("/index.html"), 1)

        # A single word is a host to the engine: its Chinese error page shows.
        before = set(program.windows())
        user.type_address("morvaneprobe")
        user.wait_caption("morvaneprobe" + CAPTION_SUFFIX, 30)
        self.assertEqual(set(program.windows()), before)
        user.screenshot(f"{self.bin_dir.parent}/e2e-typed-text-host.png")

    def test_debug_addresses_are_refused_and_the_program_lives(self):
        server, program, user = self.start()
        for address, road in DEBUG_ADDRESSES:
            with self.subTest(address=address, road=road):
                shot = f"{self.bin_dir.parent}/e2e-typed-text-debug.png" if address == "chrome://gpucrash" else None
                self.answered(user, address, road, shot)
                self.assertIsNone(program.process.poll(), f"the program ended on {address}")
                self.assertEqual(user.caption(), HOME + CAPTION_SUFFIX)
        time.sleep(2)  # a crash or a hang, had one been started, shows by now
        self.assertIsNone(program.process.poll())
        self.assertEqual(user.tab_captions(), [HOME + CAPTION_SUFFIX])
        user.type_address(server.url("/index.html").replace("/index.html", "/nothing-here"))
        self.expect(wait_until(lambda: "/nothing-here" in server.paths(), 30), "the program no longer browses")

    def test_a_debug_address_on_the_command_line_opens_no_tab(self):
        server = self.start_server({"/index.html": page(HOME)})
        program = self.program(server.url("/index.html")).start("chrome://gpucrash")
        user = self.user(program)
        user.wait_caption(HOME + CAPTION_SUFFIX)
        time.sleep(2)
        self.assertIsNone(program.process.poll())
        self.assertEqual(user.tab_captions(), [HOME + CAPTION_SUFFIX])


if __name__ == "__main__":
    main()
