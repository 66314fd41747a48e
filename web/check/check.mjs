// The web build in headless Chromium as a phone player meets it, served by
// scripts/serve-web.py (precompressed files): the first visit's download
// against its budget, loading, tap, hold, swipes in four directions that each
// move the blade (read through the page's watch), a level finished through the
// game and kept across a reload, its SHARE link opened in a page of its own that
// replays it, a lost WebGL context that comes back, the
// message of a browser without WebGL2, a new build deployed that takes over
// cleanly, a second visit with the server gone (offline, from the service
// worker's cache), and screenshots of screen shapes (a notch, sideways, a tablet, fractional pixel ratios) with the canvas drawn at its pixel size. Fails when any of these does not hold or the page logs an error.
//
//   node web/check/check.mjs [build folder with spinblade.html] [screenshot folder] [--measure]
//
// --code=CODE (a share code made by a native --share run, as scripts/check-web.sh makes
// one) adds a shared link opened in the browser: the run replayed, then the player's
// turn with a held finger, the ghost of the shared run's lead blade beside the player's
// (screenshots 12-ghost-*.png).
//
// --measure adds timings for the closing notes: page load to first frame on a
// first and a cached visit, unthrottled and at 9 Mbit/s, and the frame
// interval at device pixel ratios 2 and 3 with and without the ratio cap.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const measure = process.argv.includes('--measure');
const shareCode = process.argv.find((a) => a.startsWith('--code='))?.slice('--code='.length);
const buildDir = resolve(positional[0] ?? 'build-web/src/app');
const shotDir = resolve(positional[1] ?? 'build-web/browser-check');
mkdirSync(shotDir, { recursive: true });
if (!existsSync(join(buildDir, 'spinblade.html'))) throw new Error(`no spinblade.html in ${buildDir}: build the web target first`);

