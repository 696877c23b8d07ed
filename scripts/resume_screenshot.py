#!/usr/bin/python3
"""A picture of kesvar.html's résumé form view for the README, taken in
Debian's headless Chromium: a university student in 和暦 from 中学校卒業,
with the schools named.

    /usr/bin/python3 scripts/resume_screenshot.py build/web/kesvar.html docs
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from browser import Browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

SETTLED = """
const done = arguments[arguments.length - 1];
Kesvar.ready.then(() => requestAnimationFrame(() => done(true)));
"""

INPUTS = [("year", "2004"), ("month", "6"), ("day", "1"),
          ("school-中学校", "○○市立○○中学校"), ("school-高校", "東京都立○○高等学校"),
          ("school-大学", "○○大学　経済学部　経済学科")]


def main():
    html = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) / "kesvar-web-resume.png"
    browser = Browser(width=1100, height=1400)
    try:
        driver = browser.driver
        driver.get(html.as_uri())
        driver.execute_async_script(SETTLED)
        driver.execute_script("localStorage.clear()")
        driver.get(html.as_uri())
        driver.execute_async_script(SETTLED)
        for element_id, text in INPUTS:
            field = driver.find_element(By.ID, element_id)
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(text)
        Select(driver.find_element(By.ID, "resume-calendar")).select_by_visible_text("和暦 (平成14)")
        Select(driver.find_element(By.ID, "resume-from")).select_by_visible_text("中学校卒業から")
        driver.execute_script("document.activeElement.blur()")
        driver.execute_async_script(SETTLED)
        driver.find_element(By.ID, "resume").screenshot(str(out))
        driver.execute_script("localStorage.clear()")
    finally:
        browser.close()
    print(f"resume_screenshot.py: {out}")


if __name__ == "__main__":
    main()
