// A session played in the browser replays on the desktop: a returning player starts the game by touch,
// steers the joystick into the first treadmill's zone and buys it, then downloads the session's replay
// from the page's menu; the desktop build (given as the third argument) plays that file headless and must
// meet the recording's state at every checkpoint, the last one at the very frame of the download. The same
// replay with the steering finger's moves taken out must part from the recording, naming the player. An
// automation command that sets the store behind the game's back ends the recording, and the menu says so.
//
// Usage: node tests/web/replay_test.mjs SITE_DIR OUT_DIR DESKTOP_GAME   (the driver through GF_WEB_DRIVER)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {bought, check, command, fail, finish, guarded, openGame, openSession, returningPlayer, screenshot,
        serveSite, startByTouch, state, tempDir, walk} from './harness.mjs';

const [builtSite, out, desktopGame] = process.argv.slice(2);
if (!builtSite || !out || !desktopGame) {
  console.error('usage: replay_test.mjs SITE_DIR OUT_DIR DESKTOP_GAME');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const server = await serveSite(builtSite);
const url = server.url;

// The page's own button, tapped as a player taps it.
async function tapElement(page, id) {
  const box = await page.evaluate(i => {
    const e = document.getElementById(i);
    if (!e || e.hidden) return null;
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  }, id);
  if (!box) fail(`#${id} is on the page`);
  await page.touchscreen.tap(box.x, box.y);
}

// The desktop build plays a replay headless; its status and what it said.
function replayOnDesktop(file) {
  const run = spawnSync(desktopGame, ['--headless', '--replay', file], {encoding: 'utf8', timeout: 300000});
  return {status: run.status, out: run.stdout || '', err: run.stderr || ''};
}

// The last checkpoint's frame and the frame time lines of a replay's text.
function summary(text) {
  const checks = text.split('\n').filter(l => l.startsWith('h '));
  const last = checks.length ? Number(checks[checks.length - 1].split(' ')[1]) : 0;
  return {checkpoints: checks.length, lastFrame: last, ended: /\nend \d+\n$/.test(text)};
}

const figures = {};
try {
  const work = tempDir('gymfloor-replay-');
  const {context, page, cdp} = await openSession(tempDir('gymfloor-replay-profile-'));
  await openGame(page, url);
  await returningPlayer(page, 1000);
  // The session recorded is the next one: from the store as this start finds it.
  await openGame(page, url);
  check(await page.evaluate(() => !document.getElementById('menu-button').hidden), 'the menu button is shown');
  check(await startByTouch(page), 'tapping the start button shows the game panel');
  const zone = (await state(page)).zones.find(z => z.active && z.name === 'BuyKosuBandi');
  if (!zone) fail('the first treadmill zone is offered');
  check(await walk(page, cdp, 'BuyKosuBandi', bought), 'the joystick walks the avatar into the treadmill zone and buys it');
  // Play on past a few of the recording's regular checkpoints while customers come in and train.
  const enough = 3 * 120 + 30;
  await page.waitForFunction(n => window.gymfloor.frames() >= n, enough, {timeout: 180000})
    .catch(() => fail(`the game runs ${enough} frames within 3 minutes`));
  const played = await state(page);

  // --- the replay, downloaded from the menu ---------------------------------------------------------------
  await tapElement(page, 'menu-button');
  await page.waitForTimeout(300);
  await screenshot(page, out, 'replay-menu');
  const downloading = page.waitForEvent('download', {timeout: 20000});
  await tapElement(page, 'download-replay');
  const download = await downloading.catch(() => fail('the menu offers the replay for download'));
  const file = path.join(work, download.suggestedFilename());
  await download.saveAs(file);
  const bytes = fs.readFileSync(file);
  check(/^gymfloor-\d{8}-\d{6}\.replay\.gz$/.test(download.suggestedFilename()) && bytes[0] === 0x1f && bytes[1] === 0x8b,
        `the download is a gzip-compressed replay (${download.suggestedFilename()}, ${bytes.length} bytes)`);
  const text = zlib.gunzipSync(bytes).toString('utf8');
  const recorded = summary(text);
  check(text.startsWith('gymfloor-replay ') && recorded.checkpoints >= 4 && recorded.lastFrame >= played.frame,
        `it holds the session to the download (${recorded.checkpoints} checkpoints, the last at frame ` +
        `${recorded.lastFrame}; the state was read at frame ${played.frame}, ${played.customers.length} customers in)`);
  check(text.split('\n').some(l => l.startsWith('e d ')) && text.split('\n').some(l => l.startsWith('e m ')),
        'the touches are in it (finger down, finger moves)');
  // The page lays the UI out in CSS pixels and draws it at the device's: one screen size, noted once.
  const sizes = text.split('\n').filter(l => l.startsWith('e z '));
  check(sizes.length === 1, `the screen size is noted once (${sizes.length} times: ${sizes.slice(0, 3).join(', ')})`);
  figures.bytes = bytes.length;
  figures.frameTimes = text.split('\n').filter(l => l.startsWith('dt ')).length;

  // --- played on the desktop -----------------------------------------------------------------------------
  const started = Date.now();
  const desktop = replayOnDesktop(file);
  figures.replayMs = Date.now() - started;
  const frames = Number((/replay: (\d+) frames/.exec(desktop.out) || [])[1] || 0);
  figures.gameSeconds = Number((/\(([\d.]+) s of game\)/.exec(desktop.out) || [])[1] || 0);
  check(desktop.status === 0 && frames === recorded.lastFrame,
        `the desktop build plays it to the same state at every checkpoint (status ${desktop.status}, ` +
        `${frames} frames): ${(desktop.out + desktop.err).trim().split('\n').join(' | ')}`);

  // A replay that lost the steering finger's moves must part from the recording: the comparison is real.
  const lost = path.join(work, 'no-steering.replay');
  fs.writeFileSync(lost, text.split('\n').filter(l => l && !l.startsWith('e m ')).join('\n') + '\n');
  const parted = replayOnDesktop(lost);
  check(parted.status === 1 && /differs from the recording at frame \d+/.test(parted.err) && /player/.test(parted.err),
        `without the finger's moves it parts from the recording, naming the player: ${parted.err.trim()}`);

  // --- a command that sets the store behind the game's back ends the recording ------------------------------
  await command(page, 'store set Money 5');
  check(await page.evaluate(() => window.gymfloor.replay()) === null, 'setting the store by command ends the recording');
  await tapElement(page, 'menu-button');
  await page.waitForTimeout(200);
  await tapElement(page, 'download-replay');
  await page.waitForTimeout(300);
  const note = await page.evaluate(() => document.getElementById('replay-note').textContent);
  check(/no longer recorded/.test(note), `the menu says so: "${note}"`);
  await context.close();
} catch (e) {
  guarded(e);
}
const status = finish([server.stop]);
if (figures.bytes && figures.gameSeconds)
  console.log(`replay: ${figures.bytes} bytes for ${figures.gameSeconds.toFixed(1)} s of game ` +
              `(${(figures.bytes / 1024 / (figures.gameSeconds / 60)).toFixed(1)} kB a game-minute); ` +
              `the desktop played it in ${figures.replayMs} ms; ${figures.frameTimes} frame time lines`);
process.exit(status);
