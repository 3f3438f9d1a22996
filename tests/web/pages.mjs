// The page tests: the game's page as a person meets it, in real time (SwiftShader draws a
// few frames a second, so every step waits on the game's own state, read from its
// --trace file, never on a fixed time).
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import {
  chromiumArgs, exitStatus, gameLog, lastFrame, launchBrowser, loadPuppeteer, openGame, playArguments, readFile, sleep, trace
} from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const plays = path.join(here, '..', 'play');

function check(cond, what) {
  if (!cond) throw new Error(what);
}

async function waitFrame(page, what, test, seconds = 120) {
  const until = Date.now() + seconds * 1000;
  let frame = null;
  while (Date.now() < until) {
    frame = await lastFrame(page);
    if (frame && test(frame)) return frame;
    if (await page.evaluate(() => window.chuchuExit !== undefined)) break;
    await sleep(100);
  }
  throw new Error(`${what} never came (last frame: ${JSON.stringify(frame && {
    scene: frame.scene, frame: frame.frame, 'd.nivel': frame['d.nivel'], 'g.juego': frame['g.juego'] })})\n` +
    `--- the game's output:\n${await gameLog(page)}`);
}

// A person's game: the page with touch, a trace to watch it by, and the play button.
async function personGame(context, url, { args = [], viewport = { width: 1280, height: 720 } } = {}) {
  const page = await openGame(context, url, {
    args: ['--lang', 'English', '--seed', '1', '--trace', trace, ...args], viewport, touch: true
  });
  return page;
}

async function pressPlay(page) {
  await page.waitForFunction(() => window.chuchuPage && window.chuchuPage.state === 'ready', { timeout: 120000, polling: 100 });
  const box = await (await page.$('#play')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.chuchuPage.state === 'running', { timeout: 10000, polling: 100 });
}

// Where a point of the game's 1280 x 720 layout is on a WIDTH x HEIGHT screen: the
// layout is scaled by the geometric mean of the two ratios, about the screen's centre,
// but never so much that the 1280 x 720 would not fit.
function onScreen(page, x, y) {
  const { width, height } = page.viewport();
  const s = Math.min(Math.sqrt((width / 1280) * (height / 720)), width / 1280, height / 720);
  return { x: width / 2 + x * s, y: height / 2 - y * s };
}

// Taps a layout point until the game shows it took the tap (the first may come while
// the screen is still settling).
async function tapUntil(page, x, y, what, test) {
  for (let i = 0; i < 5; i++) {
    const p = onScreen(page, x, y);
    await page.touchscreen.tap(p.x, p.y);
    try {
      return await waitFrame(page, what, test, 12);
    } catch (e) {
      if (i === 4) throw e;
    }
  }
}

// A PNG (8-bit RGB or RGBA, not interlaced, as Chromium writes them) as { width, height, rgb }.
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      check(data[8] === 8 && (data[9] === 2 || data[9] === 6) && data[12] === 0, 'unexpected PNG format');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = (cur[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) cur.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    cur.copy(prev);
  }
  return { width, height, rgb: out };
}

// Colour statistics of a region (fractions of the image): the mean colour, its spread,
// and the share of pixels of each kind the checks below look for.
export function regionStats(img, x0, y0, x1, y1) {
  let n = 0, sum = [0, 0, 0], sq = 0, green = 0, sky = 0, bright = 0, cream = 0;
  for (let y = Math.floor(y0 * img.height); y < Math.floor(y1 * img.height); y++) {
    for (let x = Math.floor(x0 * img.width); x < Math.floor(x1 * img.width); x++) {
      const i = (y * img.width + x) * 3, r = img.rgb[i], g = img.rgb[i + 1], b = img.rgb[i + 2];
      sum[0] += r; sum[1] += g; sum[2] += b;
      sq += r * r + g * g + b * b;
      if (g > r + 20 && g > b) green++;
      if (b > r + 30 && b > 120) sky++;
      if (r + g + b > 600) bright++;
      if (r > 235 && g > 220 && b > 170 && r - b > 15 && r - b < 80) cream++;
      n++;
    }
  }
  const mean = sum.map((v) => v / n);
  const spread = Math.sqrt(Math.max(0, sq / n - (mean[0] ** 2 + mean[1] ** 2 + mean[2] ** 2)));
  return { mean: mean.map(Math.round), spread: Math.round(spread), green: green / n, sky: sky / n, bright: bright / n, cream: cream / n };
}

