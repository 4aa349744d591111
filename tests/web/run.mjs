// Runs scenarios inside the game's page in headless Chromium and prints what the game printed: every failed
// expectation and the closing "N passed, N failed" of each run, then the sum. Exit status 2 when a run had a
// wrong command line (a scenario the page does not hold), else 1 on any failure.
//
//   node tests/web/run.mjs http://127.0.0.1:PORT/ [SCENARIO...]
//
// A SCENARIO is a path inside the repository (tests/scenarios/boot.scn); the page has tests/ packed in.
// Without scenarios it runs the page's own checks: boot to a finished ride, a save that survives a reload,
// the message for a browser without WebGL 2 and the in-memory store when storage is refused; then the page
// as a phone's game (only these with --phone): storage really refused, the portrait hint, sound on the first
// tap, EXIT, every touch target at phone and tablet sizes, installability, an offline ride with the screen
// kept on, and an update to a new build; a missing scenario ending at once, and the log's lines reaching the
// console by level.
// Set FW_WEB_SHOTS=DIR to keep screenshots of the menu and a ride with on-screen controls at 2340x1080.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const base = process.argv[2];
// --bench W H [--ratio R] [--touch] [--quality Q] [--leave-out PASSES]: frame rates of each named scenario's
// ride on a page of W x H CSS pixels at device pixel ratio R (a phone: 915 412 --ratio 2.625 --touch) instead
// of test results; PASSES (shadow,scene,sky,upscale,2d) are not drawn, to see what each costs.
let named = process.argv.slice(3);
let bench = null;
if (named[0] === '--bench') {
  bench = {width: Number(named[1]), height: Number(named[2]), ratio: 1, touch: false, quality: '', leaveOut: []};
  named = named.slice(3);
  for (;;) {
    if (named[0] === '--ratio') { bench.ratio = Number(named[1]); named = named.slice(2); }
    else if (named[0] === '--touch') { bench.touch = true; named = named.slice(1); }
    else if (named[0] === '--quality') { bench.quality = named[1]; named = named.slice(2); }
    else if (named[0] === '--leave-out') { bench.leaveOut = named[1].split(',').filter((p) => p); named = named.slice(2); }
    else break;
  }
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

// The browser's processes: every descendant of this program (the browser is its child).
function browserProcesses() {
  const parent = new Map();
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      parent.set(p, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch (e) { /* gone meanwhile */ }
  }
  const found = new Set([String(process.pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, pp] of parent) if (found.has(pp) && !found.has(p)) { found.add(p); grew = true; }
  }
  found.delete(String(process.pid));
  return [...found];
}

// The software WebGL's rasterising threads pin themselves to the first cores of the machine, as many as the
// cores it may use (under `taskset -c 8-11`, cores 0 to 3): every thread of the browser goes back to the
// cores this program runs on, so a pinned benchmark uses those cores alone.
function keepBrowserOnOurCores() {
  const ours = fs.readFileSync('/proc/self/status', 'utf8').match(/Cpus_allowed_list:\s*(\S+)/);
  if (!ours) return;
  for (const p of browserProcesses()) {
    try {
      execFileSync('taskset', ['-a', '-p', '-c', ours[1], p], {stdio: 'ignore'});
    } catch (e) { /* a process that ended meanwhile */ }
  }
}

// Processor seconds the browser's processes have used so far (user and system, every thread).
function browserCpuSeconds() {
  let ticks = 0;
  for (const p of browserProcesses()) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone meanwhile */ }
  }
  return ticks / 100;
}

const benchPasses = ['shadow', 'scene', 'sky', 'upscale', '2d'];

