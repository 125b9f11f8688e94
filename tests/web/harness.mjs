// What the browser tests share: the built site served by scripts/serve-web (as the README serves it)
// from a copy that also holds a blank page of the same site, browser sessions on profile folders (closing
// one and opening the folder again is a fresh start of the browser), and the moves of a phone player.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import {pictureContent} from './png.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const driverDir = process.env.GF_WEB_DRIVER;
export const {chromium} = createRequire(path.join(driverDir, 'package.json'))('playwright-core');

export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];

let failures = 0;
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
export class Stop extends Error {}
export function fail(what) {
  check(false, what);
  throw new Stop(what);
}

const temporary = [];
export function tempDir(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  temporary.push(dir);
  return dir;
}

// A copy of the site with /blank.html, a page of the same site without the game, served by
// scripts/serve-web on a free port. `site` may be changed afterwards (an updated build).
export async function serveSite(builtSite) {
  const site = tempDir('gymfloor-site-');
  fs.cpSync(builtSite, site, {recursive: true});
  fs.writeFileSync(path.join(site, 'blank.html'), '<!doctype html><title>blank</title>');
  const server = spawn('python3', [path.join(root, 'scripts', 'serve-web'), '--port', '0', site],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  const requests = [];
  server.stderr.on('data', d => requests.push(...String(d).split('\n').filter(Boolean)));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', d => {
      out += d;
      const m = /(http:\/\/[^ ]+\/)/.exec(out);
      if (m) resolve(m[1]);
    });
    server.on('exit', code => reject(new Error(`serve-web stopped (status ${code}): ${requests.join('\n')}`)));
  });
  return {site, url, requests, stop: () => server.kill()};
}

// One browser session on a profile folder.
export async function openSession(profile, options = {}) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.GF_CHROMIUM || '/usr/bin/chromium', headless: true, args: chromiumArgs,
    ...(options.device || phone)});
  const page = context.pages()[0] || await context.newPage();
  watch(page);
  if (options.init) await context.addInitScript(options.init);
  return {context, page, cdp: await context.newCDPSession(page)};
}

// Page errors and console errors and warnings are kept with the page, so a test can look for them.
export function watch(page) {
  page.gfConsole = [];
  page.on('pageerror', e => {
    page.gfConsole.push(`page error: ${e.message}`);
    console.log(`page error: ${e.message}`);
  });
  page.on('console', m => {
    if (m.type() !== 'error' && m.type() !== 'warning') return;
    page.gfConsole.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') console.log(`console: ${m.text()}`);
  });
}

export async function openGame(page, url) {
  await page.goto(url);
  return waitForGame(page);
}
export async function waitForGame(page, timeout = 30000) {
  await page.waitForFunction(() => window.gymfloor && window.gymfloor.firstFrameMs > 0, null, {timeout})
    .catch(() => fail('the page shows its first frame within 30 s'));
  return page.evaluate(() => window.gymfloor.firstFrameMs);
}

export const state = page => page.evaluate(() => window.gymfloor.state());
export const command = (page, line) => page.evaluate(l => window.gymfloor.command(l), line);
export const storeOf = async page => (await state(page)).store || {};
export const shownMessage = page => page.evaluate(() => {
  const m = document.getElementById('message');
  return m.hidden ? '' : m.textContent;
});

export async function screenshot(page, out, name) {
  const file = path.join(out, `${name}.png`);
  const png = await page.screenshot({path: file});
  const seen = pictureContent(png);
  check(seen.colours >= 16 && seen.brightnessSpread >= 8,
        `${name}.png shows a picture (${seen.width}x${seen.height}, ${seen.colours} colours, ` +
        `brightness spread ${seen.brightnessSpread.toFixed(1)})`);
}

export async function tap(page, name) {
  const r = await page.evaluate(n => window.gymfloor.locate(n), name);
  if (!r) fail(`${name} is on screen`);
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}

