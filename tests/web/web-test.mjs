// One browser test, run in the shared browser (browser.mjs):
//   node web-test.mjs STATE play FILE.play [STATUS]   a play script, headless, as run-play.sh
//                                                     runs it natively; STATUS is the exit
//                                                     status it must end with (default 0)
//   node web-test.mjs STATE page NAME [OUTDIR]         one of the page tests in pages.mjs
// Exit status 0 when the test held, 1 when not.
import fs from 'node:fs';
import path from 'node:path';
import { exitStatus, gameLog, loadPuppeteer, openGame, playArguments } from './lib.mjs';
import { pageTests } from './pages.mjs';

const [stateFile, kind, what, extra] = process.argv.slice(2);
const state = JSON.parse(fs.readFileSync(stateFile, 'utf8'));
const puppeteer = loadPuppeteer();
const browser = await puppeteer.connect({ browserWSEndpoint: state.ws, defaultViewport: null, protocolTimeout: 600000 });
// A context of its own: no storage, cache or cookies shared with the other tests.
const context = await browser.createBrowserContext();

async function play(file, expected) {
  const text = fs.readFileSync(file, 'utf8');
  const inPage = '/tmp/' + path.basename(file);
  const args = playArguments(text, inPage);
  const page = await openGame(context, state.url, { args, files: [[inPage, text]] });
  const status = await exitStatus(page, 540000);
  if (status === expected) return true;
  console.log(`${path.basename(file)}: exit status ${status === null ? '(none: still running)' : status}, expected ${expected}`);
  console.log('command line: ' + args.join(' '));
  console.log('--- the game\'s output:\n' + await gameLog(page));
  const others = page.chuchuConsole.filter((l) => /error|abort|exception/i.test(l));
  if (others.length) console.log('--- the page\'s errors:\n' + others.join('\n'));
  return false;
}

let ok = false;
try {
  if (kind === 'play') {
    ok = await play(what, extra === undefined ? 0 : Number(extra));
  } else if (kind === 'page' && pageTests[what]) {
    ok = await pageTests[what]({ browser, context, url: state.url, site: state.site, out: extra || '.' });
  } else {
    console.log(`web-test.mjs: no test "${kind} ${what}"`);
  }
} catch (e) {
  console.log(`${kind} ${what}: ${e && e.stack ? e.stack : e}`);
  ok = false;
} finally {
  await context.close().catch(() => {});
  browser.disconnect();
}
process.exit(ok ? 0 : 1);
