// Plays the browser build in Debian's headless Chromium, as a person on a phone and on a desktop
// would: the page loads without console errors, the canvas shows the menu, a tap on Play starts
// the game, a drag on the joystick walks, a coin picked up is still there after a reload, and
// mouse and keys play on a desktop. Prints what it measured, then "N passed, N failed".
//
//   node browser-test.mjs PAGE_FOLDER
//
// CHROMIUM names the browser (default /usr/bin/chromium); SHOTS, when set, a folder for the
// pictures it takes. The game answers through
// window.quillomb (web/shell.html).

import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const pageFolder = path.resolve(process.argv[2] ?? '../../build/web/page');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const results = [];
const measured = {};
const consoleErrors = [];

function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `fn` (in the page) until it returns a truthy value; that value, or null after `ms`.
async function waitFor(page, fn, arg, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await page.evaluate(fn, arg).catch(() => null);
    if (v) return v;
    await sleep(100);
  }
  return null;
}

const query = (page, name) =>
  page.evaluate((n) => (window.quillomb && window.Module?.calledRun ? window.quillomb.query(n) : NaN), name);
const findText = (page, text) =>
  page.evaluate((t) => (window.quillomb && window.Module?.calledRun ? window.quillomb.findText(t) : null), text);

// Waits until the game has stepped a frame; the seconds from `since`.
async function firstFrame(page, since) {
  const ok = await waitFor(page, () => window.quillomb && window.Module?.calledRun && window.quillomb.query('frames') >= 1, null, 30000);
  return ok ? (Date.now() - since) / 1000 : null;
}

// Share of the most common colour on the canvas, how many colours it has, and whether the
// point `at` (CSS pixels) has another colour than the most common one. With SHOTS set, the
// picture is also written there as NAME.png.
// What the game's layout checks find on the screen now.
const layoutProblems = (page) =>
  page.evaluate(() => ({
    outside: window.quillomb.query('textsoutside'),
    overlaps: window.quillomb.query('overlappingbuttons'),
    small: window.quillomb.query('textsunder12px'),
  }));

// Opens a window by a tap on `opener`, waits for `shownText`, checks its layout and closes it.
async function readableUpright(page, name, opener, shownText) {
  const at = await findText(page, opener);
  if (!at) return check(`phone upright: the ${name} opens`, false, `no "${opener}" on screen`);
  await page.touchscreen.tap(at.x, at.y);
  const shown = await waitFor(page, (t) => window.quillomb.findText(t), shownText, 10000);
  await sleep(500);
  const l = await layoutProblems(page);
  await canvasColours(page, `phone-${name.replace(/ /g, '-')}`);
  check(`phone upright: the ${name} is readable`, !!shown && l.outside === 0 && l.overlaps === 0 && l.small === 0,
        `${shown ? '' : `no "${shownText}"; `}${JSON.stringify(l)}`);
  const close = await findText(page, 'Close');
  if (close) await page.touchscreen.tap(close.x, close.y);
  return waitFor(page, (t) => !window.quillomb.findText(t), shownText, 5000);
}

async function canvasColours(page, name, at) {
  const canvas = await page.$('#canvas');
  const bytes = await canvas.screenshot({ type: 'png' });
  if (process.env.SHOTS) writeFileSync(path.join(process.env.SHOTS, `${name}.png`), bytes);
  const png = PNG.sync.read(bytes);
  const counts = new Map();
  for (let i = 0; i < png.data.length; i += 4 * 7) {
    const key = (png.data[i] >> 3) << 10 | (png.data[i + 1] >> 3) << 5 | png.data[i + 2] >> 3;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const total = [...counts.values()].reduce((a, b) => a + b, 0);
  const topCount = Math.max(...counts.values());
  const topKey = [...counts.entries()].find(([, n]) => n === topCount)[0];
  let differs = null;
  if (at) {
    const box = await canvas.boundingBox();
    const px = Math.floor((at.x / box.width) * png.width), py = Math.floor((at.y / box.height) * png.height);
    const i = (py * png.width + px) * 4;
    differs = ((png.data[i] >> 3) << 10 | (png.data[i + 1] >> 3) << 5 | png.data[i + 2] >> 3) !== topKey;
  }
  return { top: topCount / total, colours: counts.size, differs };
}

// Frames per second over `seconds` of wall time.
async function framesPerSecond(page, seconds) {
  const f0 = await query(page, 'frames');
  const t0 = Date.now();
  await sleep(seconds * 1000);
  return ((await query(page, 'frames')) - f0) / ((Date.now() - t0) / 1000);
}

function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(folder) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function watch(page, label) {
  page.on('console', (m) => {
    if (m.type() === 'error') consoleErrors.push(`${label}: ${m.text()}`);
  });
  page.on('pageerror', (e) => consoleErrors.push(`${label}: ${e.message}`));
  page.on('requestfailed', (r) => consoleErrors.push(`${label}: ${r.url()} ${r.failure()?.errorText}`));
}

// A finger on the canvas through the browser's own touch events.
async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
}

