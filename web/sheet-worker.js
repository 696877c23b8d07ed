"use strict";

// The page's worker: runs a sheet through the engine away from the page's
// thread, reading the file a slice at a time as the engine asks for it, a
// workbook's sheet first made CSV. It is started from the page's own copy of
// the engine, the workbook reader and this script after it. Nothing is kept
// between runs but the engine and the CSV of the workbook sheet last read.
const engineReady = KesvarEngine().ready;
const encoder = new TextEncoder();
const SHEET_FORMATS = { csv: 0, jsonl: 1, "resume-csv": 2, resume: 3, table: 4 };
// Persons the page may show in its table and open, in order and among the errors.
const SHOWN = 1000;

// NUL-separated UTF-8, as the engine takes options.
function packed(args) {
  return encoder.encode(args.map((arg) => `${arg.replace(/\0/g, "")}\0`).join(""));
}

// Reads from a Blob (a File) or bytes synchronously, as much as asked at a
// time, from slices of a few MiB: each read of the file costs milliseconds.
function reader(source) {
  const SLICE = 4 << 20;
  const blob = source instanceof Blob ? source : new Blob([source]);
  const file = new FileReaderSync();
  let at = 0;
  let slice = new Uint8Array(0);
  let used = 0;
  return (count) => {
    if (used === slice.length) {
      slice = new Uint8Array(file.readAsArrayBuffer(blob.slice(at, at + SLICE)));
      at += slice.length;
      used = 0;
    }
    const part = slice.subarray(used, used + count);
    used += part.length;
    return part;
  };
}

// Runs the sheet in one of the engine's formats; output goes to write(bytes),
// progress to progress(persons, bytes). Answers the engine's summary.
async function runSheet({ source, format, encoding, args }, write, progress) {
  const engine = await engineReady;
  const next = reader(source);
  engine.readSheet = (pointer, max) => {
    const slice = next(max);
    engine.HEAPU8.set(slice, pointer);
    return slice.length;
  };
  engine.writeSheet = (pointer, length) => {
    write(engine.HEAPU8.subarray(pointer, pointer + length));
    return true;
  };
  engine.sheetProgress = progress;
  const options = packed(args);
  const pointer = engine._malloc(options.length + 1);
  engine.HEAPU8.set(options, pointer);
  try {
    const answer = engine._KesvarSheet(SHEET_FORMATS[format], encoding === "cp932" ? 1 : 0, pointer, options.length);
    return JSON.parse(new TextDecoder().decode(engine.HEAPU8.subarray(answer, engine.HEAPU8.indexOf(0, answer))));
  } finally {
    engine._free(pointer);
  }
}

// The persons' lines of JSON, from output bytes that may split them
// anywhere. Only those wanted (want(index, isError)) are decoded: a sheet's
// lines are many times the table's.
function jsonLines(want, take) {
  const NO_ERROR = encoder.encode(',"error":null}');
  const decoder = new TextDecoder();
  let rest = new Uint8Array(0);
  let index = 0;
  const isError = (line) => line.length < NO_ERROR.length
    || NO_ERROR.some((byte, i) => line[line.length - NO_ERROR.length + i] !== byte);
  return (chunk) => {
    let bytes = chunk;
    if (rest.length) {
      bytes = new Uint8Array(rest.length + chunk.length);
      bytes.set(rest);
      bytes.set(chunk, rest.length);
    }
    let start = 0;
    for (let end = bytes.indexOf(10); end >= 0; start = end + 1, end = bytes.indexOf(10, start)) {
      const line = bytes.subarray(start, end);
      const error = isError(line);
      if (want(index, error)) take({ index, ...JSON.parse(decoder.decode(line)) }, error);
      else take(null, error);
      ++index;
    }
    rest = bytes.slice(start);
  };
}

let converted = null;

