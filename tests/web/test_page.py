"""kesvar.html in headless Chromium, opened from disk and worked through its
controls, and its script interface against kesvar-cli.

    KESVAR_HTML=build/web/kesvar.html KESVAR_CLI=build/native/bin/kesvar-cli \
        /usr/bin/python3 -m unittest tests/web/test_page.py
"""

import functools
import http.server
import json
import os
import random
import re
import subprocess
import threading
import time
import unittest
from pathlib import Path

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from browser import Browser
from pagecase import CLI, HTML, SETTLED, PageCase

DEFAULT_LINES = [
    "西暦 1986年(昭和 61年) 4月　小学校入学",
    "西暦 1992年(平成  4年) 3月　小学校卒業",
    "西暦 1992年(平成  4年) 4月　中学校入学",
    "西暦 1995年(平成  7年) 3月　中学校卒業",
    "西暦 1995年(平成  7年) 4月　高校入学",
    "西暦 1998年(平成 10年) 3月　高校卒業",
    "西暦 1998年(平成 10年) 4月　大学入学",
    "西暦 2002年(平成 14年) 3月　大学卒業",
]
PRESENT_AGE = re.compile(r"^現在の年齢は\d+歳と\d+日です。$")
BROADCAST_REFUSAL = "6ヶ月または1年制の放送大学から大学院へは進学できません"


