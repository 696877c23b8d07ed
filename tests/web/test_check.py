"""The page's 照合 section in headless Chromium: stated rows pasted as a
spreadsheet or a résumé gives them, the verdict in kesvar-cli's words, the
explanation put into the inputs, and nothing of the rows kept.

    KESVAR_HTML=build/web/kesvar.html KESVAR_CLI=build/native/bin/kesvar-cli \
        /usr/bin/python3 -m unittest tests/web/test_check.py
"""

import subprocess
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from pagecase import CLI, HTML, PageCase
from test_page import DEFAULT_LINES

# Born 1980-01-01: a year of 浪人 and one more year at university, as a
# résumé's 学歴 column copied from a spreadsheet (年, 月, 学歴 by tabs).
RETAKE_AND_REPEAT = ("\t\t学歴\n"
                     "平成10\t3\t東京都立○○高等学校　卒業\n"
                     "平成11\t4\t○○大学　経済学部　入学\n"
                     "平成16\t3\t○○大学　経済学部　卒業\n")
# A master's course that starts before the university's end.
OVERLAPPING = ("平成10\t3\t東京都立○○高等学校　卒業\n"
               "平成10\t4\t○○大学　経済学部　入学\n"
               "平成15\t3\t○○大学　経済学部　卒業\n"
               "平成14\t4\t○○大学大学院　経済学研究科　修士課程　入学\n"
               "平成16\t3\t○○大学大学院　経済学研究科　修士課程　修了\n")
AUTUMN = "1998-3 高校卒業\n2002-9 大学卒業\n"


