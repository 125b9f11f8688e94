// The browser build played as on a phone, in headless Chromium with touch: the page opens, a tap starts
// the game, a drag on the floating joystick walks the avatar into a purchase zone, and after a reload and
// after a new browser session the purchase and the balance are still there. A store that cannot be read
// is set aside with a message. Screenshots go to the output folder and must show a picture; the figures
// (download size, first frame, frame time with the full gym) are printed at the end.
//
// Usage: node tests/web/browser_test.mjs SITE_DIR OUT_DIR   (the driver is found through GF_WEB_DRIVER)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {createRequire} from 'node:module';
import {pictureContent} from './png.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: browser_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
const driverDir = process.env.GF_WEB_DRIVER;
const {chromium} = createRequire(path.join(driverDir, 'package.json'))('playwright-core');
fs.mkdirSync(out, {recursive: true});

const desktop = {width: 1280, height: 800};
const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
class Stop extends Error {}
function fail(what) {
  check(false, what);
  throw new Stop(what);
}

// --- the site, served on 127.0.0.1 as the README's command does -----------------------------------------
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
               '.data': 'application/octet-stream'};
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (name === '/blank.html') {  // a page of the same site without the game
    res.writeHead(200, {'content-type': 'text/html'}).end('<!doctype html><title>blank</title>');
    return;
  }
  const file = path.join(site, path.normalize(name === '/' ? '/index.html' : name));
  if (!file.startsWith(path.resolve(site))) {
    res.writeHead(403).end();
    return;
  }
  fs.readFile(file, (err, body) => {
    if (err) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'content-type': types[path.extname(file)] || 'application/octet-stream',
                        'cache-control': 'no-store'});
    res.end(body);
  });
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

function downloadSize() {
  let raw = 0, gzipped = 0;
  for (const name of fs.readdirSync(site)) {
    const body = fs.readFileSync(path.join(site, name));
    raw += body.length;
    gzipped += zlib.gzipSync(body, {level: 9}).length;
  }
  return {raw, gzipped};
}

// --- one browser session on a profile folder; closing it and opening again is a new session ---------------
async function openSession(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.GF_CHROMIUM || '/usr/bin/chromium', headless: true, args: chromiumArgs, ...phone});
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', e => console.log(`page error: ${e.message}`));
  page.on('console', m => { if (m.type() === 'error') console.log(`console: ${m.text()}`); });
  // Every mouse event the page receives; touches must not produce any.
  await page.addInitScript(() => {
    window.gfMouseEvents = 0;
    for (const type of ['mousedown', 'mouseup', 'click'])
      window.addEventListener(type, () => { window.gfMouseEvents++; }, true);
  });
  return {context, page, cdp: await context.newCDPSession(page)};
}

async function openGame(page) {
  await page.goto(url);
  await page.waitForFunction(() => window.gymfloor && window.gymfloor.firstFrameMs > 0, null, {timeout: 30000})
    .catch(() => fail('the page shows its first frame within 30 s'));
  return page.evaluate(() => window.gymfloor.firstFrameMs);
}

const state = page => page.evaluate(() => window.gymfloor.state());
const command = (page, line) => page.evaluate(l => window.gymfloor.command(l), line);

async function screenshot(page, name) {
  const file = path.join(out, `${name}.png`);
  const png = await page.screenshot({path: file});
  const seen = pictureContent(png);
  check(seen.colours >= 16 && seen.brightnessSpread >= 8,
        `${name}.png shows a picture (${seen.width}x${seen.height}, ${seen.colours} colours, ` +
        `brightness spread ${seen.brightnessSpread.toFixed(1)})`);
}

async function tap(page, name) {
  const r = await page.evaluate(n => window.gymfloor.locate(n), name);
  if (!r) fail(`${name} is on screen`);
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}

// On a first run the first tap closes the control hint that lies over the title; a player taps again.
async function startByTouch(page) {
  for (let attempt = 0; attempt < 3; attempt++) {
    await tap(page, 'StartButton');
    const started = await page.waitForFunction(() => window.gymfloor.state().panels.game.active, null,
                                               {timeout: 3000}).then(() => true, () => false);
    if (started) return true;
  }
  return false;
}

async function startByMouse(page) {
  for (let attempt = 0; attempt < 3; attempt++) {
    const r = await page.evaluate(n => window.gymfloor.locate(n), 'StartButton');
    if (!r) fail('StartButton is on screen');
    await page.mouse.click(r.x + r.w / 2, r.y + r.h / 2);
    const started = await page.waitForFunction(() => window.gymfloor.state().panels.game.active, null,
                                               {timeout: 3000}).then(() => true, () => false);
    if (started) return true;
  }
  return false;
}

