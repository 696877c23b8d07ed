"""The page's résumé form view in headless Chromium: the rows beside the
history, the calendar switch, the start, school names kept across a reload,
the copied rows, the printed page and Kesvar.resume against kesvar-cli.

    KESVAR_HTML=build/web/kesvar.html KESVAR_CLI=build/native/bin/kesvar-cli \
        /usr/bin/python3 -m unittest tests/web/test_resume.py
"""

import json
import subprocess
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from pagecase import CLI, HTML, SETTLED, PageCase

# The window's defaults: born 1980-01-01, university graduate; the column
# starts at 中学校卒業 and names every school's kind in full.
DEFAULT_ROWS = [
    ["", "", "学歴"],
    ["1995", "3", "中学校　卒業"],
    ["1995", "4", "高等学校　入学"], ["1998", "3", "高等学校　卒業"],
    ["1998", "4", "大学　入学"], ["2002", "3", "大学　卒業"],
]
JAPANESE_YEARS = ["", "平成7", "平成7", "平成10", "平成10", "平成14"]


class ResumeViewTest(PageCase):
    def open_page(self):
        super().open_page()
        if not self.element("resume").get_attribute("open"):
            self.element("resume").find_element(By.TAG_NAME, "summary").click()

    def choose(self, element_id, text):
        Select(self.element(element_id)).select_by_visible_text(text)

    def type_into(self, element_id, text):
        field = self.element(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text if text else Keys.DELETE)

    def rows(self):
        return self.driver.execute_script("""
            return [...document.querySelectorAll('#resume-rows tr')]
                .map((row) => [...row.cells].map((cell) => cell.textContent));""")

    def name_fields(self):
        return self.driver.execute_script("""
            return [...document.querySelectorAll('.resume-school')]
                .filter((field) => !field.hidden).map((field) => field.querySelector('label').textContent);""")

    def test_view_follows_the_history_and_its_switches(self):
        self.assertEqual(self.rows(), DEFAULT_ROWS)
        # The names of compulsory schools only where the column shows them.
        self.assertEqual(self.name_fields(), ["中学校名", "高校名", "大学名"])
        self.choose("resume-calendar", "和暦 (平成14)")
        self.assertEqual([row[0] for row in self.rows()], JAPANESE_YEARS)
        self.choose("resume-from", "高校入学から")
        self.assertEqual(self.rows()[1], ["平成7", "4", "高等学校　入学"])
        self.element("resume-heading").click()
        self.assertEqual(self.rows()[0], ["平成7", "4", "高等学校　入学"])
        # The history's own inputs drive the view.
        self.choose("final", "大学院博士")
        self.assertEqual(self.rows()[-1], ["平成19", "3", "大学院　博士課程　修了"])
        self.assertEqual(self.name_fields(), ["高校名", "大学名", "修士課程名", "博士課程名"])
        self.choose("resume-from", "最終学歴から")
        self.assertEqual([row[2] for row in self.rows()], ["大学院　修士課程　入学", "大学院　修士課程　修了",
                                                           "大学院　博士課程　進学", "大学院　博士課程　修了"])
        self.choose("resume-from", "小学校から")
        self.assertEqual(self.rows()[0], ["昭和61", "4", "小学校　入学"])
        self.choose("final", "中学校")
        self.assertEqual(self.name_fields(), ["小学校名", "中学校名"])

    def test_names_typed_are_shown_and_remembered_across_a_reload(self):
        self.choose("resume-calendar", "和暦 (平成14)")
        self.type_into("school-高校", "東京都立○○高等学校")
        self.type_into("school-大学", "○○大学　経済学部")
        rows = self.rows()
        self.assertEqual(rows[2:], [["平成7", "4", "東京都立○○高等学校　入学"], ["平成10", "3", "東京都立○○高等学校　卒業"],
                                    ["平成10", "4", "○○大学　経済学部　入学"], ["平成14", "3", "○○大学　経済学部　卒業"]])
        self.open_page()
        self.assertEqual(self.element("school-高校").get_attribute("value"), "東京都立○○高等学校")
        self.assertEqual(self.element("school-大学").get_attribute("value"), "○○大学　経済学部")
        self.assertEqual(Select(self.element("resume-calendar")).first_selected_option.text, "和暦 (平成14)")
        self.assertEqual(self.rows(), rows)
        # A name off the path is kept for when the path comes back to it.
        self.choose("final", "中学校")
        self.choose("final", "大学")
        self.assertEqual(self.rows(), rows)

    def test_copies_tab_separated_rows_and_plain_lines(self):
        self.type_into("school-大学", "○○大学")
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        cases = [("resume-copy-rows", "\t\t学歴\n" + "".join(f"{y}\t{m}\t{t}\n" for y, m, t in DEFAULT_ROWS[1:4])
                  + "1998\t4\t○○大学　入学\n2002\t3\t○○大学　卒業\n"),
                 ("resume-copy-lines", "学歴\n1995年3月　中学校　卒業\n1995年4月　高等学校　入学\n"
                  "1998年3月　高等学校　卒業\n1998年4月　○○大学　入学\n2002年3月　○○大学　卒業\n")]
        for button, expected in cases:
            self.driver.execute_script("document.getElementById('resume-status').textContent = ''")
            self.element(button).click()
            WebDriverWait(self.driver, 5).until(lambda d: self.element("resume-status").text)
            copied = self.driver.execute_async_script(
                "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('error: ' + e))")
            self.assertEqual(copied, expected, button)

    def test_leaving_in_school_and_added_rows_are_shown_and_remembered(self):
        self.choose("outcome", "3年目に中退")
        self.type_into("resume-left", "9")
        self.type_into("resume-reason", "一身上の都合")
        self.element("resume-add-row").click()
        self.type_into_selector("#resume-added li:last-child .added-month", "1999-8")
        self.type_into_selector("#resume-added li:last-child .added-text", "米国○○大学 夏期研修")
        expected = [["1998", "4", "大学　入学"], ["1999", "8", "米国○○大学 夏期研修"],
                    ["2000", "9", "大学　一身上の都合により中途退学"]]
        self.assertEqual(self.rows()[-3:], expected)
        # Rows written as a school's kind lead to its name field.
        self.driver.execute_script("document.querySelector('#resume-rows tr.resume-unnamed').click()")
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "school-中学校")
        self.open_page()
        self.assertEqual(self.rows()[-3:], expected)
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.element("resume-copy-rows").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.element("resume-status").text)
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('error: ' + e))")
        self.assertTrue(copied.endswith("".join(f"{y}\t{m}\t{t}\n" for y, m, t in expected)), copied)
        # A student: 在学中 in place of 見込み.
        self.choose("outcome", "卒業")
        self.type_into("resume-left", "")
        self.type_into("year", "2005")
        self.element("resume-in-school").click()
        self.assertEqual(self.rows()[-1], ["", "", "大学　在学中"])

    def test_a_leaves_start_and_the_full_term_doctorate(self):
        self.choose("final", "大学院博士")
        self.assertFalse(self.element("leave-start-大学").is_displayed())
        self.driver.execute_script("""
            const input = document.getElementById('leave-6');
            input.value = '12';
            input.dispatchEvent(new Event('input', { bubbles: true }));""")
        self.type_into("leave-start-大学", "1999-4")
        self.type_into("leave-reason-大学", "語学留学")
        self.element("resume-full-term").click()
        texts = [row[2] for row in self.rows()]
        self.assertEqual(texts[5:8], ["大学　語学留学のため休学", "大学　復学", "大学　卒業"])
        self.assertEqual(texts[-2:], ["大学院　博士課程　進学", "大学院　博士課程　単位取得満期退学"])
        self.open_page()
        self.assertEqual([row[2] for row in self.rows()], texts)

    def type_into_selector(self, selector, text):
        field = self.driver.find_element(By.CSS_SELECTOR, selector)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text)

    def test_prints_the_form_when_chosen(self):
        shown = """return ['inputs', 'result', 'resume', 'resume-table', 'resume-settings']
            .map((id) => getComputedStyle(document.getElementById(id)).display !== 'none');"""
        try:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            # Unless chosen the history prints, the folded sections do not.
            self.assertEqual(self.driver.execute_script(shown), [True, True, False, True, True])
            self.driver.execute_script("arguments[0].click()", self.element("resume-print"))
            self.assertEqual(self.driver.execute_script(shown), [False, False, True, True, False])
            self.driver.get(HTML.as_uri())
            self.assertIs(self.driver.execute_async_script(SETTLED), True)
            self.assertTrue(self.element("resume-print").is_selected())
            self.assertTrue(self.element("resume").get_attribute("open"))  # a chosen form is in view
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def test_script_interface(self):
        resume = "return Kesvar.resume(JSON.parse(arguments[0]))"
        request = {"birth": "2004-06-01", "final": "修士", "calendar": "和暦", "from": "中学校卒業",
                   "heading": True, "schools": {"高校": "東京都立○○高等学校", "大学": "Ａ大学,経済学部"},
                   "today": "2026-12-15"}
        result = self.driver.execute_script(resume, json.dumps(request))
        self.assertIsNone(result["error"])
        self.assertEqual(result["rows"], [
            {"year": "", "month": "", "text": "学歴", "level": None, "named": False},
            {"year": "令和2", "month": "3", "text": "中学校　卒業", "level": "中学校", "named": False},
            {"year": "令和2", "month": "4", "text": "東京都立○○高等学校　入学", "level": "高校", "named": True},
            {"year": "令和5", "month": "3", "text": "東京都立○○高等学校　卒業", "level": "高校", "named": True},
            {"year": "令和5", "month": "4", "text": "Ａ大学,経済学部　入学", "level": "大学", "named": True},
            {"year": "令和9", "month": "3", "text": "Ａ大学,経済学部　卒業見込み", "level": "大学", "named": True},
        ])
        for wrong, error in (({"calendar": "旧暦"}, "--calendar「旧暦」: 一覧にありません"),
                             ({"schools": "高校"}, "schools: 段階ごとの学校名を { \"高校\": \"…\" } の形で指定してください"),
                             ({"schools": {"幼稚園": "○○"}}, "--school「幼稚園=○○」")):
            result = self.driver.execute_script(resume, json.dumps(wrong))
            self.assertEqual(result["rows"], [])
            self.assertTrue(result["error"].startswith(error), result["error"])
        if not CLI:
            return
        # The same rows as kesvar-cli's --format resume.
        for request, args in (
                (request, ["--birth", "2004-06-01", "--final", "修士", "--calendar", "和暦", "--from", "中学校卒業",
                           "--heading", "--school", "高校=東京都立○○高等学校", "--school", "大学=Ａ大学,経済学部",
                           "--today", "2026-12-15"]),
                ({"birth": "1980-01-01", "final": "大学院博士", "outcome": "2年目に中退", "from": "最終学歴",
                  "today": "2026-12-15"},
                 ["--birth", "1980-01-01", "--final", "大学院博士", "--outcome", "2年目に中退", "--from", "最終学歴",
                  "--today", "2026-12-15"]),
                ({"birth": "1980-01-01", "final": "大学院博士", "outcome": "2年目に中退", "from": "最終学歴の一つ前から",
                  "left": "9", "reason": "一身上の都合", "leave": {"大学": 12}, "leaveStart": {"大学": "1999-4"},
                  "leaveReason": {"大学": "語学留学"}, "rows": ["2004-4=○○研究所 研究生"], "today": "2026-12-15"},
                 ["--birth", "1980-01-01", "--final", "大学院博士", "--outcome", "2年目に中退", "--from",
                  "最終学歴の一つ前から", "--left", "9", "--reason", "一身上の都合", "--leave", "大学=12@1999-4",
                  "--leave-reason", "大学=語学留学", "--row", "2004-4=○○研究所 研究生", "--today", "2026-12-15"]),
                ({"birth": "2005-06-01", "inSchool": True, "from": "最終学歴から", "today": "2026-12-15"},
                 ["--birth", "2005-06-01", "--in-school", "--from", "最終学歴から", "--today", "2026-12-15"])):
            result = self.driver.execute_script(resume, json.dumps(request))
            cli = subprocess.run([CLI, "--format", "resume", *args], capture_output=True, timeout=30, check=True)
            self.assertEqual("".join(f"{r['year']}\t{r['month']}\t{r['text']}\n" for r in result["rows"]),
                             cli.stdout.decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
