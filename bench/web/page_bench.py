#!/usr/bin/python3
"""Prints kesvar.html's figures, measured in Debian's headless Chromium:
its size, the time from navigation to the first history against the load of
an empty page, and the cost of one recalculation. Figures, not a test.

    /usr/bin/python3 bench/web/page_bench.py build/web/kesvar.html
"""

import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
from browser import Browser  # noqa: E402

LOADS = 15

NAVIGATION = """
const navigation = performance.getEntriesByType("navigation")[0];
const mark = performance.getEntriesByName("kesvar-first-history")[0];
const paint = performance.getEntriesByName("first-contentful-paint")[0];
return { load: navigation.loadEventEnd, history: mark ? mark.startTime : null,
         paint: paint ? paint.startTime : null };
"""

# Kesvar.calculate many times; then a change of an input through the page,
# up to the layout of the new history.
RECALCULATION = """
const done = arguments[arguments.length - 1];
const request = { birth: "1980/1/1", final: "大学院博士", outcome: "卒業", retake: { "大学": "1" },
                  options: ["大学は秋季入学"], ages: true };
const calls = 5000;
let start = performance.now();
for (let i = 0; i < calls; ++i) Kesvar.calculate(request);
const perCall = (performance.now() - start) / calls;
const box = document.getElementById("option-10");
// The handler, the new text and the layout it needs: what must fit in a frame.
const updates = [];
for (let i = 0; i < 41; ++i) {
  start = performance.now();
  box.click();
  void document.body.offsetHeight;
  updates.push(performance.now() - start);
}
done({ perCall, updates });
"""


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def load_times(browser, url, settle):
    times = []
    for _ in range(LOADS):
        browser.driver.get(url)
        if settle:
            browser.driver.execute_async_script(
                "const done = arguments[0]; Kesvar.ready.then(() => requestAnimationFrame(() => done()));")
        else:
            browser.driver.execute_async_script("requestAnimationFrame(() => arguments[0]())")
        times.append(browser.driver.execute_script(NAVIGATION))
    return times


def main():
    html = Path(sys.argv[1]).resolve()
    size = html.stat().st_size
    print(f"kesvar.html: {size} bytes ({size / 1024:.0f} KiB; target at most 300 KB)")
    with tempfile.TemporaryDirectory() as work:
        empty = Path(work) / "empty.html"
        empty.write_text('<!DOCTYPE html><html lang="ja"><meta charset="utf-8"><title>empty</title><p>.</p>')
        browser = Browser()
        try:
            empty_times = load_times(browser, empty.as_uri(), False)
            page_times = load_times(browser, html.as_uri(), True)
            empty_load = median([t["load"] for t in empty_times])
            history = median([t["history"] for t in page_times])
            paint = median([t["paint"] for t in page_times])
            print(f"empty page: load event ends {empty_load:.1f} ms after navigation (median of {LOADS})")
            print(f"kesvar.html: first history {history:.1f} ms, first paint {paint:.1f} ms,"
                  f" load event ends {median([t['load'] for t in page_times]):.1f} ms after navigation")
            print(f"kesvar.html, first load of this browser: first history {page_times[0]['history']:.1f} ms")
            print(f"first history shown minus empty page load: {max(history, paint) - empty_load:.1f} ms"
                  " (target at most 150 ms)")
            figures = browser.driver.execute_async_script(RECALCULATION)
            print(f"one recalculation (Kesvar.calculate, doctoral history with ages): "
                  f"{figures['perCall'] * 1000:.0f} µs (target at most 1 ms)")
            print(f"input change to the new history laid out: median {median(figures['updates']):.2f} ms, "
                  f"max {max(figures['updates']):.2f} ms (one frame: 16.7 ms)")
        finally:
            browser.close()


if __name__ == "__main__":
    main()