// On a first run the first tap closes the control hint that lies over the title; a player taps again.
export async function startByTouch(page) {
  for (let attempt = 0; attempt < 3; attempt++) {
    await tap(page, 'StartButton');
    const started = await page.waitForFunction(() => window.gymfloor.state().panels.game.active, null,
                                               {timeout: 3000}).then(() => true, () => false);
    if (started) return true;
  }
  return false;
}

// A returning player past the first-run tutorial (which grants the starting money anew at every start and
// rebuilds nothing until it is passed), with `money` to spend, saved.
export async function returningPlayer(page, money) {
  await command(page, 'store set tutorial 1');
  await command(page, `store set Money ${money}`);
  await savesSettled(page);
}

// Every write the store committed has reached IndexedDB.
export async function savesSettled(page) {
  await page.waitForFunction(() => {
    const s = window.gymfloor.saves();
    return s.written > 0 && s.inFlight === 0;
  }, null, {timeout: 10000}).catch(() => fail('the saved progress reaches IndexedDB'));
}

// Holds a finger on the lower screen (or at `anchor`) and steers it toward the target each tenth of a
// second, as a player would, until `done(state)` or the time runs out. The joystick moves the avatar on the
// floor: stick right is world -x, stick up is world -z. `id` names the finger; `others` are touch points
// held meanwhile.
export async function walk(page, cdp, targetName, done, {seconds = 40, anchor, keepHeld = false} = {}) {
  const vp = page.viewportSize();
  anchor = anchor || {x: vp.width / 2, y: vp.height * 0.75};
  const reach = 50;
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
                                      {type, touchPoints: type === 'touchEnd' ? [] : [{x: p.x, y: p.y, id: 1}]});
  await touch('touchStart', anchor);
  const until = Date.now() + seconds * 1000;
  let s = await state(page);
  let ended = false;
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
    if (keepHeld) ended = true;
    return true;
  } finally {
    if (!ended) await touch('touchEnd', anchor);
  }
}

export const bought = s => (s.store || {}).alinanKosuBandiSayisi === 1;

// Every purchase made, the tutorial passed and the full gym's finish seen, as the store of a player who has
// bought everything holds it (player/full_gym.cpp), with money to spend. `finished: false` leaves the finish
// card to come, as for a player who has just bought the last item.
const fullGymStore = [['alinanKosuBandiSayisi', 8], ['alinanBisikletSayisi', 8], ['alinanBencPressSayisi', 6],
                      ['alinanDumbellSayisi', 6], ['AlinanDolapSayisi', 8], ['Barmen', 1], ['Salon', 1],
                      ['Buyurcu', 1], ['tutorial', 1], ['tutorial-sample', 1], ['Money', 5000]];
export async function openFullGym(page, start, {finished = true} = {}) {
  for (const [key, value] of [...fullGymStore, ['FinishShown', finished ? 1 : 0]])
    await command(page, `store set ${key} ${value}`);
  await command(page, 'restart');
  if (!await start(page)) fail('the full gym starts');
  const offered = (await state(page)).zones.filter(z => z.active).map(z => z.name);
  if (offered.length) fail(`the full gym has nothing left to buy (offered: ${offered.join(', ')})`);
}

// Frames per second over `frames` animation frames of the page, and what a frame cost the game itself
// (update and draw calls, without the browser's own drawing) over the last of them.
export const frameRate = (page, frames) => page.evaluate(n => new Promise(resolve => {
  const times = [];
  const step = t => {
    times.push(t);
    if (times.length <= n) requestAnimationFrame(step);
    else resolve({fps: n / ((times[n] - times[0]) / 1000), workMs: window.gymfloor.frameWorkMs()});
  };
  requestAnimationFrame(step);
}), frames);

// Ends the run: the server stopped, temporary folders removed, the status from the checks.
export function finish(stops = []) {
  for (const stop of stops) stop();
  for (const dir of temporary) fs.rmSync(dir, {recursive: true, force: true});
  return failures ? 1 : 0;
}
export function guarded(error) {
  if (!(error instanceof Stop)) check(false, `error: ${error.stack || error}`);
}
