// Runs scenarios inside the game's page in headless Chromium and prints what the game printed: every failed
// expectation and the closing "N passed, N failed" of each run, then the sum. Exit status 2 when a run had a
// wrong command line (a scenario the page does not hold), else 1 on any failure.
//
//   node tests/web/run.mjs http://127.0.0.1:PORT/ [SCENARIO...]
//
// A SCENARIO is a path inside the repository (tests/scenarios/boot.scn); the page has tests/ packed in.
// Without scenarios it runs the page's own checks: boot to a finished ride, a save that survives a reload,
// the message for a browser without WebGL 2 and the in-memory store when storage is refused, a missing scenario
// ending at once, and the log's lines reaching the console by level.
// Set FW_WEB_SHOTS=DIR to keep screenshots of the menu and a ride with on-screen controls at 2340x1080.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const base = process.argv[2];
// --bench W H: frame rates of each named scenario's ride at W x H pixels instead of test results.
let named = process.argv.slice(3);
let bench = null;
if (named[0] === '--bench') {
  bench = {width: Number(named[1]), height: Number(named[2])};
  named = named.slice(3);
}
if (!base) {
  console.error('usage: node tests/web/run.mjs URL [SCENARIO...]');
  process.exit(2);
}

function findChromium() {
  if (process.env.FW_CHROMIUM) return process.env.FW_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (set FW_CHROMIUM)');
}

// Software WebGL 2, and none of the background traffic a closed network refuses.
const browserArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', '--autoplay-policy=no-user-gesture-required'];

const runSeconds = Number(process.env.FW_WEB_TIMEOUT || 300);
// Game time a frame of a scenario in the page: waits mean game time, whatever the browser's frame rate.
const frameTime = process.env.FW_WEB_DT || '0.04';

function url(args) {
  const q = new URLSearchParams();
  for (const a of (args.includes('--dt') ? [] : ['--dt', frameTime]).concat(args)) q.append('arg', a);
  return base + (args.length ? '?' + q.toString() : '');
}

// Loads the page with the game's arguments and waits for the run to end (at most `seconds`); returns its status,
// the printed lines and the console's messages with their kinds ({type: 'log' or 'error', text}).
async function runInPage(page, args, seconds = runSeconds) {
  const lines = [];
  const messages = [];
  const onConsole = (m) => {
    lines.push(m.text());
    messages.push({type: m.type(), text: m.text()});
  };
  page.on('console', onConsole);
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  try {
    await page.goto(url(args), {waitUntil: 'load'});
    await page.waitForFunction(() => window.fwExitStatus !== null, null, {timeout: seconds * 1000, polling: 200});
    const status = await page.evaluate(() => window.fwExitStatus);
    return {status, lines, messages};
  } catch (e) {
    return {status: 124, lines: lines.concat(['run did not end: ' + e.message]), messages};
  } finally {
    page.off('console', onConsole);
  }
}

let passed = 0, failed = 0;
// A run that ended with status 2 had a wrong command line (a scenario the page does not hold): the whole
// command ends with 2 as the game does.
let wrongCommand = false;

// Adds up a scenario run: its own "N passed, N failed" line, or one failure when it has none.
function count(title, result) {
  if (result.status === 2) wrongCommand = true;
  const summary = result.lines.filter((l) => /^\d+ passed, \d+ failed$/.test(l)).pop();
  for (const l of result.lines)
    if (/: expected |: unknown |failed|error/i.test(l) && !/^\d+ passed/.test(l)) console.log('  ' + l);
  if (summary) {
    const [p, f] = summary.match(/\d+/g).map(Number);
    passed += p;
    failed += f;
    if (f === 0 && result.status !== 0) failed += 1;
    console.log(`${title}: ${summary}${result.status !== 0 ? ` (status ${result.status})` : ''}`);
  } else {
    failed += 1;
    console.log(`${title}: no result (status ${result.status})`);
    for (const l of result.lines.slice(-20)) console.log('  | ' + l);
  }
}

// A check of the page itself: one expectation.
function check(title, ok, detail) {
  if (ok) passed += 1; else failed += 1;
  console.log(`${title}: ${ok ? 'ok' : 'FAILED ' + detail}`);
}

// ---- The page's checks of the scenario runner and the log ----

// A scenario the page does not hold ends the run at once with the game's one line and status 2, as on the
// desktop; it must not wait for the time-out.
async function checkMissingScenario(page) {
  const r = await runInPage(page, ['--scenario', '/tests/no/such.scn'], 30);
  const line = 'freewheel: scenario /tests/no/such.scn: no such file';
  check('a scenario the page lacks: status 2 and one line', r.status === 2 && r.lines.includes(line),
        `status ${r.status}, lines:\n  | ${r.lines.slice(-10).join('\n  | ')}`);
}

// The game's log lines reach the console by level: information to console.log, errors to console.error.
function checkLogLevels(result) {
  const info = result.messages.filter((m) => m.text.startsWith('[info] '));
  const wrong = info.filter((m) => m.type !== 'log');
  check('log lines: information goes to console.log', info.length > 0 && wrong.length === 0,
        `${info.length} information lines, ${wrong.length} not to console.log: ` +
        wrong.slice(0, 3).map((m) => `${m.type}: ${m.text}`).join('; '));
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'freewheel-web-'));
const launch = (dir, extra = []) => chromium.launchPersistentContext(dir, {
  executablePath: findChromium(), headless: true, args: browserArgs.concat(extra),
  viewport: {width: 960, height: 540},
});

