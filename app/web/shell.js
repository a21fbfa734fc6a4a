// The page around the game: it checks what the browser offers, keeps the game to one tab, brings
// the player's data folder from the browser's storage, shows the download's progress and starts
// the game. Every problem it finds is said in the player's language.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  // The build names the game's files after their contents; the page is told the names.
  const files = JSON.parse((document.currentScript && document.currentScript.dataset.files) || '{}');
  const korean = (query.get('lang') || navigator.language || '').toLowerCase().startsWith('ko');
  const TEXTS = {
    en: {
      loading: 'Loading…', starting: 'Starting…',
      noWasm: ['This browser cannot run Dance Tiles', 'It has no WebAssembly. Please open the game in a current browser.'],
      noWebgl: ['This browser cannot draw Dance Tiles', 'It has no WebGL 2, or it is turned off. Please turn on hardware acceleration or open the game in a current browser.'],
      noIsolation: ['Dance Tiles must be opened from its own server', 'The page is missing the isolation the game needs (HTTPS, or this computer, served by dancetiles-server).'],
      twice: ['Dance Tiles is already open', 'The game is running in another tab or window of this browser. Close it there, then reload this page.'],
      noStorage: 'This browser does not keep the game\u2019s data (private mode?): your progress lasts only until the page closes.',
      download: 'The game could not be downloaded. Check the connection, then reload the page.',
      crashed: ['Dance Tiles stopped', 'Something went wrong. Reload the page to go on; your last saved turn is kept.'],
      ended: ['See you soon', 'You left Dance Tiles. Your game is saved; reload the page to play again.'],
    },
    ko: {
      loading: '불러오는 중…', starting: '시작하는 중…',
      noWasm: ['이 브라우저에서는 댄스 타일을 실행할 수 없습니다', 'WebAssembly를 지원하지 않습니다. 최신 브라우저에서 열어 주세요.'],
      noWebgl: ['이 브라우저에서는 댄스 타일을 그릴 수 없습니다', 'WebGL 2가 없거나 꺼져 있습니다. 하드웨어 가속을 켜거나 최신 브라우저에서 열어 주세요.'],
      noIsolation: ['댄스 타일은 게임 서버에서 열어야 합니다', '게임에 필요한 격리 설정이 없습니다 (dancetiles-server가 제공하는 HTTPS 또는 이 컴퓨터의 주소).'],
      twice: ['댄스 타일이 이미 열려 있습니다', '이 브라우저의 다른 탭이나 창에서 게임이 실행 중입니다. 그곳을 닫은 뒤 이 페이지를 새로 고침해 주세요.'],
      noStorage: '이 브라우저는 게임 데이터를 저장하지 않습니다 (시크릿 모드?). 페이지를 닫으면 진행 상황이 사라집니다.',
      download: '게임을 내려받지 못했습니다. 연결을 확인한 뒤 페이지를 새로 고침해 주세요.',
      crashed: ['댄스 타일이 멈췄습니다', '문제가 생겼습니다. 페이지를 새로 고침하면 이어서 할 수 있으며, 마지막으로 저장된 턴은 남아 있습니다.'],
      ended: ['또 만나요', '댄스 타일을 종료했습니다. 게임은 저장되었으며, 페이지를 새로 고침하면 다시 할 수 있습니다.'],
    },
  };
  const T = korean ? TEXTS.ko : TEXTS.en;
  document.documentElement.lang = korean ? 'ko' : 'en';

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const statusLine = document.getElementById('status');
  const progress = document.getElementById('progress');
  const problem = document.getElementById('problem');
  statusLine.textContent = T.loading;

  function showProblem(text) {
    problem.textContent = '';
    if (Array.isArray(text)) {
      const head = document.createElement('strong');
      head.textContent = text[0];
      problem.append(head, document.createTextNode(text[1]));
    } else {
      problem.textContent = text;
    }
    problem.hidden = false;
    loading.hidden = true;
  }

  // A note that does not stop the game (storage refused): a line over the canvas for a while.
  function showNote(text) {
    console.warn(text);
    const note = document.createElement('div');
    note.setAttribute('role', 'status');
    note.textContent = text;
    note.style.cssText = 'position:fixed;left:0;right:0;bottom:0;padding:10px 14px;background:#000c;font-size:14px;text-align:center;z-index:3';
    document.body.append(note);
    setTimeout(() => note.remove(), 12000);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showProblem(T.noWasm);
    return;
  }
  if (!document.createElement('canvas').getContext('webgl2')) {
    showProblem(T.noWebgl);
    return;
  }
  if (!self.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
    showProblem(T.noIsolation);
    return;
  }

  // The command line of the desktop game, from the page's address.
  function gameArguments() {
    const args = [];
    const server = query.get('server');
    if (server) args.push('--server', server);
    const lang = query.get('lang');
    if (lang) args.push('--language', lang);
    const bench = query.get('bench-frames');
    if (bench && /^[0-9]+$/.test(bench)) args.push('--bench-frames', bench);
    const open = query.get('open');
    if (open && /^[a-z:-]+$/.test(open)) args.push('--open', open);
    return args;
  }

  // One game per browser: a second tab would write the same record.
  function claimTab() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise((resolve) => {
        navigator.locks.request('dancetiles-game', { ifAvailable: true }, (lock) => {
          if (!lock) { resolve(false); return undefined; }
          resolve(true);
          return new Promise(() => {});  // held for the page's life
        });
      });
    }
    return Promise.resolve(true);
  }

  let reloading = false;
  let persistBusy = false;
  let persistAgain = false;
  let storageOk = true;

  function persist() {
    if (!storageOk) return;
    if (persistBusy) { persistAgain = true; return; }
    persistBusy = true;
    Module.FS.syncfs(false, (error) => {
      persistBusy = false;
      if (error) {
        storageOk = false;
        showNote(T.noStorage);
        return;
      }
      if (persistAgain) { persistAgain = false; persist(); }
    });
  }

  const started = performance.now();
  var Module = {
    canvas: canvas,
    arguments: gameArguments(),
    locateFile: (path) => files[path] || path,
    print: (text) => console.log(text),
    printErr: (text) => {
      if (text.startsWith('error: ')) console.error(text);
      else if (text.startsWith('warning: ')) console.warn(text);
      else console.log(text);
    },
    setStatus: (text) => {
      // The data package reports "Downloading data... (loaded/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        progress.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])).toFixed(1) + '%';
        statusLine.textContent = T.loading;
      } else if (!text) {
        progress.style.width = '100%';
        statusLine.textContent = T.starting;
      }
    },
    preRun: [() => {
      Module.FS.mkdir('/data');
      Module.FS.mount(Module.FS.filesystems.IDBFS, {}, '/data');
      Module.addRunDependency('dancetiles-data');
      Module.FS.syncfs(true, (error) => {
        if (error) {
          storageOk = false;
          showNote(T.noStorage);
        }
        Module.removeRunDependency('dancetiles-data');
      });
    }],
    dtPersist: persist,
    dtStarted: () => {
      loading.hidden = true;
      console.log('page: the game started ' + Math.round(performance.now() - started) + ' ms after the page');
    },
    dtFail: (what) => showProblem(what === 'webgl' ? T.noWebgl : T.crashed),
    // A reload under way (a forced update) is no end to show.
    dtEnded: () => { if (!reloading) showProblem(T.ended); },
    dtReload: () => { reloading = true; location.reload(); },
    onAbort: () => showProblem(T.crashed),
  };
  window.Module = Module;

  // The read-only view tests and outside checks use; it answers once the game runs.
  let running = false;
  Module.onRuntimeInitialized = () => { running = true; };
  window.dancetiles = Object.freeze({
    scene: () => (running ? Module.UTF8ToString(Module._dt_scene()) : ''),
    record: () => (running ? Module.UTF8ToString(Module._dt_record()) : 'null'),
    frames: () => (running ? Module._dt_frames() : 0),
    remixes: () => (running ? Module._dt_remixes() : 0),
    texts: () => (running ? Module.UTF8ToString(Module._dt_texts()) : ''),
    memory: () => (running ? Module._dt_memory() : 0),
    // In CSS pixels of the page, where a touch lands.
    buttons: () => {
      if (!running) return [];
      const scale = canvas.clientWidth / (canvas.width || 1);
      return JSON.parse(Module.UTF8ToString(Module._dt_buttons())).map((b) => ({
        name: b.name, field: !!b.field, x: b.x * scale, y: b.y * scale, w: b.w * scale, h: b.h * scale,
      }));
    },
  });

  // The browser's back gesture is the game's back key: one page of history stands in front.
  history.pushState({ game: true }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ game: true }, '');
    if (running) Module._dt_back();
  });
  document.addEventListener('visibilitychange', () => {
    if (running) Module._dt_visible(document.visibilityState === 'visible' ? 1 : 0);
  });
  // A save that has not reached the storage goes there before the page closes.
  window.addEventListener('pagehide', persist);

  claimTab().then((mine) => {
    if (!mine) {
      showProblem(T.twice);
      return;
    }
    const script = document.createElement('script');
    script.src = files['dancetiles.js'] || 'dancetiles.js';
    script.onerror = () => showProblem(T.download);
    document.body.append(script);
  });
})();