// What a first visit may download, compressed (the README states it).
const firstVisitBudget = 1000 * 1000;
const blade = 'Carrier/Blade';
const titleLevel = 'Canvas/Title/Level';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The README's server, on a free port.
async function freePort() {
  const probe = createServer();
  await new Promise((ok) => probe.listen(0, '127.0.0.1', ok));
  const port = probe.address().port;
  await new Promise((ok) => probe.close(ok));
  return port;
}
// A copy of the build is served, so the check can deploy a "new build" into it.
const siteDir = mkdtempSync(join(tmpdir(), 'spinblade-site-'));
cpSync(buildDir, siteDir, { recursive: true, filter: (f) => !f.includes('CMakeFiles') });
const serveScript = fileURLToPath(new URL('../../scripts/serve-web.py', import.meta.url));
// Its lines name every response and the bytes of body it sent, compressed.
async function startServer(dir, extra = []) {
  const port = await freePort();
  const child = spawn('python3', [serveScript, '--bind', '127.0.0.1', '--port', String(port), ...extra, dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const counts = { bytes: 0, lines: [] };
  await new Promise((ok, fail) => {
    let rest = '';
    child.stdout.on('data', (d) => {
      const lines = (rest + d).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const m = /^serve-web: \S+ (\S+) (\d+) (\d+)/.exec(line);
        if (m) {
          counts.bytes += Number(m[3]);
          counts.lines.push(line);
        }
        if (process.env.VERBOSE) console.log(line);
        ok();
      }
    });
    child.on('exit', (code) => fail(new Error(`serve-web.py stopped (${code})`)));
  });
  const stop = () => { if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM'); };
  return { url: `http://127.0.0.1:${port}/spinblade.html`, served: counts, stop };
}
const site = await startServer(siteDir);
const { url, served } = site;
const stopServer = site.stop;

const profile = mkdtempSync(join(tmpdir(), 'spinblade-check-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium will not start as root otherwise
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
const problems = [];
const expect = (ok, what) => { if (!ok) problems.push(what); };
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const phoneAgent = 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36';

// A page on an emulated phone whose console errors count as problems (unless
// the case expects them) and whose console lines are kept.
async function phonePage(context, viewport, { allowErrors = false } = {}) {
  const page = await context.newPage();
  await page.emulate({ viewport: { isMobile: true, hasTouch: true, ...viewport }, userAgent: phoneAgent });
  page.lines = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (m.type() === 'error' && !allowErrors) problems.push(`console error: ${m.text()}`);
    if (process.env.VERBOSE) console.log(`page: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  return page;
}

async function waitForFirstFrame(page) {
  await page.waitForFunction('window.spinbladeFirstFrameAt !== undefined || window.spinbladeFailure !== undefined', { timeout: 90000 });
  const failure = await page.evaluate('window.spinbladeFailure');
  if (failure) throw new Error(`the page failed: ${failure}`);
  return page.evaluate('window.spinbladeFirstFrameAt');
}

// Distinct colours on the canvas (sampled): one colour means nothing was drawn.
async function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 90;
    copy.height = 160;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0, copy.width, copy.height);
    const d = g.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  });
}

async function shot(page, name, { drawn = true } = {}) {
  const colours = await canvasColours(page);
  await page.screenshot({ path: join(shotDir, `${name}.png`) });
  console.log(`screenshot ${name}.png: ${colours} colours on the canvas`);
  if (drawn) expect(colours >= 2, `${name}: the canvas shows nothing`);
}

async function frameTime(page, ms) {
  const a = await page.evaluate('[window.spinbladeFrames, window.spinbladeStepMs, performance.now()]');
  await sleep(ms);
  const b = await page.evaluate('[window.spinbladeFrames, window.spinbladeStepMs, performance.now()]');
  const frames = b[0] - a[0];
  return { frames, stepMs: (b[1] - a[1]) / frames, intervalMs: (b[2] - a[2]) / frames };
}

const frames = (page) => page.evaluate('window.spinbladeFrames');
const watch = (page, ...paths) => page.evaluate((p) => JSON.parse(Module.ccall('spinblade_watch', 'string', ['string'], [p])), paths.join('\n'));
const bladeAt = async (page) => (await watch(page, blade))[blade]?.position;

function componentField(object, name) {
  for (const fields of Object.values(object?.components ?? {})) if (name in fields) return fields[name];
  return undefined;
}

async function storedLevel(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile('/data/settings.json', { encoding: 'utf8' })).LevelNumber ?? null;
    } catch {
      return null;
    }
  });
}

// The blade's farthest reach from where it was, across and up, in the
// carrier's frame, over `ms` of frames from now.
function bladeReach(page, ms) {
  return page.evaluate(async (path, ms) => {
    const local = () => JSON.parse(Module.ccall('spinblade_watch', 'string', ['string'], [path]))[path]?.components?.Transform?.localPosition;
    const rest = local();
    if (!rest) return null;
    const reach = [0, 0];
    const end = performance.now() + ms;
    while (performance.now() < end) {
      await new Promise((ok) => requestAnimationFrame(ok));
      const at = local();
      if (!at) continue;
      for (const i of [0, 1]) if (Math.abs(at[i] - rest[i]) > Math.abs(reach[i])) reach[i] = at[i] - rest[i];
    }
    return reach;
  }, blade, ms);
}

try {
  const context = browser.defaultBrowserContext();
  const page = await phonePage(context, { width: 360, height: 640, deviceScaleFactor: 3 });
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const firstFrame = await waitForFirstFrame(page);
  console.log(`page load to first frame: ${firstFrame.toFixed(0)} ms (wall ${Date.now() - started} ms)`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await sleep(1000);
  const firstVisit = served.bytes;
  console.log(`first visit: ${firstVisit} bytes of body served in ${served.lines.length} responses, the service worker's included (budget ${firstVisitBudget})`);
  if (process.env.VERBOSE) console.log(served.lines.join('\n'));
  expect(firstVisit <= firstVisitBudget, `the first visit downloads ${firstVisit} bytes, over the budget of ${firstVisitBudget}`);
  const cached = await page.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('spinblade-'));
    return names.length === 1 ? (await (await caches.open(names[0])).keys()).length : -names.length;
  });
  expect(cached === 6, `the service worker's cache is not one build's six files (${cached})`);
  expect(!page.lines.some((l) => l.trimStart().startsWith('{')), 'a JSON report went to the console');

  const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
  console.log(`canvas ${size[0]} x ${size[1]} pixels at ${size[2]} x ${size[3]} CSS pixels (device pixel ratio 3, capped at 2)`);
  expect(size[0] === size[2] * 2 && size[1] === size[3] * 2, `canvas is not CSS size x the capped pixel ratio 2: ${size}`);
  expect(size[2] === 360 && size[3] === 640, `the canvas does not fill the portrait screen: ${size}`);
  await sleep(2500); // the first layout comes 1.5 s after the start
  await shot(page, '1-title-360x640-dpr3');

  // Browsers hold sound until the first touch: the page's audio context waits, then runs.
  const audio = () => page.evaluate(() => [window.AL?.currentCtx?.audioCtx?.state ?? 'none', Module._spinblade_audio_plays()]);
  const [before] = await audio();
  const t = page.touchscreen;
  await t.tap(180, 420);
  await sleep(300);
  const [afterTouch, firstPlays] = await audio();
  console.log(`audio context ${before} before the first touch, ${afterTouch} after it`);
  if (afterTouch !== 'running') problems.push(`the audio context is ${afterTouch} after the first touch`);
  // A level finished through the game (Space counts an objective, as slicing
  // the target does) before the carrier moves, so no obstacle can fail it;
  // its next level is saved, kept across a reload and shown.
  const levelBefore = (await storedLevel(page)) ?? 1;
  const complete = async () => (await watch(page, 'Canvas/Level Complete'))['Canvas/Level Complete']?.active;
  for (let i = 0; i < 12 && !(await complete()); ++i) {
    await page.keyboard.press('Space');
    await sleep(400);
  }
  await sleep(1500);
  expect(await complete(), 'the level-complete screen did not come');
  await shot(page, '2-level-complete');
  // SHARE under NEXT: a link to this page that replays the level, copied or shown, and the
  // button says which. Opened in a page of its own, the run replays under its REPLAY label.
  const shareLabel = 'Canvas/Level Complete/Box/Share Button/Label';
  let link;
  for (let i = 0; i < 6 && !link; ++i) {
    await t.tap(180, 490);
    await sleep(600);
    link = await page.evaluate(() => window.spinbladeSharedLink);
  }
  const word = componentField((await watch(page, shareLabel))[shareLabel], 'text');
  console.log(`share: "${word}", a link of ${link?.length ?? 0} characters`);
  expect(typeof link === 'string' && link.startsWith(`${url}?code=sb1`), `SHARE made no link to the page (${link})`);
  expect(word === 'Link copied' || word === 'Link shown', `the SHARE button says "${word}"`);
  await page.evaluate(() => document.getElementById('share-link')?.remove());
  if (typeof link === 'string') {
    const replay = await phonePage(context, { width: 360, height: 640, deviceScaleFactor: 2 });
    await replay.goto(link, { waitUntil: 'load' });
    await waitForFirstFrame(replay);
    await sleep(1500);
    const replayLabel = (await watch(replay, 'Canvas/Replay Label'))['Canvas/Replay Label'];
    expect(replayLabel?.active === true, 'the shared link does not replay the run (no REPLAY label)');
    await shot(replay, '2b-shared-link-replay');
    await replay.close();
  }
  // Next, once its screen takes touches.
  for (let i = 0; i < 6 && (await complete()); ++i) {
    await t.tap(180, 420);
    await sleep(1000);
  }
  await sleep(1500);
  const reached = await storedLevel(page);
  console.log(`level stored before finishing ${levelBefore}, after it and Next ${reached}`);
  const store = await page.evaluate(() => { try { return Module.FS.readFile('/data/settings.json', { encoding: 'utf8' }); } catch (e) { return String(e); } });
  expect(reached === levelBefore + 1, `finishing level ${levelBefore} stored level ${reached} (the store holds ${store.replace(/\s+/g, ' ')}; level-complete screen ${await complete() ? 'still up' : 'gone'})`);
  const [, plays] = await audio();
  console.log(`sounds started: ${plays} (${firstPlays} by the first touch)`);
  if (plays <= firstPlays) problems.push(`no sound started in play (${plays} in all)`);


  // In the next level, swipes one each way, each with a short hold of its own
  // so the carrier barely moves (an obstacle could end the level): the blade
  // darts out along the swipe's axis and back, up for up, down for down, and
  // opposite ways across.
  await t.tap(180, 420);
  await sleep(800);
  await shot(page, '3-play-hud');
  const idle = await frameTime(page, 2000);
  console.log(`frame time: ${idle.stepMs.toFixed(2)} ms in the game's step, ${idle.intervalMs.toFixed(2)} ms between frames (${idle.frames} frames)`);
  const swipes = [['up', 0, -1], ['right', 1, 0], ['down', 0, 1], ['left', -1, 0]];
  const across = {};
  for (const [name, dx, dy] of swipes) {
    let x = 180, y = 420;
    await t.touchStart(x, y);
    await sleep(100);
    const reach = bladeReach(page, 600);
    for (let i = 1; i <= 6; ++i) {
      x += dx * 20;
      y += dy * 20;
      await t.touchMove(x, y);
      await sleep(16);
    }
    const [rx, ry] = (await reach) ?? [0, 0];
    if (name === 'left') await shot(page, '4-swipe');
    await t.touchEnd();
    console.log(`swipe ${name}: the blade reached ${rx.toFixed(2)} across, ${ry.toFixed(2)} up`);
    if (dx) {
      expect(Math.abs(rx) > 0.1, `swipe ${name}: the blade did not dart across (${rx}, ${ry})`);
      across[name] = rx;
    } else {
      expect(ry * -dy > 0.1, `swipe ${name}: the blade did not dart ${name} (${rx}, ${ry})`);
    }
    await sleep(300); // the dart comes back before the next
  }
  expect(Math.sign(across.left) === -Math.sign(across.right), `swipes left and right darted the same way (${across.left}, ${across.right})`);
  await sleep(500);

  // The WebGL context lost and given back: the game waits, then draws again.
  const lost = await page.evaluate(() => {
    const ext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    if (!ext) return false;
    window.spinbladeLoseContext = ext;
    ext.loseContext();
    return true;
  });
  expect(lost, 'no WEBGL_lose_context to test a lost context with');
  if (lost) {
    await sleep(300);
    const held = await frames(page);
    await sleep(500);
    expect((await frames(page)) === held, 'frames ran while the WebGL context was lost');
    await page.evaluate(() => window.spinbladeLoseContext.restoreContext());
    await sleep(1500);
    expect((await frames(page)) > held + 10, 'the game did not carry on after the WebGL context came back');
    expect(page.lines.some((l) => l.includes('WebGL context restored')), 'the restored context was not rebuilt');
    await shot(page, '5-context-restored');
  }

  await page.reload({ waitUntil: 'load' });
  await waitForFirstFrame(page);
  await sleep(2500);
  const after = await storedLevel(page);
  const shown = componentField((await watch(page, titleLevel))[titleLevel], 'text');
  console.log(`stored level after the reload ${after}, the title shows ${JSON.stringify(shown)}`);
  expect(after === reached, `the stored level did not survive the reload: ${after} instead of ${reached}`);
  expect(typeof shown === 'string' && new RegExp(`\\b${reached}\\b`).test(shown), `the title shows ${JSON.stringify(shown)}, not level ${reached}`);
  await shot(page, '6-after-reload');

  // A hidden page is heard no more, and sounds again when it comes back.
  await page.touchscreen.tap(180, 420);
  await sleep(300);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  const [whileHidden] = await audio();
  await setHidden(false);
  await sleep(300);
  const [shownAgain] = await audio();
  console.log(`audio context ${whileHidden} while the page is hidden, ${shownAgain} when it shows again`);
  if (whileHidden !== 'suspended' || shownAgain !== 'running')
    problems.push(`the audio context is ${whileHidden} while hidden and ${shownAgain} when shown again`);

  // Screen shapes: a notched phone, a phone held sideways (the game waits
  // behind a hint to turn it), a tablet, and phones of fractional pixel ratios (at
  // 1.5, 360 x 640 is exactly the game's default size).
  for (const [name, viewport, insets] of [
    ['7-390x844-notch', { width: 390, height: 844, deviceScaleFactor: 3 }, { top: 47, bottom: 34 }],
    ['9b-360x640-ratio-1.5', { width: 360, height: 640, deviceScaleFactor: 1.5 }, null],
    ['9c-412x915-ratio-2.625', { width: 412, height: 915, deviceScaleFactor: 2.625 }, null],
    ['8-640x360-landscape', { width: 640, height: 360, deviceScaleFactor: 3, isLandscape: true }, null],
    ['9-768x1024-tablet', { width: 768, height: 1024, deviceScaleFactor: 2 }, null],
  ]) {
    const p = await phonePage(context, viewport);
    if (insets) await (await p.target().createCDPSession()).send('Emulation.setSafeAreaInsetsOverride', { insets });
    await p.goto(url, { waitUntil: 'load' });
    const sideways = !!viewport.isLandscape;
    if (sideways) await p.waitForFunction('window.Module && Module.calledRun', { timeout: 90000 });
    else await waitForFirstFrame(p);
    await sleep(2500);
    const box = await p.evaluate(() => { const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    const rotate = await p.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
    console.log(`${name}: canvas at ${box.map((v) => Math.round(v)).join(', ')} (left, top, width, height)${rotate ? ', asked to turn' : ''}`);
    if (insets) expect(box[1] === insets.top && box[3] === viewport.height - insets.top - insets.bottom, `${name}: the canvas does not keep clear of the notch and the home bar: ${box}`);
    if (sideways) {
      expect(rotate, `${name}: no hint to turn the phone`);
      expect(!(await frames(p)), `${name}: the game runs behind the hint to turn the phone`);
      await shot(p, name, { drawn: false });
      // Turned upright, the game starts.
      await p.setViewport({ ...viewport, width: viewport.height, height: viewport.width, isLandscape: false, isMobile: true, hasTouch: true });
      await waitForFirstFrame(p);
      await sleep(1500);
      expect(!(await p.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none')), `${name}: still asked to turn once upright`);
      await shot(p, `${name}-turned-upright`);
      await p.close();
      continue;
    } else {
      expect(!rotate, `${name}: asked to turn an upright screen`);
    }
    if (name.includes('tablet')) expect(box[2] === viewport.width && box[3] === viewport.height, `${name}: the canvas does not fill the tablet: ${box}`);
    const ratio = Math.min(viewport.deviceScaleFactor, 2);
    const size = await p.evaluate(() => [canvas.width, canvas.height]);
    expect(size[0] === Math.round(box[2] * ratio) && size[1] === Math.round(box[3] * ratio),
      `${name}: the canvas draws ${size.join(' x ')} pixels for ${box[2]} x ${box[3]} CSS pixels at ratio ${ratio}`);
    await shot(p, name, { drawn: !rotate });
    await p.close();
  }

  if (shareCode) await checkSharedLink(context);

  // Without WebGL2 the page says so, both when the page sees it first and when
  // only the game's own canvas refuses it; no report goes to the console.
  for (const [name, onlyGameCanvas] of [['no WebGL2 anywhere', false], ['no WebGL2 on the game canvas', true]]) {
    const incognito = await browser.createBrowserContext();
    const p = await phonePage(incognito, { width: 360, height: 640, deviceScaleFactor: 2 }, { allowErrors: true });
    await p.evaluateOnNewDocument((only) => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        if (kind === 'webgl2' && (!only || this.id === 'canvas')) return null;
        return real.call(this, kind, ...rest);
      };
    }, onlyGameCanvas);
    await p.goto(url, { waitUntil: 'load' });
    await p.waitForFunction('window.spinbladeFailure !== undefined', { timeout: 60000 }).catch(() => {});
    const text = await p.evaluate(() => document.getElementById('message').textContent);
    console.log(`${name}: the page says ${JSON.stringify(text)}`);
    expect(text === 'Your browser cannot run this game: WebGL2 is off', `${name}: the page says ${JSON.stringify(text)}`);
    expect(!p.lines.some((l) => l.trimStart().startsWith('{') || l.includes('running headless')), `${name}: the game ran headless in the page`);
    if (!onlyGameCanvas) await p.screenshot({ path: join(shotDir, '10-no-webgl2.png') });
    await incognito.close();
  }

  if (measure) {
    await page.goto('about:blank'); // its frames would take the processor from the measured pages
    await measureTimings();
    await page.goto(url, { waitUntil: 'load' });
    await waitForFirstFrame(page);
    await page.bringToFront();
  }

  // A new build deployed: the next visit still plays the old one while the
  // new service worker installs beside it; the visit after starts on the new
  // build alone, the old cache gone.
  const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('spinblade-')));
  const [oldCache] = await cacheNames();
  const workerFile = join(siteDir, 'sw.js');
  const oldBuild = /const BUILD = '([^']*)'/.exec(readFileSync(workerFile, 'utf8'))[1];
  writeFileSync(workerFile, readFileSync(workerFile, 'utf8').replace(oldBuild, `${oldBuild}next`));
  for (const copy of ['sw.js.gz', 'sw.js.br']) rmSync(join(siteDir, copy), { force: true });
  await page.reload({ waitUntil: 'load' });
  await waitForFirstFrame(page);
  for (let i = 0; i < 60 && !(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting)); ++i) await sleep(500);
  expect(JSON.stringify(await cacheNames()) === JSON.stringify([oldCache, `spinblade-${oldBuild}next`].sort()), `the new build did not install beside the old one: ${await cacheNames()}`);
  // The page starts again once the new build takes over; should it not take
  // over in time, the old build plays on and the next visit asks again.
  let newCaches = [];
  let visits = 0;
  while (visits < 3 && newCaches.length !== 1) {
    ++visits;
    await page.reload({ waitUntil: 'load' });
    for (let i = 0; i < 30; ++i) {
      await sleep(500);
      try {
        if (await page.evaluate('window.spinbladeFirstFrameAt !== undefined')) {
          newCaches = await cacheNames();
          if (newCaches.length === 1) break;
        }
      } catch {} // the page was starting again
    }
  }
  console.log(`a new build deployed: caches ${oldCache} -> ${newCaches} after ${visits} visit(s)`);
  expect(JSON.stringify(newCaches) === JSON.stringify([`spinblade-${oldBuild}next`]), `after the update the caches are ${newCaches} (page: ${page.lines.slice(-4).join(' | ')})`);
  await sleep(2000);

  // A second visit with the server gone plays from the service worker's cache.
  stopServer();
  await sleep(300);
  await page.reload({ waitUntil: 'load' });
  const offlineFrame = await waitForFirstFrame(page);
  await sleep(2500);
  console.log(`offline visit: first frame at ${offlineFrame.toFixed(0)} ms`);
  await shot(page, '11-offline');
  expect((await storedLevel(page)) === reached, 'the offline visit lost the stored level');
} finally {
  await browser.close();
  stopServer();
  rmSync(profile, { recursive: true, force: true });
  rmSync(siteDir, { recursive: true, force: true });
}

