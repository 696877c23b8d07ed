"""kesvar.html's sheet section in headless Chromium: sheets chosen as a
file, read and calculated in the page's worker, against kesvar-cli on the
same files.

    KESVAR_HTML=build/web/kesvar.html KESVAR_CLI=build/native/bin/kesvar-cli \
        /usr/bin/python3 -m unittest tests/web/test_sheet.py
"""

import io
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from pagecase import CLI, HTML, PageCase

# An office's sheet: a person with an era date, one with half-width katakana
# and characters Shift-JIS holds only in its extensions, a birth date outside
# its era, a quote never closed and a state not in the list.
ROWS = [
    "氏名,社員番号,生年月日,最終学歴,状態,大学浪人,年齢を表示する,高校名,大学名",
    "山田 太郎,A001,1980-01-01,大学,卒業,1,1,東京都立○○高等学校,\"○○大学 経済学部, 経済学科\"",
    "佐藤 花子,A002,平成元年5月1日,高専,卒業,,,,",
    "ﾀﾅｶ ｲﾁﾛｳ,A003,S55.1.1,修士,卒業,,○,髙橋高校①,∵大学",
    "鈴木 次郎,A004,S70.1.1,大学,卒業,,,,",
    "高橋 三郎,A005,2005-06-01,大学,卒業,,,,○○大学",
    "\"中村 四郎,A006,1990-04-02,高校,卒業,,,,",
    "小林 五郎,A007,1985-12-31,短大,中退,,,,",
]
ROWS_SJIS = [row for row in ROWS if "∵" not in row and "①" not in row]


def sheet_bytes(kind):
    """The sheet as the office's spreadsheet saves it."""
    if kind == "utf-8":
        return ("\ufeff" + "\r\n".join(ROWS) + "\r\n").encode("utf-8")
    if kind == "utf-8-no-bom":
        return ("\r\n".join(ROWS) + "\r\n").encode("utf-8")
    if kind == "shift-jis":
        return ("\r\n".join(ROWS_SJIS) + "\r\n").encode("cp932")
    # Excel's Unicode text: UTF-16 with its byte-order mark, tab-separated.
    rows = [row.replace('"○○大学 経済学部, 経済学科"', "○○大学 経済学部, 経済学科").replace(",", "\t")
            for row in ROWS if not row.startswith('"')]
    return ("\ufeff" + "\r\n".join(rows) + "\r\n").encode("utf-16-le")


FIXTURES = Path(__file__).parent / "fixtures"

# A workbook as some programs write it, and the CSV Excel would save of it.
INLINE_CSV = "\ufeff氏名,生年月日,最終学歴,年齢を表示する\r\n伊藤 六郎,1999-03-31,大学,TRUE\r\n,,,\r\n渡辺 七子,平成2年4月1日,短大,FALSE\r\n".encode()


def inline_workbook():
    """Made with Python's zipfile: inline strings, a blank row, 1904 dates of a built-in format."""
    def inline(reference, text):
        return f'<c r="{reference}" t="inlineStr"><is><t>{text}</t></is></c>'
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rows = [
        "".join(inline(f"{column}1", text) for column, text in zip("ABCD", ["氏名", "生年月日", "最終学歴", "年齢を表示する"])),
        inline("A2", "伊藤 六郎") + '<c r="B2" s="1"><v>34788</v></c>' + inline("C2", "大学") + '<c r="D2" t="b"><v>1</v></c>',
        inline("A4", "渡辺 七子") + inline("B4", "平成2年4月1日") + inline("C4", "短大") + '<c r="D4" t="b"><v>0</v></c>',
    ]
    numbers = [1, 2, 4]
    sheet = (f'<worksheet {main}><sheetData>'
             + "".join(f'<row r="{n}">{cells}</row>' for n, cells in zip(numbers, rows))
             + "</sheetData></worksheet>")
    files = {
        "xl/workbook.xml": f'<workbook {main} xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                           '<workbookPr date1904="1"/><sheets><sheet name="名簿" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                      '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="worksheet"/></Relationships>',
        "xl/styles.xml": f'<styleSheet {main}><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml": sheet,
    }
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in files.items():
            archive.writestr(name, text)
    return buffer.getvalue()


