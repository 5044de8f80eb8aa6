# The default-browser question: asked before the main window shows while no
# setup.ini lies beside the executable; the answer decides what is written.
import subprocess
import tempfile
from pathlib import Path

from support import SETUP_NO, E2ETest, main, page, wait_until

QUESTION = "友情提示："
SETUP_YES = b"[setup]\r\nyes\r\n"
TOOLS_MENU = (148, 9)  # "工具", the fourth menu of the menu bar
MARK_BOX = "18x16+3+3"  # where the first item of a menu shows its check mark
FIRST_ITEM = (40, 11)  # "设置为默认浏览器", the first item of the Tools menu
NOT_STORED = "错误"  # the caption of the message that the setting could not be stored
OTHER_DEFAULT = b"[Default Applications]\nx-scheme-handler/http=other.desktop;\n"


class SetupQuestionTest(E2ETest):
    def setUp(self):
        super().setUp()
        self.server = self.start_server({"/index.html": page("主页")})

    def answer_question(self, program, keys):
        """Waits for the question, sees that it comes first, and answers it."""
        question = self.expect(program.window_named(QUESTION), "the question was not asked")
        others = {w: n for w, n in program.windows().items() if w != question}
        self.expect(not others, f"windows besides the question: {others}")
        program.key(question, keys)
        self.expect(wait_until(lambda: QUESTION not in program.windows().values(), 30),
                    f"the question stayed after {keys}")

    def open_tools_menu(self, program, window):
        """Clicks the Tools menu open. A menu shown again after a dialog may
        not say that it is a menu: it is the one window besides the main one."""
        program.click(window, *TOOLS_MENU)
        return self.expect(wait_until(lambda: next((w for w in program.windows() if w != window), None), 30),
                           "the Tools menu did not open")

    def mark_darkness(self, program, window):
        """How dark the check-mark place of the Tools menu's first item is, 0 to 1."""
        menu = self.open_tools_menu(program, window)
        with tempfile.TemporaryDirectory() as folder:
            shot = Path(folder) / "menu.png"
            program.screenshot(menu, shot)
            mean = subprocess.run(["convert", str(shot), "-crop", MARK_BOX, "-colorspace", "Gray",
                                   "-format", "%[fx:mean]", "info:"],
                                  capture_output=True, text=True, check=True).stdout
        program.key(menu, "Escape")
        return 1 - float(mean)

    def xdg_default(self, program, data_dirs=None):
        """What xdg-utils names as the web browser, in a generic desktop session
        on the program's folders."""
        environment = {k: v for k, v in program.environment().items()
                       if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "DISPLAY")}
        if data_dirs:
            environment["XDG_DATA_DIRS"] = str(data_dirs)
        return subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/http"], env=environment,
                              capture_output=True, text=True, timeout=30).stdout.strip()

    def click_set_default_browser(self, program, window):
        program.click(self.open_tools_menu(program, window), *FIRST_ITEM)

    def start_and_close(self, program):
        """Starts without a question and ends the program."""
        program.start()
        window = self.expect(program.main_window(), "no main window appeared")
        self.expect(QUESTION not in program.windows().values(), "the question was asked again")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())

    def test_yes_writes_setup_and_shell_verbs_and_is_not_asked_again(self):
        program = self.program(self.server.url("/index.html"), setup_ini=None).start()
        self.answer_question(program, "Return")  # Yes is the default button
        window = self.expect(program.main_window(), "no main window after the answer")
        self.assertEqual(program.setup_ini.read_bytes(), SETUP_YES)
        classes = (program.config / "morvane" / "HKEY_CLASSES_ROOT.reg").read_text(encoding="utf-8")
        self.assertIn("\\shell\\e\\command]", classes)
        self.assertIn(f'@="{program.folder}\\\\morvane %1"', classes)  # the copied program
        # A check mark is drawn only in front of the checked item.
        self.assertGreater(self.mark_darkness(program, window), 0.1, "the item is not checked")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())
        self.start_and_close(program)

    def test_no_writes_no_setup_and_is_asked_again(self):
        program = self.program(self.server.url("/index.html"), setup_ini=None).start()
        self.answer_question(program, "Escape")  # No is the escape button
        window = self.expect(program.main_window(), "no main window after the answer")
        self.assertFalse(program.setup_ini.exists())
        self.assertLess(self.mark_darkness(program, window), 0.05, "the item is checked")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())
        program.start()
        self.answer_question(program, "Escape")

    def test_a_setting_that_cannot_be_stored_is_reported_and_not_claimed(self):
        program = self.program(self.server.url("/index.html"))
        # A folder in the classes root's place: every write to it fails, also as root.
        (program.config / "morvane" / "HKEY_CLASSES_ROOT.reg" / "x").mkdir(parents=True)
        program.start()
        window = self.expect(program.main_window(), "no main window appeared")
        program.click(self.open_tools_menu(program, window), *FIRST_ITEM)
        message = self.expect(program.window_named(NOT_STORED, 30), "no message that the setting failed")
        program.screenshot(message, Path(self.bin_dir).parent / "e2e-setting-not-stored.png")
        program.key(message, "Return")
        self.expect(wait_until(lambda: NOT_STORED not in program.windows().values(), 30),
                    "the message stayed after Return")
        self.assertEqual(program.setup_ini.read_bytes(), SETUP_NO)
        self.assertLess(self.mark_darkness(program, window), 0.05, "the item is checked")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())

    def test_with_applications_a_file_the_setting_is_refused_and_the_desktop_keeps_its_browser(self):
        program = self.program(self.server.url("/index.html"))
        program.data.mkdir()
        (program.data / "applications").write_text("a file where the folder belongs")
        # The browser the desktop has now, in a system folder of its own.
        share = program.root / "share"
        (share / "applications").mkdir(parents=True)
        (share / "applications" / "other.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n")
        mimeapps = program.config / "mimeapps.list"
        mimeapps.write_bytes(OTHER_DEFAULT)
        self.assertEqual(self.xdg_default(program, share), "other.desktop")
        program.start()
        window = self.expect(program.main_window(), "no main window appeared")
        self.click_set_default_browser(program, window)
        message = self.expect(program.window_named(NOT_STORED, 30), "no message that the setting failed")
        program.key(message, "Return")
        self.expect(wait_until(lambda: NOT_STORED not in program.windows().values(), 30),
                    "the message stayed after Return")
        self.assertLess(self.mark_darkness(program, window), 0.05, "the item is checked")
        self.assertEqual(program.setup_ini.read_bytes(), SETUP_NO)
        self.assertEqual(mimeapps.read_bytes(), OTHER_DEFAULT)
        classes = (program.config / "morvane" / "HKEY_CLASSES_ROOT.reg").read_text(encoding="utf-8")
        self.assertNotIn('@="e"', classes)
        self.assertEqual(self.xdg_default(program, share), "other.desktop")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())

    def test_a_program_folder_named_with_a_backslash_keeps_its_files_and_is_started_there(self):
        second = self.server.url("/second.html")
        self.server.pages["/second.html"] = page("第二页")
        program = self.program(self.server.url("/index.html"), folder_name="pro\\gram")
        program.start()
        window = self.expect(program.main_window(), "no main window appeared")
        self.click_set_default_browser(program, window)
        self.assertGreater(self.mark_darkness(program, window), 0.1, "the item is not checked")
        self.assertEqual(program.setup_ini.read_bytes(), SETUP_YES)
        self.assertTrue((program.folder / "sc.edb").is_file())
        self.assertFalse((program.root / "pro").exists())
        classes = (program.config / "morvane" / "HKEY_CLASSES_ROOT.reg").read_text(encoding="utf-8")
        folder = str(program.folder).replace("\\", "\\\\")  # as the registry file escapes it
        self.assertIn(f'@="{folder}\\\\morvane %1"', classes)
        self.assertEqual(self.xdg_default(program), "morvane.desktop")
        # The desktop starts the program from its folder; this second start
        # hands the address over to the running one, which opens it in a tab.
        entry = program.data / "applications" / "morvane.desktop"
        launch = subprocess.run(["gio", "launch", str(entry), second], env=program.environment(),
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(launch.returncode, 0, launch.stderr)
        self.main_window_captioned(program, "第二页")
        program.close_window(window)
        self.assertEqual(program.wait_exit(), 0, self.seen())


if __name__ == "__main__":
    main()