async function shot(page, file) {
  const buffer = Buffer.from(await page.screenshot({ type: 'png' }));
  fs.writeFileSync(file, buffer);
  return decodePng(buffer);
}

export const pageTests = {
  // Loaded as a person would: the play button and the menu's level 1 tapped with a
  // finger, level 1 seen on the screen and its start button answering a tap.
  async touch_level1({ context, url, out }) {
    const page = await personGame(context, url, { args: ['--pref', 'nivelMax=1'] });
    check(await page.evaluate(() => window.chuchuPage.progress) >= 0, 'no progress shown');
    await pressPlay(page);
    await waitFrame(page, 'the menu', (f) => f.scene === 'menu');
    // Sound was started by the tap: every audio context the game made is running (a
    // context resumes a moment after the tap that wakes it).
    let audio = [];
    for (const until = Date.now() + 10000; Date.now() < until; await sleep(100)) {
      audio = await page.evaluate(() => window.chuchuPage.audio.map((c) => c.state));
      if (audio.length > 0 && audio.every((s) => s === 'running')) break;
    }
    check(audio.length > 0 && audio.every((s) => s === 'running'), `audio contexts: ${JSON.stringify(audio)}`);
    const menu = await shot(page, path.join(out, 'touch-menu.png'));
    await tapUntil(page, 0, -10, 'level 1 (after a tap on its button)', (f) => f.scene === 'escena01' && f['d.nivel'] === 1);
    // The menu is mostly sky; level 1 is its green ground with the cream task panel in
    // the middle. The trace can run ahead of what the page has shown on a busy machine,
    // so the level's screenshot is taken again until it shows the level (or 20 s pass).
    const m = regionStats(menu, 0, 0, 1, 1);
    check(m.sky > 0.4, `the menu screenshot shows no sky: ${JSON.stringify(m)}`);
    let l, panel;
    for (const until = Date.now() + 20000; ; await sleep(250)) {
      const level = await shot(page, path.join(out, 'touch-level1.png'));
      l = regionStats(level, 0, 0, 1, 1);
      panel = regionStats(level, 0.3, 0.2, 0.7, 0.6);
      if ((l.green > 0.25 && l.sky < 0.3 && panel.cream > 0.3) || Date.now() > until) break;
    }
    console.log(`menu ${JSON.stringify(m)}\nlevel 1 ${JSON.stringify(l)}\nlevel 1's panel ${JSON.stringify(panel)}`);
    check(l.green > 0.25 && l.sky < 0.3, 'the level-1 screenshot shows no ground (it looks like the menu)');
    check(panel.cream > 0.3, 'the level-1 screenshot has no task panel in the middle');
    // The level's panel is up once its start button takes a tap.
    await tapUntil(page, 0, -218, 'the level started (g.juego 1)', (f) => f['g.juego'] === 1);
    return true;
  },

  // A level won in one visit is still open after the page is reloaded (IndexedDB).
  async reload_keeps_level({ context, url }) {
    await runInOnePage(context, url, [
      path.join(plays, 'flow-fresh.play'),
      path.join(here, 'fixtures', 'after-reload.play')
    ]);
    return true;
  },

  // The grown-up corner's settings survive a reload, as natively across two runs.
  async corner_two_loads({ context, url }) {
    const dir = path.join(plays, 'corner');
    await runInOnePage(context, url, fs.readdirSync(dir).filter((f) => f.endsWith('.play')).sort().map((f) => path.join(dir, f)));
    return true;
  },

  // A child's swipes, pinches and double taps neither scroll nor zoom the page on a
  // phone (a plain page, tried first, shows that the same gestures would).
  async page_gestures({ context, url }) {
    const phone = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
    const plain = await context.newPage();
    await plain.setViewport(phone);
    await plain.setContent('<meta name="viewport" content="width=device-width"><p style="height:3000px">a long page</p>');
    const moved = await gestures(plain);
    check(moved.scale > 1.05 || moved.top > 0, `the gestures did not move a plain page either: ${JSON.stringify(moved)}`);
    await plain.close();

    const page = await personGame(context, url, { viewport: phone, args: ['--scene', 'menu'] });
    await pressPlay(page);
    await waitFrame(page, 'the menu', (f) => f.scene === 'menu');
    const seen = await gestures(page);
    check(seen.scale === 1 && seen.top === 0 && seen.left === 0 && seen.scrollX === 0 && seen.scrollY === 0,
      `the page moved: ${JSON.stringify(seen)}`);
    const menu = await page.evaluate(() => window.chuchuExit);
    check(menu === undefined, `the game stopped (${menu})`);
    return true;
  },

  // Turned from landscape to portrait, the game lays out for the new screen: a tap near
  // the corner of level 1's button, where the button is only in the new layout, opens it.
  async resize({ context, url, out }) {
    const page = await personGame(context, url, { args: ['--pref', 'nivelMax=1'] });
    await pressPlay(page);
    await waitFrame(page, 'the menu', (f) => f.scene === 'menu');
    await page.setViewport({ width: 720, height: 1280, hasTouch: true, deviceScaleFactor: 1 });
    await page.waitForFunction(() => {
      const c = document.getElementById('canvas');
      return c.width === 720 && c.height === 1280;
    }, { timeout: 20000, polling: 100 });
    // Level 1's button spans x -120..120, y -160..140 of the layout: 292..428 x 561..730
    // pixels of this screen. Laid out still for the old 1280 x 720 screen it would be at
    // 520..760 x 220..520, away from the point below (304, 578).
    await tapUntil(page, -100, 110, 'level 1 (tapped near a corner of its button)',
      (f) => f.scene === 'escena01' && f['d.nivel'] === 1);
    await shot(page, path.join(out, 'resize-portrait.png'));
    // Upright, the picture of a device being turned shows (and the tap above went through
    // it); on its side again it goes.
    const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    if (!(await turnShown())) throw new Error('portrait: no picture asking to turn the device');
    await page.setViewport({ width: 1280, height: 720, hasTouch: true, deviceScaleFactor: 1 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none',
      { timeout: 20000, polling: 100 });
    return true;
  },

  // F11 puts the page in full screen, as natively the window; F11 again leaves it. The key
  // is held until the game has seen it: the browser enters full screen only while a
  // person's key press or touch is being handled, and the game acts between two of them.
  async fullscreen({ context, url }) {
    const page = await personGame(context, url, { args: ['--scene', 'menu'] });
    await pressPlay(page);
    await waitFrame(page, 'the menu', (f) => f.scene === 'menu');
    for (const [on, what] of [[1, 'full screen'], [0, 'a window again']]) {
      await page.keyboard.down('F11');
      await waitFrame(page, `the game's ${what}`, (f) => f.fullscreen === on, 30);
      await page.keyboard.up('F11');
      await page.waitForFunction((o) => (document.fullscreenElement !== null) === (o === 1), { timeout: 20000, polling: 100 }, on)
        .catch(() => { throw new Error(`the page did not go to ${what}`); });
    }
    // Left from the page, as Escape leaves it: the game follows, and one F11 goes back.
    await page.keyboard.down('F11');
    await waitFrame(page, 'the game in full screen again', (f) => f.fullscreen === 1, 30);
    await page.keyboard.up('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 20000, polling: 100 });
    await page.evaluate(() => document.exitFullscreen());
    await waitFrame(page, 'the game following the page out of full screen', (f) => f.fullscreen === 0, 30);
    await page.keyboard.down('F11');
    await waitFrame(page, 'one F11 into full screen after Escape', (f) => f.fullscreen === 1, 30);
    await page.keyboard.up('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 20000, polling: 100 })
      .catch(() => { throw new Error('one F11 after leaving full screen from the page did not enter it'); });
    return true;
  },

  // A browser that dies while the preferences are being written back keeps what was
  // saved before, whole: a browser of the test's own, on a profile folder of its own, is
  // killed while its page is stopped at one of three points of the write of a newly won
  // level; the game is then opened again in a new browser on the same profile.
  async closed_mid_save({ url }) {
    const puppeteer = loadPuppeteer();
    let browser = null, onHeld = () => {};
    // The page is stopped at its request: the browser is killed there and then.
    const hold = http.createServer(() => {
      killTree(browser.process().pid);
      onHeld();
    });
    await new Promise((r) => hold.listen(0, '127.0.0.1', r));
    const holdUrl = `http://127.0.0.1:${hold.address().port}/hold`;
    // [where the page stops, the levels that may then be open: once IndexedDB has the
    // write, a browser killed before it reached the disk may still come back without it]
    for (const [point, expected] of [['before-put', [2]], ['after-put', [2]], ['committed', [2, 3]]]) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chuchu-profile-'));
      try {
        browser = await launchBrowser(puppeteer, [], { userDataDir: profile });
        await runInOnePage(browser.defaultBrowserContext(), url, [path.join(plays, 'flow-fresh.play')]);
        // The next save to hold: level 2 won (nivelMax 3).
        const page = await browser.newPage();
        const said = [];
        page.on('console', (m) => said.push(m.text()));
        await page.evaluateOnNewDocument(holdInPage, holdUrl, point);
        await playOnOwnStore(page, path.join(plays, 'level2.play'));
        const held = new Promise((r) => { onHeld = () => r('held'); });
        // Not awaited: the browser may be killed before the page has loaded in full.
        page.goto(url, { waitUntil: 'domcontentloaded' }).catch(() => {});
        const ended = exitStatus(page, 300000).then((st) => `ended with status ${st}`, () => 'crashed');
        const what = await Promise.race([held, ended]);
        check(what === 'held', `${point}: the game ${what} before its save was held\n${said.join('\n')}`);
        browser.disconnect();
        // Opened again: the level open is the one of the last save that was whole.
        browser = await launchBrowser(puppeteer, [], { userDataDir: profile });
        const again = await browser.newPage();
        await again.evaluateOnNewDocument(() => {
          window.chuchuArgs = ['--headless', '--seed', '1', '--lang', 'English', '--play', '/tmp/check.play'];
          window.chuchuFiles = [['/tmp/check.play', '# args: --lang English\nuntil scene == "menu" timeout 30\n']];
        });
        await again.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
        const status = await exitStatus(again, 120000);
        const log = await gameLog(again);
        check(status === 0, `${point}: opened again, exit status ${status}\n${log}`);
        check(!/preferences/i.test(log), `${point}: the preferences were not read whole:\n${log}`);
        const open = await readFile(again, '/prefs/preferences.txt');
        const level = Number((/nivelMax=(\d+)/.exec(open || '') || [])[1]);
        check(expected.includes(level), `${point}: level ${level} open after the crash, expected ${expected.join(' or ')}\n${open}`);
        console.log(`${point}: level ${level} open after the crash`);
        await browser.close();
      } finally {
        if (browser && browser.connected) await browser.close().catch(() => {});
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
    hold.close();
    return true;
  },

  // Two tabs of the game on one store keep each other's saves, as two copies do natively:
  // tab A has read the store and is held there; meanwhile tab B wins level 1; then A's
  // grown-up turns the music down. Opened again, the store has both.
  async two_tabs({ context, url }) {
    let answer = null, onHeld = () => {};
    const hold = http.createServer((req, res) => {
      answer = () => res.end();
      onHeld();
    });
    await new Promise((r) => hold.listen(0, '127.0.0.1', r));
    try {
      const a = await context.newPage();
      const said = [];
      a.on('console', (m) => said.push(m.text()));
      // Held once its first read of IndexedDB (the store's load at start) is done.
      await a.evaluateOnNewDocument((holdUrl) => {
        const transaction = IDBDatabase.prototype.transaction;
        let first = true;
        IDBDatabase.prototype.transaction = function (...args) {
          const t = transaction.apply(this, args);
          if (first) {
            first = false;
            t.addEventListener('complete', () => {
              const x = new XMLHttpRequest();
              x.open('GET', holdUrl, false);
              try {
                x.send();
              } catch (e) {}
            });
          }
          return t;
        };
      }, `http://127.0.0.1:${hold.address().port}/hold`);
      await playOnOwnStore(a, path.join(here, 'fixtures', 'volume-in-corner.play'));
      const held = new Promise((r) => { onHeld = () => r('held'); });
      a.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 }).catch(() => {});
      const early = exitStatus(a, 300000).then((st) => `ended with status ${st}`, () => 'crashed');
      const what = await Promise.race([held, early]);
      check(what === 'held', `tab A ${what} before it was held\n${said.join('\n')}`);

      await runInOnePage(context, url, [path.join(plays, 'flow-fresh.play')]);
      answer();
      const status = await exitStatus(a, 300000);
      check(status === 0, `tab A: exit status ${status}\n${await gameLog(a)}`);
      await a.waitForFunction(() => window.chuchuPage.saves.finished === window.chuchuPage.saves.started,
        { timeout: 30000, polling: 100 });
      await a.close();

      const again = await context.newPage();
      await again.evaluateOnNewDocument(() => {
        window.chuchuArgs = ['--headless', '--seed', '1', '--lang', 'English', '--play', '/tmp/check.play'];
        window.chuchuFiles = [['/tmp/check.play', '# args: --lang English\nuntil scene == "menu" timeout 30\n']];
      });
      await again.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
      check(await exitStatus(again, 120000) === 0, `opened again:\n${await gameLog(again)}`);
      const stored = await readFile(again, '/prefs/preferences.txt') || '';
      check(/nivelMax=2\b/.test(stored), `tab B's won level is lost:\n${stored}`);
      check(/volumenMusica=70\b/.test(stored), `tab A's settings are lost:\n${stored}`);
      return true;
    } finally {
      if (answer) answer();
      hold.close();
    }
  },

  // Without WebGL 2 the page says so, kindly, and downloads nothing more.
  async no_webgl({ context, url, out }) {
    const cases = [
      ['WebGL 2 refused by the page', context, async (page) => page.evaluateOnNewDocument(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      })],
      ['a browser without any GPU or software renderer', null, async () => {}]
    ];
    const puppeteer = loadPuppeteer();
    for (const [name, ctx, prepare] of cases) {
      let browser = null;
      let c = ctx;
      if (!c) {
        browser = await puppeteer.launch({
          executablePath: '/usr/bin/chromium', headless: true,
          args: ['--no-sandbox', '--disable-gpu', '--disable-software-rasterizer']
        });
        c = browser.defaultBrowserContext();
      }
      try {
        const page = await c.newPage();
        const asked = [];
        page.on('request', (r) => asked.push(new URL(r.url()).pathname));
        await prepare(page);
        await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
        await page.waitForFunction(() => window.chuchuPage && window.chuchuPage.state !== 'loading', { timeout: 20000 });
        const seen = await page.evaluate(() => ({
          state: window.chuchuPage.state,
          card: !document.getElementById('card').classList.contains('hidden'),
          text: document.getElementById('card').innerText
        }));
        check(seen.state === 'no-webgl' && seen.card, `${name}: page state ${seen.state}`);
        check(/WebGL 2/.test(seen.text) && /Chrome|Firefox|Safari/.test(seen.text), `${name}: the message reads "${seen.text}"`);
        const game = asked.filter((p) => /\.(js|wasm|data)$/.test(p));
        check(game.length === 0, `${name}: downloaded ${game.join(', ')} all the same`);
        if (!browser) await page.screenshot({ path: path.join(out, 'no-webgl.png') });
        await page.close();
      } finally {
        if (browser) await browser.close();
      }
    }
    return true;
  }
};

// Runs in the page before the game: stops the page's main thread (a synchronous request
// to URL that is never answered) at POINT of the IndexedDB write holding "nivelMax" 3:
// 'before-put' (the write begun, nothing sent), 'after-put' (the file sent, not
// committed) or 'committed' (IndexedDB has it, the game not yet told).
function holdInPage(url, point) {
  const stop = () => {
    const x = new XMLHttpRequest();
    x.open('GET', url, false);
    try {
      x.send();
    } catch (e) {}
  };
  const wins = (value) => {
    try {
      const bytes = value && value.contents;
      return !!bytes && /nivelMax=3\b/.test(new TextDecoder().decode(bytes));
    } catch (e) {
      return false;
    }
  };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (!wins(value)) return put.call(this, value, key);
    if (point === 'before-put') stop();
    const request = put.call(this, value, key);
    if (point === 'after-put') stop();
    if (point === 'committed') this.transaction.addEventListener('complete', stop);
    return request;
  };
}