# Every test starts with nothing stored: the 履歴書の形 section's remembered
# settings would shape the résumé rows.
class SheetTest(PageCase):
    DOWNLOADS = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.sheets = Path(tempfile.mkdtemp(prefix="kesvar-sheets-"))

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.sheets, ignore_errors=True)

    def write_sheet(self, name, data):
        path = self.sheets / name
        path.write_bytes(data)
        return path

    def choose(self, path):
        """Chooses the file and waits for the worker to be done with it."""
        self.element("sheet-file").send_keys(str(path))
        self.wait_idle()

    def wait_idle(self):
        WebDriverWait(self.driver, 60).until(lambda d: self.element("sheet-progress").get_attribute("hidden"))

    def downloaded(self, name):
        path = Path(self.downloads) / name
        deadline = time.monotonic() + 20
        while not path.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)
        data = path.read_bytes()
        path.unlink()
        return data

    def today(self):
        return self.js("const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]"
                       ".map((n) => String(n).padStart(2, '0')).join('-')")

    def cli(self, path, *args):
        done = subprocess.run([CLI, "--csv", str(path), "--today", self.today(), *args],
                              capture_output=True, timeout=60)
        return done.stdout, done.stderr.decode("utf-8")

    def table(self):
        return self.js("""return [...document.querySelectorAll('#sheet-rows tr')]
            .map((row) => [...row.children].map((cell) => cell.textContent));""")

    @unittest.skipUnless(CLI, "KESVAR_CLI names no kesvar-cli to compare with")
    def test_saved_files_are_kesvar_clis_bytes(self):
        # The sheet's encoding, and the saves: the button, the Shift-JIS box, the name and kesvar-cli's options.
        # The résumé rows as the 履歴書の形 section sets them: 西暦, from 中学校卒業, with the heading.
        resume = ["--format", "resume-csv", "--calendar", "西暦", "--from", "中学校卒業", "--heading"]
        saves = [("sheet-save-csv", False, "_履歴.csv", []),
                 ("sheet-save-csv", True, "_履歴.csv", ["--encoding", "cp932"]),
                 ("sheet-save-resume", False, "_学歴欄.csv", resume)]
        for kind in ("utf-8", "utf-8-no-bom", "shift-jis", "utf-16"):
            path = self.write_sheet(f"名簿-{kind}.csv", sheet_bytes(kind))
            self.choose(path)
            for button, cp932, suffix, args in saves:
                with self.subTest(kind=kind, args=args):
                    if self.element("sheet-cp932").is_selected() != cp932:
                        self.element("sheet-cp932").click()
                    self.element(button).click()
                    saved = self.downloaded(f"名簿-{kind}{suffix}")
                    expected, said = self.cli(path, *args)
                    summary = next(line for line in said.splitlines() if "人を読み" in line)
                    self.assertEqual(saved, expected)
                    self.wait_idle()
                    self.assertEqual(self.element("sheet-status").text,
                                     f"名簿-{kind}{suffix} を保存しました。{summary.strip().removeprefix('kesvar-cli: ')}")
            # The sheet itself is untouched.
            self.assertEqual(path.read_bytes(), sheet_bytes(kind))

    @unittest.skipUnless(CLI, "KESVAR_CLI names no kesvar-cli to compare with")
    def test_a_saved_file_larger_than_the_workers_buffer_is_kesvar_clis_bytes(self):
        # Some 20 MB of history: the worker gathers a file 16 MiB at a time.
        levels = ["大学", "修士", "高校", "短大"]
        rows = ["氏名,生年月日,最終学歴,年齢を表示する"] + [
            f"人{n},{1950 + n % 50}-{n % 12 + 1:02}-{n % 28 + 1:02},{levels[n % 4]},1" for n in range(16000)]
        path = self.write_sheet("大きい名簿.csv", "\r\n".join(rows).encode())
        self.choose(path)
        self.element("sheet-save-csv").click()
        saved = self.downloaded("大きい名簿_履歴.csv")
        self.assertGreater(len(saved), 16 << 20)
        self.assertEqual(saved, self.cli(path)[0])

    def test_table_shows_each_person_and_errors_with_their_reason(self):
        self.choose(self.write_sheet("名簿.csv", sheet_bytes("utf-8")))
        self.assertEqual(self.element("sheet-counts").text, "7人を読み、4人を計算、履歴36行、エラー3件")
        # Which column feeds which input, before the table, as kesvar-cli says it.
        self.assertEqual(self.element("sheet-mapping").text,
                         "列: 生年月日←生年月日, 最終学歴←最終学歴, 状態←状態, 大学浪人←大学浪人, "
                         "年齢を表示する←年齢を表示する; 使わない列: 氏名, 社員番号, 高校名, 大学名")
        rows = self.table()
        self.assertEqual([row[:3] for row in rows],
                         [["2行目", "山田 太郎", "A001"], ["3行目", "佐藤 花子", "A002"], ["4行目", "ﾀﾅｶ ｲﾁﾛｳ", "A003"],
                          ["5行目", "鈴木 次郎", "A004"], ["6行目", "高橋 三郎", "A005"], ["7行目", "\"中村 四郎", "A006"],
                          ["8行目", "小林 五郎", "A007"]])
        self.assertEqual(rows[0][3], "西暦 2003年(平成 15年) 3月　大学卒業(23歳)")
        self.assertIn("昭和は1926年12月25日から1989年1月7日までです", rows[3][3])
        self.assertIn("S70.1.1", rows[3][3])
        self.assertEqual(rows[5][3], "氏名: 引用符が閉じていません")
        self.assertEqual(rows[6][3], "状態「中退」: 何年目かを書いてください(1年目に中退 … 8年目に中退、1年目に除籍 … 8年目に除籍)")
        self.assertEqual(self.js("return document.querySelector('#sheet-rows tr:nth-child(4)').className"),
                         "sheet-error")
        # Errors first, on request.
        self.element("sheet-errors-first").click()
        self.assertEqual([row[0] for row in self.table()], ["5行目", "7行目", "8行目", "2行目", "3行目", "4行目", "6行目"])

    def test_a_long_table_is_shown_a_hundred_persons_at_a_time(self):
        rows = ["氏名,生年月日"] + [f"人{n},1980-01-01" for n in range(250)]
        self.choose(self.write_sheet("名簿250.csv", "\r\n".join(rows).encode()))
        shown = []
        while self.element("sheet-next").is_displayed():
            shown.append(len(self.table()))
            self.element("sheet-next").click()
        shown.append(len(self.table()))
        self.assertEqual(shown, [100, 200, 250])
        self.assertEqual(self.table()[-1][:2], ["251行目", "人249"])

    def test_a_person_opens_to_the_history_and_the_resume_rows(self):
        self.choose(self.write_sheet("名簿.csv", sheet_bytes("utf-8")))
        self.driver.find_element(By.CSS_SELECTOR, "#sheet-rows tr:first-child button").click()
        WebDriverWait(self.driver, 20).until(lambda d: self.js(
            "return document.querySelectorAll('#sheet-resume-rows tr').length"))
        self.assertEqual(self.element("sheet-person-title").text, "2行目 山田 太郎")
        history = self.element("sheet-history").text.split("\n")
        self.assertEqual(history[0], "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)")
        self.assertRegex(history[-1], r"^現在の年齢は\d+歳と\d+日です。$")
        rows = self.js("""return [...document.querySelectorAll('#sheet-resume-rows tr')]
            .map((row) => [...row.children].map((cell) => cell.textContent));""")
        self.assertIn(["1995", "4", "東京都立○○高等学校　入学"], rows)
        self.assertEqual(rows[-1], ["2003", "3", "○○大学 経済学部, 経済学科　卒業"])

    def test_a_person_opens_under_the_sheets_own_header(self):
        # 学歴 is written out as 学歴(入力); the person is run again under
        # the header as the sheet has it, its title row and wrapped cell too.
        sheet = "社員名簿,,\r\n氏名,生年月日,\"最終\n学歴\"\r\n山田,1980-01-01,高卒\r\n"
        self.choose(self.write_sheet("学歴.csv", sheet.encode()))
        self.assertEqual(self.table()[0][-1], "西暦 1998年(平成 10年) 3月　高校卒業")
        self.driver.find_element(By.CSS_SELECTOR, "#sheet-rows tr:first-child button").click()
        WebDriverWait(self.driver, 20).until(lambda d: self.js(
            "return document.querySelectorAll('#sheet-resume-rows tr').length"))
        history = self.element("sheet-history").text.split("\n")
        self.assertEqual(history[-2], "西暦 1998年(平成 10年) 3月　高校卒業")
        rows = self.js("""return [...document.querySelectorAll('#sheet-resume-rows tr')]
            .map((row) => [...row.children].map((cell) => cell.textContent));""")
        self.assertEqual(rows[-1], ["1998", "3", "高等学校　卒業"])

    @unittest.skipUnless(CLI, "KESVAR_CLI names no kesvar-cli to compare with")
    def test_the_summary_says_what_kesvar_cli_says(self):
        # Two title rows: the line that says so has a wave dash, which
        # Shift-JIS on the way would make a full-width tilde.
        path = self.write_sheet("表題つき.csv", "社員名簿,,\r\n,,\r\n氏名,生年月日,学歴\r\n山田,1980-01-01,高卒\r\n".encode())
        self.choose(path)
        _, said = self.cli(path)
        lines = [line.removeprefix("kesvar-cli: ") for line in said.splitlines()[-2:]]
        self.assertEqual(lines[1], "1\u301c2行目は見出しの前なので読み飛ばしました")
        self.assertEqual(self.element("sheet-counts").text, "。".join(lines))

    @unittest.skipUnless(CLI, "KESVAR_CLI names no kesvar-cli to compare with")
    def test_workbooks_give_kesvar_clis_bytes_for_the_same_rows(self):
        # A workbook made by a spreadsheet program, and one of inline strings,
        # truth values and the 1904 date system, as other writers make them.
        cases = [(FIXTURES / "名簿.xlsx", FIXTURES / "名簿-応募者.csv"),
                 (self.write_sheet("手書き.xlsx", inline_workbook()), self.write_sheet("手書き.csv", INLINE_CSV))]
        for workbook, csv in cases:
            with self.subTest(workbook=workbook.name):
                self.choose(workbook)
                self.element("sheet-save-csv").click()
                saved = self.downloaded(workbook.stem + "_履歴.csv")
                self.assertEqual(saved, self.cli(csv)[0])
                self.wait_idle()

    def test_a_workbooks_other_sheet_may_be_chosen(self):
        self.choose(FIXTURES / "名簿.xlsx")
        self.assertEqual(self.element("sheet-counts").text, "4人を読み、3人を計算、履歴27行、エラー1件")
        choice = Select(self.element("sheet-choice"))
        self.assertEqual([option.text for option in choice.options], ["応募者", "二次選考"])
        choice.select_by_visible_text("二次選考")
        self.wait_idle()
        self.assertEqual(self.element("sheet-counts").text, "1人を読み、1人を計算、履歴7行、エラー0件")
        self.assertEqual(self.table()[0][:2], ["2行目", "中村 四郎"])

    @unittest.skipUnless(CLI, "KESVAR_CLI names no kesvar-cli to compare with")
    def test_resume_rows_follow_the_resume_sections_settings(self):
        path = self.write_sheet("名簿.csv", sheet_bytes("utf-8"))
        self.driver.execute_script("document.getElementById('resume').open = true")
        Select(self.element("resume-calendar")).select_by_value("和暦")
        Select(self.element("resume-from")).select_by_value("高校")
        self.element("resume-heading").click()
        self.choose(path)
        self.element("sheet-save-resume").click()
        expected, _ = self.cli(path, "--format", "resume-csv", "--calendar", "和暦", "--from", "高校")
        self.assertEqual(self.downloaded("名簿_学歴欄.csv"), expected)
        self.wait_idle()
        self.driver.find_element(By.CSS_SELECTOR, "#sheet-rows tr:first-child button").click()
        WebDriverWait(self.driver, 20).until(lambda d: self.js(
            "return document.querySelectorAll('#sheet-resume-rows tr').length"))
        self.assertEqual(self.js("return document.querySelector('#sheet-resume-rows td').textContent"), "平成7")

    def test_sheets_that_cannot_be_read_get_kesvar_clis_message(self):
        step = "は読めません。表計算ソフトで「CSV UTF-8」として保存してください"
        cases = [("名簿.zip", b"PK\x03\x04" + bytes(60), "Excel のブック(.xlsx)" + step),
                 ("名簿.xls", b"\xd0\xcf\x11\xe0" + bytes(60), "Excel 97-2003 のブック(.xls)" + step),
                 ("名簿.ods", b"PK\x03\x04" + bytes(60), "Excel のブック(.xlsx)" + step),
                 # Named as a workbook but no archive: an .xls renamed, or a
                 # book locked by a password; an empty file.
                 ("鍵つき.xlsx", b"\xd0\xcf\x11\xe0" + bytes(60), "Excel 97-2003 のブック(.xls)" + step),
                 ("空.xlsx", b"", "入力に見出しの行がありません"),
                 ("名簿.csv", "氏名,学歴\r\n山田,大学\r\n".encode(), "入力に「生年月日」の列がありません"),
                 ("空.csv", b"", "入力に見出しの行がありません")]
        for name, data, message in cases:
            with self.subTest(name=name):
                self.choose(self.write_sheet(name, data))
                self.assertEqual(self.element("sheet-status").text, message)
                self.assertFalse(self.element("sheet-result").is_displayed())

    def test_a_broken_workbook_is_said_so_with_its_fault(self):
        book = (FIXTURES / "名簿.xlsx").read_bytes()

        def rewritten(change):
            buffer = io.BytesIO()
            with zipfile.ZipFile(io.BytesIO(book)) as source, zipfile.ZipFile(buffer, "w") as target:
                for name in source.namelist():
                    data = change(name, source.read(name))
                    if data is not None:
                        target.writestr(name, data)
            return buffer.getvalue()

        cases = [("cut.xlsx", book[:len(book) // 2], "(ZIP の目次がありません)"),
                 ("no-book.xlsx", rewritten(lambda name, data: None if name == "xl/workbook.xml" else data),
                  "(xl/workbook.xml がありません)"),
                 ("cut-sheet.xlsx", rewritten(lambda name, data: data[:len(data) // 2]
                                              if name == "xl/worksheets/sheet1.xml" else data),
                  "(xl/worksheets/sheet1.xml: ")]
        for name, data, fault in cases:
            with self.subTest(name=name):
                self.choose(self.write_sheet(name, data))
                status = self.element("sheet-status").text
                self.assertTrue(status.startswith("ブックが壊れていて読めません" + fault), status)
                self.assertFalse(self.element("sheet-result").is_displayed())

    def test_a_long_sheet_runs_beside_the_page_and_can_be_cancelled(self):
        rows = ["氏名,生年月日,最終学歴,状態"] + [f"人{n},1980-01-{n % 28 + 1:02},大学,卒業" for n in range(300000)]
        self.element("sheet-file").send_keys(str(self.write_sheet("長い名簿.csv", "\r\n".join(rows).encode())))
        WebDriverWait(self.driver, 30).until(lambda d: self.js("return document.getElementById('sheet-bar').value > 0"))
        # The page's own calculation answers meanwhile.
        self.element("year").send_keys(Keys.CONTROL, "a")
        self.element("year").send_keys("1995")
        self.assertTrue(self.element("history").text.startswith("西暦 2001年(平成 13年) 4月　小学校入学"))
        self.assertTrue(self.element("sheet-progress").is_displayed())
        self.element("sheet-cancel").click()
        self.assertEqual(self.element("sheet-status").text, "中止しました。")
        self.assertFalse(self.element("sheet-progress").is_displayed())
        self.assertFalse(self.element("sheet-result").is_displayed())
        # The next sheet runs as ever.
        self.choose(self.write_sheet("名簿.csv", sheet_bytes("utf-8")))
        self.assertEqual(self.element("sheet-counts").text, "7人を読み、4人を計算、履歴36行、エラー3件")
        # Which column feeds which input, before the table, as kesvar-cli says it.
        self.assertEqual(self.element("sheet-mapping").text,
                         "列: 生年月日←生年月日, 最終学歴←最終学歴, 状態←状態, 大学浪人←大学浪人, "
                         "年齢を表示する←年齢を表示する; 使わない列: 氏名, 社員番号, 高校名, 大学名")

    def test_nothing_of_a_sheet_is_kept(self):
        before = self.js("return [Object.keys(localStorage).sort(), sessionStorage.length]")
        self.choose(self.write_sheet("名簿.csv", sheet_bytes("utf-8")))
        self.assertTrue(self.element("sheet-result").is_displayed())
        databases = self.driver.execute_async_script(
            "indexedDB.databases().then((list) => arguments[0](list.map((d) => d.name)))")
        self.assertEqual(databases, [])
        self.assertEqual(self.js("return [Object.keys(localStorage).sort(), sessionStorage.length]"), before)
        self.assertEqual(self.driver.current_url, HTML.as_uri())
        stored = self.js("return Object.values(localStorage).join()")
        self.assertNotIn("山田", stored)
        self.assertEqual(self.element("sheet-privacy").text, "ファイルはこのページの中だけで読み、どこにも送らず、保存もしません。")


if __name__ == "__main__":
    unittest.main()