// Every purchase made, customers on their way: frames per second over 180 frames, and what a frame costs
// the game itself (update and draw calls, without the browser's own drawing).
async function measureFullGym(page, start) {
  for (const [key, value] of [['alinanKosuBandiSayisi', 8], ['alinanBisikletSayisi', 8], ['alinanBencPressSayisi', 6],
                              ['alinanDumbellSayisi', 6], ['AlinanDolapSayisi', 8], ['Barmen', 1], ['Salon', 1],
                              ['Buyurcu', 1], ['tutorial', 1], ['Money', 5000]])
    await command(page, `store set ${key} ${value}`);
  await command(page, 'restart');
  await start(page);
  await page.waitForTimeout(8000);  // customers arrive and spread out
  const rate = await page.evaluate(() => new Promise(resolve => {
    const times = [];
    const step = t => {
      times.push(t);
      if (times.length < 181) requestAnimationFrame(step);
      else resolve({fps: 180 / ((times[180] - times[0]) / 1000), workMs: window.gymfloor.frameWorkMs()});
    };
    requestAnimationFrame(step);
  }));
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  return {...rate, customers: (await state(page)).customers.length, canvas};
}

// Holds a finger on the lower screen and steers it toward the target each tenth of a second, as a player
// would, until `done(state)` or the time runs out. The joystick moves the avatar on the floor: stick right
// is world -x, stick up is world -z.
async function walk(page, cdp, targetName, done, seconds = 40) {
  const vp = page.viewportSize();
  const anchor = {x: vp.width / 2, y: vp.height * 0.75};
  const reach = 50;
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
                                      {type, touchPoints: type === 'touchEnd' ? [] : [{x: p.x, y: p.y}]});
  await touch('touchStart', anchor);
  const until = Date.now() + seconds * 1000;
  let s = await state(page);
  try {
    while (!done(s)) {
      if (Date.now() > until) return false;
      const target = await page.evaluate(n => window.gymfloor.position(n), targetName);
      if (!target) fail(`${targetName} is in the scene`);
      const dx = target[0] - s.player.pos[0], dz = target[2] - s.player.pos[2];
      const len = Math.hypot(dx, dz) || 1;
      await touch('touchMove', {x: anchor.x - (dx / len) * reach, y: anchor.y + (dz / len) * reach});
      await page.waitForTimeout(100);
      s = await state(page);
    }
    return true;
  } finally {
    await touch('touchEnd', anchor);
  }
}

async function savesSettled(page) {
  await page.waitForFunction(() => {
    const s = window.gymfloor.saves();
    return s.written > 0 && !s.running && !s.again;
  }, null, {timeout: 10000}).catch(() => fail('the saved progress reaches IndexedDB'));
}

async function storeOf(page) {
  return (await state(page)).store || {};
}