// Kills the process PID and all its descendants at once (a browser that dies, with
// every one of its tabs and helpers).
function killTree(pid) {
  const parent = new Map();
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      parent.set(Number(p), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {}
  }
  const under = (p) => {
    for (let q = p; q > 1; q = parent.get(q) || 0) if (q === pid) return true;
    return false;
  };
  for (const p of parent.keys()) {
    if (under(p)) {
      try {
        process.kill(p, 'SIGKILL');
      } catch {}
    }
  }
}

// Swipes, pinches and double taps (touch events, as a finger makes them) at the middle
// of the page; then how far the page moved or zoomed.
export async function gestures(page) {
  const cdp = await page.createCDPSession();
  const { width, height } = page.viewport();
  const x = width / 2, y = height / 2;
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // A swipe up and to the left.
  await touch('touchStart', [{ x, y }]);
  for (let i = 1; i <= 10; i++) await touch('touchMove', [{ x: x - 15 * i, y: y - 15 * i }]);
  await touch('touchEnd', []);
  // Two fingers spread apart.
  const pair = (d) => [{ x: x - d, y, id: 0 }, { x: x + d, y, id: 1 }];
  await touch('touchStart', pair(20));
  for (let d = 30; d <= 200; d += 10) await touch('touchMove', pair(d));
  await touch('touchEnd', []);
  // A double tap.
  for (let i = 0; i < 2; i++) {
    await touch('touchStart', [{ x, y }]);
    await touch('touchEnd', []);
  }
  // What the last gesture did shows in the next frames.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await cdp.detach();
  return page.evaluate(() => ({
    scale: visualViewport.scale, top: visualViewport.offsetTop, left: visualViewport.offsetLeft,
    scrollX: window.scrollX, scrollY: window.scrollY
  }));
}