// Leaves the named passes of the game's renderer out of every frame, told apart by where and what they draw
// (engine/render/GlRenderer.cpp): the shadow pass into a framebuffer with a depth texture alone; the scene,
// and the sky (one draw of a 8 x 24 grid), into one with a colour texture; the upscale (a 3-vertex draw, or a
// copy) and the 2D layer (indexed draws) into the canvas. The game runs and sends the rest as before.
function leaveOutPasses(leave) {
  const proto = WebGL2RenderingContext.prototype;
  const kinds = new WeakMap();  // framebuffer: 'shadow' or 'scene'
  let target = null;
  const bind = proto.bindFramebuffer;
  proto.bindFramebuffer = function (t, fb) {
    if (t === this.FRAMEBUFFER || t === this.DRAW_FRAMEBUFFER) target = fb;
    return bind.call(this, t, fb);
  };
  const attach = proto.framebufferTexture2D;
  proto.framebufferTexture2D = function (t, attachment, ...rest) {
    const fb = t === this.READ_FRAMEBUFFER ? null : target;
    if (fb) {
      if (attachment === this.COLOR_ATTACHMENT0) kinds.set(fb, 'scene');
      else if (attachment === this.DEPTH_ATTACHMENT && !kinds.has(fb)) kinds.set(fb, 'shadow');
    }
    return attach.call(this, t, attachment, ...rest);
  };
  const pass = (draw, count) => {
    if (!target) return draw === 'elements' ? '2d' : 'upscale';
    const kind = kinds.get(target) || 'scene';
    return kind === 'scene' && draw === 'arrays' && count === 8 * 24 * 6 ? 'sky' : kind;
  };
  for (const [name, draw, countAt] of [['drawArrays', 'arrays', 2], ['drawArraysInstanced', 'arrays', 2],
    ['drawElements', 'elements', 1], ['drawElementsInstanced', 'elements', 1], ['drawRangeElements', 'elements', 3]]) {
    const real = proto[name];
    proto[name] = function (...a) { if (!leave.includes(pass(draw, a[countAt]))) return real.apply(this, a); };
  }
  const blit = proto.blitFramebuffer;
  proto.blitFramebuffer = function (...a) { if (target || !leave.includes('upscale')) return blit.apply(this, a); };
}

// Every animation frame's time, from the page's own clock: the game draws one frame per animation frame.
// Also the cores the browser kept busy over the counted frames: below the cores it may use, the machine's
// other work took the rest.
async function benchInPage(page, scenario, extra = []) {
  await page.addInitScript(() => {
    window.fwFrameStamps = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => { window.fwFrameStamps.push(performance.now()); cb(t); });
  });
  if (bench.leaveOut.length) await page.addInitScript(leaveOutPasses, bench.leaveOut);
  let cpuStart = null;
  const started = page.waitForFunction(() => window.fwFrameStamps && window.fwFrameStamps.length > 0, null,
                                       {timeout: runSeconds * 1000, polling: 100})
    .then(async () => {
      keepBrowserOnOurCores();
      await page.waitForTimeout(2000);
      cpuStart = {cpu: browserCpuSeconds(), at: Date.now()};
    }).catch(() => {});
  const r = await runInPage(page, ['--dt', String(1 / 60)].concat(extra, ['--scenario', '/' + scenario]));
  await started;
  const cores = cpuStart ? (browserCpuSeconds() - cpuStart.cpu) / ((Date.now() - cpuStart.at) / 1000) : 0;
  const drawn = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.width + 'x' + c.height;
  });
  const stamps = await page.evaluate(() => window.fwFrameStamps);
  // The first two seconds (loading the map, the first frames) are not counted. Software WebGL queues frames
  // and then stalls the page for a while, so the gaps between single frames say little (most are a
  // millisecond, a few a second): the rate is frames over the time they took, and the slowest whole second.
  const start = stamps[0] + 2000;
  const counted = stamps.filter((t) => t >= start);
  const seconds = counted.length > 1 ? (counted[counted.length - 1] - counted[0]) / 1000 : 0;
  const perSecond = [];
  for (let from = counted[0]; from + 1000 <= counted[counted.length - 1]; from += 1000)
    perSecond.push(counted.filter((t) => t >= from && t < from + 1000).length);
  return {status: r.status, frames: counted.length, fps: seconds > 0 ? (counted.length - 1) / seconds : 0,
          slowest: perSecond.length ? Math.min(...perSecond) : 0, drawn, cores};
}

