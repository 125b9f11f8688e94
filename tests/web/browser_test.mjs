// The browser build played as on a phone, in headless Chromium with touch: the page opens, a tap starts
// the game, a drag on the floating joystick walks the avatar into a purchase zone, and after a reload and
// after a new browser session the purchase and the balance are still there. A store that cannot be read
// is set aside with a message. Screenshots go to the output folder and must show a picture; the figures
// (first frame, frame time with the full gym) are printed at the end.
//
// Usage: node tests/web/browser_test.mjs SITE_DIR OUT_DIR   (the driver is found through GF_WEB_DRIVER)
import fs from 'node:fs';
import {bought, check, fail, finish, frameRate, guarded, openFullGym, openGame, openSession, phone,
        returningPlayer, savesSettled, screenshot as shoot, serveSite, shownMessage, startByTouch, state, storeOf,
        tempDir, walk} from './harness.mjs';

const [builtSite, out] = process.argv.slice(2);
if (!builtSite || !out) {
  console.error('usage: browser_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const desktop = {width: 1280, height: 800};
const server = await serveSite(builtSite);
const url = server.url;
const screenshot = (page, name) => shoot(page, out, name);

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
// the game itself.
async function measureFullGym(page, start) {
  await openFullGym(page, start);
  await page.waitForTimeout(8000);  // customers arrive and spread out
  const rate = await frameRate(page, 180);
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  return {...rate, customers: (await state(page)).customers.length, canvas,
          drawn: await page.evaluate(() => window.gymfloor.renderStats())};
}

const figures = {};
const newProfile = () => tempDir('gymfloor-web-');
const profile = newProfile();
// Every mouse event the page receives; touches must not produce any.
const countMouse = () => {
  window.gfMouseEvents = 0;
  for (const type of ['mousedown', 'mouseup', 'click'])
    window.addEventListener(type, () => { window.gfMouseEvents++; }, true);
};
try {
  // --- a first visit: title, start, walk into the first treadmill's zone -----------------------------------
  let {context, page, cdp} = await openSession(profile, {init: countMouse});
  figures.firstFrameMs = await openGame(page, url);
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

  // A returning player: past the first-run tutorial (which grants the starting money anew at every start
  // and rebuilds nothing until it is passed), with money to spend. Kept over a reload, as everything after.
  await returningPlayer(page, 1000);
  await openGame(page, url);
  check((await storeOf(page)).Money === 1000, 'a reload keeps what the store was given');

  check(await startByTouch(page), 'tapping the start button shows the game panel');
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
  check(audio === 'running', `sound runs after the first touch (audio context ${audio})`);

  const before = await state(page);
  const zone = before.zones.find(z => z.active && z.name === 'BuyKosuBandi');
  if (!zone) fail('the first treadmill zone is offered');
  const money = before.store.Money;
  check(await walk(page, cdp, 'BuyKosuBandi', bought), 'dragging the joystick walks the avatar into the treadmill zone and buys it');
  await page.waitForTimeout(1500);  // stand still after the purchase; the counter animates
  let after = await storeOf(page);
  check(after.Money === money - zone.price, `the price is paid (${money} - ${zone.price} = ${after.Money})`);
  check(await page.evaluate(() => window.gfMouseEvents) === 0, 'touches arrive as touches only, no mouse events');
  await screenshot(page, '2-bought');
  await savesSettled(page);

  // --- a reload keeps it --------------------------------------------------------------------------------------
  await openGame(page, url);
  after = await storeOf(page);
  check(after.alinanKosuBandiSayisi === 1 && after.Money === money - zone.price,
        `after a reload the purchase and the balance are kept (Money ${after.Money})`);
  const reloaded = await state(page);
  check(!reloaded.zones.find(z => z.item === 'Treadmill0').active, 'the bought zone stays gone after a reload');
  await page.waitForTimeout(500);
  await screenshot(page, '3-reloaded');
  await context.close();

  // --- so does a new browser session ------------------------------------------------------------------------
  ({context, page, cdp} = await openSession(profile, {init: countMouse}));
  await openGame(page, url);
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
  await openGame(page, url);
  const message = await shownMessage(page);
  check(/could not be read/.test(message) && /\.corrupt-/.test(message), `the player is told: "${message}"`);
  const aside = await page.evaluate(() => FS.readdir('/save').filter(n => n.includes('.corrupt-')));
  check(aside.length >= 1, `the unreadable file is kept aside (${aside.join(', ')})`);
  const fresh = await storeOf(page);
  check(fresh.Money === 800 && !fresh.alinanKosuBandiSayisi, 'the game starts over as a first run');
  await screenshot(page, '4-store-set-aside');
  await context.close();

  // --- the full gym at play on the phone, for the figures ---------------------------------------------------
  ({context, page, cdp} = await openSession(newProfile()));
  await openGame(page, url);
  figures.phone = await measureFullGym(page, startByTouch);
  await screenshot(page, '5-full-gym');
  // The phone's 3x canvas draws its 3D at about a megapixel and stretches it under the UI, which is drawn
  // at every pixel of the canvas; the browser's software GL smooths edges in the final pass, as the
  // desktop's software rasteriser does, instead of paying for multisampling.
  const drawn = figures.phone.drawn;
  const pixels = ([w, h]) => w * h;
  check(drawn.canvas.join('x') === figures.phone.canvas.join('x') && pixels(drawn.scene) <= 1.01e6 &&
        pixels(drawn.scene) < pixels(drawn.canvas) / 2,
        `the 3D is drawn at ${drawn.scene.join('x')} inside the ${drawn.canvas.join('x')} canvas`);
  check(drawn.antialiasing === 'smooth-edges', `software GL smooths edges in the final pass (${drawn.antialiasing})`);
  await context.close();

  // --- a desktop browser: a portrait column, the mouse and the keyboard -------------------------------------
  ({context, page} = await openSession(newProfile(), {device: {viewport: desktop, deviceScaleFactor: 1}}));
  await openGame(page, url);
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
  guarded(e);
}
const status = finish([server.stop]);
if (figures.firstFrameMs) console.log(`first frame: ${Math.round(figures.firstFrameMs)} ms after navigation`);
for (const [where, f] of [['phone', figures.phone], ['desktop', figures.desktop]]) {
  if (!f) continue;
  console.log(`full gym on the ${where} (canvas ${f.canvas.join('x')}, ${f.customers} customers): ` +
              `${f.fps.toFixed(1)} frames/s, ${f.workMs.toFixed(1)} ms of update and draw calls a frame`);
}
console.log(`screenshots in ${out}`);
process.exit(status);
