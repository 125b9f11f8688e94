// What the browser keeps of a game, each case checked again after a fresh start of the browser: two tabs
// of the game (one owns the save, the other waits and writes nothing, then takes over); storage full (the
// write is tried again, the player is told, the game goes back to what is saved, a later try goes
// through); a tab closed right after a purchase; IndexedDB missing or blocked (the game plays unsaved and
// says so, and the saved game is left alone).
//
// Usage: node tests/web/saves_test.mjs SITE_DIR   (the driver is found through GF_WEB_DRIVER)
import {bought, check, command, fail, finish, guarded, openGame, openSession, returningPlayer, savesSettled,
        serveSite, shownMessage, startByTouch, storeOf, tempDir, waitForGame, walk, watch} from './harness.mjs';

const [builtSite] = process.argv.slice(2);
if (!builtSite) {
  console.error('usage: saves_test.mjs SITE_DIR');
  process.exit(2);
}
const server = await serveSite(builtSite);
const url = server.url;
const figures = {};

// A fresh start of the browser on the profile, and what the game reads from its save there.
async function savedAfterRestart(profile) {
  const {context, page} = await openSession(profile);
  await openGame(page, url);
  const store = await storeOf(page);
  await context.close();
  return store;
}

async function twoTabs() {
  const profile = tempDir('gymfloor-tabs-');
  const {context, page: first} = await openSession(profile);
  await openGame(first, url);
  await returningPlayer(first, 1000);
  const second = await context.newPage();
  watch(second);
  await second.goto(url);
  await second.waitForTimeout(3000);
  const waiting = await second.evaluate(() => ({
    status: document.getElementById('status').textContent,
    shown: !document.getElementById('status').hidden,
    started: window.gymfloor.firstFrameMs > 0,
    saves: window.gymfloor.saves(),
  }));
  check(waiting.shown && waiting.status === 'The game is open in another tab' && !waiting.started,
        `a second tab says "${waiting.status}" and does not start the game`);
  // The first tab buys while the second is open and focused.
  await command(first, 'store set alinanKosuBandiSayisi 1');
  await command(first, 'store set AlinanDolapSayisi 1');
  await command(first, 'store set Money 500');
  await savesSettled(first);
  await second.bringToFront();
  await second.reload();
  await second.waitForTimeout(2000);
  const stillWaiting = await second.evaluate(() => ({started: window.gymfloor.firstFrameMs > 0,
                                                      written: window.gymfloor.saves().written}));
  check(!stillWaiting.started && stillWaiting.written === 0, 'reloaded, the second tab still waits and has written nothing');
  await first.close();
  await waitForGame(second, 15000);
  const taken = await storeOf(second);
  check(taken.alinanKosuBandiSayisi === 1 && taken.AlinanDolapSayisi === 1 && taken.Money === 500,
        `once the first tab is closed the second takes over with its purchases (Money ${taken.Money})`);
  await command(second, 'store set Money 450');
  await savesSettled(second);
  await context.close();
  const saved = await savedAfterRestart(profile);
  check(saved.alinanKosuBandiSayisi === 1 && saved.AlinanDolapSayisi === 1 && saved.Money === 450,
        `after a fresh start both tabs' purchases are saved (Money ${saved.Money})`);
}

// A full origin, as the browser reports one: every transaction that writes is aborted at its commit with
// a QuotaExceededError. (Chromium's quota override through the DevTools protocol reports itself active
// but does not stop IndexedDB's writes, so the abort is made in the page, where the browser would make it.)
const fullStorage = () => {
  window.gfStorageFull = false;
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const tx = open.call(this, names, mode, ...rest);
    if (mode === 'readwrite' && window.gfStorageFull) {
      const error = new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      Object.defineProperty(tx, 'error', {get: () => error});
      const abort = () => { try { tx.abort(); } catch (e) { /* already over */ } };
      tx.commit = abort;
      queueMicrotask(abort);
    }
    return tx;
  };
};
const storageIsFull = (page, full) => page.evaluate(f => { window.gfStorageFull = f; }, full);