// What a first visit downloads, as the network counts it (compressed where the server compresses): the page
// and every file it fetches, with the browser's cache off.
async function transferBytes(browser) {
  const page = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  const files = new Map();
  let total = 0;
  cdp.on('Network.responseReceived', (e) => files.set(e.requestId, e.response.url));
  cdp.on('Network.loadingFinished', (e) => { if (files.has(e.requestId)) total += e.encodedDataLength; });
  await page.goto(url(['--scenario', '/tests/web/shot_menu.scn']), {waitUntil: 'load'});
  await page.waitForFunction(() => window.fwExitStatus !== null, null, {timeout: runSeconds * 1000});
  await page.close();
  return {total, files: files.size};
}

// The benchmark: each ride's frame rates on a page of the asked size, ratio and input, then what the page
// costs to download.
async function runBench() {
  const unknown = bench.leaveOut.filter((p) => !benchPasses.includes(p));
  if (unknown.length) {
    console.error(`--leave-out: no pass ${unknown.join(', ')} (the passes: ${benchPasses.join(', ')})`);
    process.exit(2);
  }
  const b = await chromium.launch({executablePath: findChromium(), headless: true,
    args: browserArgs.concat(['--disable-frame-rate-limit', '--disable-gpu-vsync'])});
  const size = `${bench.width}x${bench.height}` + (bench.ratio !== 1 ? ` @${bench.ratio}` : '') +
               (bench.touch ? ' touch' : '') + (bench.leaveOut.length ? ` without ${bench.leaveOut.join(', ')}` : '');
  const extra = (bench.quality ? ['--quality', bench.quality] : []).concat(bench.touch ? ['--touch-controls'] : []);
  console.log(`| ride | page | drawn | quality | frames | fps | slowest second, frames | browser's cores busy |`);
  console.log(`|---|---|---|---|---|---|---|---|`);
  for (const s of named) {
    const page = await b.newPage({viewport: {width: bench.width, height: bench.height},
                                  deviceScaleFactor: bench.ratio, hasTouch: bench.touch, isMobile: bench.touch});
    const r = await benchInPage(page, s, extra);
    console.log(`| ${path.basename(s, '.scn')} | ${size} | ${r.drawn} | ${bench.quality || 'default'} | ` +
                `${r.frames} | ${r.fps.toFixed(1)} | ${r.slowest} | ${r.cores.toFixed(2)} |` +
                `${r.status ? ' (run failed)' : ''}`);
    await page.close();
  }
  const t = await transferBytes(b);
  console.log(`\nTransfer of a first visit: ${(t.total / 1e6).toFixed(2)} MB in ${t.files} files`);
  await b.close();
}


// ---- The page as a phone's game: installable, offline, touch first ----

// A fresh browser profile for one check; `prefs` goes into its preferences (content settings).
function freshProfile(prefs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'freewheel-web-phone-'));
  if (prefs) {
    fs.mkdirSync(path.join(dir, 'Default'), {recursive: true});
    fs.writeFileSync(path.join(dir, 'Default', 'Preferences'), JSON.stringify(prefs));
  }
  return dir;
}

async function phoneContext(dir, options = {}, args = browserArgs) {
  return chromium.launchPersistentContext(dir, Object.assign({
    executablePath: findChromium(), headless: true, args,
    viewport: {width: 915, height: 412}, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
  }, options));
}

// Polls an asynchronous check inside the page until it gives true (waitForFunction takes a promise for true).
async function until(page, test, what, seconds = 120) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await page.waitForTimeout(500))
    if (await page.evaluate(test).catch(() => false)) return;
  throw new Error('timed out waiting for ' + what);
}

// The service worker has taken the page over and kept every file.
async function offlineReady(page) {
  await until(page, async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const kept = await (await caches.open(names[0])).keys();
    return kept.length >= 7;
  }, 'the offline copy');
}

