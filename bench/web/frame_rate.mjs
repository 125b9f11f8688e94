// The browser's frame rate in the full gym as a phone shows it: headless Chromium drawing with its software
// GL (SwiftShader), 390x844 CSS pixels at device pixel ratio 3 (a 1170x2532 canvas), touch. Each session
// opens the site on a fresh profile, makes every purchase, starts by a tap and plays on untouched until the
// customers have come in (GF_BENCH_WARMUP game seconds), then counts the page's animation frames over
// GF_BENCH_WINDOWS windows of GF_BENCH_FRAMES frames each. GF_BENCH_ROUNDS sessions per site.
//
// With a second site (an earlier build, `make web` of another commit) the two are measured in turns, round
// by round, so that both see the same load on the machine, and the ratio of each window's frame rate to
// the same window of the earlier build is printed beside its goal: at least twice as many frames.
// Without one, the frame rate is printed beside twice the last figure measured before the browser's
// frame was made cheaper (5.6 frames/s on this canvas).
//
// Usage: node bench/web/frame_rate.mjs SITE [EARLIER_SITE]   (the driver is found through GF_WEB_DRIVER)
// The goal lines are appended to the file GYMFLOOR_BENCH_GOALS names, as scripts/run-benchmarks collects
// them, and printed.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import {finish, frameRate, guarded, openFullGym, openGame, openSession, serveSite, startByTouch, state,
        tempDir} from '../../tests/web/harness.mjs';

const [site, earlierSite] = process.argv.slice(2);
if (!site) {
  console.error('usage: frame_rate.mjs SITE [EARLIER_SITE]');
  process.exit(2);
}
const setting = (name, fallback) => Number(process.env[name] || fallback);
const rounds = setting('GF_BENCH_ROUNDS', 2);
const windows = setting('GF_BENCH_WINDOWS', 5);
const frames = setting('GF_BENCH_FRAMES', 30);
const warmup = setting('GF_BENCH_WARMUP', 15);
// 5.6 frames/s: the full gym on this canvas at the end of the previous work on the browser's frame.
const before = 5.6;

const builds = [{name: 'this build', dir: site}];
if (earlierSite) builds.push({name: 'the earlier build', dir: earlierSite});

// The CPU time the browser's GPU process (where SwiftShader draws) has used, in ms; null where /proc or
// the process cannot be found. Less disturbed by the machine's load than the frame rate.
function gpuProcess(profile) {
  const line = execFileSync('ps', ['-eo', 'pid,args']).toString().split('\n')
                 .find(l => l.includes(profile) && l.includes('--type=gpu-process'));
  return line ? line.trim().split(/\s+/)[0] : null;
}
function cpuMs(pid) {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) * 10;  // utime + stime, in 10 ms ticks
  } catch {
    return null;
  }
}

// One session: the figures of each window, and what the page drew them at.
async function session(url) {
  const profile = tempDir('gymfloor-bench-');
  const {context, page} = await openSession(profile);
  try {
    await openGame(page, url);
    await openFullGym(page, startByTouch);
    await page.waitForFunction(t => window.gymfloor.state().time >= t, warmup, {timeout: 600000, polling: 500});
    const gpu = gpuProcess(profile);
    const rates = [];
    for (let i = 0; i < windows; i++) {
      const before = gpu && cpuMs(gpu);
      const rate = await frameRate(page, frames);
      const after = gpu && cpuMs(gpu);
      rates.push({...rate, gpuMs: before !== null && after !== null ? (after - before) / frames : null});
    }
    const s = await state(page);
    const drawn = await page.evaluate(() => ({
      canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
      render: window.gymfloor.renderStats ? window.gymfloor.renderStats() : null,
    }));
    return {rates, customers: s.customers.length, time: s.time, ...drawn};
  } finally {
    await context.close();
  }
}

const spread = values => {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return {median: n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, low: v[0], high: v[n - 1], n};
};
const number = v => v.toFixed(Math.abs(v) >= 100 ? 0 : Math.abs(v) >= 10 ? 1 : 2);
// The same line as the native benchmarks' goals (bench/goal_report.hpp).
function goalLine(what, values, unit, goal) {
  const s = spread(values);
  const line = `${what.padEnd(72)} ${number(s.median)}${unit} (range ${number(s.low)}-${number(s.high)} over ` +
               `${s.n})   goal >= ${number(goal)}${unit}   ${s.median >= goal ? 'met' : 'NOT MET'}`;
  if (process.env.GYMFLOOR_BENCH_GOALS) fs.appendFileSync(process.env.GYMFLOOR_BENCH_GOALS, line + '\n');
  return line;
}

const servers = [];
const lines = [];
try {
  for (const b of builds) {
    const server = await serveSite(b.dir);
    servers.push(server.stop);
    b.url = server.url;
    b.sessions = [];
  }
  for (let r = 0; r < rounds; r++) {
    for (const b of builds) {
      const s = await session(b.url);
      b.sessions.push(s);
      const fps = s.rates.map(x => x.fps);
      const render = s.render ? `, 3D drawn at ${s.render.scene.join('x')} (${s.render.antialiasing}), ` +
                                `${s.render.drawCalls} draw calls` : '';
      const gpu = s.rates.every(x => x.gpuMs !== null) ? `; GPU process CPU ${s.rates.map(x => number(x.gpuMs)).join(' ')} ms a frame` : '';
      console.log(`${b.name}, round ${r + 1}: ${fps.map(number).join(' ')} frames/s${gpu}; game work ` +
                  `${number(spread(s.rates.map(x => x.workMs)).median)} ms a frame; canvas ${s.canvas.join('x')}` +
                  `${render}; ${s.customers} customers at ${number(s.time)} game-s`);
    }
  }
  const where = 'full gym in headless Chromium (software GL), 390x844 at 3x, warm';
  const fpsOf = b => b.sessions.flatMap(s => s.rates.map(x => x.fps));
  lines.push(goalLine(`browser frame rate, ${where}`, fpsOf(builds[0]), ' frames/s', 2 * before));
  if (builds.length > 1) {
    const now = fpsOf(builds[0]), then = fpsOf(builds[1]);
    const t = spread(then);
    lines.push(`${'  the earlier build in the same runs'.padEnd(72)} ${number(t.median)} frames/s (range ` +
               `${number(t.low)}-${number(t.high)} over ${t.n})`);
    lines.push(goalLine(`browser frame rate / the earlier build's, ${where}`, now.map((f, i) => f / then[i]), 'x', 2));
  }
} catch (e) {
  guarded(e);
}
const status = finish(servers);
for (const line of lines) console.log(line);
process.exit(status || lines.length === 0 ? 1 : 0);
