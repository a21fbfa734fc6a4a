// The operators' console: signs in with a token, then shows and changes what the server's
// command line does. Every call carries the token the sign-in gave this page: the session
// cookie alone (which other ports of the host receive too) opens nothing. The token lives in
// this tab's sessionStorage, which only this origin reads, so a reload keeps the session.
"use strict";

const $ = (id) => document.getElementById(id);
const kTokenKey = "dt-console-token";
let csrf = sessionStorage.getItem(kTokenKey);
let lastCounts = null;  // {time, counts by function} of the previous health refresh
let refreshTimer = null;

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined && text !== null) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}

function number(n) { return Number(n).toLocaleString("en-US"); }

function notice(text, good) {
  const n = $("notice");
  n.textContent = text || "";
  n.className = text ? (good ? "ok" : "bad") : "";
}

// Stored texts as an operator must read them: control and bidirectional characters (which
// could reverse or hide part of a line) shown as visible \u escapes.
function shown(text) {
  return String(text).replace(/[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028\u2029\u202a-\u202e\u2066-\u2069\ufeff]/g,
    (c) => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
}

// One cell of the batch CSV (RFC 4180): always quoted, and a cell a spreadsheet would run as a
// formula starts with a ' so that it shows as text.
function csvCell(value) {
  let text = String(value);
  if (/^[=+\-@\t\r]/.test(text)) text = "'" + text;
  return '"' + text.replace(/"/g, '""') + '"';
}

function csvOf(codes) { return [csvCell("code"), ...codes.map(csvCell)].join("\r\n") + "\r\n"; }

async function call(method, path, body) {
  const headers = {};
  const init = { method, headers, credentials: "same-origin" };
  const signingIn = path === "/api/signin";
  const token = signingIn ? document.querySelector('meta[name="dt-presign"]').content : csrf;
  if (token) headers["X-CSRF-Token"] = token;
  if (method === "POST") {
    headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body || {});
  }
  const res = await fetch(path, init);
  let data = null;
  try { data = await res.json(); } catch (e) { data = null; }
  if ((res.status === 401 || res.status === 403 && data && /sign in again/.test(data.error || "")) &&
      path !== "/api/signin" && path !== "/api/session") {
    showSignIn("Your session has ended; sign in again.");
  }
  if (!res.ok) throw new Error((data && data.error) || ("the server answered " + res.status));
  return data;
}

function showSignIn(message) {
  csrf = null;
  sessionStorage.removeItem(kTokenKey);
  if (refreshTimer) clearInterval(refreshTimer);
  refreshTimer = null;
  $("app").hidden = true;
  $("who").hidden = true;
  $("signin-view").hidden = false;
  $("signin-error").textContent = message || "";
  $("token").focus();
}

function showApp(session) {
  if (session.csrf) {
    csrf = session.csrf;
    sessionStorage.setItem(kTokenKey, csrf);
  }
  $("operator-name").textContent = "Signed in as " + session.operator;
  $("signin-view").hidden = true;
  $("who").hidden = false;
  $("app").hidden = false;
  showTab("overview");
  refreshTimer = setInterval(() => { if (!$("tab-overview").hidden) loadOverview(); }, 5000);
}

function showTab(name) {
  for (const b of document.querySelectorAll("#tabs button")) b.classList.toggle("active", b.dataset.tab === name);
  for (const s of document.querySelectorAll(".tab")) s.hidden = s.id !== "tab-" + name;
  notice("");
  if (name === "overview" || name === "version") loadOverview();
  if (name === "coupons") loadCoupons();
  if (name === "boards") loadBoard();
  if (name === "player") $("p-code").focus();
}

function fillTable(table, rows, empty) {
  const body = table.querySelector("tbody");
  body.replaceChildren();
  if (!rows.length) {
    const tr = el("tr");
    const td = el("td", empty, "empty");
    td.colSpan = table.querySelectorAll("th").length;
    tr.append(td);
    body.append(tr);
    return;
  }
  for (const r of rows) body.append(r);
}

function row(cells) {
  const tr = el("tr");
  for (const c of cells) {
    if (c instanceof Node) { const td = el("td"); td.append(c); tr.append(td); continue; }
    const [text, cls] = Array.isArray(c) ? c : [c, ""];
    tr.append(el("td", text, cls));
  }
  return tr;
}

function duration(seconds) {
  const d = Math.floor(seconds / 86400), h = Math.floor(seconds % 86400 / 3600), m = Math.floor(seconds % 3600 / 60);
  return (d ? d + " d " : "") + (d || h ? h + " h " : "") + m + " min";
}

function renderOverview(o) {
  const db = $("ov-db");
  db.textContent = o.database === "ok" ? "Reachable" : "Unreachable";
  db.className = "big " + (o.database === "ok" ? "good" : "bad");
  $("ov-db-detail").textContent = o.store + ", answered in " + o.databaseMs.toFixed(1) + " ms; " +
    number(o.databaseErrors) + " requests failed on it";
  $("ov-version").textContent = o.version;
  $("ov-version").title = o.version;
  $("ov-force").textContent = o.force ? "older builds must update" : "older builds may still play";
  $("v-current").textContent = o.version + (o.force ? " (forced)" : "");
  $("ov-uptime").textContent = duration(o.uptimeSeconds);
  $("ov-now").textContent = "server time " + o.now;
  const now = performance.now();
  const counts = {};
  let total = 0;
  for (const r of o.requests) { counts[r.function] = r.count; total += r.count; }
  const seconds = lastCounts ? (now - lastCounts.time) / 1000 : 0;
  const rate = (fn) => seconds > 0 ? Math.max(0, (counts[fn] - (lastCounts.counts[fn] || 0)) / seconds) : null;
  if (seconds > 0) {
    let before = 0;
    for (const k in lastCounts.counts) before += lastCounts.counts[k];
    $("ov-rate").textContent = Math.max(0, (total - before) / seconds).toFixed(1);
  }
  fillTable($("ov-requests"), o.requests.map((r) => {
    const perSecond = rate(r.function);
    return row([[r.function, "code"], [number(r.count), "num"], [number(r.failed), "num"],
                [perSecond === null ? "–" : perSecond.toFixed(1), "num"]]);
  }), "No requests yet");
  lastCounts = { time: now, counts };
}

async function loadOverview() {
  try { renderOverview(await call("GET", "/api/overview")); } catch (e) { notice(e.message); }
}

function rewardsText(t) {
  const parts = [];
  for (const k of ["Celeb", "Change", "Refresh", "Ban"]) if (t[k]) parts.push(t[k] + " " + k);
  return parts.length ? parts.join(", ") : "nothing";
}

function worksText(t) {
  const from = t.starts ? t.starts.slice(0, 16).replace("T", " ") : "now";
  const to = t.expires ? t.expires.slice(0, 16).replace("T", " ") : "no end";
  return from + " → " + to;
}

function renderCoupons(c) {
  fillTable($("coupon-table"), c.shared.map((s) => {
    const button = el("button", s.disabled ? "disabled" : "Disable", "danger small");
    button.disabled = s.disabled;
    button.addEventListener("click", () => disable(s.code));
    const tr = row([[shown(s.code), "code"], rewardsText(s.terms), worksText(s.terms), [number(s.confirmed), "num"],
                    [number(s.reserved), "num"], [s.terms.max ? number(s.terms.max) : "no limit", "num"], button]);
    if (s.disabled) tr.classList.add("disabled");
    return tr;
  }), "No coupons yet");
  fillTable($("batch-table"), c.batches.map((b) => row([
    [b.prefix ? shown(b.prefix) : "(none)", "code"], rewardsText(b.terms), worksText(b.terms), [number(b.codes), "num"],
    [number(b.confirmed), "num"], [number(b.reserved), "num"], [number(b.disabledCodes), "num"]])), "No batches yet");
}

async function loadCoupons() {
  try { renderCoupons(await call("GET", "/api/coupons")); } catch (e) { notice(e.message); }
}

async function disable(code) {
  if (!confirm("Disable coupon " + code + "? Players who type it will be told it is a wrong code.")) return;
  try {
    renderCoupons(await call("POST", "/api/coupons/disable", { code }));
    notice("Coupon " + code + " is disabled.", true);
  } catch (e) { notice(e.message); }
}

function terms(prefix) {
  const v = (name) => $(prefix + "-" + name) ? $(prefix + "-" + name).value.trim() : "";
  return { celeb: v("celeb"), change: v("change"), refresh: v("refresh"), ban: v("ban"),
           starts: v("starts"), expires: v("expires"), max: v("max") };
}

async function loadBoard() {
  const category = $("lb-category").value, window = $("lb-window").value;
  try {
    const b = await call("GET", "/api/leaderboard?category=" + encodeURIComponent(category) + "&window=" + window);
    fillTable($("board-table"), b.entries.map((e) => row([[e.rank, "num"], shown(e.displayName), [number(e.value), "num"]])),
              "Nobody is on this board yet");
  } catch (e) { notice(e.message); }
}

async function lookUp(code) {
  try {
    const p = await call("GET", "/api/player?code=" + encodeURIComponent(code));
    const facts = $("p-facts");
    facts.replaceChildren();
    const fact = (k, v) => { facts.append(el("dt", k), el("dd", v)); };
    fact("User code", shown(p.userCode));
    fact("Shown as", p.displayName ? shown(p.displayName) : "(no name set)");
    fact("Account", p.account);
    fact("Account created", p.accountCreated);
    fact("Code created", p.codeCreated);
    fillTable($("p-coupons"), p.coupons.map((c) => row([
      [shown(c.code), "code"], el("span", c.state, "tag " + c.state), c.reserved, c.confirmed || "–",
      c.state === "confirmed" ? rewardsText(c.rewards) : "–"])), "This player has redeemed no coupon");
    const record = p.nodes.PlayData !== undefined ? p.nodes.PlayData : p.nodes["Dummy-PlayData"];
    $("p-record").textContent = record === undefined ? "No record stored yet." : JSON.stringify(record, null, 2).split("\n").map(shown).join("\n");
    $("player-result").hidden = false;
    notice("");
  } catch (e) {
    $("player-result").hidden = true;
    notice(e.message);
  }
}

function wire() {
  $("signin-form").addEventListener("submit", async (ev) => {
    ev.preventDefault();
    try {
      const s = await call("POST", "/api/signin", { token: $("token").value.trim() });
      $("token").value = "";
      showApp(s);
    } catch (e) {
      $("signin-error").textContent = e.message;
    }
  });
  $("signout").addEventListener("click", async () => {
    try { await call("POST", "/api/signout"); } catch (e) { /* signed out either way */ }
    showSignIn("You are signed out.");
  });
  for (const b of document.querySelectorAll("#tabs button")) b.addEventListener("click", () => showTab(b.dataset.tab));
  $("version-form").addEventListener("submit", async (ev) => {
    ev.preventDefault();
    const version = $("v-version").value.trim(), force = $("v-force").checked;
    if (force && !confirm("Every older build will have to update before it starts. Publish " + version + "?")) return;
    try {
      renderOverview(await call("POST", "/api/version", { version, force }));
      notice("Version " + version + " is published.", true);
    } catch (e) { notice(e.message); }
  });
  $("coupon-form").addEventListener("submit", async (ev) => {
    ev.preventDefault();
    const code = $("c-code").value.trim();
    try {
      renderCoupons(await call("POST", "/api/coupons/create", Object.assign({ code }, terms("c"))));
      notice("Coupon " + code + " is created.", true);
      $("c-code").value = "";
    } catch (e) { notice(e.message); }
  });
  $("batch-form").addEventListener("submit", async (ev) => {
    ev.preventDefault();
    const body = Object.assign({ prefix: $("b-prefix").value.trim(), count: $("b-count").value.trim() }, terms("b"));
    try {
      const r = await call("POST", "/api/coupons/batch", body);
      const blob = new Blob([csvOf(r.codes)], { type: "text/csv" });
      const a = el("a", "Download the " + number(r.codes.length) + " codes (CSV)");
      a.href = URL.createObjectURL(blob);
      a.download = (body.prefix || "codes") + ".csv";
      $("b-result").replaceChildren(a);
      notice(number(r.codes.length) + " single-use codes are created.", true);
      loadCoupons();
    } catch (e) { notice(e.message); }
  });
  $("disable-form").addEventListener("submit", (ev) => { ev.preventDefault(); disable($("d-code").value.trim()); });
  $("board-form").addEventListener("submit", (ev) => { ev.preventDefault(); loadBoard(); });
  $("player-form").addEventListener("submit", (ev) => { ev.preventDefault(); lookUp($("p-code").value.trim()); });
}

async function start() {
  wire();
  // Without the token this tab got at its sign-in there is nothing to resume.
  if (!csrf) { showSignIn(""); return; }
  try { showApp(await call("GET", "/api/session")); } catch (e) { showSignIn(""); }
}

start();
