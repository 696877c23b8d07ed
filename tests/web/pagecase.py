"""What the page's tests share: the page built, the kesvar-cli to compare
with, and a test case that opens the page afresh with nothing stored, in one
headless Chromium per class."""

import os
import shutil
import tempfile
import unittest
from pathlib import Path

from selenium.webdriver.common.by import By

from browser import Browser

HTML = Path(os.environ.get("KESVAR_HTML", "build/web/kesvar.html")).resolve()
CLI = os.environ.get("KESVAR_CLI", "")

# Waits for the engine and one frame, so that what the page shows is painted.
SETTLED = """
const done = arguments[arguments.length - 1];
Kesvar.ready.then(() => requestAnimationFrame(() => done(true)), (e) => done(String(e)));
"""


class PageCase(unittest.TestCase):
    # Whether the class's browser saves downloads, into a folder of its own (cls.downloads).
    DOWNLOADS = False

    @classmethod
    def setUpClass(cls):
        cls.downloads = tempfile.mkdtemp(prefix="kesvar-downloads-") if cls.DOWNLOADS else None
        cls.browser = Browser(downloads=cls.downloads)
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        if cls.downloads:
            shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        self.open_page()
        self.js("localStorage.clear()")
        self.open_page()

    def open_page(self):
        self.driver.get(HTML.as_uri())
        self.settle()

    def settle(self):
        self.assertIs(self.driver.execute_async_script(SETTLED), True)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def ax_node(self, selector):
        """The accessibility tree's node of the element, as assistive technology gets it."""
        document = self.driver.execute_cdp_cmd("DOM.getDocument", {})
        node = self.driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": document["root"]["nodeId"],
                                                                 "selector": selector})
        tree = self.driver.execute_cdp_cmd("Accessibility.getPartialAXTree",
                                           {"nodeId": node["nodeId"], "fetchRelatives": False})
        return tree["nodes"][0]