// Storage really refused: the profile blocks every site's data, so IndexedDB itself says no.
async function checkStorageRefused() {
  const dir = freshProfile({profile: {default_content_setting_values: {cookies: 2}}});
  const context = await phoneContext(dir);
  const page = context.pages()[0] || await context.newPage();
  const denied = await page.goto(base).then(() => page.evaluate(() => new Promise((done) => {
    const q = indexedDB.open('probe', 1);
    q.onsuccess = () => done('');
    q.onerror = () => done(String(q.error));
  })));
  check('storage really refused: IndexedDB says no', denied !== '', 'IndexedDB opened');
  const r = await runInPage(page, ['--prefs', '/save/prefs.db', '--scenario', '/tests/web/save_write.scn']);
  count('storage really refused: the game runs on', r);
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  check('storage really refused: the player is told what it means',
        /kept only until this page closes/.test(notice) && !/TypeError|undefined/.test(notice),
        `notice was "${notice}"`);
  // The notice lies over the stunt buttons for its seconds: a tap there must go through it to what lies below
  // (the game while it runs; the run has ended here, so the page).
  const under = await page.evaluate(() => {
    const n = document.getElementById('notice');
    n.style.display = 'block';
    const b = n.getBoundingClientRect();
    const hit = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
    return hit ? hit.id || hit.tagName : 'nothing';
  });
  check('storage really refused: a tap on the notice goes through it', under !== 'notice', `the tap hit ${under}`);
  await context.close();
  fs.rmSync(dir, {recursive: true, force: true});
}

// Installable (no errors from Chromium), then with the network off the page reloads from its own copy and
// a ride goes; the screen is kept on while riding and let go in the pause panel.
async function checkInstallableOffline() {
  const dir = freshProfile();
  const context = await phoneContext(dir);
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Browser.grantPermissions', {origin: new URL(base).origin, permissions: ['wakeLockScreen']})
    .catch((e) => console.log('  (wake lock permission: ' + e.message + ')'));
  count('first visit', await runInPage(page, ['--scenario', '/tests/web/shot_menu.scn']));
  await offlineReady(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  check('installable: no installability errors', installabilityErrors.length === 0,
        JSON.stringify(installabilityErrors));
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  const sizes = manifest.icons.map((i) => i.sizes).join(' ');
  check('installable: icons of 192 and 512 pixels, full screen, landscape',
        /192x192/.test(sizes) && /512x512/.test(sizes) && manifest.display === 'fullscreen' &&
        manifest.orientation === 'landscape', JSON.stringify(manifest));

  await context.setOffline(true);
  // The screen lock, sampled every 100 ms while the ride and its pause run.
  await page.addInitScript(() => {
    window.fwLockSamples = [];
    setInterval(() => {
      if (typeof fwScreenKeptOn === 'function') window.fwLockSamples.push(fwScreenKeptOn() ? 1 : 0);
    }, 100);
  });
  // Once the ride holds the lock, the page goes to the background (a phone locked, another tab in front) and
  // comes back while the ride is still under way.
  const hidden = wakeLockThroughHiding(page, cdp);
  const r = await runInPage(page, ['--touch-controls', '--scenario', '/tests/web/ride.scn']);
  count('offline: the page reloads from its own copy and rides', r);
  const seen = await hidden;
  check('wake lock: held while riding', seen.held, 'never held');
  check('wake lock: let go while the page is hidden', seen.held && seen.whileHidden === false &&
        seen.sentinelReleased === true, JSON.stringify(seen));
  check('wake lock: taken again when the page is back during the ride', seen.again === true, JSON.stringify(seen));
  const samples = await page.evaluate(() => window.fwLockSamples);
  const letGo = samples.lastIndexOf(1);
  check('wake lock: let go in the pause panel and after', seen.held && letGo < samples.length - 5 &&
        samples[samples.length - 1] === 0, samples.join(''));
  await context.close();
  fs.rmSync(dir, {recursive: true, force: true});
}

// The page's visibility as the browser would report it to a page going to the background and back, driven
// through the DevTools protocol. (Headless Chromium keeps every page visible: a tab or window in front, a
// minimised window and a frozen page all leave it 'visible', so the protocol sets what the page reads and
// sends the event the browser would send.)
async function setPageHidden(cdp, hidden) {
  const {exceptionDetails} = await cdp.send('Runtime.evaluate', {expression: `(() => {
    if (${hidden}) {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    } else {
      delete document.visibilityState;
      delete document.hidden;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  })()`});
  if (exceptionDetails) throw new Error('the page\'s visibility could not be set: ' + exceptionDetails.text);
}

// Waits for the ride's screen lock, hides the page for a second and shows it again; what the lock did:
// held at all, held while hidden, the browser's lock object let go, held again within 5 s of coming back.
async function wakeLockThroughHiding(page, cdp) {
  const seen = {held: false, whileHidden: null, sentinelReleased: null, again: null};
  const kept = () => page.evaluate(() => typeof fwScreenKeptOn === 'function' && fwScreenKeptOn())
    .catch(() => false);
  for (const end = Date.now() + runSeconds * 1000; !seen.held && Date.now() < end;) {
    seen.held = await kept();
    if (!seen.held) await page.waitForTimeout(100);
  }
  if (!seen.held) return seen;
  const sentinel = await page.evaluateHandle(() => fwWakeLock);
  await setPageHidden(cdp, true);
  await page.waitForTimeout(1000);
  seen.whileHidden = await kept();
  seen.sentinelReleased = await sentinel.evaluate((l) => !!l && l.released);
  await setPageHidden(cdp, false);
  seen.again = false;
  for (const end = Date.now() + 5000; !seen.again && Date.now() < end; await page.waitForTimeout(100))
    seen.again = await kept();
  return seen;
}

// A new build served: the next start takes it (after one visit that fetches it) and the old cache goes.
async function checkUpdate() {
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'freewheel-web-served-'));
  fs.cpSync(process.env.FW_WEB_DIR || 'build/web', served, {recursive: true});
  const {spawn} = await import('node:child_process');
  const port = 20000 + Math.floor(Math.random() * 20000);
  const server = spawn('python3', [process.env.FW_WEB_SERVER || 'scripts/webserve.py', served, String(port)],
                       {stdio: 'ignore'});
  const site = `http://127.0.0.1:${port}/`;
  const dir = freshProfile();
  const context = await phoneContext(dir);
  try {
    const page = context.pages()[0] || await context.newPage();
    if (process.env.FW_WEB_DEBUG) page.on('console', (m) => console.log('  page: ' + m.text().slice(0, 160)));
    for (let i = 0; i < 50; ++i) {
      try { await page.goto(site); break; } catch (e) { await new Promise((r) => setTimeout(r, 100)); }
    }
    await offlineReady(page);
    const before = await page.evaluate(() => caches.keys());
    // The new build: another worker and another page.
    const sw = path.join(served, 'sw.js'), index = path.join(served, 'index.html');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'next'"));
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<!-- next build --><title>'));
    for (const f of ['sw.js.gz', 'index.html.gz']) fs.rmSync(path.join(served, f), {force: true});
    await page.reload();
    await until(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, 'the new build');
    // The next start hands over to the waiting worker and loads again, from the new build's cache. A slow
    // machine may still be finishing the old page's work at that start: the new build is then the next one's.
    for (let start = 0; start < 3; ++start) {
      await page.reload();
      const taken = await until(page, async () => document.documentElement.innerHTML.includes('next build') &&
                                (await caches.keys()).length === 1, 'the new build to take over', 90)
                        .then(() => true, () => false);
      if (taken) break;
    }
    const after = await page.evaluate(() => caches.keys());
    const html = await page.content();
    check('update: the next start runs the new build', html.includes('next build'), 'the old page still runs');
    check('update: the old cache is removed', after.length === 1 && after[0] === 'freewheel-next' &&
          before.length === 1 && before[0] !== after[0], `before ${before}, after ${after}`);
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(dir, {recursive: true, force: true});
    fs.rmSync(served, {recursive: true, force: true});
  }
}

