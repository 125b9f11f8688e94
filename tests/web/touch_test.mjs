// Touch and layout on a phone: a second finger's tap while the first steers leaves the avatar walking;
// a phone on its side says to turn it upright; on a screen wider than the game the bars beside it steer
// too; and none of this puts a warning on the console. The saved game is checked after a fresh start.
//
// Usage: node tests/web/touch_test.mjs SITE_DIR OUT_DIR   (the driver is found through GF_WEB_DRIVER)
import fs from 'node:fs';
import {check, finish, guarded, openGame, openSession, phone, returningPlayer, savesSettled, screenshot, serveSite,
        startByTouch, state, storeOf, tempDir} from './harness.mjs';

const [builtSite, out] = process.argv.slice(2);
if (!builtSite || !out) {
  console.error('usage: touch_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const server = await serveSite(builtSite);
const url = server.url;

const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
// How far the avatar walks in `ms` while the touches stay as they are.
async function walked(page, ms) {
  const from = (await state(page)).player.pos;
  await page.waitForTimeout(ms);
  return distance(from, (await state(page)).player.pos);
}

try {
  const profile = tempDir('gymfloor-touch-');
  let {context, page, cdp} = await openSession(profile);
  await openGame(page, url);
  await returningPlayer(page, 700);
  await openGame(page, url);
  check(await startByTouch(page), 'the game starts');
  const touches = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});

  // --- two fingers: the first steers, a second taps the game and lifts, then taps a message ------------
  // (In the protocol's touch events a point listed with touchEnd is the one lifted.)
  const stick = {x: 195, y: 640, id: 1};
  const held = {...stick, x: stick.x + 15};  // a short push: the walk must stay clear of the lockers on the right
  await touches('touchStart', [stick]);
  await touches('touchMove', [held]);
  const alone = await walked(page, 800);
  check(alone > 0.2, `one finger steers the avatar (${alone.toFixed(2)} in 0.8 s)`);
  const other = {x: 300, y: 420, id: 2};
  await touches('touchStart', [held, other]);
  await page.waitForTimeout(80);
  await touches('touchEnd', [other]);
  const after = await walked(page, 800);
  check(after > 0.2, `after a second finger's tap on the game the avatar walks on (${after.toFixed(2)} in 0.8 s)`);
  // A message over the game is tapped away by a second finger while the first steers on.
  await page.evaluate(() => Module.gfMessage('A line for the player'));
  const box = await page.evaluate(() => {
    const r = document.getElementById('message').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  const onMessage = {...box, id: 3};
  await touches('touchStart', [held, onMessage]);
  await page.waitForTimeout(80);
  await touches('touchEnd', [onMessage]);
  await page.waitForTimeout(300);
  const gone = await page.evaluate(() => document.getElementById('message').hidden);
  check(gone, 'a second finger taps the message away');
  const walkingOn = await walked(page, 800);
  check(walkingOn > 0.2, `and the avatar walks on (${walkingOn.toFixed(2)} in 0.8 s)`);
  await touches('touchMove', [{...held, y: held.y - 40}]);
  const turned = await walked(page, 800);
  check(turned > 0.2, `the first finger still steers (${turned.toFixed(2)} in 0.8 s)`);
  await touches('touchEnd', [{...held, y: held.y - 40}]);
  await page.waitForTimeout(300);
  const stopped = await walked(page, 500);
  check(stopped < 0.1, `lifting it stops the avatar (${stopped.toFixed(2)} in 0.5 s)`);

  // --- on its side: the phone says to turn it upright ---------------------------------------------------------
  await page.setViewportSize({width: phone.viewport.height, height: phone.viewport.width});
  await page.waitForTimeout(800);
  const sideways = await page.evaluate(() => {
    const u = document.getElementById('upright');
    const r = u.getBoundingClientRect();
    return {shown: getComputedStyle(u).display !== 'none', text: u.textContent.trim(), w: r.width, h: r.height};
  });
  check(sideways.shown && sideways.text === 'Turn your phone upright to play' &&
        sideways.w === phone.viewport.height && sideways.h === phone.viewport.width,
        `on its side the phone shows "${sideways.text}" over the whole screen (${sideways.w}x${sideways.h})`);
  await screenshot(page, out, '7-sideways');
  await page.setViewportSize(phone.viewport);
  await page.waitForTimeout(800);
  const upright = await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display);
  check(upright === 'none', 'held upright again the game shows');

  // --- a screen wider than the game: the bar beside it steers -------------------------------------------------
  const wide = {width: 640, height: 844};
  await page.setViewportSize(wide);
  await page.waitForTimeout(800);
  const column = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, right: r.right};
  });
  check(column.left > 40, `a wide screen has bars beside the game (${column.left.toFixed(0)} px each)`);
  const bar = {x: column.left / 2, y: 640, id: 3};
  await touches('touchStart', [bar]);
  await touches('touchMove', [{...bar, y: bar.y - 45}]);
  const fromBar = await walked(page, 800);
  await touches('touchEnd', [{...bar, y: bar.y - 45}]);
  check(fromBar > 0.2, `a finger on the bar beside the game steers the avatar (${fromBar.toFixed(2)} in 0.8 s)`);
  await page.setViewportSize(phone.viewport);

  // A touch the browser will not let be cancelled (a touchcancel) draws no warning either.
  await touches('touchStart', [stick]);
  await touches('touchCancel', []);
  await page.waitForTimeout(300);
  const buffers = await page.evaluate(() => window.gymfloorAudio ? window.gymfloorAudio.played : -1);
  check(buffers > 0, `the sound plays through the audio worklet (${buffers} buffers played)`);
  const warnings = page.gfConsole.filter(l => /touch|cancel|deprecat|ScriptProcessor/i.test(l));
  check(warnings.length === 0, `no touch or deprecation warnings on the console${warnings.length ? ': ' + warnings.join(' | ') : ''}`);
  await savesSettled(page);
  // Walking about may have bought something: the save holds what the game held.
  const played = JSON.stringify(await storeOf(page));
  await context.close();

  ({context, page} = await openSession(profile));
  await openGame(page, url);
  const saved = JSON.stringify(await storeOf(page));
  check(saved === played, `after a fresh start the save is what the game held (${saved})`);
  await context.close();
} catch (e) {
  guarded(e);
}
process.exit(finish([server.stop]));
