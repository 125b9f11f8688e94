// Serving and installing: the first visit's transfer with the precompressed files (and the headers that
// carry them), the favicon, the web app manifest and its icons, the service worker that starts the game
// offline after one visit (also after a fresh start of the browser), and a new build taken at the next
// start with the saved game kept.
//
// Usage: node tests/web/install_test.mjs SITE_DIR   (the driver is found through GF_WEB_DRIVER)
import fs from 'node:fs';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {decodePng} from './png.mjs';
import {check, command, finish, guarded, openGame, openSession, root, savesSettled, serveSite, storeOf,
        tempDir} from './harness.mjs';

const [builtSite] = process.argv.slice(2);
if (!builtSite) {
  console.error('usage: install_test.mjs SITE_DIR');
  process.exit(2);
}
const server = await serveSite(builtSite);
const url = server.url;
const figures = {};

// What the network carried for each response of a page load: encoded bytes, status and headers.
function recordTransfers(cdp) {
  const seen = new Map();
  cdp.on('Network.responseReceived', e => seen.set(e.requestId, {url: e.response.url, status: e.response.status,
                                                                  headers: e.response.headers, bytes: 0,
                                                                  fromWorker: e.response.fromServiceWorker}));
  cdp.on('Network.loadingFinished', e => {
    const r = seen.get(e.requestId);
    if (r) r.bytes = e.encodedDataLength;
  });
  return cdp.send('Network.enable').then(() => seen);
}
const header = (r, name) => {
  const key = Object.keys(r.headers).find(k => k.toLowerCase() === name);
  return key ? r.headers[key] : '';
};

async function workerReady(page) {
  return page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller &&
                                    navigator.serviceWorker.controller.state === 'activated', null, {timeout: 20000})
    .then(() => true, () => false);
}

try {
  const profile = tempDir('gymfloor-install-');
  let {context, page, cdp} = await openSession(profile);
  const transfers = await recordTransfers(cdp);
  await openGame(page, url);
  await page.waitForTimeout(1000);
  const first = [...transfers.values()].filter(r => r.url.startsWith(url) && !r.fromWorker);
  const total = first.reduce((n, r) => n + r.bytes, 0);
  const raw = fs.readdirSync(builtSite).filter(n => !/\.(br|gz)$/.test(n))
    .reduce((n, f) => n + fs.statSync(path.join(builtSite, f)).size, 0);
  figures.transfer = {total, raw};
  const big = first.filter(r => /gymfloor\.(wasm|data|js)/.test(r.url));
  check(big.length === 3 && big.every(r => header(r, 'content-encoding') === 'br'),
        `the game's files arrive brotli-compressed (${big.map(r => `${path.basename(new URL(r.url).pathname)} ` +
                                                                    `${header(r, 'content-encoding') || 'plain'}`).join(', ')})`);
  check(big.every(r => /immutable/.test(header(r, 'cache-control')) && /Accept-Encoding/i.test(header(r, 'vary'))),
        'the build-stamped files may be kept for good, per encoding');
  const index = first.find(r => new URL(r.url).pathname === '/');
  check(index && /no-cache/.test(header(index, 'cache-control')), 'the page itself is asked for again at each start');
  check(total < 2.0e6, `the first visit transfers ${(total / 1e6).toFixed(2)} MB (the files are ${(raw / 1e6).toFixed(2)} MB)`);
  const favicon = await page.evaluate(() => fetch('favicon.ico').then(r => r.status + ' ' + r.headers.get('content-type')));
  check(favicon === '200 image/x-icon', `favicon.ico is served (${favicon})`);

  // --- the manifest and its icons ---------------------------------------------------------------------------
  const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json()));
  check(manifest.name === 'Gym Floor' && manifest.display === 'fullscreen' && manifest.orientation === 'portrait' &&
        manifest.start_url === './', `the manifest names the game, full screen and upright (${manifest.name}, ` +
                                     `${manifest.display}, ${manifest.orientation})`);
  for (const icon of manifest.icons) {
    const png = decodePng(fs.readFileSync(path.join(builtSite, icon.src)));
    check(`${png.width}x${png.height}` === icon.sizes, `icon ${icon.src} is ${icon.sizes} (${png.width}x${png.height})`);
  }
  const cdpManifest = await cdp.send('Page.getAppManifest').catch(() => ({errors: [{message: 'no answer'}]}));
  check(cdpManifest.errors.length === 0, `the browser reads the manifest without complaint${
    cdpManifest.errors.length ? ': ' + cdpManifest.errors.map(e => e.message).join('; ') : ''}`);

  // --- offline after one visit ---------------------------------------------------------------------------
  check(await workerReady(page), 'the service worker is installed and controls the page');
  await command(page, 'store set tutorial 1');
  await command(page, 'store set Money 2222');
  await savesSettled(page);
  const oldBuild = await page.evaluate(() => window.gymfloor.build);
  await context.setOffline(true);
  await openGame(page, url);
  check((await storeOf(page)).Money === 2222, 'offline, a reload starts the game with the save');
  await context.close();
  ({context, page, cdp} = await openSession(profile));
  await context.setOffline(true);
  await openGame(page, url);
  check((await storeOf(page)).Money === 2222, 'offline, after a fresh start of the browser, the game starts with the save');
  await context.close();

  // --- a new build on the server ------------------------------------------------------------------------
  const web = tempDir('gymfloor-newweb-');
  fs.cpSync(path.join(root, 'web'), web, {recursive: true});
  fs.appendFileSync(path.join(web, 'page.css'), '\n/* the next build */\n');
  execFileSync(process.execPath, [path.join(web, 'finish_site.mjs'), web, server.site], {stdio: 'ignore'});
  ({context, page, cdp} = await openSession(profile));
  await openGame(page, url);
  const newBuild = await page.evaluate(() => window.gymfloor.build);
  check(newBuild !== oldBuild && newBuild.length > 0, `the next start runs the new build (${oldBuild} then ${newBuild})`);
  check((await storeOf(page)).Money === 2222, 'the new build has the save');
  // The worker looks for a new build once the page has settled; that may take a while on a busy machine.
  let names = [];
  for (let until = Date.now() + 60000; Date.now() < until; await page.waitForTimeout(250)) {
    names = await page.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === 'gymfloor-' + newBuild) break;
  }
  check(names.length === 1 && names[0] === 'gymfloor-' + newBuild,
        `the new build replaces the old one in the offline copy (${names.join(', ')})`);
  await context.close();
  ({context, page} = await openSession(profile));
  await context.setOffline(true);
  await openGame(page, url);
  const offlineBuild = await page.evaluate(() => window.gymfloor.build);
  check(offlineBuild === newBuild && (await storeOf(page)).Money === 2222,
        `offline after a fresh start the new build starts with the save (${offlineBuild})`);
  await context.close();
} catch (e) {
  guarded(e);
}
if (figures.transfer)
  console.log(`first visit: ${(figures.transfer.total / 1e6).toFixed(2)} MB transferred for ${
    (figures.transfer.raw / 1e6).toFixed(2)} MB of files`);
process.exit(finish([server.stop]));