// Held upright: the hint covers the game (which hears it as the background) with a button a finger can
// press; turned back, the game is there again.
async function checkPortrait() {
  const dir = freshProfile();
  const context = await phoneContext(dir, {viewport: {width: 412, height: 915}});
  const page = context.pages()[0] || await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(url(['--touch-controls', '--scenario', '/tests/web/menu_wait.scn']));
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, {timeout: 60000});
  await page.waitForTimeout(1500);
  const hint = await page.evaluate(() => {
    const t = document.getElementById('turn');
    if (!t) return {shown: false, words: '', covers: false, button: [0, 0], parts: []};
    const b = document.getElementById('turnFullScreen').getBoundingClientRect();
    const r = t.getBoundingClientRect();
    const parts = ['#turn svg', '#turn p', '#turnFullScreen'].map((q) => {
      const e = document.querySelector(q).getBoundingClientRect();
      return {name: q, x: e.left, y: e.top, w: e.width, h: e.height};
    });
    return {shown: getComputedStyle(t).display !== 'none', words: t.innerText, covers: r.width >= 412 &&
            r.height >= 915, button: [b.width, b.height], parts};
  });
  check('portrait: the page asks to turn the phone', hint.shown && /Turn your phone sideways/.test(hint.words) &&
        hint.covers, JSON.stringify(hint));
  check('portrait: its button is at least 44 x 44 CSS px', hint.button[0] >= 44 && hint.button[1] >= 44,
        JSON.stringify(hint.button));
  // The picture, the words and the button: each wholly on the screen, none over another.
  const laid = [];
  for (const [i, a] of hint.parts.entries()) {
    if (a.w <= 0 || a.h <= 0 || a.x < -0.5 || a.y < -0.5 || a.x + a.w > 412.5 || a.y + a.h > 915.5)
      laid.push(`${a.name} off the screen`);
    for (const b of hint.parts.slice(i + 1))
      if (Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x) > 0.5 &&
          Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y) > 0.5) laid.push(`${a.name} over ${b.name}`);
  }
  check('portrait: the hint\'s picture, words and button on the screen, none over another',
        hint.parts.length === 3 && laid.length === 0, laid.join('; ') || JSON.stringify(hint.parts));
  check('portrait: the game waits in the background', lines.some((l) => l.includes('Application in the background')),
        'no background line');
  if (process.env.FW_WEB_SHOTS) await page.screenshot({path: path.join(shots(), 'portrait.png'), scale: 'css'});
  await page.setViewportSize({width: 915, height: 412});
  await page.waitForTimeout(1000);
  const gone = await page.evaluate(() => {
    const t = document.getElementById('turn');
    return !!t && getComputedStyle(t).display === 'none';
  });
  check('portrait: turned sideways, the game is back', gone &&
        lines.some((l) => l.includes('Application in the foreground')), 'hint still shown or no foreground line');
  await context.close();
  fs.rmSync(dir, {recursive: true, force: true});
}

