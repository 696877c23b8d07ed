"""kesvar.html as a phone, a tablet, a touch screen, an input method, a
screen reader, a printer and a dark screen meet it, in headless Chromium.

    KESVAR_HTML=build/web/kesvar.html /usr/bin/python3 -m unittest tests/web/test_handheld.py
"""

import base64
import json
import re
import shutil
import tempfile
import unittest
import zlib
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from pagecase import HTML, SETTLED, PageCase
from test_page import DEFAULT_LINES

STORAGE_KEY = "kesvar.inputs"
# A doctoral history with ages: the page's longest lines.
DOCTORAL = {"final": "7", "option-10": True}
SECTIONS = ["counts", "courses", "path-section", "special"]


class HandheldTest(PageCase):
    def setUp(self):
        self.driver.get(HTML.as_uri())

    def tearDown(self):
        for command, params in (("Emulation.clearDeviceMetricsOverride", {}),
                                ("Emulation.setTouchEmulationEnabled", {"enabled": False}),
                                ("Emulation.setEmulatedMedia", {"media": "", "features": []})):
            self.driver.execute_cdp_cmd(command, params)

    def open_page(self, stored=None):
        """Opens the page with these inputs stored; none stored gives the defaults."""
        self.driver.execute_script("localStorage.setItem(arguments[0], arguments[1])",
                                   STORAGE_KEY, json.dumps(stored or {}))
        self.driver.get(HTML.as_uri())
        self.assertIs(self.driver.execute_async_script(SETTLED), True)

    def viewport(self, width, height, mobile=None):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1,
            "mobile": width < 700 if mobile is None else mobile})

    def history_lines(self):
        return self.js("return document.getElementById('history').textContent").split("\r\n")

    def stored(self):
        return json.loads(self.js("return localStorage.getItem(arguments[0])", STORAGE_KEY))

    def type_keys(self, element_id, *keys):
        field = self.element(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.DELETE, *keys)

    def birth_error_shown(self):
        return self.js("""
            const fields = ['year', 'month', 'day'].map((id) => document.getElementById(id));
            return [getComputedStyle(document.getElementById('birth-error')).visibility === 'visible',
                    fields.some((f) => f.getAttribute('aria-invalid') === 'true'),
                    fields.some((f) => f.hasAttribute('aria-describedby')),
                    !document.getElementById('refusal').hidden];""")

    def test_phone_shows_the_history_in_the_first_screen(self):
        self.viewport(360, 740)
        self.open_page()
        box = self.js("""
            const r = document.getElementById('history').getBoundingClientRect();
            return [r.top, r.bottom, window.innerHeight];""")
        self.assertGreaterEqual(box[0], 0)
        self.assertLessEqual(box[1], box[2])
        self.assertEqual(self.history_lines()[:-1], DEFAULT_LINES)
        # Folded, each with its line of what it holds.
        state = self.js("""return arguments[0].map((id) => {
            const d = document.getElementById(id);
            return [d.open, d.querySelector('.summary-text').textContent]; });""", SECTIONS)
        self.assertEqual(state, [[False, "なし"], [False, "標準"],
                                 [False, "高校/高専から普通に大学へ進学"], [False, "なし"]])

    def test_sections_holding_changes_open_with_their_summary(self):
        self.viewport(360, 740)
        cases = [({"retake-6": "1"}, "counts", "大学浪人1回"),
                 ({"retake-6": "2", "repeat-3": "1"}, "counts", "高校留年1回、大学浪人2回"),
                 ({"leave-6": "6"}, "counts", "大学休学6か月"),
                 ({"leave-3": "12", "retake-6": "1"}, "counts", "高校休学12か月、大学浪人1回"),
                 ({"university": "2"}, "courses", "大学 6年制(医学部)"),
                 ({"path": "6"}, "path-section", "専門学校から大学へ進学"),
                 ({"option-3": True, "option-10": True}, "special", "大学は秋季入学、年齢を表示する")]
        for stored, section, summary in cases:
            with self.subTest(stored=stored):
                self.open_page(stored)
                opened = self.js("return arguments[0].filter((id) => document.getElementById(id).open)", SECTIONS)
                self.assertEqual(opened, [section])
                self.assertEqual(self.element(section).find_element(By.CLASS_NAME, "summary-text").text, summary)
        # A count the final level disables neither opens its section nor shows.
        self.open_page({"retake-8": "1", "leave-7": "6"})
        self.assertFalse(self.element("counts").get_property("open"))

    def test_stored_values_no_list_holds_leave_the_default(self):
        cases = [{"final": ""}, {"final": "5.0"}, {"final": "8"}, {"final": 5}, {"final": " 5"},
                 {"outcome": "-1"}, {"era": "1e0"}, {"path": "0x1"}, {"university": None}]
        for stored in cases:
            with self.subTest(stored=stored):
                self.open_page(stored)
                shown = self.js("""return ['era', 'final', 'outcome', 'path', 'university']
                    .map((id) => document.getElementById(id).selectedOptions[0]?.text ?? null);""")
                self.assertEqual(shown, ["西暦", "大学", "卒業", "高校/高専から普通に大学へ進学", "4年制"])
                self.assertEqual(self.history_lines()[:-1], DEFAULT_LINES)

    def test_no_sideways_scrolling_at_any_width(self):
        self.open_page(DOCTORAL)
        self.assertRegex(self.history_lines()[-2], r"大学院博士.*\(\d+歳\)$")
        for width in (320, 360, 412, 600, 699, 700, 768, 810, 1024, 1920):
            with self.subTest(width=width):
                self.viewport(width, 900)
                # Folded sections too, as they are opened.
                self.js("for (const d of document.querySelectorAll('details')) d.open = true")
                self.settle()
                overflow = self.js("""
                    const page = document.documentElement;
                    const history = document.getElementById('history');
                    const cut = [...document.querySelectorAll('button, select, input, pre, summary')]
                        .filter((e) => e.getClientRects().length)
                        .filter((e) => e.getBoundingClientRect().right > page.clientWidth + 0.5)
                        .map((e) => e.id || e.tagName);
                    return [page.scrollWidth - page.clientWidth, history.scrollWidth - history.clientWidth, cut];""")
                self.assertEqual(overflow, [0, 0, []])

    def test_touch_targets_are_large_and_the_mouse_keeps_a_compact_form(self):
        self.viewport(360, 740)
        self.open_page()
        self.js("for (const d of document.querySelectorAll('details')) d.open = true")
        heights = """
            return [...document.querySelectorAll('input:not([type=checkbox]), select, button, summary, #option-list label, #resume .checks label')]
                .filter((e) => e.getClientRects().length)
                .map((e) => [e.id || e.textContent.trim(), e.getBoundingClientRect().height]);"""
        self.assertLess(dict(self.js(heights))["year"], 44)
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.settle()
        self.assertTrue(self.js("return matchMedia('(pointer: coarse)').matches"))
        small = [(name, height) for name, height in self.js(heights) if height < 44]
        self.assertEqual(small, [])

    def compose(self, element_id, text):
        """Types text through the input method: composed, then confirmed."""
        self.element(element_id).click()
        self.js("const f = document.getElementById(arguments[0]); f.focus(); f.select();", element_id)
        self.driver.execute_cdp_cmd("Input.imeSetComposition",
                                    {"text": text, "selectionStart": len(text), "selectionEnd": len(text)})
        self.driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def test_input_method_text_counts_without_leaving_the_field(self):
        # 平成元年 begins on 8 January: its case is born in May.
        cases = [("西暦", "1", "１９９５", "1995", "西暦 2001年(平成 13年) 4月　小学校入学"),
                 ("平成", "5", "元", "元", "西暦 1996年(平成  8年) 4月　小学校入学"),
                 ("昭和", "1", "５５", "55", "西暦 1986年(昭和 61年) 4月　小学校入学")]
        for era, month, typed, value, first_line in cases:
            with self.subTest(typed=typed):
                self.open_page()
                Select(self.element("era")).select_by_visible_text(era)
                self.element("month").send_keys(Keys.CONTROL, "a")
                self.element("month").send_keys(month)
                self.compose("year", typed)
                self.assertEqual(self.js("return document.activeElement.id"), "year")
                self.assertEqual(self.element("year").get_attribute("value"), value)
                self.assertEqual(self.history_lines()[0], first_line)
                self.assertEqual(self.stored()["year"], value)
        # 元 is no Western year.
        self.open_page()
        self.compose("year", "元")
        self.assertEqual(self.element("year").get_attribute("value"), "")

    def test_no_date_error_while_a_date_may_still_become_valid(self):
        self.viewport(360, 740)
        self.open_page()
        top = self.js("return document.getElementById('result').getBoundingClientRect().top")
        # Field, keys typed one by one, and whether the last value is an error while still typing.
        cases = [("year", "1995", [False] * 4),
                 ("month", "13", [False, True]),
                 ("month", "12", [False, False]),
                 ("day", "32", [False, True]),
                 ("day", "31", [False, False])]
        for field, keys, errors in cases:
            with self.subTest(field=field, keys=keys):
                self.open_page()
                self.type_keys(field)
                for key, error in zip(keys, errors):
                    self.element(field).send_keys(key)
                    self.assertEqual(self.birth_error_shown(), [error] * 4, key)
                    self.assertEqual(self.js("return document.getElementById('result').getBoundingClientRect().top"), top)
        # The history follows once the date is whole.
        self.open_page()
        self.type_keys("year", "1995")
        self.assertEqual(self.history_lines()[0], "西暦 2001年(平成 13年) 4月　小学校入学")
        # Leaving an unfinished date shows the error, still without moving the page.
        self.type_keys("year", "199")
        self.assertEqual(self.birth_error_shown(), [False] * 4)
        self.element("month").click()
        self.assertEqual(self.birth_error_shown(), [True] * 4)
        self.assertEqual(self.js("return document.getElementById('result').getBoundingClientRect().top"), top)

    def description(self, selector):
        return self.ax_node(selector).get("description", {}).get("value", "")

    def test_accessibility_tree(self):
        self.open_page()
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        expected = ["Kesvar 学歴計算", "履歴", "浪人・留年・休学", "修業年限", "進学・編入", "飛び級・秋季入学など",
                    "履歴書の形", "照合", "名簿の一括計算", "年号変換 Dorvanta"]
        headings = [n["name"]["value"] for n in nodes if n.get("role", {}).get("value") == "heading"]
        self.assertEqual(sorted(headings), sorted(expected))
        self.assertEqual(self.js("return [...document.querySelectorAll('h1, h2')].map((h) => h.textContent)"),
                         expected)
        live = {prop["name"]: prop["value"]["value"] for prop in self.ax_node("#announcement").get("properties", [])}
        self.assertEqual(live.get("live"), "polite")
        # Described by the error only while the date is wrong.
        for selector in ("#year", "#month", "#day"):
            self.assertEqual(self.description(selector), "")
        self.type_keys("day", "32")
        for selector in ("#year", "#month", "#day"):
            self.assertEqual(self.description(selector), "正しい日付ではありません")
        # The new first and last lines are announced; a refusal politely, in their place.
        self.type_keys("day", "1")
        self.element("era").click()
        Select(self.element("final")).select_by_visible_text("大学院修士")
        self.assertEqual(self.element("announcement").get_attribute("textContent"),
                         "西暦 1986年(昭和 61年) 4月　小学校入学 … 西暦 2004年(平成 16年) 3月　大学院修士修了")
        Select(self.element("university")).select_by_visible_text("6ヶ月制(放送)")
        self.assertEqual(self.element("announcement").get_attribute("textContent"),
                         "6ヶ月または1年制の放送大学から大学院へは進学できません")
        roles = [n.get("role", {}).get("value") for n in
                 self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]]
        self.assertNotIn("alert", roles)

    def test_focus_is_visible_in_both_schemes(self):
        for scheme in ("light", "dark"):
            with self.subTest(scheme=scheme):
                self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                    "features": [{"name": "prefers-color-scheme", "value": scheme}]})
                self.open_page()
                self.driver.find_element(By.TAG_NAME, "body").click()
                self.driver.switch_to.active_element.send_keys(Keys.TAB)
                outline, page = self.js("""
                    const style = getComputedStyle(document.activeElement);
                    return [[style.outlineStyle, style.outlineWidth, style.outlineColor],
                            getComputedStyle(document.documentElement).backgroundColor];""")
                self.assertEqual(outline[:2], ["solid", "3px"])
                self.assertGreater(contrast(outline[2], page), 3)

    def test_dark_scheme_colours(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.open_page()
        for selector in ("html", "#history", "#year", "#result", "#copy", "#counts"):
            with self.subTest(selector=selector):
                fore, back = self.js("""
                    let e = document.querySelector(arguments[0]);
                    const fore = getComputedStyle(e).color;
                    while (e && getComputedStyle(e).backgroundColor === 'rgba(0, 0, 0, 0)') e = e.parentElement;
                    return [fore, getComputedStyle(e || document.documentElement).backgroundColor];""", selector)
                self.assertLess(luminance(back), 0.05)
                self.assertGreater(contrast(fore, back), 7)

    def test_print_puts_the_history_first(self):
        self.open_page(DOCTORAL)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        shown = self.js("""
            return ['essentials', 'counts', 'special', 'converter', 'copy', 'reset', 'history', 'print-inputs']
                .filter((id) => document.getElementById(id).getClientRects().length);""")
        self.assertEqual(shown, ["history", "print-inputs"])
        summary = self.element("print-inputs").text.split("\n")
        self.assertEqual(summary[0], "生年月日: 1980/1/1　最終学歴: 大学院博士を卒業")
        self.assertIn("飛び級・秋季入学など: 年齢を表示する", summary)
        size, width, page = self.js("""
            const history = document.getElementById('history');
            return [parseFloat(getComputedStyle(history).fontSize), history.getBoundingClientRect().width,
                    document.body.clientWidth];""")
        self.assertGreaterEqual(size, 14)
        self.assertEqual(width, page)
        pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": 8.27, "paperHeight": 11.69, "printBackground": True})["data"])
        self.assertEqual(len(re.findall(rb"/Type\s*/Page\b", pdf)), 1)

    def test_turning_a_phone_keeps_the_resume_rows_in_view(self):
        self.viewport(360, 740)
        self.open_page()
        self.js("document.getElementById('resume').open = true;"
                "document.getElementById('resume-table').scrollIntoView()")
        self.settle()
        # Turned: the wide layout opens every section above the rows.
        self.viewport(740, 360, mobile=True)
        self.settle()
        top, height = self.js("return [document.getElementById('resume-table').getBoundingClientRect().top,"
                              " window.innerHeight]")
        self.assertGreaterEqual(top, 0)
        self.assertLess(top, height - 50)  # its first rows at least

    def test_accessible_names(self):
        self.open_page()
        self.js("for (const d of document.querySelectorAll('details')) d.open = true")
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        # A field's unit is part of its name; a section's triangle is not.
        cases = [("#leave-6", "大学休学 か月"), ("#leave-3", "高校休学 か月"), ("#retake-6", "大学浪人 回"),
                 ("#counts summary", "浪人・留年・休学 なし"), ("#courses summary", "修業年限 標準"),
                 ("#resume summary", "履歴書の形 西暦・中学校卒業から・見出しあり")]
        for selector, name in cases:
            with self.subTest(selector=selector):
                self.assertEqual(self.ax_node(selector)["name"]["value"], name)
        self.js("for (const d of document.querySelectorAll('details')) d.open = false")
        self.assertEqual(self.ax_node("#special summary")["name"]["value"], "飛び級・秋季入学など なし")

    def test_months_of_leave_fit_their_field_with_text_spacing(self):
        fits = """
            const field = document.getElementById('leave-6');
            field.value = '120';
            const style = getComputedStyle(field);
            const probe = document.createElement('span');
            for (const key of ['font', 'letterSpacing', 'wordSpacing']) probe.style[key] = style[key];
            probe.textContent = field.value;
            document.body.append(probe);
            const text = probe.getBoundingClientRect().width;
            probe.remove();
            return [text, field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)];"""
        # The text spacing a reader may set (WCAG 1.4.12), on a phone.
        spacing = ["* { line-height: 1.5 !important; letter-spacing: 0.12em !important;"
                   " word-spacing: 0.16em !important; }", "p { margin-bottom: 2em !important; }"]
        self.viewport(360, 740)
        for rules in ([], spacing):
            with self.subTest(spacing=bool(rules)):
                self.open_page({"leave-6": "120"})
                for rule in rules:
                    self.js("document.styleSheets[0].insertRule(arguments[0], document.styleSheets[0].cssRules.length)",
                            rule)
                self.settle()
                text, room = self.js(fits)
                self.assertLessEqual(text + 2, room)  # and the caret
                self.assertEqual(self.js("return document.documentElement.scrollWidth"), 360)

    def test_history_text_is_large_enough_on_phones(self):
        self.open_page(DOCTORAL)
        for width in (360, 390, 412, 600):
            with self.subTest(width=width):
                self.viewport(width, 800)
                self.settle()
                size, overflow = self.js("""
                    const history = document.getElementById('history');
                    return [parseFloat(getComputedStyle(history).fontSize),
                            history.scrollWidth - history.clientWidth];""")
                self.assertGreaterEqual(size, 12)
                self.assertEqual(overflow, 0)

    def test_a_sheets_names_and_dates_keep_their_words_on_phones(self):
        # The result column's long error once squeezed the sheet's own
        # columns to a character a line (山/田/太/郎).
        folder = Path(tempfile.mkdtemp(prefix="kesvar-handheld-"))
        self.addCleanup(shutil.rmtree, folder)
        sheet = folder / "名簿.csv"
        sheet.write_bytes("氏名,生年月日,学歴\r\n山田 太郎,1985-13-01,高卒\r\n".encode())
        self.viewport(360, 800)
        self.js("document.getElementById('sheet').open = true")
        self.element("sheet-file").send_keys(str(sheet))
        WebDriverWait(self.driver, 30).until(lambda d: self.js("return document.querySelectorAll('#sheet-rows td').length"))
        lines = self.js("""
            return [...document.querySelectorAll('#sheet-rows td')].slice(0, 2).map((cell) => {
              const range = document.createRange();
              range.selectNodeContents(cell);
              return [cell.textContent, new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size];
            });""")
        self.assertEqual(lines, [["山田 太郎", 2], ["1985-13-01", 2]])
        self.assertEqual(self.js("const box = document.getElementById('sheet-table-box');"
                                 "return box.scrollWidth - box.clientWidth"), 0)

    def test_copy_without_the_clipboard_interface_keeps_the_focus(self):
        for button, status, following in (("copy", "status", "save-text"),
                                          ("resume-copy-rows", "resume-status", "resume-copy-lines")):
            with self.subTest(button=button):
                self.open_page()
                # As on a page served over plain http.
                self.js("Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined });"
                        "document.getElementById('resume').open = true; document.getElementById(arguments[0]).focus()",
                        button)
                self.driver.switch_to.active_element.send_keys(Keys.ENTER)
                self.assertTrue(self.element(status).text.endswith("コピーしました。"))
                self.assertEqual(self.js("return document.activeElement.id"), button)
                self.driver.switch_to.active_element.send_keys(Keys.TAB)
                self.assertEqual(self.js("return document.activeElement.id"), following)

    def test_a_whole_date_pasted_into_one_field_is_spread_or_refused(self):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        dates = """return ['era', 'year', 'month', 'day']
            .map((id) => id === 'era' ? document.getElementById(id).selectedOptions[0].text
                                      : document.getElementById(id).value);"""
        # Pasted text, the field, and the calendar and fields after it (None: refused, nothing changes).
        cases = [("2003/05/12", "year", ["西暦", "2003", "5", "12"]),
                 ("2003-5-12", "month", ["西暦", "2003", "5", "12"]),
                 ("２００３年５月１２日", "year", ["西暦", "2003", "5", "12"]),
                 ("20030512", "day", ["西暦", "2003", "5", "12"]),
                 ("平成15年5月12日", "year", ["平成", "15", "5", "12"]),
                 ("令和元年5月1日", "day", ["令和", "元", "5", "1"]),
                 ("1995", "year", ["西暦", "1995", "1", "1"]),
                 ("2003/05", "year", None),
                 ("12345", "year", None),
                 ("5月12日", "month", None)]
        for text, field, expected in cases:
            with self.subTest(text=text):
                self.open_page()
                before = self.js(dates)
                self.js("return navigator.clipboard.writeText(arguments[0])", text)
                self.element(field).send_keys(Keys.CONTROL, "a")
                self.element(field).send_keys(Keys.CONTROL, "v")
                if expected is None:
                    self.assertEqual(self.js(dates), before)
                    self.assertIn("日付として読めない", self.element("status").text)
                else:
                    self.assertEqual(self.js(dates), expected)
                    self.assertEqual(self.stored()["year"], expected[1])
        self.assertEqual(self.history_lines()[0], "西暦 1986年(昭和 61年) 4月　小学校入学")

    def test_printed_resume_form_keeps_its_right_border(self):
        self.open_page()
        self.js("document.getElementById('resume-print').click()")
        # A4 with the default margins.
        pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": 8.27, "paperHeight": 11.69, "printBackground": True})["data"])
        page = next(stream for stream in pdf_streams(pdf) if b" re\nf" in stream).decode("latin-1")
        # The printable area's clip, in the units of the page's drawing, and the filled boxes.
        scale = float(re.search(r"([\d.]+) 0 0 \1 [\d.]+ [\d.]+ cm", page).group(1))
        clip = [float(n) for n in re.search(r"(\S+) (\S+) (\S+) (\S+) re\nW\* n", page).groups()]
        right = max(float(x) + float(w) for x, _, w, _ in re.findall(r"(\S+) (\S+) (\S+) (\S+) re\nf", page))
        self.assertLessEqual(right, clip[2] / scale)
        # The heading and the default rows, from 中学校卒業 to 大学卒業.
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#resume-rows tr")), 6)


def pdf_streams(pdf):
    for match in re.finditer(rb"stream\r?\n(.*?)endstream", pdf, re.S):
        try:
            yield zlib.decompress(match.group(1))
        except zlib.error:
            pass


def channels(colour):
    return [int(n) / 255 for n in re.findall(r"\d+(?:\.\d+)?", colour)[:3]]


def luminance(colour):
    def linear(c):
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in channels(colour))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


if __name__ == "__main__":
    unittest.main()
