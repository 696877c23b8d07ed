"use strict";

// The script interface: `await Kesvar.ready`, then Kesvar.calculate(request).
// A request holds the values kesvar-cli's options take; the engine checks
// them exactly as kesvar-cli does.
const Kesvar = (() => {
  let engine = null;
  let choices = null;

  // Request keys and the options they become; the value goes as typed.
  const SINGLE = new Map([
    ["birth", "--birth"], ["final", "--final"], ["outcome", "--outcome"],
    ["highSchool", "--high-school"], ["vocational", "--vocational"], ["university", "--university"],
    ["path", "--path"], ["today", "--today"], ["calendar", "--calendar"], ["from", "--from"],
    ["left", "--left"], ["reason", "--reason"],
  ]);
  // Texts by stage, as { "大学": "…" }: the option and how the object is written.
  const LEVEL_TEXTS = new Map([
    ["schools", { option: "--school", form: '段階ごとの学校名を { "高校": "…" } の形で' }],
    ["leaveStart", { option: "--leave-start", form: '段階ごとの年月を { "大学": "2021-4" } の形で' }],
    ["leaveReason", { option: "--leave-reason", form: '段階ごとの理由を { "大学": "語学留学" } の形で' }],
  ]);
  const SWITCHES = new Map([["ages", "--ages"], ["heading", "--heading"], ["inSchool", "--in-school"]]);
  // Numbers by stage: the option, how the object is written and the range,
  // for the messages.
  const COUNTS = new Map([
    ["retake", { option: "--retake", form: '段階ごとの回数を { "大学": 1 } の形で', max: 99 }],
    ["repeat", { option: "--repeat", form: '段階ごとの回数を { "大学": 1 } の形で', max: 99 }],
    ["leave", { option: "--leave", form: '段階ごとの月数を { "大学": 6 } の形で', max: 120 }],
  ]);

  const isRecord = (value) => typeof value === "object" && value !== null && !Array.isArray(value);

  // A text as kesvar-cli reads it; a list's number may be a number too.
  function singleText(key, value) {
    if (typeof value === "string") return { text: value };
    if (key === "path" && Number.isInteger(value)) return { text: String(value) };
    return { error: key === "path" ? "path: 文字列か整数を指定してください" : `${key}: 文字列を指定してください` };
  }

  // The option texts of a request, or an error message. Only the request's
  // own keys count, so that no name an object inherits can pass for one.
  // Without a day, today is the browser's.
  function argumentsOf(request) {
    if (request === undefined || request === null) return argumentsOf({});
    if (!isRecord(request)) return { error: "計算の条件はオブジェクトで指定してください" };
    const args = [];
    if (request.today === undefined || request.today === null || !Object.hasOwn(request, "today")) {
      args.push("--today", browserToday());
    }
    for (const [key, value] of Object.entries(request)) {
      if (value === undefined || value === null) continue;
      if (SINGLE.has(key)) {
        const { text, error } = singleText(key, value);
        if (error) return { error };
        args.push(SINGLE.get(key), text);
      } else if (COUNTS.has(key)) {
        const { option, form, max } = COUNTS.get(key);
        if (!isRecord(value)) return { error: `${key}: ${form}指定してください` };
        for (const [level, count] of Object.entries(value)) {
          if (!Number.isInteger(count)) return { error: `${key}.${level}: 0 から ${max} までの整数を指定してください` };
          args.push(option, `${level}=${count}`);
        }
      } else if (key === "options") {
        if (!Array.isArray(value) || !value.every((label) => typeof label === "string")) {
          return { error: "options: 項目名(文字列)の配列を指定してください" };
        }
        for (const label of value) args.push("--option", label);
      } else if (SWITCHES.has(key)) {
        if (typeof value !== "boolean") return { error: `${key}: true か false を指定してください` };
        if (value) args.push(SWITCHES.get(key));
      } else if (LEVEL_TEXTS.has(key)) {
        const { option, form } = LEVEL_TEXTS.get(key);
        if (!isRecord(value)) return { error: `${key}: ${form}指定してください` };
        for (const [level, text] of Object.entries(value)) {
          if (typeof text !== "string") return { error: `${key}.${level}: 文字列を指定してください` };
          args.push(option, `${level}=${text}`);
        }
      } else if (key === "rows") {
        if (!Array.isArray(value) || !value.every((row) => typeof row === "string")) {
          return { error: "rows: 「年-月=内容」の文字列の配列を指定してください" };
        }
        for (const row of value) args.push("--row", row);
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
    const { args, error } = argumentsOf(request);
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

  // The check of stated 学歴 rows, a text of a row a line, against the birth
  // date of a request; its other keys are not read.
  function check(request, text) {
    const { args, error } = argumentsOf(request);
    if (error) {
      return { verdict: "不一致", fits: false, refusal: null, explanations: [], mismatches: [], gaps: [],
        duplicates: [], skipped: [], error };
    }
    const bytes = packArguments(args);
    const rows = encoder.encode(String(text).replace(/\0/g, ""));
    return JSON.parse(withBytes(bytes, (pointer) => withBytes(rows,
      (rowsPointer) => answer(engine._KesvarCheck(pointer, bytes.length, rowsPointer)))));
  }

  // Dorvanta's two result lines for a year typed in calendar `era` (0 to 3).
  function convertEra(year, era) {
    return withBytes(encoder.encode(String(year)), (pointer) => answer(engine._KesvarConvertEra(pointer, era)));
  }

  // The Western year of a year typed in calendar `era` and the era years it
  // has: { year: 1989, eras: [{ name: "昭和", year: 64 }, ...] }; year null
  // when no era reached it.
  function eraYears(year, era) {
    return JSON.parse(withBytes(encoder.encode(String(year)), (pointer) => answer(engine._KesvarEraYears(pointer, era))));
  }

  const api = {
    calculate,
    resume,
    check,
    convertEra,
    eraYears,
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

// Copies a text; without the clipboard interface (a page served over plain
// http) through a selection, after which the focus goes back where it was,
// so that the next Tab goes on from the button.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const focused = document.activeElement;
    const area = Object.assign(document.createElement("textarea"), { value: text });
    document.body.append(area);
    area.select();
    document.execCommand("copy");
    area.remove();
    focused?.focus({ preventScroll: true });
  }
}

// Runs a change of the layout while keeping what is being read where it is
// on the screen: the element at the top of the window, which sections opened
// above it would otherwise push out of view.
function keepInView(change) {
  const anchor = document.elementFromPoint(window.innerWidth / 2, 1);
  const before = anchor?.getBoundingClientRect().top;
  change();
  if (anchor) window.scrollBy(0, anchor.getBoundingClientRect().top - before);
}

// The page: the window's inputs, its history box and Dorvanta's converter.
(() => {
  const STORAGE_KEY = "kesvar.inputs";
  const $ = (id) => document.getElementById(id);
  const form = $("inputs");
  const wide = window.matchMedia("(min-width: 700px)");

  const COURSE_IDS = ["highSchool", "vocational", "university", "path"];

  // What a final level enables, from the engine's table: by kind and stage
  // the counts, by label the options, by id the lists. The months of leave
  // of a stage go with its counts.
  function enabledFor(level) {
    const on = (levels) => levels.includes(level);
    const { offers } = choices;
    return {
      counts: { retake: offers.retake.map(on), repeat: offers.repeat.map(on), leave: offers.retake.map(on) },
      options: offers.options.map(on),
      showAge: on(offers.showAge[0]),
      courses: Object.fromEntries(COURSE_IDS.map((id) => [id, on(offers[id][0])])),
    };
  }

  const LISTS = { era: "eras", final: "levels", outcome: "outcomes", highSchool: "highSchool",
    vocational: "vocational", university: "university", path: "paths" };
  const DATE_IDS = ["year", "month", "day"];
  const BIRTH_ERROR = "生年月日が正しい日付ではありません。";
  // A date field's value that more typing may still make a valid date.
  const UNFINISHED = { year: /^\d{0,3}$/, month: /^[01]?$/, day: /^[0-3]?$/ };
  // What is counted by stage: the request's key, the labels in the choices,
  // the unit and the digits a value may have.
  const COUNT_KINDS = [
    { kind: "retake", labels: "retakeLabels", unit: "回", digits: 2 },
    { kind: "repeat", labels: "repeatLabels", unit: "回", digits: 2 },
    { kind: "leave", labels: "leaveLabels", unit: "か月", digits: 3 },
  ];
  const unitOf = (kind) => COUNT_KINDS.find((count) => count.kind === kind).unit;

  let choices = null;
  let last = null;

  function fillSelect(select, texts) {
    select.replaceChildren(...texts.map((text, i) => new Option(text, String(i))));
  }

  // The unit is part of the field's name ("大学休学 か月"), so that no one
  // types years where months are asked; read once, with the field.
  function countField(kind, stage, label, unit, digits) {
    const id = `${kind}-${stage + 1}`;
    const caption = Object.assign(document.createElement("label"), { htmlFor: id, id: `${id}-label`, textContent: label });
    const input = Object.assign(document.createElement("input"),
      { id, inputMode: "numeric", maxLength: digits, className: `digits${digits}` });
    input.dataset.count = kind;
    input.dataset.stage = String(stage);
    const unitText = Object.assign(document.createElement("span"),
      { className: "count-unit", id: `${id}-unit`, textContent: unit });
    unitText.setAttribute("aria-hidden", "true");
    input.setAttribute("aria-labelledby", `${caption.id} ${unitText.id}`);
    return [caption, input, unitText];
  }

  function checkBox(id, text) {
    const input = Object.assign(document.createElement("input"), { type: "checkbox", id });
    const label = document.createElement("label");
    label.append(input, text);
    return label;
  }

  function buildControls() {
    for (const [id, list] of Object.entries(LISTS)) fillSelect($(id), choices[list]);
    fillSelect($("converter-era"), choices.eras);
    choices.levels.forEach((_, stage) => {
      for (const { kind, labels, unit, digits } of COUNT_KINDS) {
        // A kind's labels start at the first stage that has it.
        const label = choices[labels][stage - (choices.levels.length - choices[labels].length)];
        if (label) $("count-grid").append(...countField(kind, stage, label, unit, digits));
      }
    });
    [...choices.options, choices.showAge].forEach((text, i) => $("option-list").append(checkBox(`option-${i}`, text)));
  }

  const countInputs = () => [...form.querySelectorAll("input[data-count]")];
  const optionInputs = () => choices.options.map((_, i) => $(`option-${i}`));
  const showAgeInput = () => $(`option-${choices.options.length}`);
  const captionOf = (element) => element.labels[0].textContent;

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

  // A stored value the list does not hold as written leaves the list's default.
  function applyState(state) {
    for (const [id, value] of Object.entries(state)) {
      const element = $(id);
      if (!element || !form.contains(element)) continue;
      if (element.type === "checkbox") {
        element.checked = value === true;
      } else if (element.tagName === "SELECT") {
        if (typeof value === "string" && [...element.options].some((option) => option.value === value)) element.value = value;
      } else if (typeof value === "string" && (/^\d*$/.test(value) || (id === "year" && value === "元"))) {
        element.value = value.slice(0, element.maxLength);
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

  const choiceText = (id) => choices[LISTS[id]][Number($(id).value)];

  // The birth date as kesvar-cli reads it: 1980/1/1, or 昭和55年1月1日.
  function birthText() {
    const era = Number($("era").value);
    const [year, month, day] = DATE_IDS.map((id) => $(id).value);
    return era === 0 ? `${year}/${month}/${day}` : `${choices.eras[era]}${year}年${month}月${day}日`;
  }

  function requestFromForm() {
    const request = {
      birth: birthText(), final: choiceText("final"), outcome: choiceText("outcome"),
      highSchool: choiceText("highSchool"), vocational: choiceText("vocational"),
      university: choiceText("university"), path: Number($("path").value), retake: {}, repeat: {}, leave: {},
      options: choices.options.filter((_, i) => optionInputs()[i].checked),
      ages: showAgeInput().checked,
    };
    // An empty count is 0, as in the window.
    for (const input of countInputs()) {
      request[input.dataset.count][choices.levels[Number(input.dataset.stage)]] = Number(input.value);
    }
    return request;
  }

  // A request's lists, counts and special cases as the inputs hold them; the
  // counts and cases it does not name are 0 and unticked. The birth date and
  // 年齢を表示する are not a request's to change.
  function stateOf(request) {
    const state = {};
    for (const id of COURSE_IDS.concat("final", "outcome")) state[id] = String(choices[LISTS[id]].indexOf(request[id]));
    for (const input of countInputs()) {
      state[input.id] = String(request[input.dataset.count]?.[choices.levels[Number(input.dataset.stage)]] ?? 0);
    }
    optionInputs().forEach((input, i) => { state[input.id] = request.options.includes(choices.options[i]); });
    return state;
  }

  // Inputs the final level does not offer (the engine's table) are disabled;
  // they keep their values.
  function applyEnableRule() {
    const enabled = enabledFor(Number($("final").value));
    for (const input of countInputs()) {
      input.disabled = !enabled.counts[input.dataset.count][Number(input.dataset.stage)];
    }
    optionInputs().forEach((input, i) => { input.disabled = !enabled.options[i]; });
    showAgeInput().disabled = !enabled.showAge;
    for (const [id, on] of Object.entries(enabled.courses)) $(id).disabled = !on;
  }

  // The folded sections: each one's line of what is set inside, and whether
  // that differs from the defaults. Disabled inputs do not count.
  const SECTIONS = {
    counts() {
      const set = countInputs().filter((input) => !input.disabled && Number(input.value) > 0);
      const text = (input) => `${captionOf(input)}${Number(input.value)}${unitOf(input.dataset.count)}`;
      return { text: set.map(text).join("、") || "なし", changed: set.length > 0 };
    },
    courses() {
      const set = ["highSchool", "vocational", "university"]
        .filter((id) => !$(id).disabled && $(id).value !== String(choices.defaults[id]));
      return { text: set.map((id) => `${captionOf($(id)).replace(/は$/, "")} ${choiceText(id)}`).join("、") || "標準",
        changed: set.length > 0 };
    },
    "path-section"() {
      if ($("path").disabled) return { text: "―", changed: false };
      return { text: choiceText("path"), changed: $("path").value !== String(choices.defaults.path) };
    },
    special() {
      const set = [...optionInputs(), showAgeInput()].filter((input) => !input.disabled && input.checked);
      return { text: set.map(captionOf).join("、") || "なし", changed: set.length > 0 };
    },
  };

  const setText = (element, text) => { if (element.textContent !== text) element.textContent = text; };

  function summarise() {
    const lines = [`生年月日: ${birthText()}　最終学歴: ${choiceText("final")}${$("particle").textContent}${choiceText("outcome")}`];
    for (const [id, summary] of Object.entries(SECTIONS)) {
      const { text } = summary();
      setText($(id).querySelector(".summary-text"), text);
      lines.push(`${$(id).querySelector("h2").textContent}: ${text}`);
    }
    // What printing shows in place of the inputs, a line each.
    const print = $("print-inputs");
    if (print.childElementCount !== lines.length) {
      print.replaceChildren(...lines.map(() => document.createElement("p")));
    }
    lines.forEach((line, i) => setText(print.children[i], line));
  }

  // Folded on a phone unless something is set inside; always open beside the history.
  function openSections() {
    for (const [id, summary] of Object.entries(SECTIONS)) $(id).open = wide.matches || summary().changed;
  }

  // While a date field is being typed, a value more digits may complete is no error yet.
  function dateUnfinished() {
    const field = document.activeElement;
    return Boolean(field) && Object.hasOwn(UNFINISHED, field.id) && UNFINISHED[field.id].test(field.value);
  }

  // The screen reader hears the new first and last lines, or the message.
  function announce(result) {
    const lines = result.lines.map((line) => line.text);
    const text = result.error !== null ? $("refusal").textContent
      : [lines[0], lines.length > 1 ? lines[lines.length - 1] : null].filter(Boolean).join(" … ");
    setText($("announcement"), text);
  }

  function showResult(result, quiet) {
    const birthError = result.error !== null && result.invalid === "birth";
    if (birthError && dateUnfinished()) return;
    last = result;
    for (const id of DATE_IDS) {
      $(id).setAttribute("aria-invalid", String(birthError));
      if (birthError) $(id).setAttribute("aria-describedby", "birth-error");
      else $(id).removeAttribute("aria-describedby");
    }
    $("birth-error").classList.toggle("shown", birthError);
    $("history").hidden = result.error !== null;
    $("refusal").hidden = result.error === null;
    if (result.error === null) $("history").textContent = result.text;
    else $("refusal").textContent = birthError ? result.birthReason || BIRTH_ERROR : result.error;
    for (const id of ["copy", "save-text", "save-csv"]) $(id).disabled = result.error !== null;
    if (!quiet) announce(result);
  }

  function recalculate(quiet) {
    $("particle").textContent = $("outcome").value === "0" ? "に" : "を";
    const request = requestFromForm();
    showResult(Kesvar.calculate(request), quiet);
    summarise();
    $("status").textContent = "";
    document.dispatchEvent(new CustomEvent("kesvar:request", { detail: request }));
  }

  // Digits only, as in the window's number edits; full-width ones, as a
  // Japanese input method types them, become plain. An era's year may be 元.
  function keepDigits(input, others) {
    const plain = input.value.replace(/[０-９]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xFEE0));
    const kept = plain.replace(others, "");
    if (kept !== input.value) input.value = kept;
  }

  function fieldChanged(target) {
    if (target.tagName === "INPUT" && target.type !== "checkbox") {
      keepDigits(target, target.id === "year" && $("era").value !== "0" ? /[^\d元]/g : /\D/g);
    }
    if (target.id === "final") applyEnableRule();
    recalculate(false);
    save();
  }

  function onInput(event) {
    // Mid-composition the text is not typed yet; its end brings a change.
    if (event.isComposing) return;
    fieldChanged(event.target);
  }

  // A whole date pasted into a date field: 2003/05/12, 2003-5-12, 20030512,
  // 2003年5月12日, 平成15年5月12日; the calendar follows it.
  function pastedDate(text) {
    const plain = text.trim().replace(/[０-９／－．]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xFEE0));
    const western = plain.match(/^(\d{4})(?:\s*[/\-.年]\s*(\d{1,2})\s*[/\-.月]\s*|(\d{2}))(\d{1,2})日?$/);
    if (western) return { era: 0, year: western[1], month: western[2] ?? western[3], day: western[4] };
    const era = plain.match(/^(\D+?)\s*(\d{1,2}|元)\s*[年/\-.]\s*(\d{1,2})\s*[月/\-.]\s*(\d{1,2})日?$/);
    const index = era ? choices.eras.indexOf(era[1]) : -1;
    return index > 0 ? { era: index, year: era[2], month: era[3], day: era[4] } : null;
  }

  // Pasted text is spread over 年, 月 and 日 when it is a whole date, taken
  // when the field holds it as it is, and otherwise refused: cutting it to
  // the field's length would give another date without a word.
  function onPaste(event) {
    const field = event.target;
    if (!DATE_IDS.includes(field.id)) return;
    const text = event.clipboardData.getData("text/plain");
    const date = pastedDate(text);
    if (!date && /^\s*[0-9０-９]*\s*$/.test(text) && text.trim().length <= field.maxLength) return;
    event.preventDefault();
    if (!date) {
      $("status").textContent = `貼り付けた「${text.trim().slice(0, 20)}」は日付として読めないため、入力しませんでした。`;
      return;
    }
    $("era").value = String(date.era);
    for (const id of DATE_IDS) $(id).value = String(Number.parseInt(date[id], 10) || date[id]);
    fieldChanged(field);
  }

  // Leaving a date field shows an error its unfinished value was spared.
  function onFocusOut(event) {
    if (DATE_IDS.includes(event.target.id)) recalculate(false);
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
    await copyText(last.text);
    $("status").textContent = "履歴をコピーしました。";
  }

  function reset() {
    if (!window.confirm("入力値をリセットします。よろしいですか？")) return;
    setDefaults();
    applyEnableRule();
    recalculate(false);
    save();
  }

  function tableRow(name, value) {
    const row = document.createElement("tr");
    row.append(Object.assign(document.createElement("th"), { scope: "row", textContent: name }),
      Object.assign(document.createElement("td"), { textContent: value }));
    return row;
  }

  // The typed year in the calendars in force that year; nothing for a year no era reached.
  function convert() {
    const { year, eras } = Kesvar.eraYears($("converter-year").value, Number($("converter-era").value));
    const rows = year === null ? [] : [tableRow("西暦", `${year}年`),
      ...eras.map((era) => tableRow(era.name, era.year === 1 ? "元年" : `${era.year}年`))];
    $("converter-result").replaceChildren(...rows);
  }

  function onConverterInput(event) {
    if (event.isComposing) return;
    if (event.target.tagName === "INPUT") keepDigits(event.target, /\D/g);
    convert();
  }

  Kesvar.ready.then(() => {
    choices = Kesvar.choices;
    buildControls();
    setDefaults();
    restore();
    applyEnableRule();
    recalculate(true);
    openSections();
    performance.mark("kesvar-first-history");
    // Lists report a choice by keyboard or script with "change" alone.
    form.addEventListener("input", onInput);
    form.addEventListener("change", onInput);
    // An input method's last "input" may still be marked as composing.
    form.addEventListener("compositionend", (event) => fieldChanged(event.target));
    form.addEventListener("focusout", onFocusOut);
    form.addEventListener("paste", onPaste);
    form.addEventListener("submit", (event) => event.preventDefault());
    wide.addEventListener("change", () => keepInView(openSections));
    $("reset").addEventListener("click", reset);
    $("copy").addEventListener("click", copy);
    $("save-text").addEventListener("click", () => download("MyHistory.txt", last.text, "text/plain;charset=utf-8"));
    $("save-csv").addEventListener("click", () => download("MyHistory.csv", last.csv, "text/csv;charset=utf-8"));
    // An explanation the 照合 section found, put into the inputs.
    document.addEventListener("kesvar:apply", (event) => {
      applyState(stateOf(event.detail));
      applyEnableRule();
      keepInView(openSections);
      recalculate(false);
      save();
    });
    $("converter-year").value = String(new Date().getFullYear());
    $("converter").addEventListener("input", onConverterInput);
    $("converter").addEventListener("change", onConverterInput);
    $("converter").addEventListener("compositionend", onConverterInput);
    convert();
  });
})();

// The résumé form's view: the same history in one calendar, with the
// schools' names, from the chosen start; copied as rows or lines, and what
// the page prints when chosen.
(() => {
  const STORAGE_KEY = "kesvar.resume";
  const $ = (id) => document.getElementById(id);
  const LEVELS = ["小学校", "中学校", "高校", "高専", "短大", "専門学校", "大学", "修士課程", "博士課程"];
  const COMPULSORY = ["小学校", "中学校"];
  // The levels of the history's leave months, and how a field names each.
  const LEAVE_LEVELS = [["高校/高専", "高校"], ["短大", "短大"], ["専門学校", "専門"], ["大学", "大学"],
    ["大学院修士", "修士"], ["大学院博士", "博士"]];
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
      heading: $("resume-heading").checked, inSchool: $("resume-in-school").checked,
      left: $("resume-left").value, reason: $("resume-reason").value, schools,
      leaveStart: leaveTexts("start"), leaveReason: leaveTexts("reason"),
    };
  }

  // The start or the reason of each leave, by level, as typed.
  function leaveTexts(kind) {
    const texts = {};
    for (const [level] of LEAVE_LEVELS) {
      const value = $(`leave-${kind}-${level}`).value;
      if (value) texts[level] = value;
    }
    return texts;
  }

  // A leave's start and reason, shown while the history has months of that leave.
  function buildLeaveFields() {
    for (const [level, label] of LEAVE_LEVELS) {
      const field = Object.assign(document.createElement("div"), { className: "row resume-leave" });
      field.dataset.level = level;
      for (const [kind, text, placeholder, size] of [["start", `${label}休学の開始`, "例: 2021-4", 7],
        ["reason", "理由", "例: 語学留学", 50]]) {
        const id = `leave-${kind}-${level}`;
        const input = Object.assign(document.createElement("input"), { id, type: "text", maxLength: size, placeholder });
        field.append(Object.assign(document.createElement("label"), { htmlFor: id, textContent: text }), input);
      }
      $("resume-leaves").append(field);
    }
  }

  // The rows added, as typed: [{ month, text }].
  function addedRows() {
    return [...document.querySelectorAll("#resume-added li")].map((item) => ({
      month: item.querySelector(".added-month").value, text: item.querySelector(".added-text").value,
    }));
  }

  // A row half typed is left out until both its month and its text are there.
  const rowOptions = () => addedRows().filter((row) => row.month.trim() && row.text.trim())
    .map((row) => `${row.month}=${row.text}`);

  function addRowField(row = { month: "", text: "" }) {
    const item = document.createElement("li");
    const month = Object.assign(document.createElement("input"), {
      className: "added-month", type: "text", inputMode: "numeric", maxLength: 7, placeholder: "例: 2019-9",
      value: row.month,
    });
    month.setAttribute("aria-label", "年月");
    const text = Object.assign(document.createElement("input"), {
      className: "added-text", type: "text", maxLength: 100, placeholder: "例: 米国○○大学に語学留学", value: row.text,
    });
    text.setAttribute("aria-label", "内容");
    const remove = Object.assign(document.createElement("button"), { type: "button", textContent: "削除" });
    remove.addEventListener("click", () => {
      item.remove();
      onChange();
    });
    item.append(month, text, remove);
    $("resume-added").append(item);
    return month;
  }

  function save() {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify({
        ...settings(), added: addedRows(), fullTerm: $("resume-full-term").checked, print: $("resume-print").checked,
      }));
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
    if (typeof state.inSchool === "boolean") $("resume-in-school").checked = state.inSchool;
    if (typeof state.fullTerm === "boolean") $("resume-full-term").checked = state.fullTerm;
    for (const kind of ["start", "reason"]) {
      const texts = state[kind === "start" ? "leaveStart" : "leaveReason"];
      for (const [level] of LEAVE_LEVELS) {
        if (typeof texts?.[level] === "string") $(`leave-${kind}-${level}`).value = texts[level];
      }
    }
    for (const key of ["left", "reason"]) {
      if (typeof state[key] === "string") $(`resume-${key}`).value = state[key];
    }
    if (Array.isArray(state.added)) {
      for (const row of state.added) {
        if (typeof row?.month === "string" && typeof row?.text === "string") addRowField(row);
      }
    }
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
      if (!row.year && !row.level) line.className = "resume-heading-row";
      // A school written as its kind wants its name: the row leads to the field.
      if (row.level && !row.named) {
        line.classList.add("resume-unnamed");
        line.title = `${row.level}名を入れると学校名で書きます`;
        line.addEventListener("click", () => $(`school-${row.level}`).focus());
      }
      // A withdrawal of the year alone wants its month (中退・除籍の年月).
      if (row.year && !row.month) line.classList.add("resume-no-month");
      return line;
    }));
    // Names of schools off the path are kept, out of sight and out of reach;
    // so are those of compulsory schools the column does not show.
    const shown = new Set(rows.map((row) => row.level));
    for (const field of document.querySelectorAll(".resume-school")) {
      const level = field.dataset.level;
      field.hidden = !answer.levels.includes(level) || (COMPULSORY.includes(level) && !shown.has(level));
      field.querySelector("input").disabled = field.hidden;
    }
    $("resume-error").hidden = answer.error === null;
    $("resume-error").textContent = answer.error ?? "";
    for (const id of ["resume-copy-rows", "resume-copy-lines"]) $(id).disabled = answer.error !== null;
  }

  function update() {
    if (!request) return;
    // Fields of what the history does not hold are out of sight; they keep their values.
    for (const field of document.querySelectorAll(".resume-leave")) {
      field.hidden = !(request.leave?.[field.dataset.level] > 0);
      for (const input of field.querySelectorAll("input")) input.disabled = field.hidden;
    }
    const doctor = request.final === "大学院博士";
    $("resume-full-term").disabled = !doctor;
    const wanted = { ...request, ...settings(), rows: rowOptions() };
    if (doctor && $("resume-full-term").checked) wanted.outcome = "単位取得満期退学";
    for (const kind of ["leaveStart", "leaveReason"]) {
      for (const level of Object.keys(wanted[kind])) {
        if (!(request.leave?.[level] > 0)) delete wanted[kind][level];
      }
    }
    show(Kesvar.resume(wanted));
  }

  const asRows = () => rows.map((row) => `${row.year}\t${row.month}\t${row.text}`).join("\n") + "\n";
  // 平成14年3月　○○大学　卒業; the heading alone on its line.
  const asLines = () => rows.map((row) => {
    if (!row.year) return row.text;
    return `${row.year}年${row.month ? `${row.month}月` : ""}　${row.text}`;
  }).join("\n") + "\n";

  async function copy(text, message) {
    await copyText(text);
    $("resume-status").textContent = message;
  }

  // The folded section's line: the calendar, the start and the switches.
  function summarise() {
    const parts = [$("resume-calendar").value, $("resume-from").selectedOptions[0].textContent];
    if ($("resume-heading").checked) parts.push("見出しあり");
    if ($("resume-in-school").checked) parts.push("在学中");
    if (rowOptions().length) parts.push(`加えた行${rowOptions().length}`);
    if ($("resume-print").checked) parts.push("印刷はこの形");
    $("resume-summary").textContent = parts.join("・");
  }

  function onChange() {
    update();
    save();
    summarise();
    $("resume-status").textContent = "";
  }

  buildNameFields();
  buildLeaveFields();
  restore();
  summarise();
  // As the other sections: folded on a phone unless set, open on a wide screen.
  const wide = matchMedia("(min-width: 700px)");
  const changed = () => $("resume-calendar").value !== "西暦" || $("resume-from").value !== "中学校卒業"
    || !$("resume-heading").checked || $("resume-print").checked || $("resume-in-school").checked
    || $("resume-full-term").checked
    || [...document.querySelectorAll(".resume-school input, #resume-leaving input, .resume-leave input, #resume-added input")]
      .some((input) => input.value);
  const openSection = () => { $("resume").open = wide.matches || changed(); };
  openSection();
  wide.addEventListener("change", () => keepInView(openSection));
  // A folded form chosen for printing prints unfolded.
  window.addEventListener("beforeprint", () => {
    if ($("resume-print").checked) $("resume").open = true;
  });
  document.addEventListener("kesvar:request", (event) => {
    request = event.detail;
    update();
  });
  $("resume-settings").addEventListener("input", onChange);
  $("resume-settings").addEventListener("change", onChange);
  $("resume-add-row").addEventListener("click", () => {
    addRowField().focus();
    onChange();
  });
  $("resume-copy-rows").addEventListener("click", () => copy(asRows(), "タブ区切りの行をコピーしました。"));
  $("resume-copy-lines").addEventListener("click", () => copy(asLines(), "行をコピーしました。"));
})();