// The page's own words follow the browser's language: a German phone held upright in a window that keeps no
// site data reads the catalogue's German hint, button and storage notice; an English one reads them exactly as
// they always were, and so does a German one whose catalogue cannot be fetched (with one console line).
async function checkPageLanguage() {
  const german = JSON.parse(fs.readFileSync(new URL('../../assets/lang/de.json', import.meta.url), 'utf8')).texts;
  const cases = [
    {locale: 'de-DE', code: 'de', hint: german['page.turn_sideways'] + german['page.turn_wider'],
     button: german['page.full_screen'], notice: german['page.storage_refused']},
    {locale: 'en-US', code: 'en',
     hint: 'Turn your phone sideways to ride.(Or make the window wider than it is tall.)', button: 'Full screen',
     notice: 'This browser keeps no data for this site (a private window, or site data blocked in its settings), ' +
             'so your coins, bicycles and levels are kept only until this page closes.'},
  ];
  cases.push(Object.assign({}, cases[1], {locale: 'de-DE', unfetched: true}));
  for (const c of cases) {
    const dir = freshProfile();
    const context = await phoneContext(dir, {viewport: {width: 412, height: 915}, locale: c.locale});
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', {get() { throw new Error('storage is disabled'); }});
    });
    if (c.unfetched) await context.route('**/lang/*.json', (r) => r.abort());
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(url(['--touch-controls', '--scenario', '/tests/web/menu_wait.scn']));
    const shown = await page.waitForFunction((code) => {
      const n = document.getElementById('notice');
      return typeof Module !== 'undefined' && Module.calledRun && n.style.display === 'block' &&
             document.documentElement.lang === code;
    }, c.code, {timeout: 60000}).then(() => true).catch(() => false);
    await page.waitForTimeout(1000);  // the game has told the page its language by now
    const seen = await page.evaluate(() => ({
      lang: document.documentElement.lang, hint: document.querySelector('#turn p').textContent,
      button: document.getElementById('turnFullScreen').textContent,
      notice: document.getElementById('notice').textContent}));
    const want = {lang: c.code, hint: c.hint, button: c.button, notice: c.notice};
    const told = lines.filter((l) => l.startsWith('Freewheel: the page\'s texts stay in English'));
    check(`the page in ${c.locale}${c.unfetched ? ' without its catalogue' : ''}: its hint, button and storage notice`,
          shown && JSON.stringify(seen) === JSON.stringify(want) && told.length === (c.unfetched ? 1 : 0),
          `saw ${JSON.stringify(seen)}, wanted ${JSON.stringify(want)}; lines ${JSON.stringify(told)}`);
    await context.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The sound starts with a tap. Headless Chromium lets audio start without one, so the check suspends SDL's
