"use strict";

// The script interface: `await Kesvar.ready`, then Kesvar.calculate(request).
// A request holds the values kesvar-cli's options take; the engine checks
// them exactly as kesvar-cli does.
const Kesvar = (() => {
  let engine = null;
  let choices = null;

  // Request keys and the options they become; the value goes as typed.
  const SINGLE = {
    birth: "--birth", final: "--final", outcome: "--outcome",
    highSchool: "--high-school", vocational: "--vocational", university: "--university",
    path: "--path", today: "--today", calendar: "--calendar", from: "--from",
  };
  const COUNTS = { retake: "--retake", repeat: "--repeat", leave: "--leave" };

  // The option texts of a request, or an error message.
  function argumentsOf(request) {
    const args = [];
    for (const [key, value] of Object.entries(request ?? {})) {
      if (value === undefined || value === null) continue;
      if (key in SINGLE) {
        args.push(SINGLE[key], String(value));
      } else if (key in COUNTS) {
        if (typeof value !== "object") return { error: `${key}: 段階ごとの回数を { "大学": 1 } の形で指定してください` };
        for (const [level, count] of Object.entries(value)) args.push(COUNTS[key], `${level}=${count}`);
      } else if (key === "options") {
        if (!Array.isArray(value)) return { error: "options: 項目名の配列を指定してください" };
        for (const label of value) args.push("--option", String(label));
      } else if (key === "ages" || key === "heading") {
        if (value) args.push(`--${key}`);
      } else if (key === "schools") {
        if (typeof value !== "object") return { error: `${key}: 段階ごとの学校名を { "高校": "…" } の形で指定してください` };
        for (const [level, name] of Object.entries(value)) args.push("--school", `${level}=${name}`);
      } else {
        return { error: `不明な項目です: ${key}` };
      }
    }
    return { args };
  }

  const encoder = new TextEncoder();

  // NUL-separated UTF-8, so that no value can reach into the next one.
  function packArguments(args) {
    const parts = args.map((arg) => encoder.encode(arg.replace(/\0/g, "")));
    const bytes = new Uint8Array(parts.reduce((n, part) => n + part.length + 1, 0));
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length + 1;
    }
    return bytes;
  }

  // Lends the engine a NUL-terminated copy of the bytes for one call; on the
  // heap, as a request may be larger than the engine's stack.
  function withBytes(bytes, use) {
    if (!engine) throw new Error("Kesvar: await Kesvar.ready first");
    const pointer = engine._malloc(bytes.length + 1);
    engine.HEAPU8.set(bytes, pointer);
    engine.HEAPU8[pointer + bytes.length] = 0;
    try {
      return use(pointer);
    } finally {
      engine._free(pointer);
    }
  }

  // An answer of the engine: UTF-8 up to its NUL. Unlike the runtime's own
  // reader, this keeps a leading byte-order mark, which the CSV file has.
  const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
  function answer(pointer) {
    const heap = engine.HEAPU8;
    return decoder.decode(heap.subarray(pointer, heap.indexOf(0, pointer)));
  }

  // The browser's local date: the engine's own clock has only 32 bits here.
  function browserToday() {
    const now = new Date();
    const pad = (n) => String(n).padStart(2, "0");
    return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  }

  function calculate(request) {
    const { args, error } = argumentsOf({ ...request, today: request?.today ?? browserToday() });
    if (error) return { text: "", lines: [], presentAge: "", csv: "", error };
    const bytes = packArguments(args);
    return JSON.parse(withBytes(bytes, (pointer) => answer(engine._KesvarCalculate(pointer, bytes.length))));
  }

  // The résumé form: the rows as the page's view and kesvar-cli's
  // --format resume show them, and the school levels on the path.
  function resume(request) {
    const { args, error } = argumentsOf({ ...request, today: request?.today ?? browserToday() });
    if (error) return { rows: [], levels: [], error };
    const bytes = packArguments(args);
    return JSON.parse(withBytes(bytes, (pointer) => answer(engine._KesvarResume(pointer, bytes.length))));
  }

  // Dorvanta's two result lines for a year typed in calendar `era` (0 to 3).
  function convertEra(year, era) {
    return withBytes(encoder.encode(String(year)), (pointer) => answer(engine._KesvarConvertEra(pointer, era)));
  }

  const api = {
    calculate,
    resume,
    convertEra,
    get choices() { return choices; },
  };
  // Compiled at once from the bytes in this page; ready after its start-up.
  api.ready = KesvarEngine().ready.then((module) => {
    engine = module;
    choices = JSON.parse(answer(engine._KesvarChoices()));
    return api;
  });
  return api;
})();
window.Kesvar = Kesvar;