const figures = {};
const browserProfiles = [];
function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gymfloor-web-'));
  browserProfiles.push(dir);
  return dir;
}
const profile = newProfile();
try {
  // --- a first visit: title, start, walk into the first treadmill's zone -----------------------------------
  let {context, page, cdp} = await openSession(profile);
  figures.firstFrameMs = await openGame(page);
  await page.waitForTimeout(500);
  await screenshot(page, '1-title');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio};
  });
  check(canvas.cssW === phone.viewport.width && canvas.cssH === phone.viewport.height &&
        canvas.w === canvas.cssW * canvas.dpr && canvas.h === canvas.cssH * canvas.dpr,
        `the canvas fills the phone's screen at its pixel ratio (${canvas.cssW}x${canvas.cssH} CSS px, ` +
        `${canvas.w}x${canvas.h} pixels)`);

  // Turned on its side and back: the canvas follows the screen, still a portrait column at the pixel ratio.
  const canvasSize = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight};
  });
  await page.setViewportSize({width: phone.viewport.height, height: phone.viewport.width});
  await page.waitForTimeout(1000);
  const turned = await canvasSize();
  check(turned.cssH === phone.viewport.width && Math.abs(turned.cssW - phone.viewport.width * 9 / 16) < 1 &&
        Math.abs(turned.w - turned.cssW * phone.deviceScaleFactor) <= phone.deviceScaleFactor,
        `turned sideways the canvas is a portrait column (${turned.cssW}x${turned.cssH} CSS px, ${turned.w}x${turned.h})`);
  await screenshot(page, '1-sideways');
  await page.setViewportSize(phone.viewport);
  await page.waitForTimeout(1000);
  const back = await canvasSize();
  check(back.w === canvas.w && back.h === canvas.h, `turned back it fills the screen again (${back.w}x${back.h})`);

  // A returning player: past the first-run tutorial (which grants the starting money anew at every start
  // and rebuilds nothing until it is passed), with money to spend. Kept over a reload, as everything after.
  await command(page, 'store set tutorial 1');
  await command(page, 'store set Money 1000');
  await savesSettled(page);
  await openGame(page);
  check((await storeOf(page)).Money === 1000, 'a reload keeps what the store was given');

  check(await startByTouch(page), 'tapping the start button shows the game panel');
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
  check(audio === 'running', `sound runs after the first touch (audio context ${audio})`);

  const before = await state(page);
  const zone = before.zones.find(z => z.active && z.name === 'BuyKosuBandi');
  if (!zone) fail('the first treadmill zone is offered');
  const money = before.store.Money;
  const bought = await walk(page, cdp, 'BuyKosuBandi', s => (s.store || {}).alinanKosuBandiSayisi === 1);
  check(bought, 'dragging the joystick walks the avatar into the treadmill zone and buys it');
  await page.waitForTimeout(1500);  // stand still after the purchase; the counter animates
  let after = await storeOf(page);
  check(after.Money === money - zone.price, `the price is paid (${money} - ${zone.price} = ${after.Money})`);
  check(await page.evaluate(() => window.gfMouseEvents) === 0, 'touches arrive as touches only, no mouse events');
  await screenshot(page, '2-bought');
  await savesSettled(page);

  // --- a reload keeps it --------------------------------------------------------------------------------------
  await openGame(page);
  after = await storeOf(page);
  check(after.alinanKosuBandiSayisi === 1 && after.Money === money - zone.price,
        `after a reload the purchase and the balance are kept (Money ${after.Money})`);
  const reloaded = await state(page);
  check(!reloaded.zones.find(z => z.item === 'Treadmill0').active, 'the bought zone stays gone after a reload');
  await page.waitForTimeout(500);
  await screenshot(page, '3-reloaded');
  await context.close();

  // --- so does a new browser session ------------------------------------------------------------------------
  ({context, page, cdp} = await openSession(profile));
  await openGame(page);
  after = await storeOf(page);
  check(after.alinanKosuBandiSayisi === 1 && after.Money === money - zone.price,
        `in a new browser session the purchase and the balance are kept (Money ${after.Money})`);

  // --- a store that cannot be read is set aside with a message ------------------------------------------------
  // Damaged while the game was closed: the saved file is overwritten in IndexedDB from a page of the same
  // site that does not run the game.
  await page.goto(url + 'blank.html');
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const junk = new TextEncoder().encode('this is not a settings store. '.repeat(40));
      const files = tx.objectStore('FILE_DATA');
      files.put({timestamp: new Date(), mode: 0o100600, contents: junk}, '/save/store.db');
      files.delete('/save/store.db-wal');  // else its newer pages would stand in for the damaged ones
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }));
  await openGame(page);
  const message = await page.evaluate(() => {
    const m = document.getElementById('message');
    return m.hidden ? '' : m.textContent;
  });
  check(/could not be read/.test(message) && /\.corrupt-/.test(message), `the player is told: "${message}"`);
  const aside = await page.evaluate(() => FS.readdir('/save').filter(n => n.includes('.corrupt-')));
  check(aside.length >= 1, `the unreadable file is kept aside (${aside.join(', ')})`);
  const fresh = await storeOf(page);
  check(fresh.Money === 800 && !fresh.alinanKosuBandiSayisi, 'the game starts over as a first run');
  await screenshot(page, '4-store-set-aside');
  await context.close();

  // --- the full gym at play on the phone, for the figures ---------------------------------------------------
  ({context, page, cdp} = await openSession(newProfile()));
  await openGame(page);
  figures.phone = await measureFullGym(page, startByTouch);
  await screenshot(page, '5-full-gym');
  await context.close();

  // --- a desktop browser: a portrait column, the mouse and the keyboard -------------------------------------
  context = await chromium.launchPersistentContext(newProfile(), {
    executablePath: process.env.GF_CHROMIUM || '/usr/bin/chromium', headless: true, args: chromiumArgs,
    viewport: desktop, deviceScaleFactor: 1});
  page = context.pages()[0] || await context.newPage();
  await openGame(page);
  const column = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, w: r.width, h: r.height};
  });
  check(column.h === desktop.height && Math.abs(column.w - desktop.height * 9 / 16) < 1 &&
        Math.abs(column.x - (desktop.width - column.w) / 2) < 1,
        `a wide window shows a centred portrait column (${column.w}x${column.h} at ${column.x})`);
  check(await startByMouse(page), 'a click on the start button shows the game panel');
  const from = (await state(page)).player.pos;
  await page.keyboard.down('w');
  await page.waitForTimeout(1500);
  await page.keyboard.up('w');
  const to = (await state(page)).player.pos;
  check(Math.hypot(to[0] - from[0], to[2] - from[2]) > 0.2,
        `holding W walks the avatar (${from.map(v => v.toFixed(1))} to ${to.map(v => v.toFixed(1))})`);
  await screenshot(page, '6-desktop');
  figures.desktop = await measureFullGym(page, startByMouse);
  await context.close();
} catch (e) {
  if (!(e instanceof Stop)) check(false, `error: ${e.stack || e}`);
} finally {
  server.close();
  for (const p of browserProfiles) fs.rmSync(p, {recursive: true, force: true});
}

const size = downloadSize();
console.log(`download: ${(size.gzipped / 1e6).toFixed(2)} MB gzipped (${(size.raw / 1e6).toFixed(2)} MB raw)`);
if (figures.firstFrameMs) console.log(`first frame: ${Math.round(figures.firstFrameMs)} ms after navigation`);
for (const [where, f] of [['phone', figures.phone], ['desktop', figures.desktop]]) {
  if (!f) continue;
  console.log(`full gym on the ${where} (canvas ${f.canvas.join('x')}, ${f.customers} customers): ` +
              `${f.fps.toFixed(1)} frames/s, ${f.workMs.toFixed(1)} ms of update and draw calls a frame`);
}
console.log(`screenshots in ${out}`);
process.exit(failures ? 1 : 0);