// The first launch on a fresh page: the sex and name dialog (a sex chosen, the name kept), then
// the browser tutorial's three messages, each closed with Continue. `press` taps or clicks a
// point; `texts` are the three messages. True when the dialog came and all went through.
async function firstLaunch(page, press, texts) {
  const dialog = await waitFor(page, () => window.quillomb.findText('Choose your animal'), null, 3000);
  if (!dialog) return false;
  const male = await findText(page, 'Male');
  if (!male) return false;
  await press(male);
  const start = await waitFor(page, () => window.quillomb.findText('Start'), null, 5000);
  if (!start) return false;
  await sleep(800); // its entrance: half a second of growing in
  await press(start);
  for (const text of texts) {
    const shown = await waitFor(page, (t) => window.quillomb.findText(t), text, 10000);
    const next = shown && (await findText(page, 'Continue'));
    if (!next) return false;
    await press(next);
    if (!(await waitFor(page, (t) => !window.quillomb.findText(t), text, 5000))) return false;
  }
  return !!(await waitFor(page, () => window.quillomb.query('paused') === 0, null, 5000));
}

async function phone(browser, url) {
  const page = await browser.newPage();
  await watch(page, 'phone');
  await page.emulate({
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
    viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  });
  const cdp = await page.createCDPSession();
  const t0 = Date.now();
  await page.goto(url);
  measured.firstFrameFresh = await firstFrame(page, t0);
  check('phone: the page shows a first frame', measured.firstFrameFresh !== null, `${measured.firstFrameFresh} s after goto`);

  const play = await waitFor(page, () => window.quillomb?.findText('Play'), null, 20000);
  // Not blank: the Play button is drawn where the game says it is, over a background.
  const look = play ? await canvasColours(page, 'phone-menu', play) : {};
  check('phone: the canvas shows the menu', play && look.differs && look.top < 0.995 && look.colours > 8, `top colour ${(look.top * 100).toFixed(1)} %, ${look.colours} colours, Play at ${JSON.stringify(play)}`);
  if (!play) return page;

  await page.touchscreen.tap(play.x, play.y);
  const started = await waitFor(page, () => window.quillomb.query('scene') === 1 && window.quillomb.findText('Pause'), null, 30000);
  if (!started) {
    await canvasColours(page, 'phone-not-started');
    const seen = await page.evaluate(() => ({
      scene: window.quillomb.query('scene'),
      pause: !!window.quillomb.findText('Pause'),
      turn: !!window.quillomb.findText('Turn your device to landscape'),
      play: !!window.quillomb.findText('Play'),
    }));
    return check('phone: a tap on Play starts the game', false, JSON.stringify(seen)), page;
  }
  check('phone: a tap on Play starts the game', true);
  // Held upright, the page asks once to turn the device, for ten seconds at most, then leaves
  // the game to be played upright.
  const rotate = 'Turn your device to landscape';
  // It checks a hundred times a tenth of a second apart: on a slow page that takes longer.
  const asked = await waitFor(page, (t) => window.quillomb.findText(t), rotate, 10000);
  const left = asked && (await waitFor(page, (t) => !window.quillomb.findText(t), rotate, 60000));
  check('phone: held upright, a prompt asks to turn the device, then goes', !!(asked && left));
  const tap = (p) => page.touchscreen.tap(p.x, p.y);
  check('phone: the first launch asks for sex and name, then the touch tutorial runs',
        await firstLaunch(page, tap, [
          'Touch the left of the screen and drag your thumb to steer.',
          'Attack with the Attack button and jump with the Jump button. Eat what you hunt to keep up your health and energy.',
          'Take quests, buy upgrades in the shop and find a mate to raise a family. Good hunting!',
        ]));
  check('phone: the touch controls are shown', !!(await findText(page, 'Attack')));
  await canvasColours(page, 'phone-game');
  measured.phoneFps = await framesPerSecond(page, 3);

  // The joystick: a thumb lands on the lower left and pushes up.
  await sleep(500);
  const before = await query(page, 'distance');
  const x = 390 * 0.18, y = 844 * 0.75;
  await touch(cdp, 'touchStart', x, y);
  for (let i = 1; i <= 10; ++i) {
    await touch(cdp, 'touchMove', x, y - 8 * i);
    await sleep(30);
  }
  await sleep(2500);
  await canvasColours(page, 'phone-drag');
  await touch(cdp, 'touchEnd', x, y - 80);
  const after = await query(page, 'distance');
  check('phone: a drag on the joystick walks the player', after - before > 1.5, `${before.toFixed(2)} m -> ${after.toFixed(2)} m`);

  // A coin, picked up by the scripted player (it plays through the input service).
  const coins0 = await query(page, 'coins');
  await page.evaluate(() => window.quillomb.autoplay(true));
  const t1 = Date.now();
  const gotCoin = await waitFor(page, (c) => window.quillomb.query('coins') > c, coins0, 240000);
  await page.evaluate(() => window.quillomb.autoplay(false));
  const coins = await query(page, 'coins');
  check('phone: a coin is picked up', !!gotCoin, `${coins0} -> ${coins} coins in ${((Date.now() - t1) / 1000).toFixed(1)} s`);

  // Held upright, the windows are readable: opened by a tap, nothing outside the screen, no
  // button over another and no text under 12 px.
  await readableUpright(page, 'shop', 'Shop', 'Economy');
  await readableUpright(page, 'family screen', 'Family', 'Skill points:');

  // Pause (it saves), then reload: the coins are still there.
  const pause = await findText(page, 'Pause');
  if (pause) await page.touchscreen.tap(pause.x, pause.y);
  const paused = await waitFor(page, () => window.quillomb.query('paused') === 1, null, 5000);
  check('phone: a tap on Pause pauses', !!paused);
  if (paused) {
    await sleep(500);
    const l = await layoutProblems(page);
    await canvasColours(page, 'phone-pause');
    check('phone upright: the pause window is readable', l.outside === 0 && l.overlaps === 0 && l.small === 0, JSON.stringify(l));
  }
  await waitFor(page, () => window.Module.quillombStorage && !window.Module.quillombStorage.busy, null, 5000);
  const t2 = Date.now();
  await page.reload();
  measured.firstFrameReload = await firstFrame(page, t2);
  const play2 = await waitFor(page, () => window.quillomb?.findText('Play'), null, 20000);
  if (play2) await page.touchscreen.tap(play2.x, play2.y);
  await waitFor(page, () => window.quillomb.query('scene') === 1 && window.quillomb.findText('Pause'), null, 30000);
  await sleep(500);
  const kept = await query(page, 'coins');
  check('phone: a reload finds the coins kept', kept >= coins && coins > coins0, `${kept} coins after the reload`);

  // Turned to landscape: the canvas follows.
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
  await sleep(1000);
  const turned = await findText(page, 'Pause');
  const look2 = await canvasColours(page, 'phone-landscape');
  check('phone: landscape lays the screen out anew', turned && turned.x > 600 && look2.top < 0.9, `Pause at ${JSON.stringify(turned)}`);
  return page;
}