// The page: the window's inputs, its history box and Dorvanta's converter.
(() => {
  const STORAGE_KEY = "kesvar.inputs";
  const $ = (id) => document.getElementById(id);
  const form = $("inputs");

  const LISTS = { era: "eras", final: "levels", outcome: "outcomes", highSchool: "highSchool",
    vocational: "vocational", university: "university", path: "paths" };
  const DATE_IDS = ["year", "month", "day"];
  const BIRTH_ERROR = "生年月日が正しい日付ではありません。";

  let choices = null;
  let last = null;

  function fillSelect(select, texts) {
    select.replaceChildren(...texts.map((text, i) => new Option(text, String(i))));
  }

  function buildControls() {
    for (const [id, list] of Object.entries(LISTS)) fillSelect($(id), choices[list]);
    fillSelect($("converter-era"), choices.eras);
    const grid = $("count-grid");
    choices.retakeLabels.forEach((retake, i) => {
      for (const [kind, label] of [["retake", retake], ["repeat", choices.repeatLabels[i]]]) {
        const id = `${kind}-${i + 1}`;
        const caption = Object.assign(document.createElement("label"), { htmlFor: id, textContent: label });
        const input = Object.assign(document.createElement("input"), { id, inputMode: "numeric", maxLength: 2 });
        input.dataset.count = kind;
        input.dataset.stage = String(i);
        const times = Object.assign(document.createElement("span"), { className: "times", textContent: "回" });
        times.setAttribute("aria-hidden", "true");
        grid.append(caption, input, times);
      }
      // Months of leave, from the first stage that has them.
      const leave = choices.leaveLabels[i - (choices.retakeLabels.length - choices.leaveLabels.length)];
      if (leave) {
        const id = `leave-${i + 1}`;
        const caption = Object.assign(document.createElement("label"), { htmlFor: id, textContent: "休学(月)" });
        const input = Object.assign(document.createElement("input"), { id, inputMode: "numeric", maxLength: 3 });
        input.setAttribute("aria-label", `${leave}(月)`);
        input.dataset.count = "leave";
        input.dataset.stage = String(i);
        grid.append(caption, input);
      }
    });
    const list = $("option-list");
    [...choices.options, choices.showAge].forEach((text, i) => {
      const input = Object.assign(document.createElement("input"), { type: "checkbox", id: `option-${i}` });
      const label = document.createElement("label");
      label.append(input, text);
      list.append(label);
    });
  }

  const countInputs = () => form.querySelectorAll("input[data-count]");
  const optionInputs = () => choices.options.map((_, i) => $(`option-${i}`));
  const showAgeInput = () => $(`option-${choices.options.length}`);

  function setDefaults() {
    for (const id of Object.keys(LISTS)) $(id).value = String(choices.defaults[id]);
    for (const id of DATE_IDS) $(id).value = String(choices.defaults[id]);
    for (const input of countInputs()) input.value = "0";
    for (const input of form.querySelectorAll("input[type=checkbox]")) input.checked = false;
  }

  // Every input by id: the value of a text or list, the mark of a box.
  function formState() {
    const state = {};
    for (const element of form.querySelectorAll("input, select")) {
      state[element.id] = element.type === "checkbox" ? element.checked : element.value;
    }
    return state;
  }

  function applyState(state) {
    for (const [id, value] of Object.entries(state)) {
      const element = $(id);
      if (!element || !form.contains(element)) continue;
      if (element.type === "checkbox") {
        element.checked = value === true;
      } else if (element.tagName === "SELECT") {
        if (typeof value === "string" && element.options[Number(value)]) element.value = value;
      } else if (typeof value === "string" && /^\d{0,4}$/.test(value)) {
        element.value = value.slice(0, element.maxLength > 0 ? element.maxLength : 4);
      }
    }
  }

  function save() {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify(formState()));
    } catch {
      // Storage may be switched off; the page works without it.
    }
  }

  function restore() {
    try {
      const state = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? "null");
      if (state && typeof state === "object") applyState(state);
    } catch {
      // A damaged entry leaves the defaults.
    }
  }

  // The birth date as kesvar-cli reads it: 1980/1/1, or 昭和55年1月1日.
  function birthText() {
    const era = Number($("era").value);
    const [year, month, day] = DATE_IDS.map((id) => $(id).value);
    return era === 0 ? `${year}/${month}/${day}` : `${choices.eras[era]}${year}年${month}月${day}日`;
  }

  function requestFromForm() {
    const text = (id) => choices[LISTS[id]][Number($(id).value)];
    const request = {
      birth: birthText(), final: text("final"), outcome: text("outcome"),
      highSchool: text("highSchool"), vocational: text("vocational"), university: text("university"),
      path: Number($("path").value), retake: {}, repeat: {}, leave: {},
      options: choices.options.filter((_, i) => optionInputs()[i].checked),
      ages: showAgeInput().checked,
    };
    // An empty count is 0, as in the window.
    for (const input of countInputs()) {
      if (input.value !== "") request[input.dataset.count][choices.levels[Number(input.dataset.stage)]] = input.value;
    }
    return request;
  }

  // Inputs the final level does not offer (the engine's table) are disabled;
  // they keep their values.
  function applyEnableRule() {
    const level = Number($("final").value);
    const offers = choices.offers;
    const enable = (element, levels) => { element.disabled = !levels.includes(level); };
    for (const input of countInputs()) enable(input, offers[input.dataset.count][Number(input.dataset.stage)]);
    optionInputs().forEach((input, i) => enable(input, offers.options[i]));
    for (const id of ["highSchool", "vocational", "university", "path"]) enable($(id), offers[id][0]);
  }

  function showResult(result) {
    last = result;
    const birthError = result.error !== null && result.invalid === "birth";
    for (const id of DATE_IDS) $(id).setAttribute("aria-invalid", String(birthError));
    $("birth-error").hidden = !birthError;
    $("history").hidden = result.error !== null;
    $("refusal").hidden = result.error === null;
    if (result.error === null) $("history").textContent = result.text;
    else $("refusal").textContent = birthError ? result.birthReason || BIRTH_ERROR : result.error;
    for (const id of ["copy", "save-text", "save-csv"]) $(id).disabled = result.error !== null;
    $("particle").textContent = $("outcome").value === "0" ? "に" : "を";
  }

  function recalculate() {
    const request = requestFromForm();
    showResult(Kesvar.calculate(request));
    $("status").textContent = "";
    document.dispatchEvent(new CustomEvent("kesvar:request", { detail: request }));
  }

  // Digits only, as in the window's number edits; full-width ones, as a
  // Japanese input method types them, become plain.
  function keepDigits(input, others) {
    const plain = input.value.replace(/[０-９]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xFEE0));
    const kept = plain.replace(others, "");
    if (kept !== input.value) input.value = kept;
  }

  function onInput(event) {
    // Mid-composition the text is not typed yet; its end brings a change.
    if (event.isComposing) return;
    const target = event.target;
    if (target.tagName === "INPUT" && target.type !== "checkbox") keepDigits(target, /\D/g);
    if (target.id === "final") applyEnableRule();
    recalculate();
    save();
  }

  function download(name, text, type) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = Object.assign(document.createElement("a"), { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
    $("status").textContent = `${name} を保存しました。`;
  }

  async function copy() {
    try {
      await navigator.clipboard.writeText(last.text);
    } catch {
      // Without the clipboard interface, through a selection.
      const area = Object.assign(document.createElement("textarea"), { value: last.text });
      document.body.append(area);
      area.select();
      document.execCommand("copy");
      area.remove();
    }
    $("status").textContent = "履歴をコピーしました。";
  }

  function reset() {
    if (!window.confirm("入力値をリセットします。よろしいですか？")) return;
    setDefaults();
    applyEnableRule();
    recalculate();
    save();
  }

  function convert() {
    $("converter-result").textContent = Kesvar.convertEra($("converter-year").value, Number($("converter-era").value));
  }

  function onConverterInput(event) {
    if (event.isComposing) return;
    if (event.target.tagName === "INPUT") keepDigits(event.target, /[^\d-]/g);
    convert();
  }

  Kesvar.ready.then(() => {
    choices = Kesvar.choices;
    buildControls();
    setDefaults();
    restore();
    applyEnableRule();
    recalculate();
    performance.mark("kesvar-first-history");
    // Lists report a choice by keyboard or script with "change" alone.
    form.addEventListener("input", onInput);
    form.addEventListener("change", onInput);
    form.addEventListener("submit", (event) => event.preventDefault());
    $("reset").addEventListener("click", reset);
    $("copy").addEventListener("click", copy);
    $("save-text").addEventListener("click", () => download("MyHistory.txt", last.text, "text/plain;charset=utf-8"));
    $("save-csv").addEventListener("click", () => download("MyHistory.csv", last.csv, "text/csv;charset=utf-8"));
    $("converter-year").value = String(new Date().getFullYear());
    $("converter").addEventListener("input", onConverterInput);
    $("converter").addEventListener("change", onConverterInput);
    convert();
  });
})();

