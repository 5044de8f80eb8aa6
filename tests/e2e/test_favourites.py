# The favourites as a user keeps them, under openbox: the current page added
# through the favourite dialog into a new directory and opened again from the
# favourites window; a directory renamed, a favourite deleted and a full
# directory refused from the tree's pop-up menu. Every key and click goes
# through the window system; the table files are read back after each step.
import os
import sqlite3
import subprocess
from pathlib import Path

from desktop import DesktopTest, User
from support import CAPTION_SUFFIX, main, page, wait_until, write_tables

FAVOURITES_MENU = (97, -8)  # "收藏夹", the third menu of the bar, above the client area
ROW_HEIGHT = 17             # the tree's rows in the 12-pixel Song font
ROW_X = 150                 # clear of the tree's branch marks, inside every row
LOADED = "<script>onload = () => fetch('/loaded-' + Date.now());</script>"
ADD_DIALOG, RENAME_DIALOG, TREE_WINDOW = "添加到我的收藏夹", "修改目录名称", "我的收藏夹"
EDIT_DIALOG, ERROR_TITLE = "修改收藏夹", "错误"


def rows(folder, file, sql):
    with sqlite3.connect(f"file:{folder}/{file}?mode=ro", uri=True) as db:
        result = db.execute(sql).fetchall()
    db.close()
    return result


def favourites(program):
    """Every favourite in sc.edb, in table order."""
    return rows(program.folder, "sc.edb", 'SELECT "目录名", "网页名", "网址", "热度" FROM "收藏库" ORDER BY rowid')


def directories(program):
    return [name for (name,) in rows(program.folder, "ml.edb", 'SELECT "目录名称" FROM "目录库" ORDER BY rowid')]


class Window(User):
    """The user at another window of the program: clicks are relative to its inside."""

    def client_origin(self):
        x, y = super().client_origin()
        return x, y - 17  # no menu bar


