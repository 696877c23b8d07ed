"use strict";

// The sheet section: a file of persons chosen or dropped, read and
// calculated in a worker by kesvar-cli's own run, shown as a table, and its
// results saved as kesvar-cli writes them. Nothing of the file is kept.
(() => {
  const $ = (id) => document.getElementById(id);

  let worker = null;
  let file = null;
  let sheetIndex = null; // of a workbook
  let fileName = "";
  let persons = [];
  let columns = [];
  let layout = { header: [], names: [] }; // of the sheet read, to run one person again
  let running = null; // what to do with the worker's messages of the task under way

  // The worker starts from the engine's and its own script as inlined in
  // this page, so that the page needs no file beside it.
  function startWorker() {
    const source = [$("kesvar-engine").textContent, $("kesvar-worker").textContent];
    const url = URL.createObjectURL(new Blob(source, { type: "text/javascript" }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => running?.(event.data);
  }

  const today = () => {
    const now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate()].map((n) => String(n).padStart(2, "0")).join("-");
  };

  // The 履歴書の形 section's calendar, start and heading, as kesvar-cli's options.
  const resumeOptions = () => ["--calendar", $("resume-calendar").value, "--from", $("resume-from").value,
    ...($("resume-heading").checked ? ["--heading"] : [])];

  // One task in the worker at a time; each message of it goes to onMessage.
  function runTask(task, onMessage) {
    if (!worker) startWorker();
    running = onMessage;
    worker.postMessage({ ...task, source: file, sheet: sheetIndex, args: ["--today", today(), ...resumeOptions()] });
  }

  function showProgress(on) {
    $("sheet-progress").hidden = !on;
    $("sheet-bar").value = 0;
    for (const id of ["sheet-file", "sheet-choice", "sheet-save-csv", "sheet-save-resume"]) $(id).disabled = on;
  }

  function cancel() {
    worker?.terminate();
    worker = null;
    running = null;
    showProgress(false);
    $("sheet-status").textContent = "中止しました。";
  }

  function progressed({ persons: done, fraction }) {
    $("sheet-bar").value = fraction;
    $("sheet-status").textContent = `${done.toLocaleString("ja-JP")}人を計算しました…`;
  }

  function cell(tag, text, className) {
    const element = Object.assign(document.createElement(tag), { textContent: text });
    if (className) element.className = className;
    return element;
  }

  // The last history line before the present age, or the error.
  const outcome = (person) => person.error ?? person.lines.at(-1)?.text ?? "";

  function personRow(person) {
    const row = document.createElement("tr");
    if (person.error !== null) row.className = "sheet-error";
    const open = cell("button", `${person.row}行目`);
    open.type = "button";
    open.addEventListener("click", () => openPerson(person));
    const first = document.createElement("th");
    first.scope = "row";
    first.append(open);
    row.append(first, ...columns.map((name) => cell("td", person.columns[name] ?? "")),
      cell("td", outcome(person), person.error !== null ? "refusal" : ""));
    return row;
  }

  // The persons in order, or every error first; a hundred rows at a time,
  // so that laying out the table never holds the page up long.
  const PAGE_ROWS = 100;
  let order = [];

  function showTable() {
    order = $("sheet-errors-first").checked
      ? [...persons.filter((p) => p.error !== null), ...persons.filter((p) => p.error === null)]
      : [...persons].sort((a, b) => a.index - b.index);
    const head = document.createElement("tr");
    head.append(cell("th", "行"), ...columns.map((name) => cell("th", name)), cell("th", "最終学歴・エラー"));
    for (const th of head.children) th.scope = "col";
    $("sheet-head").replaceChildren(head);
    $("sheet-rows").replaceChildren();
    showMoreRows();
  }

  function showMoreRows() {
    const shown = $("sheet-rows").childElementCount;
    $("sheet-rows").append(...order.slice(shown, shown + PAGE_ROWS).map(personRow));
    $("sheet-next").hidden = $("sheet-rows").childElementCount >= order.length;
  }

  function finished({ answer }) {
    running = null;
    showProgress(false);
    $("sheet-result").hidden = !answer.done;
    // kesvar-cli's summary: the persons read, computed, the history lines and the errors.
    $("sheet-status").textContent = answer.error ?? "";
    if (!answer.done) return;
    // As kesvar-cli says them before any row: which column feeds which input.
    $("sheet-mapping").textContent = answer.mapping.join("\n");
    $("sheet-mapping").hidden = answer.mapping.length === 0;
    $("sheet-counts").textContent = [answer.summary, answer.skipped].filter(Boolean).join("。");
    layout = { header: answer.header, names: answer.names };
    $("sheet-more").hidden = answer.read <= 1000 && answer.errors <= 1000;
    showTable();
  }

  // A workbook's sheets are listed first, and its first one read. A file
  // named as one that is no ZIP archive (an .xls renamed, a book locked by
  // a password, an empty file) goes to the engine, which says what it is
  // as kesvar-cli does, as does a workbook of another kind.
  async function chooseFile(chosen) {
    if (!chosen) return;
    file = chosen;
    fileName = chosen.name;
    sheetIndex = null;
    $("sheet-result").hidden = true;
    $("sheet-choice-row").hidden = true;
    $("sheet-status").textContent = "読んでいます…";
    const head = new Uint8Array(await chosen.slice(0, 4).arrayBuffer().catch(() => new ArrayBuffer(0)));
    if (file !== chosen) return;
    const zipped = [0x50, 0x4B, 3, 4].every((byte, i) => head[i] === byte);
    if (!/\.xls[xm]$/i.test(fileName) || !zipped) {
      readSheet();
      return;
    }
    showProgress(true);
    runTask({ task: "sheets" }, (message) => {
      if (message.type !== "sheets") return failed(message);
      $("sheet-choice").replaceChildren(...message.sheets.map((name, i) => new Option(name, String(i))));
      $("sheet-choice-row").hidden = message.sheets.length < 2;
      readWorkbookSheet();
    });
  }

  function readWorkbookSheet() {
    sheetIndex = Number($("sheet-choice").value);
    readSheet();
  }

  function readSheet() {
    persons = [];
    columns = [];
    $("sheet-result").hidden = true;
    $("sheet-person").hidden = true;
    showProgress(true);
    runTask({ task: "table" }, (message) => {
      if (message.type === "persons") {
        if (!columns.length) columns = Object.keys(message.persons[0].columns).slice(0, 2);
        persons.push(...message.persons);
      } else if (message.type === "progress") {
        progressed(message);
      } else if (message.type === "done") {
        finished(message);
      } else {
        failed(message);
      }
    });
  }

  function failed({ message }) {
    running = null;
    showProgress(false);
    $("sheet-status").textContent = message;
    $("sheet-result").hidden = true;
  }

  // Named after the sheet, so that no save takes the sheet's own name.
  function save(format, suffix) {
    const encoding = format === "csv" && $("sheet-cp932").checked ? "cp932" : "utf-8";
    const name = `${fileName.replace(/\.[^.]*$/, "")}_${suffix}.csv`;
    showProgress(true);
    runTask({ task: "output", format, encoding }, (message) => {
      if (message.type === "progress") return progressed(message);
      if (message.type !== "file") return failed(message);
      running = null;
      showProgress(false);
      if (!message.blob) {
        $("sheet-status").textContent = message.answer.error;
        return;
      }
      const url = URL.createObjectURL(message.blob);
      const link = Object.assign(document.createElement("a"), { href: url, download: name });
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 0);
      $("sheet-status").textContent = `${name} を保存しました。${message.answer.summary}`;
    });
  }

  function openPerson(person) {
    if (running) return; // the worker takes one task at a time
    $("sheet-person").hidden = false;
    $("sheet-person-title").textContent = `${person.row}行目 ${person.columns[columns[0]] ?? ""}`;
    $("sheet-history").hidden = person.error !== null;
    $("sheet-history").textContent = "";
    $("sheet-person-error").hidden = person.error === null;
    $("sheet-person-error").textContent = person.error ?? "";
    $("sheet-resume-rows").replaceChildren();
    $("sheet-person").scrollIntoView({ block: "nearest" });
    $("sheet-person-title").focus();
    if (person.error !== null) return;
    const values = layout.names.map((name) => person.columns[name] ?? "");
    runTask({ task: "person", header: layout.header, values }, (message) => {
      running = null;
      $("sheet-history").textContent = message.history ?? "";
      $("sheet-resume-rows").replaceChildren(...(message.rows ?? []).map((fields) => {
        const row = document.createElement("tr");
        row.append(...fields.map((text) => cell("td", text)));
        return row;
      }));
    });
  }

  $("sheet-file").addEventListener("change", () => chooseFile($("sheet-file").files[0]));
  $("sheet-choice").addEventListener("change", readWorkbookSheet);
  const drop = $("sheet-drop");
  drop.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("dragging");
  });
  drop.addEventListener("dragleave", () => drop.classList.remove("dragging"));
  drop.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("dragging");
    chooseFile(event.dataTransfer.files[0]);
  });
  $("sheet-cancel").addEventListener("click", cancel);
  $("sheet-errors-first").addEventListener("change", showTable);
  $("sheet-next").addEventListener("click", showMoreRows);
  $("sheet-save-csv").addEventListener("click", () => save("csv", "履歴"));
  $("sheet-save-resume").addEventListener("click", () => save("resume-csv", "学歴欄"));
})();