// audio context first, as a phone's browser holds it until the player touches the page.
async function checkAudio() {
  const dir = freshProfile();
  const context = await phoneContext(dir);
  const page = context.pages()[0] || await context.newPage();
  await page.goto(url(['--touch-controls', '--scenario', '/tests/web/menu_wait.scn']));
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.SDL2 && Module.SDL2.audioContext,
                             null, {timeout: 60000});
  const before = await page.evaluate(() => Module.SDL2.audioContext.suspend().then(() => Module.SDL2.audioContext.state));
  await page.touchscreen.tap(450, 200);
  await page.waitForTimeout(500);
  const after = await page.evaluate(() => Module.SDL2.audioContext.state);
  check('sound: held until a tap, then plays', before === 'suspended' && after === 'running',
        `before the tap ${before}, after ${after}`);
  await context.close();
  fs.rmSync(dir, {recursive: true, force: true});
}

// EXIT in the page: no frozen picture but a page that says the game was left, and Play again starts it.
async function checkExit() {
  const dir = freshProfile();
  const context = await phoneContext(dir);
  const page = context.pages()[0] || await context.newPage();
  count('EXIT: the game ends', await runInPage(page, ['--scenario', '/tests/web/exit.scn']));
  const ended = await page.evaluate(() => {
    const b = document.getElementById('playAgain');
    const r = b ? b.getBoundingClientRect() : {width: 0, height: 0};
    return {text: document.getElementById('message').innerText, button: [r.width, r.height],
            canvas: getComputedStyle(document.getElementById('canvas')).visibility};
  });
  check('EXIT: the page says the game was left', /You have left Freewheel/.test(ended.text) &&
        ended.canvas === 'hidden', JSON.stringify(ended));
  check('EXIT: Play again is at least 44 x 44 CSS px', ended.button[0] >= 44 && ended.button[1] >= 44,
        JSON.stringify(ended.button));
  await Promise.all([page.waitForNavigation(), page.click('#playAgain')]);
  await page.waitForFunction(() => window.fwExitStatus !== null, null, {timeout: runSeconds * 1000, polling: 200});
  check('EXIT: Play again starts the game again', await page.evaluate(() => window.fwExitStatus === 0), 'no run');
  await context.close();
  fs.rmSync(dir, {recursive: true, force: true});
}