// The 照合 section: the 学歴 rows a person states, pasted or typed, checked
// by the engine against the birth date of the inputs; the explanation found
// can be put into the inputs. The rows are kept nowhere: not stored, not in
// the address.
(() => {
  const $ = (id) => document.getElementById(id);
  let request = null; // the inputs', from their last history
  let shown = null;   // the answer shown and the birth date it is for

  function line(label, text, mark) {
    const paragraph = Object.assign(document.createElement("p"), { className: mark ?? "" });
    if (label) paragraph.append(Object.assign(document.createElement("strong"), { textContent: label }), ": ");
    paragraph.append(text);
    return paragraph;
  }

  // As kesvar-cli writes it: the verdict with the simplest explanation and
  // the equally simple ones, or each row that does not fit and the nearest;
  // then gaps, duplicates and the lines passed over.
  function lines(answer) {
    if (answer.error !== null) return [line("", answer.error, "check-miss")];
    if (answer.refusal !== null) return [line(answer.verdict, answer.refusal, "check-miss")];
    const [first, ...others] = answer.explanations;
    const verdict = answer.fits
      ? [line(answer.verdict, first.text, "check-fit"), ...others.map((other) => line("または", other.text))]
      : [...answer.mismatches.map((text) => line(answer.verdict, text, "check-miss")), line("最も近い説明", first.text)];
    return [...verdict, ...answer.gaps.map((text) => line("空白期間", text)),
      ...answer.duplicates.map((text) => line("重複", text)), ...answer.skipped.map((text) => line("", text))];
  }

  function show(answer) {
    shown = answer && { answer, birth: request.birth };
    $("check-lines").replaceChildren(...(answer ? lines(answer) : []));
    $("check-apply").hidden = !answer?.explanations.length;
    $("check-summary").textContent = answer && answer.error === null ? answer.verdict : "";
    $("check-status").textContent = "";
  }

  function run() {
    if (request) show(Kesvar.check({ birth: request.birth }, $("check-rows").value));
  }

  // The inputs follow the explanation; said so once the history is the
  // explanation's, or that some of it has no input on this page.
  function apply() {
    const explanation = shown.answer.explanations[0].request;
    document.dispatchEvent(new CustomEvent("kesvar:apply", { detail: explanation }));
    const history = (wanted) => Kesvar.calculate({ ...wanted, birth: request.birth, ages: false }).text;
    $("check-status").textContent = history(request) === history(explanation)
      ? "説明を入力に反映しました。履歴と履歴書の形はこの説明のものです。"
      : "この説明にはこのページの入力にない項目があるため、履歴は説明と同じになりません。";
  }

  // An answer is of the rows and the birth date it was made for.
  document.addEventListener("kesvar:request", (event) => {
    request = event.detail;
    if (shown && shown.birth !== request.birth) show(null);
  });
  $("check-rows").addEventListener("input", () => { if (shown) show(null); });
  $("check-rows").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      run();
    }
  });
  $("check-run").addEventListener("click", run);
  $("check-apply").addEventListener("click", apply);
  // As the other sections: folded on a phone, open on a wide screen.
  const wide = matchMedia("(min-width: 700px)");
  const openSection = () => { $("check").open = wide.matches; };
  openSection();
  wide.addEventListener("change", () => keepInView(openSection));
})();