async function storageFull() {
  const profile = tempDir('gymfloor-quota-');
  let {context, page, cdp} = await openSession(profile, {init: fullStorage});
  await openGame(page, url);
  await returningPlayer(page, 1000);
  await openGame(page, url);
  await storageIsFull(page, true);
  check(await startByTouch(page), 'the game starts with the storage full');
  await walk(page, cdp, 'BuyKosuBandi', bought, {seconds: 30});
  const told = await page.waitForFunction(() => window.gymfloor.saves().refused > 0, null, {timeout: 10000})
    .then(() => true, () => false);
  check(told, 'the refused write is noticed');
  const saves = await page.evaluate(() => window.gymfloor.saves());
  check(saves.failed >= 3, `it was tried ${saves.failed} times before the player was told`);
  const message = await shownMessage(page);
  check(message === 'Could not save the purchase: try again', `the player is told: "${message}"`);
  await page.waitForTimeout(500);
  const back = await storeOf(page);
  check(back.Money === 1000 && !back.alinanKosuBandiSayisi,
        `the game is back to what is saved (Money ${back.Money}, treadmills ${back.alinanKosuBandiSayisi || 0})`);
  const zones = (await page.evaluate(() => window.gymfloor.state())).zones;
  check(zones.find(z => z.item === 'Treadmill0').active, 'the treadmill is for sale again');
  // Still full: the next try is refused at once, as the desktop refuses a write to a locked file.
  check(await startByTouch(page), 'the player starts again after being told');
  await walk(page, cdp, 'BuyKosuBandi', s => s.store && s.store.Money !== 1000, {seconds: 15});
  const refusedAgain = await storeOf(page);
  check(refusedAgain.Money === 1000 && !refusedAgain.alinanKosuBandiSayisi,
        `while the storage stays full a purchase is refused (Money ${refusedAgain.Money})`);
  await context.close();
  let saved = await savedAfterRestart(profile);
  check(saved.Money === 1000 && !saved.alinanKosuBandiSayisi,
        `after a fresh start the refused purchase is not there and the money is whole (Money ${saved.Money})`);

  // Room again: the browser takes writes again and the next try goes through.
  ({context, page, cdp} = await openSession(profile, {init: fullStorage}));
  await openGame(page, url);
  await storageIsFull(page, true);
  check(await startByTouch(page), 'the game starts again');
  await walk(page, cdp, 'BuyKosuBandi', bought, {seconds: 30});
  await page.waitForFunction(() => window.gymfloor.saves().refusing, null, {timeout: 10000})
    .catch(() => fail('the refused write is noticed again'));
  await storageIsFull(page, false);
  await page.waitForFunction(() => !window.gymfloor.saves().refusing, null, {timeout: 10000})
    .catch(() => fail('writes are taken again once there is room'));
  check(await startByTouch(page), 'the player starts again');
  check(await walk(page, cdp, 'BuyKosuBandi', bought, {seconds: 30}), 'the next try buys the treadmill');
  await savesSettled(page);
  await context.close();
  saved = await savedAfterRestart(profile);
  check(saved.alinanKosuBandiSayisi === 1 && saved.Money < 1000,
        `after a fresh start the purchase made with room is saved (Money ${saved.Money})`);
}

