#!/usr/bin/python3
"""Pictures of kesvar.html for the README, at a desktop width and at 360 px,
taken in Debian's headless Chromium: the defaults with ages shown.

    /usr/bin/python3 scripts/page_screenshots.py build/web/kesvar.html docs
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "web"))
from browser import Browser  # noqa: E402

SETTLED = """
const done = arguments[arguments.length - 1];
Kesvar.ready.then(() => requestAnimationFrame(() => done(true)));
"""


def shoot(html, out, width, mobile):
    browser = Browser(width=width, height=900)
    try:
        driver = browser.driver
        driver.get(html.as_uri())
        driver.execute_async_script(SETTLED)
        driver.execute_script("localStorage.clear()")
        driver.get(html.as_uri())
        driver.execute_async_script(SETTLED)
        driver.find_element("xpath", "//label[normalize-space()='年齢を表示する']/input").click()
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
    shoot(html, docs / "kesvar-web.png", 1100, False)
    shoot(html, docs / "kesvar-web-360.png", 360, True)


if __name__ == "__main__":
    main()
