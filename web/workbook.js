"use strict";

// An Excel workbook (.xlsx) as the CSV that Excel's "CSV UTF-8" would save
// of one of its sheets, for the worker to read like any other sheet. The
// browser inflates (DecompressionStream) and saxes, from the npm registry,
// reads the XML as it streams; only the ZIP archive's directory is read here.
const Workbook = (() => {
  // Built-in number formats that show a date: Excel's own and the Japanese ones.
  const DATE_FORMATS = new Set([14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 50, 51, 52, 53, 54, 55,
    56, 57, 58]);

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

  const localName = (name) => name.slice(name.indexOf(":") + 1);

  // Reads an entry's XML as it inflates, telling the handlers of each start
  // tag (its local name and attributes), end tag and text. False when the
  // archive has no such entry.
  async function readXml(zip, name, { open = () => {}, close = () => {}, text = () => {} }) {
    const entry = zip.found.get(name);
    if (!entry) return false;
    const start = entry.local + 30 + zip.view.getUint16(entry.local + 26, true) + zip.view.getUint16(entry.local + 28, true);
    let stream = new Blob([zip.bytes.subarray(start, start + entry.size)]).stream();
    if (entry.method !== 0) stream = stream.pipeThrough(new DecompressionStream("deflate-raw"));
    const parser = new saxes.SaxesParser();
    let failure = null;
    parser.on("opentag", (tag) => open(localName(tag.name), tag.attributes));
    parser.on("closetag", (tag) => close(localName(tag.name)));
    parser.on("text", text);
    parser.on("cdata", text);
    parser.on("error", (error) => { failure = error; });
    const reader = stream.pipeThrough(new TextDecoderStream()).getReader();
    for (let part = await reader.read(); !part.done && !failure; part = await reader.read()) parser.write(part.value);
    if (!failure) parser.close();
    if (failure) throw new Error(`${name}: ${failure.message.split("\n")[0]}`);
    return true;
  }

  // The attribute of that local name, whatever its prefix (r:id).
  const attribute = (attributes, name) =>
    attributes[Object.keys(attributes).find((key) => localName(key) === name)];

  // Whether a format code shows a date: a year, day or era, or a month
  // without hours, outside quotes, brackets and escapes.
  function showsDate(code) {
    const bare = code.replace(/"[^"]*"|\[[^\]]*\]|\\.|General/gi, "");
    return /[ydeg]/i.test(bare) || (/m/i.test(bare) && !/[hs]/i.test(bare));
  }

  // Per cell style, whether its numbers are dates.
  async function dateStyles(zip) {
    const custom = new Map();
    const styles = [];
    let inCellStyles = false;
    await readXml(zip, "xl/styles.xml", {
      open(name, attributes) {
        if (name === "numFmt") custom.set(Number(attributes.numFmtId), showsDate(attributes.formatCode ?? ""));
        else if (name === "cellXfs") inCellStyles = true;
        else if (name === "xf" && inCellStyles) styles.push(Number(attributes.numFmtId ?? 0));
      },
      close(name) {
        if (name === "cellXfs") inCellStyles = false;
      },
    });
    return styles.map((id) => custom.get(id) ?? DATE_FORMATS.has(id));
  }

  // The texts of the string items (si, or is of a cell): their runs, without
  // their phonetic guides (rPh).
  function stringReader(item, done) {
    let text = null;
    let guide = 0;
    let inText = false;
    return {
      open(name) {
        if (name === item) text = "";
        else if (name === "rPh") ++guide;
        else if (name === "t") inText = guide === 0 && text !== null;
      },
      close(name) {
        if (name === "rPh") --guide;
        else if (name === "t") inText = false;
        else if (name === item) {
          done(text);
          text = null;
        }
      },
      text(part) {
        if (inText) text += part;
      },
    };
  }

  async function sharedStrings(zip) {
    const strings = [];
    await readXml(zip, "xl/sharedStrings.xml", stringReader("si", (text) => strings.push(text)));
    return strings;
  }

  // A date serial as 2003-05-12; the 1900 system counts a 29 February 1900
  // that never was, so its days start from 30 December 1899. A sheet's
  // dates repeat (birth days, entry days), so each day is worked out once.
  const dayTexts = new Map();
  function dateText(serial, from1904) {
    const days = Math.floor(serial) + (from1904 ? -24107 : serial < 61 ? -25568 : -25569);
    let text = dayTexts.get(days);
    if (text === undefined) {
      text = new Date(days * 86400000).toISOString().slice(0, 10);
      dayTexts.set(days, text);
    }
    return text;
  }

  // The column of a cell reference: B12 → 1.
  function columnOf(reference) {
    let column = 0;
    for (let i = 0; i < reference.length && reference.charCodeAt(i) >= 65; ++i) {
      column = column * 26 + reference.charCodeAt(i) - 64;
    }
    return column - 1;
  }

  function cellText(cell, value, book) {
    if (cell.type === "s") return book.strings[Number(value)] ?? "";
    if (cell.type === "inlineStr") return cell.inline;
    if (cell.type === "b") return value === "1" ? "TRUE" : "FALSE";
    if (cell.type === "d") return value.slice(0, 10);
    if (cell.type === "n" && value !== "" && book.dates[cell.style]) return dateText(Number(value), book.from1904);
    return value;
  }

  const field = (text) => (/[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

  // The sheet's rows as CSV, every row as wide as the widest, as Excel saves
  // them. Each row becomes its line as it closes, so that only the lines
  // outlive it; the widest row is known only at the end, so the commas that
  // make a row as wide are added then.
  async function sheetCsv(zip, path, book) {
    const lines = [];
    const widths = [];
    let width = 0;
    let cells = null;
    let cell = null;
    let value = null;
    let inValue = false;
    let index = 0;
    const inline = stringReader("is", (text) => { cell.inline = text; });
    const found = await readXml(zip, path, {
      open(name, attributes) {
        if (name === "c") {
          cell = { column: attributes.r ? columnOf(attributes.r) : cells.length, type: attributes.t ?? "n",
            style: Number(attributes.s ?? 0), inline: "" };
          value = "";
        } else if (name === "v") {
          inValue = true;
        } else if (name === "row") {
          cells = [];
          index = attributes.r ? Number(attributes.r) - 1 : lines.length;
        }
        if (cell?.type === "inlineStr") inline.open(name);
      },
      close(name) {
        if (cell?.type === "inlineStr") inline.close(name);
        if (name === "v") {
          inValue = false;
        } else if (name === "c") {
          cells[cell.column] = field(cellText(cell, value, book));
          cell = null;
        } else if (name === "row") {
          while (cells.length && !cells[cells.length - 1]) cells.pop();
          width = Math.max(width, cells.length);
          lines[index] = cells.join(",");
          widths[index] = cells.length;
        }
      },
      text(part) {
        if (inValue) value += part;
        else if (cell?.type === "inlineStr") inline.text(part);
      },
    });
    if (!found) throw new Error(`${path} がありません`);
    // A line of n cells has n - 1 commas; an empty row's line has none.
    const lineOf = (n) => (lines[n] ?? "") + ",".repeat(Math.max(0, width - Math.max(widths[n] ?? 0, 1)));
    // One text, made UTF-8 once.
    return new Blob(["\ufeff", lines.length ? `${Array.from(lines, (_, n) => lineOf(n)).join("\r\n")}\r\n` : ""]);
  }

  // The workbook's sheets, each with its name and part.
  async function sheetsOf(zip) {
    const sheets = [];
    let from1904 = false;
    const found = await readXml(zip, "xl/workbook.xml", {
      open(name, attributes) {
        if (name === "sheet") sheets.push({ name: attributes.name, id: attribute(attributes, "id") });
        else if (name === "workbookPr") from1904 = ["1", "true"].includes(attributes.date1904);
      },
    });
    if (!found) throw new Error("xl/workbook.xml がありません");
    const targets = new Map();
    await readXml(zip, "xl/_rels/workbook.xml.rels", {
      open(name, attributes) {
        if (name === "Relationship") targets.set(attributes.Id, attributes.Target ?? "");
      },
    });
    const path = (target) => (target.startsWith("/") ? target.slice(1) : `xl/${target}`);
    return { from1904, sheets: sheets.map((sheet) => ({ name: sheet.name, path: path(targets.get(sheet.id) ?? "") })) };
  }

  // Reads the workbook file's archive; any fault of the archive or of its
  // XML (the parser's, the browser's inflate, a part cut short) is said as
  // the page shows it, the fault in brackets.
  async function readBook(file, read) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      return await read(entries(bytes));
    } catch (error) {
      throw Object.assign(new Error(`ブックが壊れていて読めません(${error.message})`), { said: true });
    }
  }

  // The names of a workbook file's sheets.
  const names = (file) => readBook(file, async (zip) => (await sheetsOf(zip)).sheets.map((sheet) => sheet.name));

  // One sheet of a workbook file as CSV, a Blob.
  const csv = (file, index) => readBook(file, async (zip) => {
    const { from1904, sheets } = await sheetsOf(zip);
    if (!sheets[index]) throw new Error("シートがありません");
    const book = { strings: await sharedStrings(zip), dates: await dateStyles(zip), from1904 };
    return sheetCsv(zip, sheets[index].path, book);
  });

  return { names, csv };
})();
