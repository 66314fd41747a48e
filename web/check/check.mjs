// The web build in headless Chromium on a phone (360 x 640 CSS pixels, device
// pixel ratio 2, touch): load, tap, hold, swipe, screenshots, timings, and the
// level kept across a reload. Fails when the canvas shows nothing, the page
// or the game logs an error, or the stored level does not survive.
//
//   node web/check/check.mjs [build folder with spinblade.html] [screenshot folder]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, mkdirSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

const buildDir = resolve(process.argv[2] ?? 'build-web/src/app');
const shotDir = resolve(process.argv[3] ?? 'build-web/browser-check');
mkdirSync(shotDir, { recursive: true });
if (!existsSync(join(buildDir, 'spinblade.html'))) throw new Error(`no spinblade.html in ${buildDir}: build the web target first`);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '') || 'spinblade.html';
  const file = join(buildDir, name);
  if (!file.startsWith(buildDir) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/spinblade.html`;

const profile = mkdtempSync(join(tmpdir(), 'spinblade-check-'));
const args = [''--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium will not start as root otherwise
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
const problems = [];
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function openGame(page) {
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.spinbladeFirstFrameAt !== undefined', { timeout: 60000 });
  return { wallMs: Date.now() - started, firstFrameMs: await page.evaluate('window.spinbladeFirstFrameAt') };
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

async function shot(page, name) {
  const colours = await canvasColours(page);
  await page.screenshot({ path: join(shotDir, `${name}.png`) });
  console.log(`screenshot ${name}.png: ${colours} colours`);
  if (colours < 2) problems.push(`${name}: the canvas shows nothing`);
}

async function frameTime(page, ms) {
  const a = await page.evaluate('[window.spinbladeFrames, window.spinbladeStepMs, performance.now()]');
  await sleep(ms);
  const b = await page.evaluate('[window.spinbladeFrames, window.spinbladeStepMs, performance.now()]');
  const frames = b[0] - a[0];
  return { frames, stepMs: (b[1] - a[1]) / frames, intervalMs: (b[2] - a[2]) / frames };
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

try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
  });
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    if (process.env.VERBOSE) console.log(`page: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));

  const load = await openGame(page);
  console.log(`page load to first frame: ${load.firstFrameMs.toFixed(0)} ms (wall ${load.wallMs} ms)`);
  const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
  console.log(`canvas ${size[0]} x ${size[1]} pixels at ${size[2]} x ${size[3]} CSS pixels`);
  if (size[0] !== size[2] * 2 || size[1] !== size[3] * 2) problems.push(`canvas is not CSS size x device pixel ratio: ${size}`);
  await sleep(2500); // the first layout comes 1.5 s after the start
  await shot(page, '1-title');

  // Browsers hold sound until the first touch: the page's audio context waits, then runs.
  const audio = () => page.evaluate(() => [window.AL?.currentCtx?.audioCtx?.state ?? 'none', Module._spinblade_audio_plays()]);
  const [before] = await audio();
  const t = page.touchscreen;
  await t.tap(180, 420);
  await sleep(300);
  const [afterTouch, firstPlays] = await audio();
  console.log(`audio context ${before} before the first touch, ${afterTouch} after it`);
  if (afterTouch !== 'running') problems.push(`the audio context is ${afterTouch} after the first touch`);
  await t.touchStart(180, 420); // hold: push the carrier
  await sleep(1500);
  await shot(page, '2-play-hud');
  const idle = await frameTime(page, 3000);
  for (let i = 1; i <= 6; ++i) { // swipe up while holding
    await t.touchMove(180, 420 - i * 25);
    await sleep(16);
  }
  await sleep(120);
  await shot(page, '3-swipe');
  await t.touchEnd();
  await sleep(1000);
  const [, plays] = await audio();
  console.log(`sounds started: ${plays} (${firstPlays} by the first touch)`);
  if (plays <= firstPlays) problems.push(`no sound started in play (${plays} in all)`);
  console.log(`frame time: ${idle.stepMs.toFixed(2)} ms in the game's step, ${idle.intervalMs.toFixed(2)} ms between frames (${idle.frames} frames)`);

  // The stored level survives a reload: a level reached is written through the
  // store, the page reloads, and the game reads it back.
  const reached = ((await storedLevel(page)) ?? 1) + 4;
  await page.evaluate((level) => {
    const file = '/data/settings.json';
    const data = JSON.parse(Module.FS.readFile(file, { encoding: 'utf8' }));
    data.LevelNumber = level;
    Module.FS.writeFile(file, JSON.stringify(data));
    Module.syncStore();
  }, reached);
  await sleep(500);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.spinbladeFirstFrameAt !== undefined', { timeout: 60000 });
  await sleep(2500);
  const after = await storedLevel(page);
  console.log(`stored level before the reload ${reached}, after it ${after}`);
  if (after !== reached) problems.push(`the stored level did not survive the reload: ${after} instead of ${reached}`);
  await shot(page, '4-after-reload');
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

if (problems.length) {
  console.error(`browser check FAILED:\n  ${problems.join('\n  ')}`);
  process.exit(1);
}
console.log(`browser check passed; screenshots in ${shotDir}`);