class CheckSectionTest(PageCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def type_into(self, element_id, text):
        field = self.element(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text)

    def paste(self, text):
        """Pastes the text into the section's rows, as from another program."""
        self.js("return navigator.clipboard.writeText(arguments[0])", text)
        self.paste_clipboard()

    def paste_clipboard(self):
        field = self.element("check-rows")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.CONTROL, "v")

    def check(self, text):
        self.paste(text)
        self.element("check-run").click()
        return self.answer()

    def answer(self):
        return self.js("return [...document.querySelectorAll('#check-lines p')].map((p) => p.textContent)")

    def history_lines(self):
        return self.js("return document.getElementById('history').textContent").split("\r\n")

    def test_verdicts_in_kesvar_clis_words(self):
        cases = [(RETAKE_AND_REPEAT, ["一致: 大学浪人1年、大学留年1年（または休学12か月）",
                                     "または: 大学は5年制(夜間)、大学浪人1年",
                                     "空白期間: 1998年3月 高校卒業 から 1999年4月 大学入学 まで 1年"]),
                 (OVERLAPPING, ["不一致: 2003年3月 大学卒業: 計算では2002年3月（1年の差）",
                                "最も近い説明: 浪人・留年・休学なし"]),
                 (AUTUMN, ["一致: 大学は秋季入学", "または: 大学は半年留年した", "または: 大学休学6か月"]),
                 # A row twice, and lines of 職歴 that are no 学歴 row.
                 ("2002-3 大学卒業\n2002年3月 大学卒業\n職歴\n平成14\t4\t株式会社○○　入社\n",
                  ["一致: 浪人・留年・休学なし", "重複: 2002年3月 大学卒業",
                   "学歴の行として読めないので飛ばしました: 職歴",
                   "学歴の行として読めないので飛ばしました: 平成14\t4\t株式会社○○　入社"]),
                 ("\n", ["不一致: 照合する行がありません"])]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.check(text), expected)
                if CLI and text.strip():
                    self.assertEqual(self.answer(), cli_check(text))
        # Without an explanation there is nothing to put into the inputs; a
        # birth date that is none is said in place of a verdict.
        self.assertFalse(self.element("check-apply").is_displayed())
        self.type_into("day", "32")
        self.assertEqual(self.check(AUTUMN), ["--birth「1980/1/32」: 正しい日付ではありません"
                                              "(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)"])
        self.assertFalse(self.element("check-apply").is_displayed())

    def test_the_explanation_goes_into_the_inputs(self):
        cases = [(RETAKE_AND_REPEAT, {"retake-6": "1", "repeat-6": "1"}, [],
                  "西暦 2004年(平成 16年) 3月　大学卒業"),
                 (AUTUMN, {"retake-6": "0", "repeat-6": "0"}, ["大学は秋季入学"],
                  "西暦 2002年(平成 14年) 9月　大学卒業"),
                 ("1998-3 高校卒業\n1998-4 大学入学\n2002-3 大学卒業\n2002-4 大学院修士入学\n2003-9 大学院修士中退\n",
                  {"final": "6", "outcome": "3"}, [], "西暦 2003年(平成 15年)  　　大学院修士中退")]
        for text, inputs, ticked, last_line in cases:
            with self.subTest(text=text):
                self.open_page()
                # Counts and cases the explanation does not name are cleared.
                self.type_into("retake-3", "2")
                self.check(text)
                self.element("check-apply").click()
                values = self.js("return arguments[0].map((id) => document.getElementById(id).value)", list(inputs))
                self.assertEqual(dict(zip(inputs, values)), inputs)
                self.assertEqual(self.element("retake-3").get_attribute("value"), "0")
                marked = self.js("return [...document.querySelectorAll('#option-list input:checked')]"
                                 ".map((box) => box.parentElement.textContent)")
                self.assertEqual(marked, ticked)
                self.assertEqual(self.history_lines()[-2], last_line)
                self.assertEqual(self.element("check-status").text,
                                 "説明を入力に反映しました。履歴と履歴書の形はこの説明のものです。")
                # The inputs now explain the rows as they are.
                self.element("check-run").click()
                self.assertTrue(self.answer()[0].startswith("一致: "))

    def test_an_explanation_the_inputs_cannot_hold_is_said_so(self):
        self.js("""
            const check = Kesvar.check;
            Kesvar.check = (request, text) => {
              const answer = check(request, text);
              answer.explanations[0].request.options.push("空を飛んだ");
              return answer;
            };""")
        self.check(AUTUMN)
        self.element("check-apply").click()
        self.assertEqual(self.element("check-status").text,
                         "この説明にはこのページの入力にない項目があるため、履歴は説明と同じになりません。")
        self.assertEqual(self.history_lines()[-2], "西暦 2002年(平成 14年) 9月　大学卒業")

    def test_script_interface(self):
        check = "return Kesvar.check(JSON.parse(arguments[0]), arguments[1])"
        answer = self.js(check, '{"birth": "1980-01-01"}', AUTUMN)
        self.assertEqual([e["text"] for e in answer["explanations"]],
                         ["大学は秋季入学", "大学は半年留年した", "大学休学6か月"])
        # Each explanation, given back, makes the stated rows.
        for explanation in answer["explanations"]:
            with self.subTest(explanation=explanation["text"]):
                lines = self.js("return Kesvar.calculate({ ...arguments[0], birth: '1980-01-01' }).lines"
                                ".map((line) => line.text)", explanation["request"])
                self.assertIn("西暦 1998年(平成 10年) 3月　高校卒業", lines)
                self.assertEqual(lines[-1], "西暦 2002年(平成 14年) 9月　大学卒業")
        for request, error in (('{"weight": 60}', "不明な項目です: weight"),
                               ('"1980-01-01"', "計算の条件はオブジェクトで指定してください")):
            with self.subTest(request=request):
                answer = self.js(check, request, AUTUMN)
                self.assertEqual((answer["error"], answer["explanations"]), (error, []))

    def test_the_resume_forms_own_rows_fit(self):
        cases = [({}, "一致: 浪人・留年・休学なし"),
                 ({"retake-6": "1", "resume-calendar": "和暦"}, "一致: 大学浪人1年"),
                 ({"final": "6", "retake-7": "1", "school-大学": "○○大学　経済学部"},
                  "一致: 修士浪人1年")]
        for inputs, verdict in cases:
            with self.subTest(inputs=inputs):
                self.driver.execute_script("localStorage.clear()")
                self.open_page()
                self.js("document.getElementById('resume').open = true")
                for element_id, value in inputs.items():
                    if self.element(element_id).tag_name == "select":
                        Select(self.element(element_id)).select_by_value(value)
                    else:
                        self.type_into(element_id, value)
                self.element("resume-copy-rows").click()
                self.paste_clipboard()
                self.element("check-run").click()
                self.assertEqual(self.answer()[0], verdict)

    def test_the_rows_are_kept_nowhere(self):
        self.check(RETAKE_AND_REPEAT)
        self.element("check-apply").click()
        stored = self.js("return JSON.stringify([{ ...localStorage }, { ...sessionStorage }])")
        self.assertNotIn("○○", stored)
        self.assertNotIn("平成", stored)
        self.assertEqual(self.js("return sessionStorage.length"), 0)
        self.assertEqual(self.driver.current_url, HTML.as_uri())
        self.open_page()
        self.assertEqual(self.element("check-rows").get_attribute("value"), "")
        self.assertEqual(self.answer(), [])
        # The explanation's inputs were kept, as any typed.
        self.assertEqual(self.element("retake-6").get_attribute("value"), "1")

    def test_an_answer_is_of_its_rows_and_birth_date(self):
        self.check(AUTUMN)
        self.type_into("year", "1981")
        self.assertEqual(self.answer(), [])
        self.assertFalse(self.element("check-apply").is_displayed())
        self.element("check-run").click()
        self.assertEqual(self.answer()[0], "一致: 小学校で上級学年に編入した、大学は秋季入学")
        self.element("check-rows").send_keys(Keys.END, "2003-3 大学卒業")
        self.assertEqual(self.answer(), [])

    def test_keyboard_screen_reader_and_phone(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
        try:
            self.open_page()
            self.assertIsNone(self.element("check").get_attribute("open"))
            summary = self.element("check").find_element(By.TAG_NAME, "summary")
            self.js("arguments[0].scrollIntoView()", summary)
            summary.send_keys(Keys.ENTER)
            self.paste(OVERLAPPING)
            self.element("check-rows").send_keys(Keys.CONTROL, Keys.ENTER)
            self.assertEqual(self.answer()[0], "不一致: 2003年3月 大学卒業: 計算では2002年3月（1年の差）")
            self.assertEqual(self.js("return document.activeElement.id"), "check-rows")
            widths = self.js("return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
            self.assertLessEqual(widths[0], widths[1])
            self.assertEqual(self.history_lines()[:-1], DEFAULT_LINES)
            self.driver.execute_cdp_cmd("Accessibility.enable", {})
            self.assertEqual(self.ax_node("#check-rows")["name"]["value"], "学歴欄の行")
            live = {p["name"]: p["value"]["value"] for p in self.ax_node("#check-lines").get("properties", [])}
            self.assertEqual(live.get("live"), "polite")
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def cli_check(text):
    """kesvar-cli's lines for the rows, its 入力 line left out, with the lines it passed over."""
    done = subprocess.run([CLI, "--birth", "1980-01-01", "--check", "--stated-file", "-"],
                          input=text.encode("utf-8"), capture_output=True, timeout=30)
    out = done.stdout.decode("utf-8").splitlines()
    skipped = [line.removeprefix("kesvar-cli: ") for line in done.stderr.decode("utf-8").splitlines()]
    return [line for line in out if not line.startswith("入力: ")] + skipped


if __name__ == "__main__":
    unittest.main()
