# The favourites kept whole under what other programs do to their files, under
# openbox: while another program holds sc.edb locked, a delete and a rename
# from the tree's pop-up menu change nothing and say so, and work once the
# lock is gone. Every key and click goes through the window system; the files
# are checked with PRAGMA integrity_check and read back after each step.
import sqlite3

from test_favourites import FavouritesTest, TREE_WINDOW, RENAME_DIALOG, ERROR_TITLE, directories, favourites
from support import CAPTION_SUFFIX, main, page, wait_until, write_tables


def integrity(folder, file):
    with sqlite3.connect(f"file:{folder}/{file}?mode=ro", uri=True) as db:
        result = db.execute("PRAGMA integrity_check").fetchone()[0]
    db.close()
    return result


class FavouritesStoreTest(FavouritesTest):
    def message(self, program, action, what):
        """Runs the action; the message box it brings is shot and closed with Enter."""
        box = self.new_window(program, action, what)
        self.shot(program, box, what.replace(" ", "-"))
        name = program.window_name(box)
        program.key(box, "Return")
        self.expect(wait_until(lambda: box not in program.windows(), 30), f"the message of {what} stayed")
        return name

    def test_a_locked_store_stops_delete_and_rename_until_the_lock_goes(self):
        server = self.start_server({"/index.html": page("主页")})
        program = self.program(server.url("/index.html"))
        five = [("新闻", f"网页{n}", f"http://127.0.0.1:9/{n}", 1) for n in range(5)]
        write_tables(program.folder, ["新闻", "工具"], five)
        program.start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        self.favourites_menu(user, 3)
        tree = self.window(program, TREE_WINDOW)  # rows: 0 我的收藏夹, 1 新闻, 2 工具

        lock = sqlite3.connect(program.folder / "sc.edb", isolation_level=None)
        lock.execute("BEGIN EXCLUSIVE")
        self.assertEqual(self.message(program, lambda: self.context_command(tree, 1, 2), "locked delete"),
                         ERROR_TITLE)
        self.context_command(tree, 1, 1)  # 修改
        dialog = self.window(program, RENAME_DIALOG)
        self.paste(dialog, "要闻")
        self.assertEqual(self.message(program, lambda: dialog.keys("Return"), "locked rename"), ERROR_TITLE)
        self.assertIn(dialog.window, program.windows(), "the rename dialog closed")
        dialog.keys("Escape")
        self.gone(program, RENAME_DIALOG)
        self.assertEqual(lock.execute('SELECT count(*) FROM "收藏库" WHERE "目录名" = \'新闻\'').fetchone()[0], 5)
        lock.execute("ROLLBACK")
        lock.close()
        for file in ("sc.edb", "ml.edb"):
            self.assertEqual(integrity(program.folder, file), "ok")
        self.assertEqual((directories(program), favourites(program)), (["新闻", "工具"], five))

        self.assertNotEqual(self.message(program, lambda: self.context_command(tree, 1, 2), "full directory"),
                            ERROR_TITLE)
        self.assertEqual(directories(program), ["新闻", "工具"])
        self.context_command(tree, 1, 1)
        dialog = self.window(program, RENAME_DIALOG)
        self.paste(dialog, "要闻")
        dialog.keys("Return")
        self.gone(program, RENAME_DIALOG)
        self.assertEqual(directories(program), ["要闻", "工具"])
        self.assertEqual(favourites(program), [("要闻", *f[1:]) for f in five])
        self.shot(program, tree.window, "tree-after-the-lock")


if __name__ == "__main__":
    main()
