"use strict";

// An Excel workbook (.xlsx) as the CSV that Excel's "CSV UTF-8" would save
// of one of its sheets, for the sheet section to read like any other: the
// browser inflates (DecompressionStream) and parses the XML (DOMParser);
// only the ZIP archive's directory is read here.
const Workbook = (() => {
  const MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const RELATIONSHIPS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // Built-in number formats that show a date: Excel's own and the Japanese ones.
  const DATE_FORMATS = new Set([14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 50, 51, 52, 53, 54, 55,
    56, 57, 58]);

  const isZip = (bytes) => bytes[0] === 0x50 && bytes[1] === 0x4B && bytes[2] === 0x03 && bytes[3] === 0x04;

  // The archive's entries by name: where each one's data starts, and how it is stored.
  function entries(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = bytes.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054B50) --end;
    if (end < 0) throw new Error("ZIP の目次がありません");
    const found = new Map();
    const decoder = new TextDecoder();
    let at = view.getUint32(end + 16, true);
    for (let n = view.getUint16(end + 10, true); n > 0; --n) {
      if (view.getUint32(at, true) !== 0x02014B50) throw new Error("ZIP の目次が壊れています");
      const nameLength = view.getUint16(at + 28, true);
      const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
      found.set(name, { method: view.getUint16(at + 10, true), size: view.getUint32(at + 20, true),
        local: view.getUint32(at + 42, true) });
      at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    }
    return { bytes, view, found };
  }

  async function text(zip, name) {
    const entry = zip.found.get(name);
    if (!entry) return null;
    const start = entry.local + 30 + zip.view.getUint16(entry.local + 26, true) + zip.view.getUint16(entry.local + 28, true);
    const data = zip.bytes.subarray(start, start + entry.size);
    if (entry.method === 0) return new TextDecoder().decode(data);
    const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
    return new Response(stream).text();
  }

  async function xml(zip, name) {
    const source = await text(zip, name);
    return source === null ? null : new DOMParser().parseFromString(source, "application/xml");
  }

  const children = (node, name) => [...node.getElementsByTagNameNS(MAIN, name)];

  // A shared string's text: its runs, without their phonetic guides (rPh).
  const stringOf = (item) => children(item, "t").filter((t) => t.parentNode.localName !== "rPh")
    .map((t) => t.textContent).join("");

  // Whether a format code shows a date: a year, day or era, or a month
  // without hours, outside quotes, brackets and escapes.
  function showsDate(code) {
    const bare = code.replace(/"[^"]*"|\[[^\]]*\]|\\.|General/gi, "");
    return /[ydeg]/i.test(bare) || (/m/i.test(bare) && !/[hs]/i.test(bare));
  }

  // Per cell style, whether its numbers are dates.
  function dateStyles(styles) {
    if (!styles) return [];
    const custom = new Map(children(styles, "numFmt").map((format) =>
      [Number(format.getAttribute("numFmtId")), showsDate(format.getAttribute("formatCode") ?? "")]));
    const cellStyles = children(styles, "cellXfs")[0];
    return cellStyles ? children(cellStyles, "xf").map((style) => {
      const id = Number(style.getAttribute("numFmtId") ?? 0);
      return custom.get(id) ?? DATE_FORMATS.has(id);
    }) : [];
  }

  // A date serial as 2003-05-12; the 1900 system counts a 29 February 1900
  // that never was, so its days start from 30 December 1899.
  function dateText(serial, from1904) {
    const days = Math.floor(serial) + (from1904 ? -24107 : serial < 61 ? -25568 : -25569);
    return new Date(days * 86400000).toISOString().slice(0, 10);
  }

  const columnOf = (reference) => [...reference.replace(/\d+$/, "")]
    .reduce((n, letter) => n * 26 + letter.charCodeAt(0) - 64, 0) - 1;

  function cellText(cell, book) {
    const type = cell.getAttribute("t") ?? "n";
    const value = children(cell, "v")[0]?.textContent ?? "";
    if (type === "s") return book.strings[Number(value)] ?? "";
    if (type === "inlineStr") return children(cell, "is").map(stringOf).join("");
    if (type === "b") return value === "1" ? "TRUE" : "FALSE";
    if (type === "d") return value.slice(0, 10);
    if (type === "n" && value !== "" && book.dates[Number(cell.getAttribute("s") ?? 0)]) {
      return dateText(Number(value), book.from1904);
    }
    return value;
  }

  const field = (text) => (/[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

  // The sheet's rows as CSV, every row as wide as the widest, as Excel saves them.
  function sheetCsv(sheet, book) {
    const rows = [];
    let width = 0;
    for (const row of children(sheet, "row")) {
      const number = Number(row.getAttribute("r") ?? rows.length + 1) - 1;
      const cells = [];
      for (const cell of children(row, "c")) {
        const column = cell.hasAttribute("r") ? columnOf(cell.getAttribute("r")) : cells.length;
        cells[column] = cellText(cell, book);
      }
      while (cells.length && !cells[cells.length - 1]) cells.pop();
      rows[number] = cells;
      width = Math.max(width, cells.length);
    }
    const lines = Array.from(rows, (cells = []) =>
      Array.from({ length: width }, (_, i) => field(cells[i] ?? "")).join(","));
    return `\ufeff${lines.map((line) => `${line}\r\n`).join("")}`;
  }

  // The workbook's sheets by name, and a way to one sheet's CSV bytes.
  async function open(file) {
    const zip = entries(new Uint8Array(await file.arrayBuffer()));
    const workbook = await xml(zip, "xl/workbook.xml");
    if (!workbook) throw new Error("xl/workbook.xml がありません");
    const relations = await xml(zip, "xl/_rels/workbook.xml.rels");
    const targets = new Map([...relations.getElementsByTagName("Relationship")].map((relation) =>
      [relation.getAttribute("Id"), relation.getAttribute("Target")]));
    const path = (target) => (target.startsWith("/") ? target.slice(1) : `xl/${target}`);
    const sheets = children(workbook, "sheet").map((sheet) => ({
      name: sheet.getAttribute("name"),
      path: path(targets.get(sheet.getAttributeNS(RELATIONSHIPS, "id")) ?? ""),
    }));
    const shared = await xml(zip, "xl/sharedStrings.xml");
    const book = {
      strings: shared ? children(shared, "si").map(stringOf) : [],
      dates: dateStyles(await xml(zip, "xl/styles.xml")),
      from1904: ["1", "true"].includes(children(workbook, "workbookPr")[0]?.getAttribute("date1904")),
    };
    return {
      sheets: sheets.map((sheet) => sheet.name),
      async csv(index) {
        const sheet = await xml(zip, sheets[index].path);
        if (!sheet) throw new Error(`${sheets[index].path} がありません`);
        return new TextEncoder().encode(sheetCsv(sheet, book));
      },
    };
  }

  return { isZip, open };
})();
