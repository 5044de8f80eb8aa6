# The command line: a relative file name opens in a second tab beside the home
# page; arguments after the first are ignored.
import shutil
import tempfile
import time
from pathlib import Path

from support import E2ETest, main, page

QUIET_SECONDS = 4  # how long an ignored argument must stay unrequested


class CommandLineTest(E2ETest):
    def test_relative_file_opens_in_a_second_tab_and_later_arguments_are_ignored(self):
        server = self.start_server({"/index.html": page("主页"), "/third.html": page("第三页")})
        folder = Path(tempfile.mkdtemp(prefix="morvane-e2e-cwd-"))
        self.addCleanup(shutil.rmtree, folder, True)
        (folder / "page.html").write_bytes(page("本地文件页", "<p>从命令行打开的本地文件。</p>"))
        for arguments, ignored in ((["page.html"], None),
                                   (["page.html", server.url("/third.html"), "other"], "/third.html")):
            with self.subTest(arguments=arguments):
                program = self.program(server.url("/index.html")).start(*arguments, cwd=folder)
                window = self.main_window_captioned(program, "本地文件页")
                self.expect(server.has_served("/index.html"), "the home page was not requested")
                if ignored:
                    time.sleep(QUIET_SECONDS)  # an unwanted request would come now, if ever
                    self.expect(ignored not in server.paths(), f"{ignored} was requested")
                program.close_window(window)
                self.assertEqual(program.wait_exit(), 0, self.seen())


if __name__ == "__main__":
    main()
