// Shared by the browser tests and the web benchmark: serving the built site on
// 127.0.0.1, starting Debian's Chromium, and running the game in a page.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';

// puppeteer-core lives in a cache outside the clone (setup-node.sh prints where).
export function loadPuppeteer() {
  const modules = process.env.CHUCHU_NODE_MODULES;
  if (!modules) throw new Error('CHUCHU_NODE_MODULES is not set (tests/web/setup-node.sh prints it)');
  return createRequire(path.join(modules, 'noop.js'))('puppeteer-core');
}

export const chromium = process.env.CHUCHU_CHROMIUM || '/usr/bin/chromium';

// Headless Chromium with WebGL 2 drawn by SwiftShader on the processor; sound starts
// suspended until a gesture, as in a person's browser.
export const chromiumArgs = [
  '--no-sandbox',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--autoplay-policy=user-gesture-required',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
  '--mute-audio'
];

export async function launchBrowser(puppeteer, extra = [], options = {}) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [...chromiumArgs, ...extra],
    defaultViewport: null,
    protocolTimeout: 600000,
    ...options
  });
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.css': 'text/css', '.json': 'application/json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.txt': 'text/plain; charset=utf-8'
};

// Serves ROOT's files on 127.0.0.1 (a free port unless PORT is given); resolves to
// { server, url }. Only GET and HEAD, and only files under ROOT.
export function serve(root, port = 0) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + path.posix.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache'
      });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

// The command line a play script runs with, as tests/play/run-play.sh builds it: the
// script's "# args:" line, --seed 1 unless it gives its own, then the fixed part.
export function playArguments(text, scriptPath, prefs = '/tmp/prefs') {
  const first = text.split('\n', 1)[0];
  const extra = first.startsWith('# args:') ? first.slice(7).trim().split(/\s+/).filter(Boolean) : [];
  const seed = extra.includes('--seed') ? [] : ['--seed', '1'];
  return ['--headless', '--prefs', prefs, ...seed, ...extra, '--play', scriptPath];
}

// Opens the game in a fresh page of CONTEXT with the given command line and files
// (written into the page's file system before the game starts); returns the page.
export async function openGame(context, url, { args = [], files = [], viewport, touch = false } = {}) {
  const page = await context.newPage();
  page.chuchuConsole = [];
  page.on('console', (m) => page.chuchuConsole.push(m.text()));
  page.on('pageerror', (e) => page.chuchuConsole.push('page error: ' + (e && e.message)));
  if (viewport) await page.setViewport({ deviceScaleFactor: 1, hasTouch: touch, ...viewport });
  await page.evaluateOnNewDocument((a, f) => {
    window.chuchuArgs = a;
    window.chuchuFiles = f;
  }, args, files);
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
  return page;
}

// Waits for the game's exit status (a number, or 'abort'); null when TIMEOUT ms pass first.
export async function exitStatus(page, timeout) {
  try {
    await page.waitForFunction(() => window.chuchuExit !== undefined, { timeout, polling: 250 });
  } catch {
    return null;
  }
  return page.evaluate(() => window.chuchuExit);
}

// The game's output so far (stdout and stderr, in order).
export function gameLog(page) {
  return page.evaluate(() => (window.chuchuLog || []).join('\n'));
}

// A file of the page's file system as text, or null when it is not there (yet).
export function readFile(page, file) {
  return page.evaluate((f) => {
    try {
      return window.Module && Module.FS ? Module.FS.readFile(f, { encoding: 'utf8' }) : null;
    } catch {
      return null;
    }
  }, file);
}

// Where the game in a page writes its --trace, one JSON object per frame.
export const trace = '/tmp/trace.jsonl';

// The last frame of the game's trace, parsed; null before the first.
export async function lastFrame(page) {
  const line = await page.evaluate((f) => {
    try {
      const text = Module.FS.readFile(f, { encoding: 'utf8' });
      const end = text.lastIndexOf('\n', text.length - 2);
      return text.slice(end + 1).trim();
    } catch {
      return '';
    }
  }, trace);
  return line ? JSON.parse(line) : null;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