async function desktop(browser, url) {
  // A browser context of its own: storage of its own, so the desktop page is a first launch too.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await watch(page, 'desktop');
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  const play = await waitFor(page, () => window.quillomb?.findText('Play'), null, 30000);
  check('desktop: the menu shows Play', !!play);
  if (!play) return page;
  await page.mouse.click(play.x, play.y);
  const started = await waitFor(page, () => window.quillomb.query('scene') === 1 && window.quillomb.findText('Pause'), null, 30000);
  check('desktop: a click on Play starts the game', !!started);
  if (!started) return page;
  // A context of its own: this page is a first launch as well.
  const click = (p) => page.mouse.click(p.x, p.y);
  check('desktop: a first launch goes through the dialog and the desktop tutorial',
        await firstLaunch(page, click, [
          'Steer your animal with W A S D or the arrow keys; Left Shift makes you run.',
          'Attack with a click or J, and jump with Space. Eat what you hunt to keep up your health and energy.',
          'Take quests, buy upgrades in the shop and find a mate to raise a family. Good hunting!',
        ]));
  check('desktop: no touch controls without a touch', !(await findText(page, 'Attack')));
  measured.desktopFps = await framesPerSecond(page, 5);
  await canvasColours(page, 'desktop-game');
  await sleep(500);
  const before = await query(page, 'distance');
  await page.keyboard.down('KeyW');
  await sleep(2000);
  await page.keyboard.up('KeyW');
  const after = await query(page, 'distance');
  check('desktop: W walks the player', after - before > 1.5, `${before.toFixed(2)} m -> ${after.toFixed(2)} m`);
  await page.mouse.click(640, 400);
  await sleep(300);
  check('desktop: a click in the world leaves the touch controls hidden', !(await findText(page, 'Attack')));
  await gamepad(page);
  return page;
}

