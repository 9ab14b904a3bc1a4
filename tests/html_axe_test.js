#!/usr/bin/env node
// The web pages of the golden cases (every expected output that is a page)
// checked by the axe-core accessibility engine in the system's Chromium,
// at 1280 and 375 pixels, in the light and the dark scheme: WCAG 2.0 to 2.2,
// levels A and AA, and axe's best practices. Any violation fails the test.
// At phone widths (375 and 360 pixels) every table fits its column, nothing
// scrolls inside a box of its own, and every bar is drawn inside the screen.
//
// usage: node tests/html_axe_test.js CASES_DIR
// Exit status 77 (skipped) when axe-core or puppeteer-core is not installed
// (`npm ci` in the top directory installs them) or, outside CI, when
// Chromium is missing. ZOLVEN_CHROMIUM names another Chromium binary.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");

const SKIPPED = 77;
const VIEWPORTS = [
  { width: 1280, height: 900 },
  { width: 375, height: 800 },
];
const PHONE_WIDTHS = [375, 360];
const SCHEMES = ["light", "dark"];
const RULE_TAGS = [
  "wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa", "best-practice",
];

function loadModule(name) {
  try {
    return require(name);
  } catch (error) {
    if (error.code !== "MODULE_NOT_FOUND") throw error;
    return null;
  }
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir || ".", name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Every golden output that is a web page: a case's standard output, or a
// file it must leave behind.
function goldenPages(casesDir) {
  const pages = [];
  for (const name of fs.readdirSync(casesDir).sort()) {
    const dir = path.join(casesDir, name);
    if (!fs.statSync(dir).isDirectory()) continue;
    const outputs = [path.join(dir, "expected.out")];
    const left = path.join(dir, "expected");
    if (fs.existsSync(left)) {
      for (const file of fs.readdirSync(left).sort()) outputs.push(path.join(left, file));
    }
    for (const output of outputs) {
      if (!fs.existsSync(output)) continue;
      const head = fs.readFileSync(output).subarray(0, 15).toString("latin1");
      if (head === "<!DOCTYPE html>") pages.push(output);
    }
  }
  return pages;
}

// What the page shows on a phone, measured in the page: tables wider than
// their column, boxes that scroll, bars that are empty or reach past the
// screen.
function phoneLayout() {
  const faults = [];
  const screen = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > screen) {
    faults.push(`the page is ${document.documentElement.scrollWidth} px wide`);
  }
  for (const element of document.querySelectorAll("body *")) {
    const style = getComputedStyle(element);
    const scrolls = /(auto|scroll)/.test(style.overflowX + style.overflowY);
    if (scrolls && element.scrollWidth > element.clientWidth) {
      faults.push(`${element.tagName.toLowerCase()}.${element.className} scrolls sideways`);
    }
  }
  for (const table of document.querySelectorAll("table")) {
    const box = table.getBoundingClientRect();
    if (box.right > screen + 0.5 || box.left < -0.5) {
      faults.push(`table ${table.id || table.className} reaches ${box.left}..${box.right}`);
    }
  }
  // Every count above 0 has a bar of at least 2 px, however small its
  // share; a count of 0 (a cell or group without a width) has none.
  for (const cell of document.querySelectorAll(".bars td[style], .bars tbody[style] td:last-child")) {
    const share = parseFloat(getComputedStyle(cell).getPropertyValue("--w"));
    const box = cell.getBoundingClientRect();
    const bar = parseFloat(getComputedStyle(cell, "::before").width);
    if (!(bar >= 1.99)) faults.push(`a bar of ${bar} px for ${share}% in ${cell.closest("table").id}`);
    if (box.right > screen + 0.5) faults.push(`a bar ends at ${box.right} px`);
  }
  for (const cell of document.querySelectorAll(
      ".bars tbody:not([style]) td:last-child:not([colspan]):not([style])")) {
    if (getComputedStyle(cell, "::before").content !== "none") {
      faults.push(`a bar for a count of 0 in ${cell.closest("table").id}`);
    }
  }
  return faults;
}

async function main() {
  const casesDir = process.argv[2];
  if (!casesDir) {
    console.error("usage: node tests/html_axe_test.js CASES_DIR");
    return 2;
  }
  const axe = loadModule("axe-core");
  const puppeteer = loadModule("puppeteer-core");
  if (!axe || !puppeteer) {
    console.log("SKIP: axe-core or puppeteer-core is not installed (run `npm ci`)");
    return SKIPPED;
  }
  const chromium =
    process.env.ZOLVEN_CHROMIUM || findOnPath(["chromium", "chromium-browser"]);
  if (!chromium) {
    if (process.env.CI === "true") {
      console.log("FAIL: chromium is not installed (it is listed in .ci/packages)");
      return 1;
    }
    console.log("SKIP: chromium is not installed");
    return SKIPPED;
  }
  const pages = goldenPages(casesDir);
  if (pages.length === 0) {
    console.log(`FAIL: no web page among the golden cases in ${casesDir}`);
    return 1;
  }

  const work = fs.mkdtempSync(path.join(os.tmpdir(), "zolven-axe-"));
  const profile = path.join(work, "profile");  // new and empty
  fs.mkdirSync(profile);
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--hide-scrollbars",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args,
  });
  const failures = [];
  try {
    const tab = await browser.newPage();
    for (const [number, page] of pages.entries()) {
      const name = path.relative(casesDir, page);
      // A golden file has no .html name, which the browser needs to read
      // it as a page.
      const copy = path.join(work, `page-${number}.html`);
      fs.copyFileSync(page, copy);
      const url = "file://" + copy;
      for (const scheme of SCHEMES) {
        await tab.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
        for (const viewport of VIEWPORTS) {
          await tab.setViewport(viewport);
          await tab.goto(url, { waitUntil: "load" });
          // The page's policy lets no script in; the engine comes through
          // the browser's own evaluation, which the policy does not govern.
          await tab.evaluate(axe.source);
          const results = await tab.evaluate(
            (tags) => window.axe.run(document, { runOnly: { type: "tag", values: tags } }),
            RULE_TAGS,
          );
          for (const violation of results.violations) {
            const where = violation.nodes.map((n) => n.target.join(" ")).slice(0, 3).join(", ");
            failures.push(
              `${name} ${viewport.width} px ${scheme}: ${violation.id} (${violation.impact}): ` +
                `${violation.help}; ${where}`,
            );
          }
        }
        for (const width of PHONE_WIDTHS) {
          await tab.setViewport({ width, height: 800 });
          await tab.goto(url, { waitUntil: "load" });
          for (const fault of await tab.evaluate(phoneLayout)) {
            failures.push(`${name} ${width} px ${scheme}: ${fault}`);
          }
        }
      }
      console.log(`${name}: checked at ${VIEWPORTS.map((v) => v.width).join(" and ")} px, light and dark`);
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (failures.length !== 0) {
    for (const failure of failures) console.log(`FAIL: ${failure}`);
    return 1;
  }
  console.log(`${pages.length} golden pages: no accessibility violation, every bar on a phone's screen`);
  return 0;
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.error(error);
    process.exit(1);
  },
);