// A shared link: the page opened with ?code= replays the run, then hands the same layouts
// to the player, the shared run's lead blade beside theirs as a ghost. A held finger moves
// the player's blade; the screenshots are taken while the ghost is shown, apart from the
// player's blade and near enough to be in view.
async function checkSharedLink(context) {
  const ghost = 'Ghost', ghostLook = 'Ghost/Look';
  const started = Date.now();
  const p = await phonePage(context, { width: 360, height: 640, deviceScaleFactor: 2 });
  await p.bringToFront(); // a page behind others gets few frames
  await p.goto(`${url}?code=${encodeURIComponent(shareCode)}`, { waitUntil: 'load' });
  await waitForFirstFrame(p);
  const replaying = p.lines.find((l) => l.startsWith('Replaying a shared run'));
  expect(!!replaying, `the shared link did not replay its run (page: ${p.lines.slice(-3).join(' | ')})`);
  const isTurn = () => p.lines.some((l) => l.includes('Your turn: the same layouts, from the start'));
  for (let waited = 0; waited < 120000 && !isTurn(); waited += 200) await sleep(200);
  const turn = isTurn();
  expect(turn, 'the shared link never came to the player\'s turn');
  if (!turn) return p.close();
  const replayBlade = (await watch(p, blade))[blade]?.position;
  // Held, with a swipe now and then (the two runs' blades fly the same layouts, often the
  // same line): the player's blade darts out beside the ghost's.
  let x = 180;
  await p.touchscreen.touchStart(x, 420);
  const taken = [];
  let apart = 0;
  for (let i = 0; i < 60 && taken.length < 3; ++i) {
    if (i % 6 === 5) {
      const dx = (i % 12 === 5 ? 1 : -1) * 20;
      for (let k = 0; k < 5; ++k) {
        x += dx;
        await p.touchscreen.touchMove(x, 420);
        await sleep(16);
      }
    }
    await sleep(120);
    const seen = await watch(p, blade, ghost, ghostLook);
    const [b, g] = [seen[blade]?.position, seen[ghost]?.position];
    if (!b || !g || !seen[ghostLook]?.active) continue;
    const d = Math.hypot(b[0] - g[0], b[1] - g[1], b[2] - g[2]);
    apart = Math.max(apart, d);
    // Beside: clear of the player's blade, yet near enough to share the view, in play.
    if (d < 0.8 || d > 10 || b[2] < 2) continue;
    const name = `12-ghost-${taken.length + 1}`;
    await p.screenshot({ path: join(shotDir, `${name}.png`) });
    taken.push(`${name}.png (ghost ${d.toFixed(1)} apart, the blade at z ${b[2].toFixed(1)})`);
    await sleep(400);
  }
  await p.touchscreen.touchEnd();
  console.log(`shared link: replayed, the player's turn from z ${replayBlade?.[2]?.toFixed(1)}; screenshots ${taken.join(', ') || 'none'} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  expect(taken.length >= 2, `the ghost and the player's blade were seen apart in view ${taken.length} time(s), not twice (at most ${apart.toFixed(2)} apart)`);
  await p.close();
}

// Timings for the notes; none of them fails the check.
async function measureTimings() {
  const context = await browser.createBrowserContext();
  // Each on a server of its own (a new origin: nothing cached yet).
  for (const [label, rate] of [['unthrottled', 0], ['9 Mbit/s', 9e6 / 8]]) {
    const own = await startServer(siteDir, rate ? ['--rate', String(rate)] : []);
    const p = await phonePage(context, { width: 360, height: 640, deviceScaleFactor: 2 });
    await p.bringToFront();
    for (const visit of ['first', 'second']) {
      const bytesBefore = own.served.bytes;
      await p.goto(own.url, { waitUntil: 'load' });
      const at = await waitForFirstFrame(p);
      console.log(`measure: ${label}, ${visit} visit: first frame at ${at.toFixed(0)} ms, ${own.served.bytes - bytesBefore} bytes served by then`);
      await p.evaluate(() => navigator.serviceWorker.ready);
      await sleep(rate ? 2000 : 500);
    }
    await p.close();
    own.stop();
  }
  for (const [dpr, cap] of [[2, 2], [3, 2], [3, 3]]) {
    const p = await phonePage(context, { width: 360, height: 640, deviceScaleFactor: dpr });
    await p.bringToFront(); // a page behind others gets few frames
    await p.goto(`${url}?pixelRatio=${cap}`, { waitUntil: 'load' });
    await waitForFirstFrame(p);
    await sleep(2000);
    await p.touchscreen.tap(180, 420);
    await sleep(300);
    await p.touchscreen.touchStart(180, 420);
    await sleep(4000); // well into the level: obstacles, particles and the HUD
    const f = await frameTime(p, 5000);
    await p.touchscreen.touchEnd();
    console.log(`measure: DPR ${dpr}, pixel ratio cap ${cap}: ${(1000 / f.intervalMs).toFixed(1)} fps, ${f.stepMs.toFixed(2)} ms in the step`);
    await p.close();
  }
  await context.close();
}

if (problems.length) {
  console.error(`browser check FAILED:\n  ${problems.join('\n  ')}`);
  process.exit(1);
}
console.log(`browser check passed; screenshots in ${shotDir}`);