// A gamepad through the Gamepad API. Headless Chromium has none, so the page is given a
// stand-in with the standard mapping, read through navigator.getGamepads() and announced by a
// gamepadconnected event, as a plugged-in pad is.
async function gamepad(page) {
  await page.evaluate(() => {
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
      timestamp: performance.now(), axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.testPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
    const e = new Event('gamepadconnected');
    e.gamepad = pad;
    window.dispatchEvent(e);
  });
  const set = (fn) => page.evaluate((f) => {
    // eslint-disable-next-line no-new-func
    new Function('pad', f)(window.testPad);
    window.testPad.timestamp = performance.now();
  }, fn);
  const connected = await waitFor(page, () => window.quillomb.findText('Gamepad connected'), null, 5000);
  check('desktop: a gamepad connects through the Gamepad API', !!connected);
  if (!connected) return;
  const before = await query(page, 'distance');
  await set('pad.axes[1] = -1;');
  await sleep(2000);
  await set('pad.axes[1] = 0;');
  const after = await query(page, 'distance');
  check('desktop: the left stick walks the player', after - before > 1.5, `${before.toFixed(2)} m -> ${after.toFixed(2)} m`);
  // Start (button 9) pauses; A (button 0) presses the focused Continue.
  await set('pad.buttons[9] = { pressed: true, touched: true, value: 1 };');
  await sleep(300);
  await set('pad.buttons[9] = { pressed: false, touched: false, value: 0 };');
  const paused = await waitFor(page, () => window.quillomb.query('paused') === 1 && window.quillomb.findText('Paused'), null, 5000);
  check('desktop: the pad\'s Start pauses', !!paused);
  await set('pad.buttons[0] = { pressed: true, touched: true, value: 1 };');
  await sleep(300);
  await set('pad.buttons[0] = { pressed: false, touched: false, value: 0 };');
  const resumed = await waitFor(page, () => window.quillomb.query('paused') === 0, null, 5000);
  check('desktop: the pad\'s A presses the focused Continue', !!resumed);
}

async function main() {
  for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data'])
    measured[f] = statSync(path.join(pageFolder, f)).size;
  const server = await serve(pageFolder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(path.join(os.tmpdir(), 'quillomb-chromium-'));
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--mute-audio'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
  try {
    await phone(browser, url);
    await desktop(browser, url);
  } catch (e) {
    check(`the test ran to its end: ${e.message}`, false);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  check('no console errors', consoleErrors.length === 0, consoleErrors.slice(0, 5).join(' | '));
  console.log(`measured: ${JSON.stringify(measured)}`);
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
