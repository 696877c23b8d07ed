#!/usr/bin/python3
"""Pictures of kesvar.html for the README, taken in Debian's headless
Chromium with the defaults and ages shown: at a desktop width, the first
screen of a 360 x 740 phone in both colour schemes, its 履歴書の形 section
opened with two schools named, its 照合 section with a résumé's rows
checked, the sheet section with the tests' workbook read and its first
person opened, and the page as printed on A4 (794 CSS px wide).

    /usr/bin/python3 scripts/page_screenshots.py build/web/kesvar.html docs
"""

import sys
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from browser import Browser  # noqa: E402

SETTLED = """
const done = arguments[arguments.length - 1];
Kesvar.ready.then(() => requestAnimationFrame(() => done(true)));
"""


# The résumé section opened at the top of the screen, with names typed.
RESUME = """
document.getElementById('resume').open = true;
for (const [id, name] of [['school-高校', '東京都立○○高等学校'], ['school-大学', '○○大学　経済学部']]) {
  const field = document.getElementById(id);
  field.value = name;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}
document.getElementById('resume').scrollIntoView();
"""


# The 照合 section opened at the top of the screen, a résumé's rows pasted
# and checked.
CHECK = """
document.getElementById('check').open = true;
document.getElementById('check-rows').value = '\\t\\t学歴\\n平成10\\t3\\t東京都立○○高等学校　卒業\\n'
  + '平成11\\t4\\t○○大学　経済学部　入学\\n平成16\\t3\\t○○大学　経済学部　卒業\\n';
document.getElementById('check-run').click();
document.getElementById('check').scrollIntoView();
"""


SHEET = Path(__file__).resolve().parent.parent / "tests" / "web" / "fixtures" / "名簿.xlsx"


def read_sheet(driver):
    """The tests' workbook read in the sheet section, errors first, its first person opened, in view."""
    driver.find_element(By.ID, "sheet-file").send_keys(str(SHEET))
    WebDriverWait(driver, 60).until(lambda d: d.execute_script(
        "return !document.getElementById('sheet-result').hidden"))
    driver.find_element(By.ID, "sheet-errors-first").click()
    driver.find_element(By.CSS_SELECTOR, "#sheet-rows tr:nth-child(2) button").click()
    WebDriverWait(driver, 60).until(lambda d: d.execute_script(
        "return document.querySelectorAll('#sheet-resume-rows tr').length"))
    driver.execute_script("document.getElementById('sheet').scrollIntoView()")


def shoot(html, out, width, height=None, mobile=False, media=None, script=None, sheet=False):
    """height None: the whole page. media: emulated features and media type.
    script: run on the page before the picture; sheet: the sheet section read."""
    browser = Browser(width=width, height=900)
    try:
        driver = browser.driver
        if media:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", media)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height or 900, "deviceScaleFactor": 1, "mobile": mobile})
        driver.get(html.as_uri())
        driver.execute_async_script(SETTLED)
        driver.execute_script("localStorage.clear()")
        driver.get(html.as_uri())
        driver.execute_async_script(SETTLED)
        driver.execute_script("document.getElementById('option-10').click()")
        if script:
            driver.execute_script(script)
        if sheet:
            read_sheet(driver)
        if height is None:
            height = driver.execute_script("return document.documentElement.scrollHeight")
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        driver.execute_async_script(SETTLED)
        driver.save_screenshot(str(out))
        driver.execute_script("localStorage.clear()")
    finally:
        browser.close()
    print(f"page_screenshots.py: {out} ({width} px wide)")


def main():
    html = Path(sys.argv[1]).resolve()
    docs = Path(sys.argv[2])
    dark = {"features": [{"name": "prefers-color-scheme", "value": "dark"}]}
    shoot(html, docs / "kesvar-web.png", 1100)
    shoot(html, docs / "kesvar-web-360.png", 360, 740, mobile=True)
    shoot(html, docs / "kesvar-web-360-dark.png", 360, 740, mobile=True, media=dark)
    shoot(html, docs / "kesvar-web-resume.png", 360, 740, mobile=True, script=RESUME)
    shoot(html, docs / "kesvar-web-check.png", 360, 740, mobile=True, script=CHECK)
    shoot(html, docs / "kesvar-web-print.png", 794, media={"media": "print"})
    shoot(html, docs / "kesvar-web-sheet.png", 1100, 900, sheet=True)


if __name__ == "__main__":
    main()
