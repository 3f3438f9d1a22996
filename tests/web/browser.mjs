// One Chromium and one web server for all the browser tests of a run, shared by the
// test processes through a state file:
//   node browser.mjs start STATE SITE   starts both in the background, writes STATE
//   node browser.mjs stop STATE         stops them
// The background process also stops by itself when STATE is removed, and after two hours.
import fs from 'node:fs';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { launchBrowser, loadPuppeteer, serve, sleep } from './lib.mjs';

const [command, state, site] = process.argv.slice(2);

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

async function start() {
  if (!site || !fs.existsSync(site + '/index.html')) {
    console.error(`browser.mjs: no built site at ${site} (bash scripts/web.sh builds it)`);
    process.exit(1);
  }
  if (fs.existsSync(state)) await stop();
  const log = fs.openSync(state + '.log', 'w');
  const child = spawn(process.execPath, [fileURLToPath(import.meta.url), 'run', state, site],
    { detached: true, stdio: ['ignore', log, log], env: process.env });
  child.unref();
  for (let i = 0; i < 600; i++) {
    if (fs.existsSync(state)) {
      console.log(fs.readFileSync(state, 'utf8'));
      process.exit(0);
    }
    if (!alive(child.pid)) break;
    await sleep(100);
  }
  console.error('browser.mjs: the browser did not start:\n' + fs.readFileSync(state + '.log', 'utf8'));
  process.exit(1);
}

async function run() {
  const puppeteer = loadPuppeteer();
  const browser = await launchBrowser(puppeteer);
  const { server, url } = await serve(site);
  const info = { ws: browser.wsEndpoint(), url, pid: process.pid, site };
  fs.writeFileSync(state + '.tmp', JSON.stringify(info));
  fs.renameSync(state + '.tmp', state);
  const until = Date.now() + 2 * 3600 * 1000;
  const done = async () => {
    server.close();
    await browser.close().catch(() => {});
    process.exit(0);
  };
  process.on('SIGTERM', done);
  process.on('SIGINT', done);
  browser.on('disconnected', () => process.exit(1));
  while (fs.existsSync(state) && Date.now() < until) await sleep(1000);
  await done();
}

async function stop() {
  let pid = 0;
  try {
    pid = JSON.parse(fs.readFileSync(state, 'utf8')).pid;
  } catch {
    return;
  }
  fs.rmSync(state, { force: true });
  if (pid && alive(pid)) process.kill(pid, 'SIGTERM');
  for (let i = 0; i < 200 && pid && alive(pid); i++) await sleep(100);
  if (pid && alive(pid)) process.kill(pid, 'SIGKILL');
}

if (command === 'start') await start();
else if (command === 'run') await run();
else if (command === 'stop') await stop();
else {
  console.error('usage: node browser.mjs start STATE SITE | stop STATE');
  process.exit(2);
}