// The résumé form's view: the same history in one calendar, with the
// schools' names, from the chosen start; copied as rows or lines, and what
// the page prints when chosen.
(() => {
  const STORAGE_KEY = "kesvar.resume";
  const $ = (id) => document.getElementById(id);
  const LEVELS = ["小学校", "中学校", "高校", "短大", "専門学校", "大学", "修士課程", "博士課程"];
  const PLACEHOLDERS = { 高校: "例: 東京都立○○高等学校", 大学: "例: ○○大学　経済学部　経済学科" };

  let request = null;
  let rows = [];

  function settings() {
    const schools = {};
    for (const level of LEVELS) {
      const name = $(`school-${level}`).value;
      if (name) schools[level] = name;
    }
    return {
      calendar: $("resume-calendar").value, from: $("resume-from").value,
      heading: $("resume-heading").checked, schools,
    };
  }

  function save() {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify({ ...settings(), print: $("resume-print").checked }));
    } catch {
      // Storage may be switched off; the view works without it.
    }
  }

  function restore() {
    let state = null;
    try {
      state = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? "null");
    } catch {
      // A damaged entry leaves the defaults.
    }
    if (!state || typeof state !== "object") return;
    for (const [id, key] of [["resume-calendar", "calendar"], ["resume-from", "from"]]) {
      const select = $(id);
      if ([...select.options].some((option) => option.value === state[key])) select.value = state[key];
    }
    if (typeof state.heading === "boolean") $("resume-heading").checked = state.heading;
    if (typeof state.print === "boolean") $("resume-print").checked = state.print;
    for (const level of LEVELS) {
      const name = state.schools?.[level];
      if (typeof name === "string") $(`school-${level}`).value = name;
    }
  }

  function buildNameFields() {
    const list = $("resume-schools");
    for (const level of LEVELS) {
      const id = `school-${level}`;
      const field = Object.assign(document.createElement("div"), { className: "resume-school" });
      field.dataset.level = level;
      const label = Object.assign(document.createElement("label"), { htmlFor: id, textContent: `${level}名` });
      const input = Object.assign(document.createElement("input"), { id, type: "text", maxLength: 100 });
      input.placeholder = PLACEHOLDERS[level] ?? "";
      field.append(label, input);
      list.append(field);
    }
  }

  function cell(tag, text) {
    return Object.assign(document.createElement(tag), { textContent: text });
  }

  function show(answer) {
    rows = answer.rows;
    const body = $("resume-rows");
    body.replaceChildren(...rows.map((row) => {
      const line = document.createElement("tr");
      line.append(cell("td", row.year), cell("td", row.month), cell("td", row.text));
      if (!row.year) line.className = "resume-heading-row";
      return line;
    }));
    // Names of schools off the path are kept, out of sight and out of reach.
    for (const field of document.querySelectorAll(".resume-school")) {
      field.hidden = !answer.levels.includes(field.dataset.level);
      field.querySelector("input").disabled = field.hidden;
    }
    $("resume-error").hidden = answer.error === null;
    $("resume-error").textContent = answer.error ?? "";
    for (const id of ["resume-copy-rows", "resume-copy-lines"]) $(id).disabled = answer.error !== null;
  }

  function update() {
    if (request) show(Kesvar.resume({ ...request, ...settings() }));
  }

  const asRows = () => rows.map((row) => `${row.year}\t${row.month}\t${row.text}`).join("\n") + "\n";
  // 平成14年3月　○○大学　卒業; the heading alone on its line.
  const asLines = () => rows.map((row) => {
    if (!row.year) return row.text;
    return `${row.year}年${row.month ? `${row.month}月` : ""}　${row.text}`;
  }).join("\n") + "\n";

  async function copy(text, message) {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      const area = Object.assign(document.createElement("textarea"), { value: text });
      document.body.append(area);
      area.select();
      document.execCommand("copy");
      area.remove();
    }
    $("resume-status").textContent = message;
  }

  function onChange() {
    update();
    save();
    $("resume-status").textContent = "";
  }

  buildNameFields();
  restore();
  document.addEventListener("kesvar:request", (event) => {
    request = event.detail;
    update();
  });
  $("resume-settings").addEventListener("input", onChange);
  $("resume-settings").addEventListener("change", onChange);
  $("resume-copy-rows").addEventListener("click", () => copy(asRows(), "タブ区切りの行をコピーしました。"));
  $("resume-copy-lines").addEventListener("click", () => copy(asLines(), "行をコピーしました。"));
})();
