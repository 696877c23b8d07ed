#!/usr/bin/python3
"""Prints the figures of a sheet of 100,000 persons in kesvar.html's sheet
section, in Debian's headless Chromium, against the native kesvar-cli on the
same sheet in the same run: the CSV and an Excel workbook of the same rows,
read into the table and saved as the history's CSV, and how long the page's
frames wait meanwhile. Figures, not a test.

    /usr/bin/python3 bench/web/sheet_bench.py build/web/kesvar.html build/native/bin/kesvar-cli [PERSONS]
"""

import io
import random
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from datetime import date, timedelta
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
from browser import Browser  # noqa: E402

HEADER = ["氏名", "社員番号", "生年月日", "最終学歴", "状態", "大学浪人", "年齢を表示する"]
LEVELS = ["大学", "大学", "高校", "短大", "修士", "専門学校"]
ROUNDS = 3

# An input every 50 ms, as it were: how long from when it would come to the
# next frame, the wait for the page's thread included.
FRAMES = """
window.frameWaits = [];
window.framesOn = true;
let due = performance.now() + 50;
const tick = () => requestAnimationFrame(() => {
  frameWaits.push(performance.now() - due);
  due = performance.now() + 50;
  if (framesOn) setTimeout(tick, 50);
});
setTimeout(tick, 50);
"""

# When the sheet's run ends and when a save is handed to the browser, by the page's own clock.
MARKS = """
window.marks = {};
const progress = document.getElementById("sheet-progress");
new MutationObserver(() => { if (progress.hidden) marks.idle = performance.now(); })
  .observe(progress, { attributes: true });
document.getElementById("sheet-file").addEventListener("change", () => { marks.chosen = performance.now(); });
document.getElementById("sheet-save-csv").addEventListener("click", () => { marks.save = performance.now(); });
"""


def persons(count):
    rng = random.Random(20261217)
    for n in range(count):
        birth = date(1950, 1, 1) + timedelta(days=rng.randrange(365 * 55))
        yield [f"応募者 {n}", f"A{n:06}", birth, rng.choice(LEVELS), "卒業",
               str(rng.choice([0, 0, 0, 1, 2])), rng.choice(["1", ""])]


def write_csv(path, rows):
    lines = [",".join(HEADER)] + [",".join(cell.isoformat() if isinstance(cell, date) else cell for cell in row)
                                  for row in rows]
    path.write_bytes(("\ufeff" + "\r\n".join(lines) + "\r\n").encode())


def column(index):
    return chr(ord("A") + index)


def write_xlsx(path, rows):
    """As Excel writes one: shared strings, numbers, and the dates as serials of a date format."""
    strings = {}

    def cell(reference, value):
        if isinstance(value, date):
            return f'<c r="{reference}" s="1"><v>{(value - date(1899, 12, 30)).days}</v></c>'
        if value.isdigit():
            return f'<c r="{reference}"><v>{value}</v></c>'
        if value == "":
            return ""
        return f'<c r="{reference}" t="s"><v>{strings.setdefault(value, len(strings))}</v></c>'

    body = []
    for number, row in enumerate([HEADER] + rows, start=1):
        cells = "".join(cell(f"{column(i)}{number}", value) for i, value in enumerate(row))
        body.append(f'<row r="{number}">{cells}</row>')
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    shared = "".join(f"<si><t>{text}</t></si>" for text in strings)
    files = {
        "xl/workbook.xml": f'<workbook {main} xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                           '<sheets><sheet name="応募者" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                      '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="worksheet"/></Relationships>',
        "xl/styles.xml": f'<styleSheet {main}><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>',
        "xl/sharedStrings.xml": f'<sst {main}>{shared}</sst>',
        "xl/worksheets/sheet1.xml": f'<worksheet {main}><sheetData>{"".join(body)}</sheetData></worksheet>',
    }
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in files.items():
            archive.writestr(name, text)
    path.write_bytes(buffer.getvalue())


def native(cli, sheet, today, jobs):
    """The best time of kesvar-cli writing the history's CSV to a file, as the page saves one."""
    best = float("inf")
    output = sheet.with_name("kesvar-cli.csv")
    for _ in range(ROUNDS):
        start = time.perf_counter()
        subprocess.run([cli, "--csv", str(sheet), "--today", today, "--jobs", str(jobs), "-o", str(output)],
                       check=False, capture_output=True)
        best = min(best, time.perf_counter() - start)
    output.unlink()
    return best


def wait_idle(driver):
    WebDriverWait(driver, 600, poll_frequency=0.02).until(
        lambda d: d.find_element(By.ID, "sheet-progress").get_attribute("hidden"))


def page(browser, html, sheet, downloads):
    """Seconds to the table, seconds to the saved history CSV, and the frames' waits."""
    driver = browser.driver
    driver.get(html.as_uri())
    driver.execute_async_script("const done = arguments[0]; Kesvar.ready.then(() => done(true));")
    driver.execute_script(FRAMES + MARKS)
    driver.find_element(By.ID, "sheet-file").send_keys(str(sheet))
    time.sleep(0.05)
    wait_idle(driver)
    table = driver.execute_script("return (marks.idle - marks.chosen) / 1000")
    driver.find_element(By.ID, "sheet-save-csv").click()
    time.sleep(0.05)
    wait_idle(driver)
    save = driver.execute_script("return (marks.idle - marks.save) / 1000")
    # The browser may name a save after one not yet removed "… (1).csv".
    saved = lambda: list(Path(downloads).glob(f"{sheet.stem}_履歴*.csv"))
    WebDriverWait(driver, 120, poll_frequency=0.02).until(lambda d: saved())
    for path in saved():
        path.unlink()
    waits = driver.execute_script("framesOn = false; return frameWaits")
    return table, save, waits


def main():
    html = Path(sys.argv[1]).resolve()
    cli = sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    work = Path(tempfile.mkdtemp(prefix="kesvar-sheet-bench-"))
    rows = list(persons(count))
    csv, xlsx = work / "名簿.csv", work / "名簿.xlsx"
    write_csv(csv, rows)
    write_xlsx(xlsx, rows)
    today = date.today().isoformat()
    one, two = native(cli, csv, today, 1), native(cli, csv, today, 2)
    print(f"sheet: {count:,} persons, CSV {csv.stat().st_size / 1e6:.1f} MB, xlsx {xlsx.stat().st_size / 1e6:.1f} MB")
    print(f"native kesvar-cli, history CSV: {one:.2f} s with 1 job, {two:.2f} s with 2")
    browser = Browser(downloads=str(work))
    try:
        for sheet in (csv, xlsx):
            best = None
            for _ in range(ROUNDS):
                table, save, waits = page(browser, html, sheet, work)
                if best is None or table + save < best[0] + best[1]:
                    best = (table, save, waits)
            table, save, waits = best
            print(f"page, {sheet.suffix[1:]}: table {table:.2f} s ({table / one:.1f}× native, 1 job), "
                  f"history CSV saved {save:.2f} s ({save / one:.1f}×); frames waited "
                  f"median {statistics.median(waits):.0f} ms, longest {max(waits):.0f} ms")
    finally:
        browser.close()
        for path in work.iterdir():
            path.unlink()
        work.rmdir()


if __name__ == "__main__":
    main()
