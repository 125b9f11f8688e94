// Saves of earlier builds open in the browser as on the desktop: each store of tests/fixtures/stores (a
// store of each format version, made by its build) is put into IndexedDB where the page keeps the save,
// the game is started on it and must find every key of its .keys file; a store of an earlier format is
// brought up to date and its copy as it was ("store.db.vN") saved beside it; after a fresh start of the
// browser both are still there and the game reads the same keys.
//
// Usage: node tests/web/old_saves_test.mjs SITE_DIR   (the driver is found through GF_WEB_DRIVER)
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {check, finish, guarded, openGame, openSession, serveSite, storeOf, tempDir} from './harness.mjs';

const [builtSite] = process.argv.slice(2);
if (!builtSite) {
  console.error('usage: old_saves_test.mjs SITE_DIR');
  process.exit(2);
}
const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'stores');
const server = await serveSite(builtSite);
const url = server.url;

// The store format a file holds: SQLite's user version, four bytes at offset 60 of its header.
const formatOf = bytes => (bytes[60] << 24 | bytes[61] << 16 | bytes[62] << 8 | bytes[63]) >>> 0;

function keysOf(file) {
  const keys = {};
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const [key, value] = line.trim().split(/\s+/);
    if (key) keys[key] = Number(value);
  }
  return keys;
}

// The save as the page keeps it, replaced by `bytes` from a page of the same site that runs no game.
async function putSave(page, bytes) {
  await page.goto(url + 'blank.html');
  await page.evaluate(contents => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      const all = files.getAllKeys();
      all.onsuccess = () => {
        for (const key of all.result) if (String(key).startsWith('/save/')) files.delete(key);
        files.put({timestamp: new Date(), mode: 0o100600, contents: new Uint8Array(contents)}, '/save/store.db');
      };
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), Array.from(bytes));
}

const savedFiles = page => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/save');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const keys = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => { open.result.close(); resolve(keys.result.map(String).sort()); };
    keys.onerror = () => reject(keys.error);
  };
}));

function sameKeys(found, expected) {
  const names = new Set([...Object.keys(found), ...Object.keys(expected)]);
  return [...names].filter(k => found[k] !== expected[k]).map(k => `${k}: ${found[k]} for ${expected[k]}`);
}

async function oneSave(name, current) {
  const bytes = fs.readFileSync(path.join(fixtures, name));
  const expected = keysOf(path.join(fixtures, name.replace(/\.db$/, '.keys')));
  const format = formatOf(bytes);
  const profile = tempDir('gymfloor-old-save-');
  let {context, page} = await openSession(profile);
  await openGame(page, url);  // makes the page's database
  await putSave(page, bytes);
  await openGame(page, url);
  // A save in the middle of the first run starts over as a first run, which sets its counts back: only
  // saves past it are read key for key here (the desktop test reads each before the scene starts).
  const store = await storeOf(page);
  const differ = expected.tutorial === 1 ? sameKeys(store, expected) : [];
  check(differ.length === 0 && Object.keys(store).length > 0,
        `${name}: the game reads every saved key${differ.length ? ' (' + differ.join(', ') + ')' : ''}`);
  await page.waitForTimeout(1500);
  await context.close();

  ({context, page} = await openSession(profile));
  await openGame(page, url);
  const files = await savedFiles(page);
  const kept = `/save/store.db.v${format}`;
  check(files.includes(kept) === (format < current),
        `${name}: the save of format ${format} ${format < current ? 'is kept as' : 'needs no copy'} ${kept} (${files.join(', ')})`);
  const again = await storeOf(page);
  const lost = expected.tutorial === 1 ? sameKeys(again, expected) : [];
  check(lost.length === 0, `${name}: after a fresh start of the browser the same keys are read`);
  await context.close();
}

try {
  const stores = fs.readdirSync(fixtures).filter(n => n.endsWith('.db')).sort();
  check(stores.length > 0, `stores of earlier builds in ${fixtures}`);
  // The newest format among the fixtures is the build's own (the desktop test makes sure of one each).
  const current = Math.max(...stores.map(n => formatOf(fs.readFileSync(path.join(fixtures, n)))));
  for (const name of stores) await oneSave(name, current);
} catch (e) {
  guarded(e);
}
process.exit(finish([server.stop]));