// Every animation frame's time, from the page's own clock: the game draws one frame per animation frame.
async function benchInPage(page, scenario) {
  await page.addInitScript(() => {
    window.fwFrameStamps = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => { window.fwFrameStamps.push(performance.now()); cb(t); });
  });
  const r = await runInPage(page, ['--dt', String(1 / 60), '--scenario', '/' + scenario]);
  const stamps = await page.evaluate(() => window.fwFrameStamps);
  // The first two seconds (loading the map, the first frames) are not counted.
  const start = stamps[0] + 2000;
  const times = [];
  for (let i = 1; i < stamps.length; ++i)
    if (stamps[i - 1] >= start) times.push(stamps[i] - stamps[i - 1]);
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return {status: r.status, frames: times.length, median: at(0.5), slow: at(0.95)};
}

try {
  if (bench) {
    const b = await chromium.launch({executablePath: findChromium(), headless: true,
      args: browserArgs.concat(['--disable-frame-rate-limit', '--disable-gpu-vsync'])});
    console.log(`| ride | size | frames | median fps | 5th percentile fps |`);
    console.log(`|---|---|---|---|---|`);
    for (const s of named) {
      const page = await b.newPage({viewport: {width: bench.width, height: bench.height}});
      const r = await benchInPage(page, s);
      const fps = (ms) => (1000 / ms).toFixed(1);
      console.log(`| ${path.basename(s, '.scn')} | ${bench.width}x${bench.height} | ${r.frames} | ` +
                  `${fps(r.median)} | ${fps(r.slow)} |${r.status ? ' (run failed)' : ''}`);
      await page.close();
    }
    await b.close();
    process.exit(0);
  }
  let context = await launch(profile);
  let page = context.pages()[0] || await context.newPage();
  if (named.length) {
    for (const s of named) count(s, await runInPage(page, ['--scenario', '/' + s]));
  } else {
    const boot = await runInPage(page, ['--scenario', '/tests/web/ride_to_completion.scn']);
    count('boot to a finished ride', boot);
    checkLogLevels(boot);
    await checkMissingScenario(page);

    // The same profile after a reload, and after the browser itself was closed and started again.
    const save = ['--prefs', '/save/prefs.db', '--scenario'];
    count('save: write', await runInPage(page, save.concat(['/tests/web/save_write.scn'])));
    count('save: after a reload', await runInPage(page, save.concat(['/tests/web/save_check.scn'])));
    await context.close();
    context = await launch(profile);
    page = context.pages()[0] || await context.newPage();
    count('save: after a browser restart', await runInPage(page, save.concat(['/tests/web/save_check.scn'])));

    // Storage refused (as in some private windows): a clear notice, and the game runs on in memory.
    const refused = await context.newPage();
    await refused.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', {get() { throw new Error('storage is disabled'); }});
    });
    const r = await runInPage(refused, ['--prefs', '/save/prefs.db', '--scenario', '/tests/web/save_write.scn']);
    count('storage refused: the game runs on', r);
    const notice = await refused.evaluate(() => document.getElementById('notice').textContent);
    check('storage refused: the page says so', /cannot be saved/.test(notice), `notice was "${notice}"`);
    check('storage refused: the game says so',
          r.lines.some((l) => l.includes('Progress is kept only while this page is open')), 'no error line');
    const refusal = r.messages.filter((m) => m.text.includes('Progress is kept only while this page is open'));
    check('log lines: an error goes to console.error', refusal.length > 0 && refusal.every((m) => m.type === 'error'),
          JSON.stringify(refusal));
    await refused.close();

    // The game follows the browser's languages (German first here) while the player has chosen none.
    const german = await context.newPage();
    await german.addInitScript(() => {
      Object.defineProperty(navigator, 'languages', {get() { return ['de-DE', 'en']; }});
    });
    count('the browser\'s language', await runInPage(german, ['--scenario', '/tests/web/language.scn']));
    await german.close();

    if (process.env.FW_WEB_SHOTS) {
      const dir = process.env.FW_WEB_SHOTS;
      fs.mkdirSync(dir, {recursive: true});
      const shotPage = await context.newPage();
      await shotPage.setViewportSize({width: 2340, height: 1080});
      await runInPage(shotPage, ['--touch-controls', '--scenario', '/tests/web/shot_menu.scn']);
      await shotPage.screenshot({path: path.join(dir, 'menu.png')});
      await runInPage(shotPage, ['--touch-controls', '--scenario', '/tests/web/shot_ride.scn']);
      await shotPage.screenshot({path: path.join(dir, 'ride.png')});
      await shotPage.close();
    }
    await context.close();

    // No WebGL 2: a message instead of a blank canvas.
    const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'freewheel-web-nogl-'));
    context = await launch(bare, ['--disable-webgl', '--disable-3d-apis']);
    page = context.pages()[0] || await context.newPage();
    await page.goto(url([]), {waitUntil: 'load'});
    const shown = await page.evaluate(() => {
      const m = document.getElementById('message');
      return m.style.display === 'block' ? m.textContent : '';
    });
    check('no WebGL 2: the page says so', /needs WebGL 2/.test(shown), `message was "${shown}"`);
  }
  await context.close();
} finally {
  fs.rmSync(profile, {recursive: true, force: true});
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(wrongCommand ? 2 : failed ? 1 : 0);
