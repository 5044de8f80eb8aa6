# The favourites kept whole under what other programs do to their files, under
# openbox: while another program holds sc.edb locked, a delete and a rename
# from the tree's pop-up menu change nothing and say so, and work once the
# lock is gone; a damaged ml.edb is replaced by the directories that the
# favourites are filed under; an add under a directory that a second copy of
# the program renamed meanwhile is refused; an edit confirmed without a change
# leaves the files byte for byte; a page still loading is added with its
# address. Every key and click goes through
# the window system; the files are checked with PRAGMA integrity_check and
# read back after each step.
import sqlite3
import subprocess

from test_favourites import (ADD_DIALOG, EDIT_DIALOG, ERROR_TITLE, RENAME_DIALOG, TREE_WINDOW, FavouritesUser,
                             directories, favourites, rows)
from support import CAPTION_SUFFIX, main, page, wait_until, write_tables

NOTICE_TITLE = "友情提示："
LOADED = "<script>onload = () => fetch('/loaded-' + Date.now());</script>"


def integrity(folder, file):
    with sqlite3.connect(f"file:{folder}/{file}?mode=ro", uri=True) as db:
        result = db.execute("PRAGMA integrity_check").fetchone()[0]
    db.close()
    return result


class FavouritesStoreTest(FavouritesUser):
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

    def test_a_damaged_directories_file_gives_way_to_the_directories_the_favourites_name(self):
        server = self.start_server({"/index.html": page("主页")})
        program = self.program(server.url("/index.html"))
        filed = [("新闻", "人民日报", "http://127.0.0.1:9/a", 1), ("体育", "体坛", "http://127.0.0.1:9/b", 1),
                 ("我的收藏夹", "常用", "http://127.0.0.1:9/c", 1), ("新闻", "新华网", "http://127.0.0.1:9/d", 1),
                 ("工具", "词典", "http://127.0.0.1:9/e", 1)]
        write_tables(program.folder, [], filed)
        damaged = "目录名称\r\n新闻\r\n".encode("gbk") * 200
        (program.folder / "ml.edb").write_bytes(damaged)
        program.start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        self.favourites_menu(user, 3)
        notice = self.expect(program.window_named(NOTICE_TITLE, 30), "no message told of the damaged file")
        self.shot(program, notice, "recovered-directories")
        program.key(notice, "Return")
        tree = self.window(program, TREE_WINDOW)
        self.assertEqual((program.folder / "ml.edb.damaged").read_bytes(), damaged)
        self.assertEqual(integrity(program.folder, "ml.edb"), "ok")
        self.assertEqual(directories(program), ["新闻", "体育", "工具"])
        # Rows: 0 我的收藏夹, 1 新闻, 2 体育, 3 工具, 4 常用; each directory opened
        # shows its favourites: 1 新闻, 2 人民日报, 3 新华网, 4 体育, 5 体坛, 6 工具, 7 词典.
        for row in (3, 2, 1):
            self.row(tree, row, repeat=2)
        self.shot(program, tree.window, "tree-recovered")
        self.row(tree, 7, repeat=2)
        self.expect(wait_until(lambda: ("工具", "词典", "http://127.0.0.1:9/e", 2.0) in favourites(program), 30),
                    f"词典 was not under 工具 in the tree: {favourites(program)}")

    def test_an_add_under_a_directory_renamed_from_a_second_data_folder_is_refused(self):
        server = self.start_server({"/today.html": page("今日")})
        address = server.url("/today.html")
        first = self.program(address)
        write_tables(first.folder, ["新闻", "体育"], [])
        first.start()
        user = self.user(first)
        user.wait_caption("今日" + CAPTION_SUFFIX)
        self.favourites_menu(user, 1)
        dialog = self.window(first, ADD_DIALOG)  # 新闻 chosen

        # A second copy with a data folder of its own, on the same program folder.
        second = self.program(address)
        second.folder = first.folder
        second.start()
        other = self.user(second)
        other.wait_caption("今日" + CAPTION_SUFFIX)
        self.favourites_menu(other, 3)
        tree = self.window(second, TREE_WINDOW)  # rows: 0 我的收藏夹, 1 新闻, 2 体育
        self.context_command(tree, 1, 1)
        renamer = self.window(second, RENAME_DIALOG)
        self.paste(renamer, "要闻")
        renamer.keys("Return")
        self.gone(second, RENAME_DIALOG)
        self.assertEqual(directories(first), ["要闻", "体育"])

        subprocess.run(["xdotool", "windowactivate", "--sync", str(dialog.window)], timeout=30,
                       env=dict(DISPLAY=first.display, PATH="/usr/bin:/bin"))
        name = self.message(first, lambda: dialog.keys("Return"), "directory gone")
        self.assertNotEqual(name, ERROR_TITLE)
        self.assertIn(dialog.window, first.windows(), "the dialog closed")
        self.assertEqual(favourites(first), [])
        self.shot(first, dialog.window, "add-after-rename")
        dialog.keys("Return")  # the list read again: 要闻 chosen
        self.gone(first, ADD_DIALOG)
        self.assertEqual(integrity(first.folder, "sc.edb"), "ok")
        self.assertEqual(favourites(first), [("要闻", "今日", address, 1)])

    def test_an_edit_confirmed_without_a_change_leaves_the_files_byte_for_byte(self):
        server = self.start_server({"/index.html": page("主页")})
        program = self.program(server.url("/index.html"))
        write_tables(program.folder, ["新闻"], [])
        long_name, long_address = "名" * 40000, "http://127.0.0.1:9/" + "x" * (50022 - 19)
        with sqlite3.connect(program.folder / "sc.edb") as db:
            # The second address holds bytes that are not UTF-8, as a file from elsewhere may.
            db.execute('INSERT INTO "收藏库" ("目录名", "网页名", "网址", "热度") VALUES (?, ?, ?, 1)',
                       ("新闻", long_name, long_address))
            db.execute('INSERT INTO "收藏库" ("目录名", "网页名", "网址", "热度") VALUES (?, ?, CAST(? AS TEXT), 1)',
                       ("新闻", "甲", b"http://127.0.0.1:9/\xb9\xfa\xbc\xd2"))
        db.close()
        program.start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        self.favourites_menu(user, 3)
        tree = self.window(program, TREE_WINDOW)
        before = [(program.folder / name).read_bytes() for name in ("sc.edb", "ml.edb")]
        for row in (2, 3):
            self.row(tree, 1, repeat=2)  # 新闻 opens, in the tree built anew after each edit: 2 the long name, 3 甲
            self.context_command(tree, row, 1)  # 修改
            editor = self.window(program, EDIT_DIALOG)
            editor.keys("Return")
            self.gone(program, EDIT_DIALOG)
            after = [(program.folder / name).read_bytes() for name in ("sc.edb", "ml.edb")]
            # Compared whole, and reported by what the records hold: a diff of the bytes would take long.
            self.assertTrue(after == before, f"row {row} was rewritten: " + repr(
                [(d, n[:20], len(n), a[:30] if isinstance(a, bytes) else a.encode()[:30], len(a))
                 for d, n, a, _ in rows(program.folder, "sc.edb",
                                        'SELECT "目录名", "网页名", CAST("网址" AS BLOB), "热度" FROM "收藏库"')]))
        self.assertEqual(integrity(program.folder, "sc.edb"), "ok")

    def test_a_page_still_loading_is_added_with_the_address_it_was_asked_for(self):
        server = self.start_server({"/index.html": page("主页", "", LOADED)}, held={"/slow"})
        slow = server.url("/slow")
        program = self.program(server.url("/index.html"))
        write_tables(program.folder, ["新闻"], [])
        program.start(slow)
        user = self.user(program)
        # The home page in the first tab has loaded and told its title while
        # the second tab still waits for its server.
        self.expect(wait_until(lambda: any(p.startswith("/loaded-") for p in server.paths()), 60),
                    "the home page did not load")
        self.assertTrue(server.has_served("/index.html") and "/slow" in server.paths())
        self.assertEqual(user.address_text(), slow)
        self.favourites_menu(user, 1)
        dialog = self.window(program, ADD_DIALOG)
        dialog.keys("Tab")
        self.assertEqual(self.focused_text(dialog), slow)
        dialog.keys("Return")
        self.gone(program, ADD_DIALOG)
        self.assertEqual(integrity(program.folder, "sc.edb"), "ok")
        self.assertEqual(favourites(program), [("新闻", "", slow, 1)])


if __name__ == "__main__":
    main()
