# A second start while the browser runs: the first program owns the web
# profile, a later start hands its command line to it and ends with 0, and the
# running main window opens the first argument in a new tab and comes to the front.
import hashlib
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from desktop import DesktopTest
from support import CAPTION_SUFFIX, main, page, wait_until
from test_favourites_window import FAVOURITES_MENU, ORGANISE_FAVOURITES
from test_setup_question import QUESTION

STORE = "<script>localStorage.setItem('kept', '存下的值'); document.title = '已存';</script>"
READ = "<script>document.title = localStorage.getItem('kept') || '没有值';</script>"
NO_ANSWER = "Morvane简洁浏览器已在运行，但没有响应。"


def run(display, *command):
    return subprocess.run([*map(str, command)], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=30)


def runtime_place(program):
    """Where the owner listens when its profile's folder takes no socket."""
    key = hashlib.sha256(str(program.data / "morvane").encode()).hexdigest()[:32]
    return program.root / "runtime" / f"morvane-{key}"


def files_of(folder):
    """Every file under the folder with its size and time of change."""
    return {str(p): (p.stat().st_size, p.stat().st_mtime_ns) for p in folder.rglob("*") if p.is_file()}


class SecondStartTest(DesktopTest):
    def setUp(self):
        super().setUp()
        self.server = self.start_server({
            "/index.html": page("主页"), "/second.html": page("第二页"), "/third.html": page("第三页"),
            "/fourth.html": page("第四页"), "/fifth.html": page("第五页"),
            "/store.html": page("存", head=STORE), "/read.html": page("读", head=READ)})
        self.later = []

    def later_start(self, program, *arguments, cwd=None):
        """Starts the program again on the same folders, as a link opened from
        another program does; the process, with its output kept in its log."""
        log = open(program.root / f"later-{len(self.later)}.log", "wb")
        self.addCleanup(log.close)
        process = subprocess.Popen([str(program.folder / program.name), *map(str, arguments)],
                                   cwd=cwd or program.root, env=program.environment(), stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.later.append(process)
        self.addCleanup(self.end, process)
        return process

    @staticmethod
    def end(process):
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()

    def exit_code(self, process, timeout=30):
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def active_window(self, display):
        return run(display, "xdotool", "getactivewindow").stdout.strip()

    def other_window(self, display):
        """A window of another program, in front and with the keyboard focus."""
        before = self.active_window(display)
        other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "另一个程序"], env=dict(os.environ, DISPLAY=display))
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        return self.expect(wait_until(lambda: (w := self.active_window(display)) != before and w, 30),
                           "the other program's window did not take the focus")

    def focus(self, display, window):
        run(display, "xdotool", "windowactivate", "--sync", window)
        self.expect(wait_until(lambda: self.active_window(display) == window, 30), "the window did not take the focus")

    def normal_windows(self, program):
        return [w for w in program.windows() if program.window_type(w) == "NORMAL"]

    def test_a_later_start_opens_its_argument_in_the_running_window(self):
        program = self.program(self.server.url("/index.html")).start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        display = program.display
        other = self.other_window(display)

        later = self.later_start(program, self.server.url("/store.html"))
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user.wait_caption("已存" + CAPTION_SUFFIX)
        self.expect(wait_until(lambda: self.active_window(display) == str(user.window), 30),
                    "the main window did not come to the front")
        self.assertEqual(user.address_text(), self.server.url("/store.html"))

        # A relative name, from a folder of its own.
        folder = Path(tempfile.mkdtemp(prefix="morvane-e2e-cwd-"))
        self.addCleanup(shutil.rmtree, folder, True)
        (folder / "page.html").write_bytes(page("本地文件页"))
        self.focus(display, other)
        later = self.later_start(program, "page.html", "ignored.html", cwd=folder)
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user.wait_caption("本地文件页" + CAPTION_SUFFIX)
        self.expect(wait_until(lambda: self.active_window(display) == str(user.window), 30),
                    "the main window did not come to the front")
        self.assertEqual(user.address_text(), f"file://{folder / 'page.html'}")

        # No argument: only to the front.
        self.focus(display, other)
        later = self.later_start(program)
        self.assertEqual(self.exit_code(later), 0, self.seen())
        self.expect(wait_until(lambda: self.active_window(display) == str(user.window), 30),
                    "the main window did not come to the front")
        self.assertEqual(user.tab_captions(), [t + CAPTION_SUFFIX for t in ("主页", "已存", "本地文件页")])
        self.assertEqual(self.normal_windows(program), [user.window])

        # What the handed-over tab stored is there after a restart.
        program.close_window(user.window)
        self.assertEqual(program.wait_exit(), 0, self.seen())
        program.start(self.server.url("/read.html"))
        self.user(program).wait_caption("存下的值" + CAPTION_SUFFIX)

    def test_after_the_owner_was_killed_the_next_start_comes_up(self):
        program = self.program(self.server.url("/index.html")).start()
        self.user(program).wait_caption("主页" + CAPTION_SUFFIX)
        os.kill(program.process.pid, signal.SIGKILL)
        program.process.wait()
        program.start(self.server.url("/second.html"))
        user = self.user(program)
        user.wait_caption("第二页" + CAPTION_SUFFIX)
        # ... and owns the profile: a later start reaches it.
        later = self.later_start(program, self.server.url("/third.html"))
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user.wait_caption("第三页" + CAPTION_SUFFIX)

    def test_starts_at_the_same_instant_make_one_window(self):
        program = self.program(self.server.url("/index.html"))
        pages = ("/second.html", "/third.html", "/fourth.html", "/fifth.html")
        starts = [self.later_start(program, self.server.url(p)) for p in pages]
        owner = self.expect(wait_until(lambda: next((s for s in starts if s.poll() is None and
                                                     all(o.poll() is not None for o in starts if o is not s)), None),
                                       60), "not exactly one start kept running")
        self.assertEqual([s.poll() for s in starts if s is not owner], [0, 0, 0], self.seen())
        program.process = owner
        user = self.user(program)
        # The home page, then the owner's own argument and those handed over.
        expected = {"第二页", "第三页", "第四页", "第五页"}
        captions = []
        wait_until(lambda: captions.append([c.removesuffix(CAPTION_SUFFIX) for c in user.tab_captions()])
                   or (captions[-1][0] == "主页" and set(captions[-1][1:]) == expected), 60)
        self.assertEqual(captions[-1][0], "主页", self.seen())
        self.assertEqual(sorted(captions[-1][1:]), sorted(expected), self.seen())
        self.assertEqual(self.normal_windows(program), [user.window])

    def test_a_later_start_waits_for_the_start_up_question(self):
        program = self.program(self.server.url("/index.html"), setup_ini=None).start()
        question = self.expect(program.window_named(QUESTION), "the question was not asked")
        later = self.later_start(program, self.server.url("/second.html"))
        self.assertIsNone(self.exit_code(later, timeout=3), "the later start did not wait for the answer")
        self.assertEqual(run(program.display, "xdotool", "search", "--pid", later.pid).stdout.strip(), "",
                         "the later start showed a window")
        program.key(question, "Escape")
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user = self.user(program)
        user.wait_caption("第二页" + CAPTION_SUFFIX)
        self.assertEqual(user.tab_captions(), [t + CAPTION_SUFFIX for t in ("主页", "第二页")])

    def test_under_a_modal_window_the_tab_opens_behind_it(self):
        program = self.program(self.server.url("/index.html")).start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        before = set(program.windows())
        program.click(user.window, *FAVOURITES_MENU)
        menu = self.expect(wait_until(lambda: next(iter(set(program.windows()) - before), None), 30),
                           "the 收藏夹 menu did not open")
        _, _, width, height = program.geometry(menu)
        program.click(menu, width // 2, height - ORGANISE_FAVOURITES)
        modal = self.expect(program.window_named("我的收藏夹", 30), "the favourites window did not open")
        self.expect(wait_until(lambda: self.active_window(program.display) == str(modal), 30),
                    "the favourites window did not take the focus")
        later = self.later_start(program, self.server.url("/second.html"))
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user.wait_caption("第二页" + CAPTION_SUFFIX)
        self.assertEqual(self.active_window(program.display), str(modal), "the modal window lost the focus")
        stacking = run(program.display, "xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
        order = [int(w, 16) for w in stacking.partition("#")[2].replace(",", " ").split()]
        self.assertGreater(order.index(modal), order.index(user.window), "the modal window is behind")
        program.close_window(modal)
        self.expect(wait_until(lambda: modal not in program.windows(), 30), "the favourites window did not close")
        self.assertEqual(user.tab_captions(), [t + CAPTION_SUFFIX for t in ("主页", "第二页")])

    def test_an_owner_that_does_not_answer_is_reported(self):
        program = self.program(self.server.url("/index.html")).start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        os.kill(program.process.pid, signal.SIGSTOP)
        self.addCleanup(lambda: program.process.poll() is None and os.kill(program.process.pid, signal.SIGCONT))
        files = files_of(program.data)
        later = self.later_start(program, self.server.url("/second.html"))
        window = self.wait_for_message_box(program, later)
        program.screenshot(window, Path(self.bin_dir).parent / "e2e-owner-does-not-answer.png")
        run(program.display, "xdotool", "windowactivate", "--sync", window, "key", "Return")
        code = self.exit_code(later)
        self.assertIsNotNone(code, "the later start did not end after the message")
        self.assertNotEqual(code, 0)
        self.assertEqual(files_of(program.data), files, "the later start touched the profile")
        os.kill(program.process.pid, signal.SIGCONT)
        later = self.later_start(program, self.server.url("/second.html"))
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user.wait_caption("第二页" + CAPTION_SUFFIX)

    def wait_for_message_box(self, program, later):
        """The later start's one window, once it shows; Return closes it."""
        box = self.expect(wait_until(lambda: run(program.display, "xdotool", "search", "--onlyvisible", "--pid",
                                                 later.pid).stdout.split(), 60), "no message box showed")
        return int(box[0])

    def test_where_no_socket_can_be_made_the_later_start_is_told(self):
        program = self.program(self.server.url("/index.html"))
        # Folders where the sockets would go: the first is taken, the other used.
        (program.data / "morvane" / "owner.socket" / "in-the-way").mkdir(parents=True)
        user = self.user(program.start())
        user.wait_caption("主页" + CAPTION_SUFFIX)
        lock = program.data / "morvane" / "owner.lock"
        self.expect(wait_until(lambda: lock.read_text() == str(runtime_place(program)), 30),
                    f"the owner does not listen in the runtime folder: {lock.read_text()!r}")
        later = self.later_start(program, self.server.url("/second.html"))
        self.assertEqual(self.exit_code(later), 0, self.seen())
        user.wait_caption("第二页" + CAPTION_SUFFIX)
        program.close_window(user.window)
        self.assertEqual(program.wait_exit(), 0, self.seen())
        # Both taken: the owner runs on, and a later start says it gets no answer.
        (runtime_place(program) / "in-the-way").mkdir(parents=True)
        user = self.user(program.start())
        user.wait_caption("主页" + CAPTION_SUFFIX)
        later = self.later_start(program, self.server.url("/second.html"))
        window = self.wait_for_message_box(program, later)
        run(program.display, "xdotool", "windowactivate", "--sync", window, "key", "Return")
        self.assertNotIn(self.exit_code(later), (0, None), self.seen())
        self.assertEqual(user.caption(), "主页" + CAPTION_SUFFIX)


if __name__ == "__main__":
    main()