// Closes the tab `delay` ms after the purchase's commit, then the browser, and looks at the save.
async function closeAfterPurchase() {
  const profile = tempDir('gymfloor-close-');
  let {context, page} = await openSession(profile);
  await openGame(page, url);
  await returningPlayer(page, 1000);
  await openGame(page, url);
  check(await startByTouch(page), 'the game starts');
  const zone = (await page.evaluate(() => window.gymfloor.state())).zones.find(z => z.active && z.name === 'BuyKosuBandi');
  // Into the zone with the stick, steered from the page, which closes on the frame the store holds it.
  await page.evaluate(() => new Promise(resolve => {
    const target = window.gymfloor.position('BuyKosuBandi');
    const check = () => {
      const s = window.gymfloor.state();
      if ((s.store || {}).alinanKosuBandiSayisi === 1) return resolve(performance.now());
      const dx = target[0] - s.player.pos[0], dz = target[2] - s.player.pos[2];
      window.gymfloor.command(`stick ${(-dx / Math.hypot(dx, dz)).toFixed(3)} ${(-dz / Math.hypot(dx, dz)).toFixed(3)}`);
      requestAnimationFrame(check);
    };
    check();
  }));
  await page.close();
  await context.close();
  const saved = await savedAfterRestart(profile);
  check(saved.alinanKosuBandiSayisi === 1 && saved.Money === 1000 - (zone ? zone.price : 0),
        `a tab closed at once after a purchase keeps it (treadmills ${saved.alinanKosuBandiSayisi || 0}, Money ${saved.Money})`);

  // The window that remains: commits with the tab closed 0, 20, 50, 100 and 200 ms after them.
  const kept = [];
  for (const delay of [0, 20, 50, 100, 200]) {
    ({context, page} = await openSession(profile));
    await openGame(page, url);
    const value = 2000 + delay;
    await page.evaluate(([v, d]) => {
      window.gymfloor.command(`store set Money ${v}`);
      const until = performance.now() + d;
      while (performance.now() < until) { /* the tab stays busy until it is closed */ }
    }, [value, delay]);
    const writeMs = await page.evaluate(() => window.gymfloor.saves().maxWriteMs).catch(() => NaN);
    figures.writeMs = Math.max(figures.writeMs || 0, writeMs || 0);
    await page.close();
    await context.close();
    kept.push({delay, kept: (await savedAfterRestart(profile)).Money === value});
  }
  figures.closeWindow = kept;
  check(kept.filter(k => k.delay <= 200).every(k => k.kept),
        `a write is kept when its tab closes 0 to 200 ms after it (${kept.map(k => `${k.delay} ms ${k.kept ? 'kept' : 'lost'}`).join(', ')})`);
}

// No IndexedDB at all (private modes, some embedded browsers), and IndexedDB the browser refuses to open.
const noIndexedDB = () => {
  Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});
};
const blockedIndexedDB = () => {
  IDBFactory.prototype.open = function () {
    const request = {result: undefined, error: new DOMException('The user denied permission to access the database.', 'UnknownError')};
    setTimeout(() => request.onerror && request.onerror({preventDefault() {}, target: request}), 0);
    return request;
  };
};

async function unsaved(name, init) {
  const profile = tempDir('gymfloor-noidb-');
  let {context, page} = await openSession(profile);
  await openGame(page, url);
  await returningPlayer(page, 1234);
  await context.close();
  ({context, page} = await openSession(profile, {init}));
  await openGame(page, url);
  const message = await shownMessage(page);
  check(/progress will not be kept/.test(message), `${name}: the player is told "${message}"`);
  const fresh = await storeOf(page);
  check(fresh.Money === 800 && fresh.tutorial !== 1, `${name}: the game plays from a fresh store (Money ${fresh.Money})`);
  check(await startByTouch(page), `${name}: the game starts`);
  await command(page, 'store set level 5');
  check((await storeOf(page)).level === 5, `${name}: the game's writes hold for the session`);
  await context.close();
  const saved = await savedAfterRestart(profile);
  check(saved.Money === 1234 && saved.tutorial === 1 && saved.level === undefined,
        `${name}: after a fresh start with IndexedDB the saved game is as it was (Money ${saved.Money})`);
}

try {
  await twoTabs();
  await storageFull();
  await closeAfterPurchase();
  await unsaved('no IndexedDB', noIndexedDB);
  await unsaved('IndexedDB blocked', blockedIndexedDB);
} catch (e) {
  guarded(e);
}
if (figures.closeWindow)
  console.log(`close after a commit: ${figures.closeWindow.map(k => `${k.delay} ms ${k.kept ? 'kept' : 'lost'}`).join(', ')}; ` +
              `a commit reaches IndexedDB in at most ${figures.writeMs.toFixed(1)} ms`);
process.exit(finish([server.stop]));