class PageTest(PageCase):
    DOWNLOADS = True

    # What the page shows.
    def history_lines(self):
        text = self.driver.execute_script("return document.getElementById('history').textContent")
        return text.split("\r\n")

    def assert_history(self, expected_lines):
        lines = self.history_lines()
        self.assertEqual(lines[:-1], expected_lines)
        self.assertRegex(lines[-1], PRESENT_AGE)

    # Working the controls as a user does.
    def choose(self, element_id, text):
        Select(self.element(element_id)).select_by_visible_text(text)

    def type_into(self, element_id, text):
        field = self.element(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text if text else Keys.DELETE)

    def tick(self, label):
        box = self.driver.find_element(By.XPATH, f"//label[normalize-space()='{label}']/input")
        box.click()

    def test_first_history_appears_with_the_defaults(self):
        self.assert_history(DEFAULT_LINES)
        values = {i: self.element(i).get_attribute("value") for i in ("year", "month", "day")}
        self.assertEqual(values, {"year": "1980", "month": "1", "day": "1"})
        for element_id, text in (("era", "西暦"), ("final", "大学"), ("outcome", "卒業"),
                                 ("highSchool", "3年制"), ("vocational", "2年制"),
                                 ("university", "4年制"), ("path", "高校/高専から普通に大学へ進学")):
            self.assertEqual(Select(self.element(element_id)).first_selected_option.text, text)
        self.assertEqual(self.element("particle").text, "を")

    def test_cases_worked_through_the_controls(self):
        self.choose("final", "大学院修士")
        self.type_into("retake-6", "1")
        self.assert_history(DEFAULT_LINES[:6] + [
            "西暦 1999年(平成 11年) 4月　大学入学",
            "西暦 2003年(平成 15年) 3月　大学卒業",
            "西暦 2003年(平成 15年) 4月　大学院入学",
            "西暦 2005年(平成 17年) 3月　大学院修士修了",
        ])
        self.choose("era", "昭和")
        self.type_into("year", "55")
        self.choose("final", "高校/高専")
        self.choose("outcome", "入学")
        self.tick("年齢を表示する")
        self.assertEqual(self.element("particle").text, "に")
        ages = ["(6歳)", "(12歳)", "(12歳)", "(15歳)", "(15歳)"]
        self.assert_history([line + age for line, age in zip(DEFAULT_LINES, ages)])
        # An empty count counts as 0.
        self.choose("final", "大学")
        self.choose("outcome", "卒業")
        self.tick("年齢を表示する")
        self.type_into("retake-6", "")
        self.assert_history(DEFAULT_LINES)
        # Full-width digits, as a Japanese input method types them, become plain.
        self.choose("era", "西暦")
        self.type_into("year", "１９８１")
        self.assertEqual(self.element("year").get_attribute("value"), "1981")
        self.assertEqual(self.history_lines()[0], "西暦 1987年(昭和 62年) 4月　小学校入学")

    def test_refusal_shows_the_message_where_the_history_was(self):
        self.choose("final", "大学院修士")
        self.choose("university", "6ヶ月制(放送)")
        self.assertFalse(self.element("history").is_displayed())
        self.assertEqual(self.element("refusal").text, BROADCAST_REFUSAL)
        for button in ("copy", "save-text", "save-csv"):
            self.assertFalse(self.element(button).is_enabled(), button)
        self.choose("university", "4年制")
        self.assertTrue(self.element("history").is_displayed())
        self.assertFalse(self.element("refusal").is_displayed())

    def test_impossible_date_is_marked_on_the_date_inputs(self):
        self.type_into("month", "2")
        self.type_into("day", "30")
        for element_id in ("year", "month", "day"):
            self.assertEqual(self.element(element_id).get_attribute("aria-invalid"), "true")
        self.assertTrue(self.element("birth-error").is_displayed())
        self.assertFalse(self.element("history").is_displayed())
        self.assertEqual(self.element("refusal").text, "生年月日が正しい日付ではありません。")
        self.type_into("day", "29")
        self.assertEqual(self.element("day").get_attribute("aria-invalid"), "false")
        self.assertFalse(self.element("birth-error").is_displayed())
        self.assert_history(DEFAULT_LINES)

    def test_era_date_outside_its_era_shows_the_eras_span(self):
        self.choose("era", "昭和")
        self.type_into("year", "70")
        self.element("year").send_keys(Keys.TAB)  # an error shows once the field is left
        self.assertEqual(self.element("year").get_attribute("aria-invalid"), "true")
        self.assertEqual(self.element("refusal").text, "昭和は1926年12月25日から1989年1月7日までです")
        self.type_into("year", "55")
        self.assertEqual(self.element("year").get_attribute("aria-invalid"), "false")
        self.assert_history(DEFAULT_LINES)

    def test_inputs_follow_the_final_level(self):
        def enabled(*ids):
            return [self.element(i).is_enabled() for i in ids]

        self.tick("大学は秋季入学")
        self.choose("final", "中学校")
        self.assertEqual(enabled("retake-1", "retake-2", "retake-3", "highSchool", "university", "path"),
                         [True, True, False, False, False, False])
        # Disabled, but its mark stays.
        self.assertTrue(self.element("option-3").is_selected())
        self.assertFalse(self.element("option-3").is_enabled())
        self.choose("final", "短大")
        self.assertEqual(enabled("retake-4", "repeat-4", "retake-5", "vocational"), [True, True, False, False])
        self.choose("final", "専門学校")
        self.assertEqual(enabled("retake-4", "retake-5", "vocational"), [False, True, True])
        self.choose("final", "大学院博士")
        self.assertTrue(all(enabled(*[f"{k}-{n}" for k in ("retake", "repeat") for n in range(1, 9)])))
        self.assertTrue(all(enabled(*[f"option-{n}" for n in range(11)])))

    def test_months_of_leave(self):
        # Four months at university count as half a year; the field follows
        # the final level like the counts.
        self.assertFalse(self.element("leave-7").is_enabled())
        self.type_into("leave-6", "4")
        self.assert_history(DEFAULT_LINES[:-1] + ["西暦 2002年(平成 14年) 9月　大学卒業"])
        self.choose("final", "短大")
        self.assertEqual([self.element(f"leave-{n}").is_enabled() for n in range(3, 9)],
                         [True, True, False, False, False, False])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#leave-1, #leave-2"), [])
        result = self.driver.execute_script(
            "return Kesvar.calculate(JSON.parse(arguments[0]))",
            json.dumps({"birth": "1980-01-01", "leave": {"大学": 6, "高校": 13}, "today": "2031-07-09"}))
        self.assertEqual([line["text"] for line in result["lines"][-4:]], [
            "西暦 1995年(平成  7年) 4月　高校入学",
            "西暦 2000年(平成 12年) 3月　高校卒業",
            "西暦 2000年(平成 12年) 4月　大学入学",
            "西暦 2004年(平成 16年) 9月　大学卒業",
        ])

    def test_a_greyed_option_is_kept_but_changes_nothing(self):
        self.choose("final", "大学院修士")
        self.tick("大学最終学年を飛び越えて大学院へ")
        self.choose("final", "大学")
        for _ in range(2):  # as chosen, then after a reload
            self.assertTrue(self.element("option-5").is_selected())
            self.assertFalse(self.element("option-5").is_enabled())
            self.assert_history(DEFAULT_LINES)
            self.open_page()

    def test_copy_and_both_downloads(self):
        self.tick("年齢を表示する")
        expected = self.driver.execute_script("return document.getElementById('history').textContent")
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.element("copy").click()
        WebDriverWait(self.driver, 5).until(lambda d: self.element("status").text)
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('error: ' + e))")
        self.assertEqual(copied, expected)

        self.element("save-text").click()
        text = self.downloaded("MyHistory.txt")
        self.assertEqual(text.decode("utf-8"), expected)
        self.element("save-csv").click()
        csv = self.downloaded("MyHistory.csv")
        self.assertTrue(csv.startswith("\ufeff履歴,西暦年,和暦,月,学歴,年齢,エラー\r\n".encode()))
        if CLI:
            today = self.driver.execute_script(
                "const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]"
                ".map((n) => String(n).padStart(2, '0')).join('-')")
            cli = subprocess.run([CLI, "--birth", "1980-01-01", "--ages", "--today", today, "--format", "csv"],
                                 capture_output=True, timeout=30, check=True)
            self.assertEqual(csv, cli.stdout)

    def downloaded(self, name):
        path = Path(self.downloads) / name
        deadline = time.monotonic() + 10
        while not path.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        data = path.read_bytes()
        path.unlink()
        return data

    def test_reset_asks_first(self):
        self.type_into("year", "1990")
        self.choose("final", "中学校")
        self.element("reset").click()
        self.driver.switch_to.alert.dismiss()
        self.assertEqual(self.element("year").get_attribute("value"), "1990")
        self.element("reset").click()
        alert = self.driver.switch_to.alert
        self.assertEqual(alert.text, "入力値をリセットします。よろしいですか？")
        alert.accept()
        self.assertEqual(self.element("year").get_attribute("value"), "1980")
        self.assertEqual(Select(self.element("final")).first_selected_option.text, "大学")
        self.assert_history(DEFAULT_LINES)

    def test_inputs_come_back_after_a_reload(self):
        self.choose("era", "平成")
        self.type_into("year", "4")
        self.type_into("repeat-3", "1")
        self.choose("path", "専門学校から大学へ進学")
        self.tick("年齢を表示する")
        before = self.history_lines()
        self.open_page()
        self.assertEqual(Select(self.element("era")).first_selected_option.text, "平成")
        self.assertEqual(self.element("year").get_attribute("value"), "4")
        self.assertEqual(self.element("repeat-3").get_attribute("value"), "1")
        self.assertEqual(Select(self.element("path")).first_selected_option.text, "専門学校から大学へ進学")
        self.assertTrue(self.element("option-10").is_selected())
        self.assertEqual(self.history_lines(), before)

    def test_era_converter(self):
        # The era years that exist in the typed year only; nothing for a year no era reached.
        cases = [("西暦", "2019", [("西暦", "2019年"), ("平成", "31年"), ("令和", "元年")]),
                 ("平成", "1", [("西暦", "1989年"), ("昭和", "64年"), ("平成", "元年")]),
                 ("昭和", "64", [("西暦", "1989年"), ("昭和", "64年"), ("平成", "元年")]),
                 ("西暦", "1900", [("西暦", "1900年"), ("明治", "33年")]),
                 ("西暦", "1868", [("西暦", "1868年"), ("明治", "元年")]),
                 ("西暦", "1912", [("西暦", "1912年"), ("明治", "45年"), ("大正", "元年")]),
                 ("西暦", "1926", [("西暦", "1926年"), ("大正", "15年"), ("昭和", "元年")]),
                 ("西暦", "1927", [("西暦", "1927年"), ("昭和", "2年")]),
                 ("令和", "99999", [("西暦", "12017年"), ("令和", "9999年")]),
                 ("西暦", "19999999999999", [("西暦", "1999年"), ("平成", "11年")]),
                 ("令和", "", []),
                 ("西暦", "0", []),
                 ("令和", "0", []),
                 ("西暦", "1867", []),
                 ("昭和", "65", []),
                 ("平成", "32", []),
                 ("西暦", "-25", [])]
        for era, year, expected in cases:
            self.choose("converter-era", era)
            self.type_into("converter-year", year)
            rows = self.driver.execute_script("""
                return [...document.querySelectorAll('#converter-result tr')]
                    .map((row) => [row.cells[0].textContent, row.cells[1].textContent]);""")
            self.assertEqual([tuple(row) for row in rows], expected, (era, year))

    def test_works_from_a_static_host(self):
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=str(HTML.parent))
        handler.log_message = lambda *args: None
        with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            try:
                url = f"http://127.0.0.1:{server.server_address[1]}/{HTML.name}"
                self.driver.get_log("performance")
                self.driver.get(url)
                self.assertIs(self.driver.execute_async_script(SETTLED), True)
                self.assert_history(DEFAULT_LINES)
                self.assertEqual([u for u in self.requested_urls() if not u.startswith("data:")], [url])
            finally:
                server.shutdown()

    def test_script_interface(self):
        calculate = "return Kesvar.calculate(JSON.parse(arguments[0]))"
        example = {"birth": "1980-01-01", "final": "大学", "outcome": "卒業",
                   "retake": {"大学": 1}, "repeat": {"高校": 1},
                   "highSchool": "3年制", "vocational": "2年制", "university": "4年制",
                   "path": "高校/高専から普通に大学へ進学", "options": ["大学は秋季入学"],
                   "ages": True, "today": "2031-07-09"}
        result = self.driver.execute_script(calculate, json.dumps(example))
        self.assertIsNone(result["error"])
        self.assertEqual(result["lines"][0], {"text": "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)", "year": 1986,
                                              "era": "昭和61年", "month": 4, "event": "小学校入学", "age": 6})
        self.assertEqual(result["lines"][-1]["text"], "西暦 2004年(平成 16年) 9月　大学卒業(24歳)")
        self.assertEqual(result["presentAge"], "現在の年齢は51歳と189日です。")
        self.assertEqual(result["text"], "\r\n".join([line["text"] for line in result["lines"]]
                                                     + [result["presentAge"]]))
        # Missing keys take the window's defaults, the birth date included.
        defaults = self.driver.execute_script(calculate, json.dumps({"today": "2031-07-09"}))
        self.assertEqual(defaults["text"].split("\r\n")[:-1], DEFAULT_LINES)
        self.assertIsNone(defaults["lines"][0]["age"])
        for request, error in (({"final": "修士", "university": "6ヶ月制(放送)"}, BROADCAST_REFUSAL),
                               ({"weight": 60}, "不明な項目です: weight"),
                               ({"final": "幼稚園"}, "--final「幼稚園」: 学歴の一覧にありません。使える値: 小学校、中学校、高校 …(すべては kesvar-cli --list 最終学歴)"),
                               # Names every object inherits are no keys of a request.
                               ({"constructor": "x"}, "不明な項目です: constructor"),
                               ({"toString": "x"}, "不明な項目です: toString"),
                               ({"hasOwnProperty": "x"}, "不明な項目です: hasOwnProperty"),
                               ({"__proto__": {"final": "中学校"}}, "不明な項目です: __proto__"),
                               ({"retake": {"constructor": 1}}, "--retake「constructor=1」: 「学歴=年数」(例: 大学=1)ではありません"),
                               # Types as JSON has them, the key named.
                               ({"ages": "false"}, "ages: true か false を指定してください"),
                               ({"ages": 1}, "ages: true か false を指定してください"),
                               ({"retake": {"大学": "1"}}, "retake.大学: 0 から 99 までの整数を指定してください"),
                               ({"repeat": {"高校": 1.5}}, "repeat.高校: 0 から 99 までの整数を指定してください"),
                               ({"retake": [1]}, 'retake: 段階ごとの回数を { "大学": 1 } の形で指定してください'),
                               ({"repeat": {"大学": 100}}, "--repeat「大学=100」: 0 から 99 までの整数ではありません"),
                               ({"leave": {"大学": "6"}}, "leave.大学: 0 から 120 までの整数を指定してください"),
                               ({"leave": {"修士": 0.5}}, "leave.修士: 0 から 120 までの整数を指定してください"),
                               ({"leave": 6}, 'leave: 段階ごとの月数を { "大学": 6 } の形で指定してください'),
                               ({"leave": {"大学": 121}}, "--leave「大学=121」: 0 から 120 までの整数ではありません"),
                               ({"leave": {"中学": 6}},
                                "--leave「中学=6」: 「学歴=月数」(高校から博士まで。例: 大学=6)ではありません"),
                               ({"options": "大学は秋季入学"}, "options: 項目名(文字列)の配列を指定してください"),
                               ({"options": [3]}, "options: 項目名(文字列)の配列を指定してください"),
                               ({"birth": 19800101}, "birth: 文字列を指定してください"),
                               ({"final": 5}, "final: 文字列を指定してください"),
                               ({"path": 1.5}, "path: 文字列か整数を指定してください"),
                               ({"path": 8}, "--path「8」: 番号は 0 から 7 までです")):
            with self.subTest(request=request):
                result = self.driver.execute_script(calculate, json.dumps(request))
                self.assertEqual((result["error"], result["text"], result["lines"]), (error, "", []))
        for request in ("[]", "\"1980-01-01\"", "7"):
            result = self.driver.execute_script(calculate, request)
            self.assertEqual(result["error"], "計算の条件はオブジェクトで指定してください")
        # A day the date check rejects: its message, without the window's error code.
        late = {"birth": "2080-01-01", "today": "2031-07-09"}
        result = self.driver.execute_script(calculate, json.dumps(late))
        self.assertEqual(result["text"], "")
        self.assertNotIn("コード", result["error"])
        self.assertNotIn("0x", result["error"])
        if CLI:
            _, _, err = run_cli(cli_arguments(late))
            self.assertIn(result["error"], err)

    def test_every_input_is_labelled_and_reached_by_keyboard(self):
        unlabelled = self.driver.execute_script("""
            return [...document.querySelectorAll('input, select, button')]
                .filter((e) => !(e.labels && e.labels.length) && !e.textContent.trim())
                .map((e) => e.id);""")
        self.assertEqual(unlabelled, [])
        reachable = self.driver.execute_script("""
            return [...document.querySelectorAll('input, select, button')]
                .filter((e) => !e.disabled && e.getClientRects().length).map((e) => e.id);""")
        self.driver.find_element(By.TAG_NAME, "body").click()
        seen = []
        for _ in range(len(reachable) + 10):
            # Through the keyboard, as keys sent to a file input would name a file.
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            seen.append(self.driver.switch_to.active_element.get_attribute("id"))
        self.assertLessEqual(set(reachable), set(seen))
        # Typing into the year field alone updates the history.
        year = self.element("year")
        year.send_keys(Keys.END, Keys.BACKSPACE, "1")
        self.assertEqual(self.history_lines()[0], "西暦 1987年(昭和 62年) 4月　小学校入学")

    def test_narrow_screen_needs_no_sideways_scrolling(self):
        try:
            self.browser.set_viewport(360, 740)
            self.open_page()
            widths = self.driver.execute_script(
                "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
            self.assertLessEqual(widths[0], widths[1])
            self.assert_history(DEFAULT_LINES)
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def requested_urls(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def test_no_request_leaves_the_page(self):
        self.driver.get_log("performance")
        self.open_page()
        self.choose("final", "大学院博士")
        urls = self.requested_urls()
        self.assertTrue(urls)
        self.assertEqual([u for u in urls if not u.startswith(("file:", "data:"))], [])
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        self.assertIn("connect-src 'none'", policy)
        self.assertIn("default-src 'none'", policy)
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def test_the_libraries_inlined_carry_their_licences(self):
        # The page is the one file handed on: the XML parser's terms ask
        # for its notice in every copy, and for that of what it bundles.
        page = HTML.read_text(encoding="utf-8")
        for notice in ["Copyright (c) Isaac Z. Schlueter and Contributors",
                       "Copyright Louis-Dominique Dubeau and contributors to xmlchars"]:
            with self.subTest(notice=notice):
                self.assertIn(notice, page)


LEVELS = ["小学校", "中学校", "高校/高専", "短大", "専門学校", "大学", "大学院修士", "大学院博士"]
SHORT_LEVELS = ["小学", "中学", "高校", "短大", "専門", "大学", "修士", "博士", "高専"]
OUTCOMES = ["入学", "卒業"] + [f"{n}年目に{kind}" for kind in ("中退", "除籍") for n in range(1, 9)]
HIGH_SCHOOL = ["3年制", "4年制(夜間、通信)", "5年制(高専)", "7年制(高専+専攻科)"]
VOCATIONAL = ["1年制", "2年制", "3年制", "4年制"]
UNIVERSITY = ["4年制", "5年制(夜間)", "6年制(医学部)", "6ヶ月制(放送)", "1年制(放送)"]
PATHS = ["高校/高専から普通に大学へ進学", "高専から大学2年次へ編入", "高専から大学3年次へ編入",
         "編入せず短大から大学へ進学", "短大から大学2年次へ編入", "短大から大学3年次へ編入",
         "専門学校から大学へ進学", "高専専攻科から大学院へ進学"]
OPTIONS = ["小学校で上級学年に編入した", "中学校で上級学年に編入した", "高校最終学年を飛び越えて大学へ",
           "大学は秋季入学", "大学は半年留年した", "大学最終学年を飛び越えて大学院へ", "大学院は秋季入学",
           "大学院がいきなり博士課程で4年制", "修士課程1年短縮", "博士課程1年短縮"]
ERAS = [("昭和", "S", 1925, 1926, 1989), ("平成", "H", 1988, 1989, 2019), ("令和", "R", 2018, 2019, 2030)]


def random_birth(rng):
    year, month, day = rng.randint(1930, 2015), rng.randint(1, 12), rng.randint(1, 28)
    form = rng.randrange(5)
    if form == 0:
        return f"{year:04d}-{month:02d}-{day:02d}"
    if form == 1:
        return f"{year}/{month}/{day}"
    name, letter, offset, first, _ = rng.choice([e for e in ERAS if e[3] <= year] or [ERAS[0]])
    era_year = year - offset
    if form == 2:
        return f"{name}{'元' if era_year == 1 else era_year}年{month}月{day}日"
    return f"{rng.choice([letter, letter.lower()])}{era_year}.{month}.{day}"


def random_request(rng):
    """A request as the script interface takes it; now and then one kesvar-cli refuses to read."""
    request = {"birth": random_birth(rng), "today": "2031-07-09"}
    if rng.random() < 0.9:
        request["final"] = rng.choice(LEVELS + SHORT_LEVELS)
    if rng.random() < 0.9:
        request["outcome"] = rng.choice(OUTCOMES)
    for key in ("retake", "repeat"):
        request[key] = {rng.choice(LEVELS + SHORT_LEVELS): rng.choice([0, 1, 2, 3])
                        for _ in range(rng.randrange(3))}
    request["leave"] = {rng.choice(LEVELS[2:] + SHORT_LEVELS[2:]): rng.choice([0, 1, 6, 7, 12, 13, 120])
                        for _ in range(rng.randrange(3))}
    for key, texts in (("highSchool", HIGH_SCHOOL), ("vocational", VOCATIONAL), ("university", UNIVERSITY)):
        if rng.random() < 0.7:
            request[key] = rng.choice(texts)
    if rng.random() < 0.8:
        request["path"] = rng.choice([rng.randrange(8), rng.choice(PATHS)])
    request["options"] = rng.sample(OPTIONS, rng.randrange(4))
    request["ages"] = rng.random() < 0.5
    if rng.random() < 0.08:
        broken = rng.choice([("birth", "1980-02-30"), ("birth", "1980-13-01"), ("final", "幼稚園"),
                             ("retake", {"大学": -1}), ("repeat", {"大学": 100}), ("path", 8),
                             ("leave", {"大学": 121}), ("leave", {"中学": 6}),
                             ("options", ["空を飛んだ"]), ("today", "2031-02-29")])
        request[broken[0]] = broken[1]
    return request


def cli_arguments(request):
    names = {"birth": "--birth", "final": "--final", "outcome": "--outcome", "highSchool": "--high-school",
             "vocational": "--vocational", "university": "--university", "path": "--path", "today": "--today"}
    args = []
    for key, value in request.items():
        if key in names:
            args += [names[key], str(value)]
        elif key in ("retake", "repeat", "leave"):
            for level, count in value.items():
                args += [f"--{key}", f"{level}={count}"]
        elif key == "options":
            for label in value:
                args += ["--option", label]
        elif key == "ages" and value:
            args.append("--ages")
    return args


def run_cli(args):
    done = subprocess.run([CLI, *args], capture_output=True, timeout=30)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


@unittest.skipUnless(CLI, "KESVAR_CLI names no kesvar-cli to compare with")
class DifferentialTest(unittest.TestCase):
    """The same random requests through Kesvar.calculate and kesvar-cli."""

    COUNT = int(os.environ.get("KESVAR_SWEEP", "300"))

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.driver = cls.browser.driver
        cls.driver.get(HTML.as_uri())
        assert cls.driver.execute_async_script(SETTLED) is True

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def test_same_text_and_messages_as_kesvar_cli(self):
        rng = random.Random(20261215)
        requests = [random_request(rng) for _ in range(self.COUNT)]
        # As JSON text: WebDriver would hand the page objects with their keys sorted.
        results = self.driver.execute_script(
            "return JSON.parse(arguments[0]).map((request) => Kesvar.calculate(request))", json.dumps(requests))
        errors = 0
        for request, result in zip(requests, results):
            status, out, err = run_cli(cli_arguments(request))
            with self.subTest(request=json.dumps(request, ensure_ascii=False)):
                if status == 0:
                    self.assertIsNone(result["error"])
                    self.assertEqual(result["text"].replace("\r\n", "\n") + "\n", out)
                    self.assertEqual([line["text"] for line in result["lines"]] + [result["presentAge"]],
                                     result["text"].split("\r\n"))
                else:
                    errors += 1
                    self.assertEqual(out, "")
                    self.assertIsNotNone(result["error"])
                    self.assertIn(result["error"].replace("\r\n", "\n"), err)
        self.assertGreater(errors, 0)
        self.assertLess(errors, self.COUNT)

    def test_same_sheet_fields_as_kesvar_cli(self):
        rng = random.Random(7)
        for _ in range(20):
            request = random_request(rng)
            result = self.driver.execute_script("return Kesvar.calculate(JSON.parse(arguments[0]))",
                                                json.dumps(request))
            if result["error"]:
                continue
            status, out, _ = run_cli(cli_arguments(request) + ["--format", "csv"])
            self.assertEqual(status, 0)
            self.assertEqual(result["csv"], out)


if __name__ == "__main__":
    unittest.main()
