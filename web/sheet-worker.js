"use strict";

// The page's worker: runs a sheet through the engine away from the page's
// thread, reading the file a slice at a time as the engine asks for it. It
// is started from the page's own copy of the engine, this script after it.
// Nothing is kept between runs but the engine.
const engineReady = KesvarEngine().ready;
const encoder = new TextEncoder();
const SHEET_FORMATS = { csv: 0, jsonl: 1, "resume-csv": 2, resume: 3 };
// Persons the page may show in its table and open, in order and among the errors.
const SHOWN = 1000;

// NUL-separated UTF-8, as the engine takes options.
function packed(args) {
  return encoder.encode(args.map((arg) => `${arg.replace(/\0/g, "")}\0`).join(""));
}

// Reads from a Blob (a File) or bytes, a slice at a time, synchronously.
function reader(source) {
  const blob = source instanceof Blob ? source : new Blob([source]);
  const file = new FileReaderSync();
  let at = 0;
  return (count) => {
    const slice = new Uint8Array(file.readAsArrayBuffer(blob.slice(at, at + count)));
    at += slice.length;
    return slice;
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

// Lines of JSON, from output bytes that may split them anywhere.
function jsonLines(take) {
  const decoder = new TextDecoder();
  let rest = "";
  return (bytes) => {
    const lines = (rest + decoder.decode(bytes, { stream: true })).split("\n");
    rest = lines.pop();
    for (const line of lines) take(JSON.parse(line));
  };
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

// The table: every person's line in brief; the first persons and errors whole,
// for the page to open. Sent in batches as they come.
async function table(request) {
  let batch = [];
  let index = 0;
  let errors = 0;
  const send = () => {
    if (batch.length) postMessage({ type: "persons", persons: batch });
    batch = [];
  };
  const take = (person) => {
    const error = person.error !== null;
    errors += error ? 1 : 0;
    if (index < SHOWN || (error && errors <= SHOWN)) batch.push({ index, ...person });
    ++index;
    if (batch.length >= 200) send();
  };
  const answer = await runSheet({ ...request, format: "jsonl", encoding: "utf-8" }, jsonLines(take),
    progressTo(request.source.size));
  send();
  postMessage({ type: "done", answer });
}

// One of the files to save, whole.
async function output(request) {
  const parts = [];
  const answer = await runSheet(request, (bytes) => parts.push(bytes.slice()), progressTo(request.source.size));
  postMessage({ type: "file", answer, blob: answer.done ? new Blob(parts, { type: "text/csv" }) : null });
}

const field = (text) => (/[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

// One person's résumé rows: the person's columns as a sheet of one row,
// through the same run in the résumé form's text.
async function resumeRows(request) {
  const names = Object.keys(request.columns);
  const sheet = `${names.map(field).join(",")}\r\n${names.map((name) => field(request.columns[name])).join(",")}\r\n`;
  let text = "";
  const decoder = new TextDecoder();
  await runSheet({ source: encoder.encode(sheet), format: "resume", encoding: "utf-8", args: request.args },
    (bytes) => { text += decoder.decode(bytes, { stream: true }); }, () => {});
  // After the person's heading line, a row a line, its fields apart by tabs.
  const rows = text.split("\n").slice(1).filter(Boolean).map((line) => line.split("\t"));
  postMessage({ type: "resume", rows });
}

const TASKS = { table, output, resumeRows };
onmessage = (event) => {
  TASKS[event.data.task](event.data).catch((error) => postMessage({ type: "failed", message: String(error) }));
};