// What the engine reads: the file, or the CSV of the workbook sheet chosen.
async function sheetSource({ source, sheet }) {
  if (sheet === null || sheet === undefined) return source;
  const same = (file) => file.name === source.name && file.size === source.size
    && file.lastModified === source.lastModified;
  if (!converted || !same(converted.file) || converted.sheet !== sheet) {
    converted = { file: source, sheet, csv: await Workbook.csv(source, sheet) };
  }
  return converted.csv;
}

// Progress, at most ten times a second.
function progressTo(size) {
  let last = 0;
  return (persons, bytes) => {
    const now = performance.now();
    if (now - last < 100) return;
    last = now;
    postMessage({ type: "progress", persons, fraction: size ? Math.min(1, bytes / size) : 0 });
  };
}

// The table: every person's last history line or error; the first persons
// and errors are sent, in batches as they come, for the page to show and open.
async function table(request) {
  let batch = [];
  let errors = 0;
  const send = () => {
    if (batch.length) postMessage({ type: "persons", persons: batch });
    batch = [];
  };
  const want = (index, error) => index < SHOWN || (error && errors < SHOWN);
  const take = (person, error) => {
    errors += error ? 1 : 0;
    if (person) batch.push(person);
    if (batch.length >= 200) send();
  };
  const source = await sheetSource(request);
  const answer = await runSheet({ ...request, source, format: "table", encoding: "utf-8" }, jsonLines(want, take),
    progressTo(source.size));
  send();
  postMessage({ type: "done", answer });
}

// A file's bytes as a Blob, gathered 16 MiB at a time in one buffer: the
// engine's many small writes are not each kept as bytes of their own, and a
// sheet's file of a hundred MB is not held twice.
function blobWriter() {
  const buffer = new Uint8Array(16 << 20);
  const parts = [];
  let used = 0;
  const flush = () => {
    if (used) parts.push(new Blob([buffer.subarray(0, used)]));
    used = 0;
  };
  return {
    write(bytes) {
      for (let at = 0; at < bytes.length;) {
        const count = Math.min(bytes.length - at, buffer.length - used);
        buffer.set(bytes.subarray(at, at + count), used);
        used += count;
        at += count;
        if (used === buffer.length) flush();
      }
    },
    blob() {
      flush();
      return new Blob(parts, { type: "text/csv" });
    },
  };
}

// One of the files to save, whole.
async function output(request) {
  const source = await sheetSource(request);
  const file = blobWriter();
  const answer = await runSheet({ ...request, source }, file.write, progressTo(source.size));
  postMessage({ type: "file", answer, blob: answer.done ? file.blob() : null });
}

const field = (text) => (/[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

// One person opened: the person's cells under the sheet's own header, a
// sheet of one row through the same run, for the whole history and the
// résumé form's rows.
async function person(request) {
  const sheet = encoder.encode(`${request.header.map(field).join(",")}\r\n${request.values.map(field).join(",")}\r\n`);
  const run = async (format) => {
    let text = "";
    const decoder = new TextDecoder();
    await runSheet({ source: sheet, format, encoding: "utf-8", args: request.args },
      (bytes) => { text += decoder.decode(bytes, { stream: true }); }, () => {});
    return text;
  };
  const { lines, present_age: presentAge } = JSON.parse(await run("jsonl"));
  // After the person's heading line, a row a line, its fields apart by tabs.
  const rows = (await run("resume")).split("\n").slice(1).filter(Boolean).map((line) => line.split("\t"));
  postMessage({ type: "person", history: [...lines.map((line) => line.text), presentAge ?? ""].join("\n"), rows });
}

// A workbook's sheets by name.
async function sheets({ source }) {
  postMessage({ type: "sheets", sheets: await Workbook.names(source) });
}

// A failure as the page shows it: the workbook reader's own words, or the
// browser's reason the file could not be read.
const failure = (error) => (error.said ? error.message : `ファイルを読めませんでした(${error.message ?? error})`);

const TASKS = { sheets, table, output, person };
onmessage = (event) => {
  TASKS[event.data.task](event.data).catch((error) => postMessage({ type: "failed", message: failure(error) }));
};