class FavouritesUser(DesktopTest):
    """The user's hands on the favourites' windows; the tests come below."""

    def shot(self, program, window, name):
        program.screenshot(window, Path(self.bin_dir).parent / f"e2e-favourites-{name}.png")

    def paste(self, user, text):
        """Replaces the focused box's text by pasting: Chinese comes from an input
        method, which xdotool has no stand-in for."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), timeout=30, check=True,
                       env=dict(os.environ, DISPLAY=user.display))
        user.keys("ctrl+a", "ctrl+v")

    def focused_text(self, user):
        """The focused box's text, copied to the clipboard."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=b"", timeout=30, check=True,
                       env=dict(os.environ, DISPLAY=user.display))
        user.keys("ctrl+a", "ctrl+c")
        return wait_until(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                                                 text=True, env=dict(os.environ, DISPLAY=user.display)).stdout, 10)

    def new_window(self, program, action, what):
        """Runs the action and waits for a window that was not there before: the
        type that Qt gives a menu shown after a modal window closed is not always
        a menu's."""
        before = set(program.windows())
        action()
        return self.expect(wait_until(lambda: next(iter(set(program.windows()) - before), None), 30),
                           f"{what} did not open")

    def refused(self, dialog, confirm, close, titled):
        """Confirms the dialog, which refuses in a message box of that title (""
        for a box without a title of its own, which the desktop shows without a
        name); the box goes by the close action, the dialog stays and has the
        keyboard focus again."""
        program = dialog.program
        message = self.new_window(program, lambda: dialog.keys(confirm), f"the refusal after {confirm}")
        name = program.window_name(message)
        self.assertEqual(name, titled)
        self.shot(program, message, f"refusal-{len(self.refusals)}")
        self.refusals.append(name)
        close(message)
        self.expect(wait_until(lambda: message not in program.windows(), 30), "the message stayed")
        self.assertIn(dialog.window, program.windows())
        self.expect(wait_until(lambda: dialog.xdotool("getactivewindow") == str(dialog.window), 30),
                    "the dialog did not take the focus back")

    def favourites_menu(self, user, downs):
        """收藏夹, then the item that Down pressed so many times reaches."""
        self.new_window(user.program, lambda: user.click(*FAVOURITES_MENU), "the 收藏夹 menu")
        user.keys(*["Down"] * downs, "Return")

    def window(self, program, name):
        return Window(self, program, self.expect(program.window_named(name, 30), f"no window {name!r}"))

    def gone(self, program, name):
        self.expect(wait_until(lambda: name not in program.windows().values(), 30), f"{name!r} stayed open")

    def row(self, tree, row, repeat=1, button=1):
        tree.click(ROW_X, row * ROW_HEIGHT + ROW_HEIGHT // 2, button=button, repeat=repeat)

    def context_command(self, tree, row, downs):
        """Selects the row, right-clicks it and takes the pop-up's item: 1 修改, 2 删除."""
        self.row(tree, row)
        self.new_window(tree.program, lambda: self.row(tree, row, button=3), "the pop-up menu")
        tree.keys(*["Down"] * downs, "Return")



class FavouritesTest(FavouritesUser):
    def test_add_the_page_into_a_new_directory_and_open_it_from_the_tree(self):
        server = self.start_server({"/news.html": page("晨报头条", "<h1>今日新闻</h1>", LOADED)})
        address = server.url("/news.html")
        program = self.program(address).start()
        user = self.user(program)
        user.wait_caption("晨报头条" + CAPTION_SUFFIX)
        self.favourites_menu(user, 1)
        dialog = self.window(program, ADD_DIALOG)
        self.shot(program, dialog.window, "add-dialog")
        self.assertEqual(self.focused_text(dialog), "晨报头条")
        dialog.keys("Tab")
        self.assertEqual(self.focused_text(dialog), address)
        dialog.keys("Tab", "Tab")  # past the directory list, where 新建目录 is the only entry
        self.paste(dialog, "新闻")
        self.shot(program, dialog.window, "add-dialog-new-directory")
        dialog.keys("Return")
        self.gone(program, ADD_DIALOG)
        self.assertEqual(favourites(program), [("新闻", "晨报头条", address, 1)])
        self.assertEqual(directories(program), ["新闻"])

        self.favourites_menu(user, 3)
        tree = self.window(program, TREE_WINDOW)
        self.row(tree, 1, repeat=2)  # 新闻 opens: 晨报头条 under it
        self.shot(program, tree.window, "tree-after-add")
        self.row(tree, 2, repeat=2)
        self.expect(wait_until(lambda: sum(p.startswith("/loaded-") for p in server.paths()) == 2, 60),
                    "the favourite did not open in a new tab")
        self.assertEqual(favourites(program), [("新闻", "晨报头条", address, 2.0)])

    def test_rename_and_delete_from_the_trees_pop_up_menu(self):
        server = self.start_server({"/index.html": page("主页")})
        program = self.program(server.url("/index.html"))
        people, xinhua, dictionary = (("新闻", "人民日报", "http://127.0.0.1:9/a", 3), ("新闻", "新华网", "http://127.0.0.1:9/b", 1),
                                      ("工具", "词典", "http://127.0.0.1:9/c", 1))
        write_tables(program.folder, ["新闻", "工具", "空"], [people, xinhua, dictionary])
        program.start()
        self.user(program).wait_caption("主页" + CAPTION_SUFFIX)
        self.favourites_menu(self.user(program), 3)
        tree = self.window(program, TREE_WINDOW)  # rows: 0 我的收藏夹, 1 新闻, 2 工具, 3 空

        self.context_command(tree, 1, 1)  # 修改
        dialog = self.window(program, RENAME_DIALOG)
        self.assertEqual(self.focused_text(dialog), "新闻")
        self.paste(dialog, "要闻")
        self.shot(program, dialog.window, "rename-dialog")
        dialog.keys("Return")
        self.gone(program, RENAME_DIALOG)
        self.assertEqual(directories(program), ["要闻", "工具", "空"])
        moved = [("要闻", *people[1:]), ("要闻", *xinhua[1:]), dictionary]
        self.assertEqual(favourites(program), moved)

        message = self.new_window(program, lambda: self.context_command(tree, 2, 2), "the message on 工具")
        self.shot(program, message, "full-directory-message")
        self.assertEqual(program.window_name(message), "", "the message has a name of its own")
        tree.keys("Return")
        self.expect(wait_until(lambda: message not in program.windows(), 30), "the message stayed")
        self.assertEqual(directories(program), ["要闻", "工具", "空"])

        self.context_command(tree, 3, 2)  # 删除 空
        self.expect(wait_until(lambda: directories(program) == ["要闻", "工具"], 30), "the empty directory stayed")

        self.row(tree, 1, repeat=2)  # 要闻 opens: 1 要闻, 2 人民日报, 3 新华网, 4 工具
        self.shot(program, tree.window, "tree-renamed")
        self.context_command(tree, 3, 2)  # 删除 新华网
        self.expect(wait_until(lambda: favourites(program) == [moved[0], dictionary], 30),
                    f"the favourite was not deleted: {favourites(program)}")
        self.shot(program, tree.window, "tree-after-deletes")

    def test_the_pop_up_acts_on_the_item_under_the_pointer(self):
        server = self.start_server({"/index.html": page("主页")})
        program = self.program(server.url("/index.html"))
        first, second = ("新闻", "甲", "http://127.0.0.1:9/a", 1), ("新闻", "乙", "http://127.0.0.1:9/b", 1)
        write_tables(program.folder, ["新闻", "工具"], [first, second])
        program.start()
        user = self.user(program)
        user.wait_caption("主页" + CAPTION_SUFFIX)
        self.favourites_menu(user, 3)
        tree = self.window(program, TREE_WINDOW)
        self.row(tree, 1, repeat=2)  # 新闻 opens: 1 新闻, 2 甲, 3 乙, 4 工具
        self.row(tree, 2)  # 甲 selected
        self.new_window(program, lambda: self.row(tree, 3, button=3), "the pop-up menu over 乙")
        self.shot(program, tree.window, "pop-up-over-another-item")
        tree.keys("Down", "Down", "Return")  # 删除
        self.expect(wait_until(lambda: favourites(program) == [first], 30),
                    f"乙 was not the one deleted: {favourites(program)}")

        # Below the last row: no item, no menu, and the selection stays.
        self.row(tree, 1, repeat=2)  # the rebuilt tree: 1 新闻, 2 甲, 3 工具
        self.row(tree, 2)
        before = set(program.windows())
        self.row(tree, 20, button=3)
        self.assertFalse(wait_until(lambda: set(program.windows()) - before, 2), "a menu opened over no item")
        self.new_window(program, lambda: self.row(tree, 3, button=3), "the pop-up menu over 工具")
        tree.keys("Down", "Return")  # 修改
        dialog = self.window(program, RENAME_DIALOG)
        self.assertEqual(self.focused_text(dialog), "工具")
        dialog.keys("Escape")
        self.gone(program, RENAME_DIALOG)
        self.assertEqual((favourites(program), directories(program)), ([first], ["新闻", "工具"]))

    def test_refusals_leave_the_dialog_usable_and_every_way_out_keeps_the_next_add_an_add(self):
        server = self.start_server({"/today.html": page("今日", "<h1>今日</h1>")})
        address, old = server.url("/today.html"), ("新闻", "旧闻", "http://127.0.0.1:9/old", 4)
        program = self.program(address)
        write_tables(program.folder, ["新闻"], [old])
        program.start()
        user = self.user(program)
        user.wait_caption("今日" + CAPTION_SUFFIX)
        self.favourites_menu(user, 1)
        dialog = self.window(program, ADD_DIALOG)
        self.refusals = []
        by_enter = lambda message: dialog.keys("Return")
        by_escape = lambda message: dialog.keys("Escape")
        self.paste(dialog, "旧闻")  # the name that 旧闻 has
        self.refused(dialog, "Return", by_enter, ERROR_TITLE)
        self.paste(dialog, "今日")
        dialog.keys("Tab")
        self.paste(dialog, old[2])  # the address that 旧闻 has
        self.refused(dialog, "KP_Enter", program.close_window, ERROR_TITLE)
        self.paste(dialog, address)
        dialog.keys("Tab", "Down")  # 新建目录, with no name typed
        self.refused(dialog, "Return", by_escape, "")
        dialog.keys("Tab")
        self.paste(dialog, "新闻")  # a directory of that name exists
        self.refused(dialog, "KP_Enter", by_enter, "")
        self.assertEqual((favourites(program), directories(program)), ([old], ["新闻"]))
        # The main window takes no input meanwhile: its menu does not open.
        user.click(*FAVOURITES_MENU)
        self.assertFalse(wait_until(lambda: set(program.windows()) - {user.window, dialog.window}, 2))
        self.paste(dialog, "要闻")
        dialog.keys("KP_Enter")
        self.gone(program, ADD_DIALOG)
        self.assertEqual(favourites(program), [old, ("要闻", "今日", address, 1)])
        self.assertEqual(directories(program), ["新闻", "要闻"])

        self.favourites_menu(user, 2)  # 整理收藏夹, modal
        tree = self.window(program, TREE_WINDOW)
        self.row(tree, 1, repeat=2)  # 新闻 opens: 1 新闻, 2 旧闻, 3 要闻
        for leave in ("Escape", "title bar"):
            self.context_command(tree, 2, 1)  # 修改 旧闻
            editor = self.window(program, EDIT_DIALOG)
            self.assertEqual(self.focused_text(editor), "旧闻")
            self.paste(editor, "不存")
            editor.keys("Escape") if leave == "Escape" else program.close_window(editor.window)
            self.gone(program, EDIT_DIALOG)
            self.expect(wait_until(lambda: tree.xdotool("getactivewindow") == str(tree.window), 30),
                        f"the favourites window was not in front after {leave}")
        self.context_command(tree, 2, 1)
        editor = self.window(program, EDIT_DIALOG)
        self.paste(editor, "旧闻二")
        editor.keys("Tab", "Tab", "Down")  # into 要闻
        self.shot(program, editor.window, "edit-dialog")
        editor.keys("KP_Enter")
        self.gone(program, EDIT_DIALOG)
        self.assertEqual(favourites(program), [("要闻", "旧闻二", old[2], 4), ("要闻", "今日", address, 1)])

        for leave in ("Escape", "title bar"):  # the rebuilt tree: 1 新闻, 2 要闻
            self.context_command(tree, 1, 1)
            renamer = self.window(program, RENAME_DIALOG)
            self.paste(renamer, "不存")
            renamer.keys("Escape") if leave == "Escape" else program.close_window(renamer.window)
            self.gone(program, RENAME_DIALOG)
        self.assertEqual(directories(program), ["新闻", "要闻"])
        program.close_window(tree.window)
        self.gone(program, TREE_WINDOW)
        self.favourites_menu(user, 1)
        self.assertEqual(self.focused_text(self.window(program, ADD_DIALOG)), "今日")


if __name__ == "__main__":
    main()