// Makes PAGE, when next loaded, run the play script FILE (as /tmp/its name) with its
// arguments but --prefs: on the game's own store, kept in IndexedDB.
function playOnOwnStore(page, file) {
  const text = fs.readFileSync(file, 'utf8');
  const inPage = '/tmp/' + path.basename(file);
  const args = playArguments(text, inPage).filter((a, i, all) => a !== '--prefs' && all[i - 1] !== '--prefs');
  return page.evaluateOnNewDocument((a, f) => {
    window.chuchuArgs = a;
    window.chuchuFiles = f;
  }, args, [[inPage, text]]);
}

// Runs play scripts one after another in one page, reloaded between them, on the default
// preferences (IndexedDB): each must end with status 0 and its saves must be written back.
async function runInOnePage(context, url, files) {
  const page = await context.newPage();
  let script = null;
  for (const file of files) {
    if (script) await page.removeScriptToEvaluateOnNewDocument(script.identifier);
    script = await playOnOwnStore(page, file);
    // Loaded (and reloaded) with time to spare: the machine may be busy with other tests.
    if (file === files[0]) await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    else await page.reload({ waitUntil: 'domcontentloaded', timeout: 120000 });
    const status = await exitStatus(page, 300000);
    if (status !== 0)
      throw new Error(`${path.basename(file)}: exit status ${status}, expected 0\n--- the game's output:\n${await gameLog(page)}`);
    await page.waitForFunction(() => window.chuchuPage.saves.finished === window.chuchuPage.saves.started,
      { timeout: 30000, polling: 100 });
    const saves = await page.evaluate(() => window.chuchuPage.saves);
    check(file !== files[0] || saves.started > 0, `${path.basename(file)}: saved nothing`);
    check(saves.failed === 0, `${path.basename(file)}: ${saves.failed} of ${saves.started} saves failed`);
  }
  await page.close();
}
