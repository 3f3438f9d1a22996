// The browser build's figures: what a player downloads, how long the page takes to reach
// the start-up scene, and frames per second in two levels in headless Chromium next to
// the native game's in a window (Xvfb) on the same machine. Run by hand:
//   bash bench/web/run.sh [--runs N] [--seconds S] [--no-native]
// (run.sh installs puppeteer-core and points CHUCHU_NODE_MODULES at it.)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { lastFrame, launchBrowser, loadPuppeteer, openGame, serve, sleep, trace } from '../../tests/web/lib.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const opts = { runs: 3, seconds: 15, native: true, site: path.join(root, 'build/web/site'),
  chuchu: path.join(root, 'build/release/chuchu') };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === '--runs') opts.runs = Number(process.argv[++i]);
  else if (a === '--seconds') opts.seconds = Number(process.argv[++i]);
  else if (a === '--no-native') opts.native = false;
  else if (a === '--site') opts.site = process.argv[++i];
  else if (a === '--chuchu') opts.chuchu = process.argv[++i];
  else {
    console.error(`web-bench: unknown argument ${a}`);
    process.exit(2);
  }
}
const budget = 8 * 1000 * 1000;
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// 1. Download: every file of the site, raw and gzipped (as a server would send it).
console.log(`== download (${opts.site})`);
let raw = 0, gz = 0;
for (const name of fs.readdirSync(opts.site).sort()) {
  const file = path.join(opts.site, name);
  // What a player's browser fetches: the page and what it loads (not another copy of it).
  if (!fs.statSync(file).isFile() || (name.endsWith('.html') && name !== 'index.html')) continue;
  const bytes = fs.readFileSync(file);
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += packed;
  console.log(`  ${name.padEnd(14)} ${mb(bytes.length).padStart(10)} raw ${mb(packed).padStart(10)} gzipped`);
}
console.log(`  total          ${mb(raw).padStart(10)} raw ${mb(gz).padStart(10)} gzipped: ` +
  `${gz <= budget ? 'pass' : 'OVER'} (budget ${mb(budget)} gzipped)`);

const puppeteer = loadPuppeteer();
const browser = await launchBrowser(puppeteer);
const { server, url } = await serve(opts.site);

async function until(what, read, test, seconds = 300) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const f = await read();
    if (f && test(f)) return f;
    await sleep(50);
  }
  throw new Error(`web-bench: ${what} never came`);
}

async function person(args, files = []) {
  const context = await browser.createBrowserContext();
  const page = await openGame(context, url, {
    args: ['--lang', 'English', '--seed', '1', '--trace', trace, ...args], files,
    viewport: { width: 1280, height: 720 }, touch: true
  });
  return { context, page };
}

// 2. From the page's start to the play button, and from its tap to the start-up scene's
// first frame (a local server: the time is the browser's download, compile and set-up).
console.log(`== load time (median of ${opts.runs}; local server, no network delay)`);
const ready = [], first = [];
for (let i = 0; i < opts.runs; i++) {
  const { context, page } = await person([]);
  await page.waitForFunction(() => window.chuchuPage && chuchuPage.state === 'ready', { timeout: 120000, polling: 20 });
  const readyMs = await page.evaluate(() => performance.now());
  await page.click('#play');
  const tapped = await page.evaluate(() => performance.now());
  await until('the start-up scene', () => lastFrame(page), (f) => f.scene === 'startup');
  const seen = await page.evaluate(() => performance.now());
  ready.push(readyMs);
  first.push(seen - tapped);
  await context.close();
}
console.log(`  page start to play button:      ${median(ready).toFixed(0)} ms   (${ready.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`  play button to start-up frame:  ${median(first).toFixed(0)} ms   (${first.map((x) => x.toFixed(0)).join(', ')})`);
console.log(`  together:                       ${(median(ready) + median(first)).toFixed(0)} ms`);

// 3. Frames per second with the level's panel put away and the train under power.
const levels = [
  ['level 1 (escena01)', 1, 'escena01'],
  ['level 5 (escena02)', 5, 'escena02']
];
const script = (level, scene) => `until scene == "menu" timeout 120
wait 1
press GUInivel0${level}
until scene == "${scene}" timeout 120
wait 1
tap GUIjugar
wait 0.5
press GUIpotenciaMas
wait 3600
`;

// Frames per wall-clock second over the window, from any source of trace frames.
async function fps(read) {
  await until('the level under way', read, (f) => f['g.juego'] === 1);
  await sleep(2000);
  const a = await read(), t0 = Date.now();
  await sleep(opts.seconds * 1000);
  const b = await read(), t1 = Date.now();
  return (b.frame - a.frame) / ((t1 - t0) / 1000);
}

async function browserFps(level, scene) {
  const text = script(level, scene);
  const { context, page } = await person(['--pref', `nivelMax=${level}`, '--play', '/tmp/bench.play'], [['/tmp/bench.play', text]]);
  await page.waitForFunction(() => chuchuPage.state === 'ready', { timeout: 120000, polling: 50 });
  await page.click('#play');
  const result = await fps(() => lastFrame(page));
  await context.close();
  return result;
}

async function nativeFps(level, scene) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chuchu-bench-'));
  fs.writeFileSync(path.join(dir, 'bench.play'), script(level, scene));
  const file = path.join(dir, 'trace.jsonl');
  const env = { ...process.env, SDL_VIDEODRIVER: 'x11', SDL_AUDIODRIVER: 'dummy' };
  const game = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', opts.chuchu, '--prefs', dir, '--lang', 'English',
    '--seed', '1', '--pref', `nivelMax=${level}`, '--trace', file, '--play', path.join(dir, 'bench.play')],
  { env, stdio: 'ignore', detached: true });
  const read = async () => {
    try {
      const t = fs.readFileSync(file, 'utf8');
      const line = t.slice(t.lastIndexOf('\n', t.length - 2) + 1).trim();
      return line ? JSON.parse(line) : null;
    } catch {
      return null;
    }
  };
  try {
    return await fps(read);
  } finally {
    try {
      process.kill(-game.pid, 'SIGTERM');
    } catch {}
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

console.log(`== frames per second in a level, 1280 x 720, over ${opts.seconds} s (the game asks for 30)`);
for (const [name, level, scene] of levels) {
  const web = await browserFps(level, scene);
  let line = `  ${name.padEnd(20)} browser (SwiftShader) ${web.toFixed(1).padStart(5)} fps`;
  if (opts.native && fs.existsSync(opts.chuchu)) line += `   native window (Xvfb) ${(await nativeFps(level, scene)).toFixed(1).padStart(5)} fps`;
  console.log(line);
}
console.log(`  (machine: ${os.cpus().length} cores, ${os.cpus()[0].model}; load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')})`);

server.close();
await browser.close();