// Every target a finger presses, the game's and the page's, at least 44 x 44 CSS px and none over another,
// and nothing the page shows over the game (its buttons, its notices) lies on anything the game draws (its
// targets, texts, plates, the route map), at a phone held sideways and a tablet; the game's own layout check
// runs in the scenario ("expect clear"). A phone held upright is the hint's (checkPortrait).
async function checkTargets() {
  for (const [w, h, ratio] of [[915, 412, 2.625], [1024, 768, 2]]) {
    const dir = freshProfile();
    const context = await phoneContext(dir, {viewport: {width: w, height: h}, deviceScaleFactor: ratio});
    const page = context.pages()[0] || await context.newPage();
    count(`targets at ${w}x${h}`, await runInPage(page, ['--touch-controls', '--scenario', '/tests/web/targets.scn']));
    const snaps = await page.evaluate(() => window.fwTargets);
    const faults = [];
    let drawn = 0;
    for (const s of snaps) {
      for (const t of s.game.concat(s.page.filter((p) => p.button)))
        if (t.w < 44 - 0.5 || t.h < 44 - 0.5) faults.push(`${t.name} ${t.w.toFixed(0)}x${t.h.toFixed(0)}`);
      drawn += s.drawn.length;
      for (const p of s.page)
        for (const g of s.game.concat(s.drawn))
          if (Math.min(p.x + p.w, g.x + g.w) - Math.max(p.x, g.x) > 0.5 &&
              Math.min(p.y + p.h, g.y + g.h) - Math.max(p.y, g.y) > 0.5) faults.push(`${p.name} over ${g.name}`);
    }
    check(`targets at ${w}x${h}: ${snaps.length} screens, every target at least 44 x 44 CSS px, nothing covered`,
          snaps.length >= 10 && drawn >= snaps.length && faults.length === 0,
          faults.slice(0, 10).join('; ') || `${snaps.length} screens, ${drawn} drawn things`);
    await context.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// A screenshot at the scenario's "expect targets" (the end of a run takes the game's picture away), in
// device pixels or, with scale 'css', in CSS pixels.
async function shotAt(page, args, file, scale = 'device') {
  await page.goto(url(args), {waitUntil: 'load'});
  await page.waitForFunction(() => window.fwTargets && window.fwTargets.length > 0, null,
                             {timeout: runSeconds * 1000, polling: 100});
  await page.screenshot({path: file, scale});
  await page.waitForFunction(() => window.fwExitStatus !== null, null, {timeout: runSeconds * 1000, polling: 200});
}

// The phone's and the tablet's pictures for docs/web (with FW_WEB_SHOTS).
async function phoneShots() {
  const dir = shots();
  // The phone's at its full density (the heads-up display is drawn at it), the tablet's in CSS pixels.
  for (const [name, w, h, ratio, scale] of [['phone', 915, 412, 2.625, 'device'], ['tablet', 1024, 768, 2, 'css']]) {
    const profileDir = freshProfile();
    const context = await phoneContext(profileDir, {viewport: {width: w, height: h}, deviceScaleFactor: ratio});
    const page = context.pages()[0] || await context.newPage();
    await shotAt(page, ['--touch-controls', '--scenario', '/tests/web/shot_menu.scn'], path.join(dir, name + '-menu.png'),
                 scale);
    await shotAt(page, ['--touch-controls', '--scenario', '/tests/web/shot_ride.scn'], path.join(dir, name + '-ride.png'),
                 scale);
    await context.close();
    fs.rmSync(profileDir, {recursive: true, force: true});
  }
}

function shots() {
  const dir = process.env.FW_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'freewheel-web-shots-'));
  fs.mkdirSync(dir, {recursive: true});
  return dir;
}

// FW_WEB_ONLY=update,exit runs only the named ones.
async function phoneChecks() {
  const checks = {storage: checkStorageRefused, portrait: checkPortrait, sound: checkAudio, exit: checkExit,
                  targets: checkTargets, offline: checkInstallableOffline, update: checkUpdate,
                  language: checkPageLanguage};
  const only = (process.env.FW_WEB_ONLY || '').split(',').filter((n) => n);
  for (const [name, run] of Object.entries(checks))
    if (!only.length || only.includes(name)) await run();
  if (process.env.FW_WEB_SHOTS && (!only.length || only.includes('shots'))) await phoneShots();
}

try {
  if (bench) {
    await runBench();
    process.exit(0);
  }
  let context = null;
  let page = null;
  if (named.length === 1 && named[0] === '--phone') {
    // Only the checks of the page as a phone's game.
    await phoneChecks();
  } else if (named.length) {
    context = await launch(profile);
    page = context.pages()[0] || await context.newPage();
    for (const s of named) count(s, await runInPage(page, ['--scenario', '/' + s]));
  } else {
    context = await launch(profile);
    page = context.pages()[0] || await context.newPage();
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
    check('storage refused: the page says so', /kept only until this page closes/.test(notice), `notice was "${notice}"`);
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
      await shotAt(shotPage, ['--touch-controls', '--scenario', '/tests/web/shot_menu.scn'], path.join(dir, 'menu.png'));
      await shotAt(shotPage, ['--touch-controls', '--scenario', '/tests/web/shot_ride.scn'], path.join(dir, 'ride.png'));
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
    await context.close();
    context = null;
    await phoneChecks();
  }
  if (context) await context.close();
} finally {
  fs.rmSync(profile, {recursive: true, force: true});
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(wrongCommand ? 2 : failed ? 1 : 0);
