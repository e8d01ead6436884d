// ./run web test: the web page in headless Chromium, as a phone would open it (390×844 CSS
// pixels at pixel ratio 3, touch), served by tools/web/serve.py from build-web/site:
//   - the first visit: first frame, its download (at most 2.8 MB compressed), the tutorial by
//     touch, two thumbs at once, the save kept across a reload, which moves only validators;
//   - the page as an app: installable, offline play and a new build through the service worker,
//     a failed download with its retry, no WebGL 2, refused storage, the render scale, the first
//     frame in five fresh profiles;
//   - the server (only the page's files, 400 for malformed paths, validators, network addresses)
//     and ./run's usage line.
// Options: --keep (leave the server running and print its address), --fps-scene NAME (also
// measure the frame rate of that scene, opened directly), --seconds N (fps window, default 5).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { backGestureCheck } from './back-check.mjs';
import { replayCheck } from './replay-check.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const out = path.join(root, 'build-web/check');
fs.mkdirSync(out, { recursive: true });

const argv = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const fpsScenes = argv.flatMap((a, i) => (a === '--fps-scene' ? [argv[i + 1]] : []));
const fpsSeconds = Number(opt('--seconds', '5'));

let passed = 0;
let failed = 0;
let skipped = 0;
const figures = {};
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` — ${detail}` : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.SALVO_CHROMIUM) return process.env.SALVO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set SALVO_CHROMIUM');
}

const site = path.join(root, 'build-web/site');

// The page's server on a free port of 127.0.0.1 (or `args`), each answer it gives kept in
// `answers` ({ method, path, status, bytes }) so a visit's traffic can be read from it.
async function startServer(dir = site, args = ['--port', '0']) {
  const server = spawn('python3', [path.join(here, 'serve.py'), ...args, '--dir', dir, '--log'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const answers = [];
  const lines = [];
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      let nl;
      while ((nl = text.indexOf('\n')) >= 0) {
        const line = text.slice(0, nl);
        text = text.slice(nl + 1);
        const m = /^serve: (GET|HEAD) (\S+) (\d+) (\d+)$/.exec(line);
        if (m) answers.push({ method: m[1], path: m[2], status: Number(m[3]), bytes: Number(m[4]) });
        else lines.push(line);
        const link = /http:\/\/\S+\/salvo\.html/.exec(line);
        if (link && /Salvo is at/.test(line)) resolve(link[0]);
      }
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    setTimeout(() => reject(new Error('the server did not start')), 10000);
  });
  return { server, url, answers, lines };
}

const stopServer = (s) => new Promise((resolve) => {
  if (s.server.exitCode !== null || s.server.signalCode !== null) return resolve();
  s.server.once('exit', resolve);
  s.server.kill();
});

// The program files of the published page (their content-hashed names) and their sizes.
function programFiles(dir = site) {
  const names = fs.readdirSync(dir).filter((f) => /^salvo\.[0-9a-f]{12}\.(js|wasm|data)$/.test(f));
  const sent = names.reduce((n, f) => n + fs.statSync(path.join(dir, `${f}.gz`)).size, 0);
  return { names, sent };
}

// A raw request (the path as given, no URL clean-up on the way), for the server's own checks.
function rawGet(url, rawPath, headers = {}) {
  const u = new URL(url);
  return new Promise((resolve) => {
    const req = http.request({ host: u.hostname.replace(/^\[(.*)\]$/, '$1'), port: u.port, path: rawPath, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', (e) => resolve({ status: 0, error: String(e), headers: {}, body: Buffer.alloc(0) }));
    req.end();
  });
}

// The server: only the page's own files, malformed paths refused with 400 (and the server still
// there after them), validators on every file, long-lived caching for content-hashed names.
async function serverCheck(url) {
  const { names } = programFiles();
  const wasm = names.find((n) => n.endsWith('.wasm'));
  const cases = [
    ['/salvo.html', 200], ['/', 302], [`/${wasm}`, 200], ['/manifest.webmanifest', 200], ['/icon-192.png', 200],
    ['/sw.js', 200], ['/salvo.wasm', 404], ['/CMakeCache.txt', 404], ['/cmake_install.cmake', 404],
    ['/app/salvo.html', 400], ['/../CMakeCache.txt', 400], ['/%2e%2e/CMakeCache.txt', 400],
    ['/..%2fCMakeCache.txt', 400], ['/salvo.wasm%00.wasm', 400], ['/salvo.html%00', 400], ['/%ff', 400],
    ['/.git', 400], ['/salvo.html%5c..', 400], [`/${wasm}.gz`, 404], ['/deps/include', 400],
  ];
  const wrong = [];
  for (const [p, status] of cases) {
    const r = await rawGet(url, p);
    if (r.status !== status) wrong.push(`${p} → ${r.status || r.error} (wanted ${status})`);
  }
  const still = await rawGet(url, '/salvo.html');
  check('the server serves only the page\'s own files and answers malformed paths with 400',
    wrong.length === 0 && still.status === 200,
    wrong.length ? wrong.join('; ') : `${cases.length} paths (…%00.wasm, ../, %2e%2e, the build folder's files), still serving`);
  const files = fs.readdirSync(site).filter((f) => !f.endsWith('.gz')).sort();
  // The levels after the first are the page's files too, each under its content-hashed name.
  const levels = files.filter((f) => /^Level\d+\.[0-9a-f]{12}\.json$/.test(f));
  check('the published folder holds the page\'s files only',
    files.join(' ') === ['icon-192.png', 'icon-512.png', 'manifest.webmanifest', 'salvo.html', ...names, ...levels, 'sw.js'].sort().join(' '),
    files.join(' '));

  const gz = { 'Accept-Encoding': 'gzip' };
  const page = await rawGet(url, '/salvo.html', gz);
  const prog = await rawGet(url, `/${wasm}`, gz);
  const byTag = await rawGet(url, '/salvo.html', { ...gz, 'If-None-Match': page.headers.etag });
  const byDate = await rawGet(url, `/${wasm}`, { ...gz, 'If-Modified-Since': prog.headers['last-modified'] });
  const plain = await rawGet(url, '/salvo.html');
  check('answers carry validators and a second request with them moves none of the file',
    page.headers.etag && page.headers['last-modified'] && /no-cache/.test(page.headers['cache-control']) &&
    /Accept-Encoding/.test(page.headers.vary || '') && page.headers['content-encoding'] === 'gzip' &&
    byTag.status === 304 && byTag.body.length === 0 && byDate.status === 304 && byDate.body.length === 0 &&
    plain.headers.etag !== page.headers.etag,
    `salvo.html: ETag ${page.headers.etag}, Cache-Control ${page.headers['cache-control']}, Vary ${page.headers.vary}; ` +
    `If-None-Match → ${byTag.status}, If-Modified-Since → ${byDate.status}`);
  check('content-hashed names may be kept for a year',
    /max-age=31536000/.test(prog.headers['cache-control'] || '') && /immutable/.test(prog.headers['cache-control']),
    `${wasm}: ${prog.headers['cache-control']}`);
}

// `--host 0.0.0.0` names this machine's network addresses; an IPv6 address is bracketed.
async function hostCheck() {
  const own = Object.values(os.networkInterfaces()).flat()
    .filter((a) => a.family === 'IPv4' && !a.internal).map((a) => a.address);
  const open = await startServer(site, ['--host', '0.0.0.0', '--port', '0']);
  await new Promise((r) => setTimeout(r, 300));
  const printed = open.lines.join('\n');
  await stopServer(open);
  check('--host 0.0.0.0 prints the machine\'s network addresses',
    own.every((a) => printed.includes(`http://${a}:`)) && /every network/.test(printed),
    own.length ? `${own.join(', ')} printed` : 'this machine has no network address besides 127.0.0.1');
  let six;
  try {
    six = await startServer(site, ['--host', '::1', '--port', '0']);
  } catch {
    skipped++;
    console.log('skip an IPv6 address bracketed in the link — this machine cannot listen on ::1');
    return;
  }
  const r = await rawGet(six.url, '/salvo.html');
  await stopServer(six);
  check('an IPv6 address is bracketed in the printed link', /^http:\/\/\[::1\]:\d+\/salvo\.html$/.test(six.url) && r.status === 200,
    `${six.url} → ${r.status || r.error}`);
}

// `./run foo`: one usage line naming every command the script's header lists.
function usageCheck() {
  let err = '', code = 0;
  try {
    execFileSync(path.join(root, 'run'), ['foo'], { stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    code = e.status;
    err = String(e.stderr);
  }
  const commands = fs.readFileSync(path.join(root, 'run'), 'utf8').split('\n')
    .map((l) => /^#\s+(\.\/run(?: [a-z]+)?)/.exec(l)).filter(Boolean).map((m) => m[1]);
  const lines = err.trim().split('\n');
  const missing = [...new Set(commands)].filter((c) => !new RegExp(`${c.replace(/[./]/g, '\\$&')}[ ,)]`).test(lines[0]));
  check('./run foo prints one usage line with every command', code === 2 && lines.length === 1 && missing.length === 0,
    missing.length ? `missing ${missing.join(', ')}: ${err.trim()}` : lines[0]);
}

// What the server answered from `from` on (an index into answers).
const traffic = (answers, from) => {
  const part = answers.slice(from);
  return { part, bytes: part.reduce((n, a) => n + a.bytes, 0), full: part.filter((a) => a.status === 200) };
};

// Pixels of a PNG screenshot: decoded in the page itself (no image library needed here).
async function imageStats(page, png, box) {
  return page.evaluate(async ({ b64, box }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const r = box || { x: 0, y: 0, width: img.width, height: img.height };
    const d = g.getImageData(r.x, r.y, r.width, r.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0;
    for (let i = 0; i < d.length; i += 4) {
      const v = d[i] * 0.3 + d[i + 1] * 0.59 + d[i + 2] * 0.11;
      sum += v;
      sum2 += v * v;
      if (colours.size < 5000) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    }
    const n = d.length / 4;
    return { width: img.width, height: img.height, colours: colours.size, mean: sum / n,
             deviation: Math.sqrt(Math.max(0, sum2 / n - (sum / n) ** 2)) };
  }, { b64: png.toString('base64'), box });
}

// Share of pixels that differ (by more than a small tolerance) between two screenshots.
async function difference(page, a, b) {
  return page.evaluate(async ({ a, b }) => {
    const load = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const x = await load(a), y = await load(b);
    if (x.length !== y.length) return 1;
    let changed = 0;
    for (let i = 0; i < x.length; i += 4)
      if (Math.abs(x[i] - y[i]) + Math.abs(x[i + 1] - y[i + 1]) + Math.abs(x[i + 2] - y[i + 2]) > 24) changed++;
    return changed / (x.length / 4);
  }, { a: a.toString('base64'), b: b.toString('base64') });
}

async function waitForFirstFrame(page, what) {
  try {
    await page.waitForFunction(() => window.salvo && (window.salvo.firstFrameMs !== null || window.salvo.problem),
      null, { timeout: 90000 });
  } catch {
    return check(`${what}: the game draws its first frame`, false, 'no frame within 90 s');
  }
  const s = await page.evaluate(() => window.salvo);
  return check(`${what}: the game draws its first frame`, !s.problem, s.problem || `${s.firstFrameMs.toFixed(0)} ms after navigation`);
}

// Frames per second of the page's loop (the browser paces it by its animation frames, 60 here),
// and the time the game's own work takes per frame (what it could reach unpaced).
async function framesPerSecond(page, seconds) {
  const read = () => page.evaluate(() => [window.salvo.frames, window.salvo.workMs, performance.now()]);
  const a = await read();
  await page.waitForTimeout(seconds * 1000);
  const b = await read();
  const frames = b[0] - a[0];
  return { fps: frames / ((b[2] - a[2]) / 1000), msPerFrame: frames > 0 ? (b[1] - a[1]) / frames : NaN };
}

const saveRecord = (page) => page.evaluate(() => UTF8ToString(Module._SalvoSaveRecord()));
const filesSynced = (page) => page.waitForFunction(() => {
  const s = Module.salvoSync;
  return s && s.done > 0 && !s.running && !s.again;
}, null, { timeout: 20000 }).then(() => true, () => false);

// One finger dragged from a to b through the browser's touch input (touchstart/move/end events).
async function touchDrag(cdp, a, b, steps = 12, id = 1) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: a.x, y: a.y, id }] });
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
      touchPoints: [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id }] });
    await new Promise((r) => setTimeout(r, 30));
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The live scene's objects by path, with their transforms and component types.
async function sceneObjects(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._SalvoSceneText()));
  const found = {};
  const walk = (o, at) => {
    const p = `${at}/${o.name}`;
    found[p] = { transform: o.transform || {}, types: (o.components || []).map((c) => c.type) };
    for (const c of o.children || []) walk(c, p);
  };
  for (const o of JSON.parse(text).objects || []) walk(o, '');
  return found;
}

// One finger per wheel, both at once: each turns along a circle about its wheel (angles from
// 12 o'clock, clockwise, as the game's input scripts write them).
async function turnWheels(cdp, wheels, steps = 16) {
  const at = (w, k) => {
    const a = ((w.from + (w.to - w.from) * k / steps) * Math.PI) / 180;
    return { x: w.x + w.r * Math.sin(a), y: w.y - w.r * Math.cos(a), id: w.id };
  };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: wheels.map((w) => at(w, 0)) });
  for (let k = 1; k <= steps; k++) {
    await new Promise((r) => setTimeout(r, 40));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: wheels.map((w) => at(w, k)) });
  }
  await new Promise((r) => setTimeout(r, 40));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The wheels of the scene on screen (CSS pixels), from their interface positions on the canvas
// (origin in the middle, reference 1080 wide, as the game's canvases are laid out).
function wheelsOnScreen(objects, css) {
  const scale = css.width / 1080;
  return Object.entries(objects)
    .filter(([, o]) => o.types.some((t) => /SteeringWheelUI$/.test(t)))
    .map(([name, o], i) => ({ name, id: i + 1, x: css.width / 2 + o.transform.position[0] * scale,
                              y: css.height / 2 - o.transform.position[1] * scale, r: 140 * scale }));
}

const rotation = (o) => (o && o.transform.rotation) || [0, 0, 0];

const tutorialDone = (record) => {
  try {
    return JSON.parse(record.split('\n').slice(1).join('\n')).Tutorial.IsCompleted === true;
  } catch {
    return false;
  }
};

// The tutorial played by touch, as its own input script (content/input/Tutorial.input) plays it:
// each "arc" a finger turning round a wheel, each press and release a tap, at the script's
// frames (60 a second) and in its screen's pixels, sent as the browser's touch events. The
// wheels turn the cannon (read from the live scene) and the finished tutorial is saved.
async function tutorialCheck(page, cdp, css) {
  const objects = await sceneObjects(page);
  if (wheelsOnScreen(objects, css).length < 2) {
    skipped++;
    console.log('skip the tutorial played by touch — the tutorial scene has no wheels yet');
    return false;
  }
  const lines = fs.readFileSync(path.join(root, 'content/input/Tutorial.input'), 'utf8').split('\n')
    .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
  let sw = 540, sh = 960;
  const toCss = (x, y) => ({ x: (x / sw) * css.width, y: css.height - (y / sh) * css.height });
  const barrel = Object.keys(objects).find((k) => /\/Barrel$/.test(k));
  const turret = Object.keys(objects).find((k) => /\/Turret$/.test(k));
  let frame = 0;
  let turned = objects;
  const until = async (f) => { if (f > frame) await page.waitForTimeout(((f - frame) * 1000) / 60); frame = Math.max(frame, f); };
  for (const line of lines) {
    const w = line.split(/\s+/);
    if (w[0] === 'screen') { sw = Number(w[1]); sh = Number(w[2]); continue; }
    const f = Number(w[0]);
    if (w[1] === 'arc') {
      await until(f);
      const c = toCss(Number(w[3]), Number(w[4]));
      const r = (Number(w[5]) / sw) * css.width;
      await turnWheels(cdp, [{ x: c.x, y: c.y, r, id: Number(w[2]) + 1, from: Number(w[6]), to: Number(w[7]) }],
                       Number(w[8]));
      frame += Number(w[8]) + 2;
      await page.waitForTimeout(300);
      turned = await sceneObjects(page);  // the cannon as the wheels left it (before the shot moves on)
    } else if (w[1] === 'press' || w[1] === 'release') {
      if (w[1] === 'press') {
        // The shot waits for the cannon to load and the level to be won: give each tap time.
        await until(f);
        await page.waitForTimeout(1500);
      }
      const p = toCss(Number(w[3]), Number(w[4]));
      await cdp.send('Input.dispatchTouchEvent', w[1] === 'press'
        ? { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: Number(w[2]) + 1 }] }
        : { type: 'touchEnd', touchPoints: [] });
      if (w[1] === 'release' && !fs.existsSync(path.join(out, 'tutorial.png')))
        fs.writeFileSync(path.join(out, 'tutorial.png'), await page.locator('#canvas').screenshot());
    }
    if (w[1] === 'arc' || w[1] === 'release') await page.waitForTimeout(100);
  }
  const after = turned;
  const moved = Math.abs(rotation(after[barrel])[0] - rotation(objects[barrel])[0]) > 1 ||
    Math.abs(rotation(after[turret])[1] - rotation(objects[turret])[1]) > 1;
  check('the tutorial by touch turns the cannon', Boolean(barrel && turret && after[barrel] && moved),
    `barrel ${rotation(objects[barrel])[0].toFixed(1)}° → ${after[barrel] ? rotation(after[barrel])[0].toFixed(1) : '-'}°`);
  const done = await page.waitForFunction(() => /"IsCompleted":true/.test(UTF8ToString(Module._SalvoSaveRecord())),
    null, { timeout: 40000 }).then(() => true, () => false);
  check('the tutorial played by touch is finished and saved', done, (await saveRecord(page)).split('\n')[1] || '');
  return done;
}

// Two thumbs turn the two wheels at once through the browser's touch events; the cannon turns and
// the barrel's elevation changes (read from the live scene), and the picture changes with them.
// In the aiming scene (the tutorial unlocks one wheel at a time), in its own browser profile:
// two tabs of the game would share one save.
async function wheelCheck(browser, url, css) {
  const where = 'the aiming scene';
  const own = await browser.newContext(phone);
  const target = await own.newPage();
  await target.goto(`${url}?scene=AimingDemo`);
  if (!(await waitForFirstFrame(target, 'aiming scene'))) return;
  await target.waitForTimeout(1000);
  const cdp = await own.newCDPSession(target);
  const before = await sceneObjects(target);
  const wheels = wheelsOnScreen(before, css);
  if (!check(`${where}: two wheels on screen`, wheels.length === 2, wheels.map((w) => w.name).join(', '))) return;
  const shotBefore = await target.locator('#canvas').screenshot();
  wheels.sort((a, b) => a.x - b.x);
  wheels[0].from = 0; wheels[0].to = 450;   // the left wheel a turn and a quarter clockwise
  wheels[1].from = 0; wheels[1].to = 240;   // the right wheel two thirds of a turn clockwise
  await turnWheels(cdp, wheels);
  await target.waitForTimeout(600);
  const after = await sceneObjects(target);
  const shotAfter = await target.locator('#canvas').screenshot();
  fs.writeFileSync(path.join(out, 'wheels.png'), shotAfter);
  const turret = Object.keys(after).find((k) => /\/Turret$/.test(k));
  const barrel = Object.keys(after).find((k) => /\/Barrel$/.test(k));
  const yaw0 = rotation(before[turret])[1], yaw1 = rotation(after[turret])[1];
  const pitch0 = rotation(before[barrel])[0], pitch1 = rotation(after[barrel])[0];
  const yawTurned = Math.abs(((yaw1 - yaw0 + 540) % 360) - 180) > 3;
  const pitchTurned = Math.abs(pitch1 - pitch0) > 1;
  check('two thumbs turn both wheels at once: the cannon turns and the barrel moves',
    yawTurned && pitchTurned,
    `turret ${yaw0.toFixed(1)}° → ${yaw1.toFixed(1)}°, barrel ${pitch0.toFixed(1)}° → ${pitch1.toFixed(1)}° in ${where}`);
  const moved = await difference(target, shotBefore, shotAfter);
  check('the picture shows the turned cannon', moved > 0.01, `${(moved * 100).toFixed(1)}% of pixels changed (build-web/check/wheels.png)`);
  await own.close();
}

// A level after the first is not in the first visit's download: the page fetches its scene when
// the level opens (once; a second opening comes from the browser's cache) and plays it.
async function laterSceneCheck(browser, srv, url) {
  const later = fs.readdirSync(site).filter((n) => /^Level\d+\.[0-9a-f]{12}\.json$/.test(n)).sort();
  if (!check('the levels after the first are files of their own, fetched when they open', later.length > 0,
    `${later.length} scene files beside the page`)) return;
  const file = later[later.length - 1], scene = file.split('.')[0];
  const own = await browser.newContext(phone);
  const target = await own.newPage();
  const errors = [];
  target.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  target.on('pageerror', (e) => errors.push(String(e)));
  const from = srv.answers.length;
  await target.goto(`${url}?scene=${scene}`);
  if (!(await waitForFirstFrame(target, scene))) { await own.close(); return; }
  await target.waitForTimeout(500);
  const state = await target.evaluate(() => window.salvo);
  const asked = traffic(srv.answers, from).part.filter((a) => a.path.endsWith(file));
  fs.writeFileSync(path.join(out, 'later-level.png'), await target.locator('#canvas').screenshot());
  check(`a level fetched when it opens plays (${scene})`,
    state.scene === scene && asked.length === 1 && asked[0].status === 200 && errors.length === 0,
    `scene '${state.scene}', ${file} asked ${asked.length} time(s) ${asked.map((a) => `${a.status} ${a.bytes} bytes`).join(', ')}` +
    `${errors.length ? ', errors: ' + errors.join(' | ') : ''} (build-web/check/later-level.png)`);
  const again = srv.answers.length;
  await target.reload();
  if (await waitForFirstFrame(target, `${scene} again`)) {
    const moved = traffic(srv.answers, again).part.filter((a) => a.path.endsWith(file));
    check('opened again, the level comes from the browser\'s cache', moved.every((a) => a.status === 304),
      moved.length ? moved.map((a) => `${a.status} ${a.bytes} bytes`).join(', ') : 'not asked for');
  }
  await own.close();
}

// A phone: 390×844 CSS pixels at device pixel ratio 3, touch, portrait.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const browserOptions = {
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
         '--autoplay-policy=document-user-activation-required'],
  // as a phone's browser: sound only after a touch (the driver's default lets pages play at once)
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
};

const shot = async (page, name) => fs.writeFileSync(path.join(out, name), await page.screenshot());

// "Add to home screen": Chromium's own installability check finds nothing missing, and the
// manifest names the game, its icons, portrait and full screen.
async function installCheck(url) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'salvo-install-'));
  const context = await chromium.launchPersistentContext(dir, { ...phone, ...browserOptions });
  const page = context.pages()[0] || await context.newPage();
  await page.goto(url);
  await waitForFirstFrame(page, 'a profile of its own');
  await keptForOffline(page, await page.evaluate(() => window.salvo.build));
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const { url: manifestUrl, errors, data } = await cdp.send('Page.getAppManifest');
  let m = {};
  try { m = JSON.parse(data || '{}'); } catch { /* checked below */ }
  const sizes = (m.icons || []).map((i) => i.sizes).join(' ');
  check('the page is installable ("Add to home screen" in Chromium\'s checks)',
    installabilityErrors.length === 0 && errors.length === 0 && m.name === 'Salvo' && m.display === 'fullscreen' &&
    m.orientation === 'portrait' && /192x192/.test(sizes) && /512x512/.test(sizes),
    installabilityErrors.length ? installabilityErrors.map((e) => e.errorId).join(', ')
      : `${manifestUrl.split('/').pop()}: ${m.name}, ${m.display}, ${m.orientation}, icons ${sizes}`);
  await context.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

// Waits until the page's service worker holds this build's files (or `seconds` pass).
async function keptForOffline(page, build, seconds = 30) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await page.waitForTimeout(250)) {
    const kept = await page.evaluate(async (b) => {
      const names = await caches.keys();
      return navigator.serviceWorker.controller !== null && names.length === 1 && names[0] === `salvo-${b}`;
    }, build).catch(() => false);
    if (kept) return true;
  }
  return false;
}

// Offline and a new build: a page of its own server (a copy of the published page) is visited
// once, the server stops, and a reload plays from what the service worker kept; then a new build
// is published in its place, and the next visit shows it and the worker keeps the new build only.
async function offlineCheck(browser) {
  const dir = path.join(out, 'site-offline');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(site, dir, { recursive: true });
  let srv = await startServer(dir);
  const port = new URL(srv.url).port;
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    await page.goto(srv.url);
    if (!(await waitForFirstFrame(page, 'a visit to keep'))) return;
    const build = await page.evaluate(() => window.salvo.build);
    if (!check('the service worker keeps the page\'s files', await keptForOffline(page, build), `build ${build}`)) return;
    await stopServer(srv);
    await page.reload();
    const offline = await waitForFirstFrame(page, 'offline (the server stopped)');
    if (offline) {
      const scene = await page.evaluate(() => window.salvo.scene);
      check('an offline reload plays', scene === 'Tutorial', `scene '${scene}', nothing served`);
      await shot(page, 'offline.png');
    }
    // A new build: the same program with one more line, published over the served folder.
    const next = path.join(out, 'app-next');
    fs.rmSync(next, { recursive: true, force: true });
    fs.cpSync(path.join(root, 'build-web/app'), next, { recursive: true, filter: (f) => !/\.(o|a)$/.test(f) });
    fs.appendFileSync(path.join(next, 'salvo.js'), '\n// another build\n');
    execFileSync('python3', [path.join(here, 'publish.py'), '--app', next, '--web', here,
      '--later', path.join(root, 'build-web/later'), '--out', dir], { stdio: 'ignore' });
    srv = await startServer(dir, ['--port', port]);
    await page.reload();
    if (!(await waitForFirstFrame(page, 'after a new build'))) return;
    const newer = await page.evaluate(() => window.salvo.build);
    const kept = newer !== build && await keptForOffline(page, newer);
    check('a new build reaches the page and the service worker keeps it in place of the old one', kept,
      `build ${build} → ${newer}; kept: ${JSON.stringify(await page.evaluate(() => caches.keys()))}`);
    await stopServer(srv);
    await page.reload();
    if (await waitForFirstFrame(page, 'the new build offline'))
      check('offline, the new build plays', (await page.evaluate(() => window.salvo.build)) === newer);
  } finally {
    await context.close();
    await stopServer(srv);
  }
}

// A blocked .wasm: the page says which file failed and offers to try again; the retry starts the
// game. The loading bar counts the whole download in compressed bytes.
async function failedDownloadCheck(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.route('**/*.wasm', (r) => r.abort('connectionfailed'));
  await page.goto(url);
  const shown = await page.waitForSelector('#retry', { state: 'visible', timeout: 30000 }).then(() => true, () => false);
  const text = await page.evaluate(() => document.getElementById('failed').textContent);
  await shot(page, 'download-failed.png');
  check('a blocked .wasm shows what failed and a retry button',
    shown && /\.wasm/.test(text) && (await page.evaluate(() => window.salvo.firstFrameMs)) === null,
    `${text} (build-web/check/download-failed.png)`);
  await page.unroute('**/*.wasm');
  await page.tap('#retry');
  if (await waitForFirstFrame(page, 'after the retry')) {
    const d = await page.evaluate(() => window.salvo.download);
    const { sent } = programFiles();
    check('the loading bar counts the whole download in compressed bytes', d.total === sent && d.done === sent,
      `${d.done} of ${d.total} bytes; the program's three files compressed: ${sent}`);
  }
  await context.close();
}

// No WebGL 2: the page says so and downloads none of the program.
async function noWebglCheck(browser, srv) {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return /webgl/.test(type) ? null : get.call(this, type, ...rest);
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const from = srv.answers.length;
  await page.goto(srv.url);
  await page.waitForFunction(() => window.salvo && window.salvo.problem, null, { timeout: 10000 }).catch(() => {});
  await page.waitForTimeout(1500);
  const problem = await page.evaluate(() => window.salvo.problem);
  const asked = traffic(srv.answers, from).part.map((a) => a.path);
  await shot(page, 'no-webgl.png');
  check('without WebGL 2 the page says so and downloads nothing of the game',
    /WebGL 2/.test(problem || '') && !asked.some((p) => /salvo\.[0-9a-f]+\.(js|wasm|data)/.test(p)) && errors.length === 0,
    `asked for ${asked.join(' ')}${errors.length ? `; errors: ${errors.join(' | ')}` : ''} (build-web/check/no-webgl.png)`);
  await context.close();
}

// IndexedDB refused: the player is told once that progress will not be kept.
async function storageRefusedCheck(browser, url) {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function () { throw new DOMException('The user denied storage', 'SecurityError'); };
  });
  const page = await context.newPage();
  await page.goto(url);
  if (!(await waitForFirstFrame(page, 'storage refused'))) return context.close();
  const seen = await page.waitForSelector('#notice', { state: 'visible', timeout: 10000 }).then(() => true, () => false);
  const text = await page.evaluate(() => document.getElementById('notice-text').textContent);
  await shot(page, 'storage-refused.png');
  await page.tap('#notice-ok');
  // More saves fail the same way: the notice stays away.
  await page.evaluate(() => { Module.salvoSyncFiles(); });
  await page.waitForTimeout(800);
  await page.evaluate(() => { Module.salvoSyncFiles(); });
  await page.waitForTimeout(800);
  const after = await page.evaluate(() => [getComputedStyle(document.getElementById('notice')).display,
                                           window.salvo.storageNotice, Module.salvoSync.failed]);
  check('refused storage is told once', seen && /progress/.test(text) && after[0] === 'none' && after[2] >= 2 && after[1] >= 3,
    `"${text}"; after OK and ${after[2]} more failed saves: ${after[0]} (build-web/check/storage-refused.png)`);
  await context.close();
}

// The render scale, chosen from the measured frame time, with --fps-log in the console.
async function renderScaleCheck(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const logged = [];
  page.on('console', (m) => { if (/Render scale/.test(m.text())) logged.push(m.text()); });
  await page.goto(`${url}?fps-log`);
  if (!(await waitForFirstFrame(page, 'with --fps-log'))) return context.close();
  await page.waitForTimeout(12000);
  const rate = await framesPerSecond(page, fpsSeconds);
  const s = await page.evaluate(() => ({ ...window.salvo.renderScale, css: document.getElementById('canvas').clientWidth,
                                         canvas: document.getElementById('canvas').width, dpr: devicePixelRatio }));
  figures.renderScale = { scale: Number(s.scale.toFixed(3)), pixels: `${s.width}×${s.height}`, fps: Number(rate.fps.toFixed(1)) };
  const last = logged[logged.length - 1] || '';
  const periods = logged.map((l) => Number((/frames (?:took )?([\d.]+) ms/.exec(l) || [])[1])).filter((x) => x > 0);
  check('the render scale is chosen from the frame time and reported (--fps-log)',
    logged.length > 0 && s.canvas === Math.round(s.css * s.dpr) && Math.abs(s.width - s.canvas * s.scale) <= 1 &&
    (s.scale < 1 || periods.every((p) => p <= 1000 / 60 * 1.05)),
    `${last.replace(/^\[info\] /, '')}; ${rate.fps.toFixed(1)} frames per second, the scene at ${s.width}×${s.height} ` +
    `on a canvas ${s.canvas} wide`);
  await shot(page, 'render-scale.png');
  await context.close();
}

// The first frame in fresh profiles (no cache, no service worker): the median of five.
async function firstFrameCheck(browser, url) {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.salvo && window.salvo.firstFrameMs !== null, null, { timeout: 60000 }).catch(() => {});
    times.push(await page.evaluate(() => window.salvo.firstFrameMs));
    await context.close();
  }
  const sorted = times.filter((t) => t !== null).sort((a, b) => a - b);
  const median = sorted.length === 5 ? sorted[2] : Infinity;
  figures.firstFrameMedianMs = Math.round(median);
  check('first frame on localhost within 1 s (median of 5 fresh profiles)', median <= 1000,
    `${times.map((t) => (t === null ? '-' : t.toFixed(0))).join(', ')} ms; median ${median.toFixed(0)} ms`);
}

async function main() {
  const srv = await startServer();
  const { url } = srv;
  browserOptions.executablePath = findChromium();
  const browser = await chromium.launch(browserOptions);
  const problems = [];
  try {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    page.on('pageerror', (e) => problems.push(String(e)));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`${r.status()} ${r.url()}`); });

    // A first visit: everything the page needs, compressed, within the budget.
    const t0 = Date.now();
    const firstFrom = srv.answers.length;
    await page.goto(url);
    if (!(await waitForFirstFrame(page, 'first visit'))) return;
    const first = await page.evaluate(() => window.salvo);
    await keptForOffline(page, first.build);  // the service worker's copies come from the browser's cache
    const firstVisit = traffic(srv.answers, firstFrom);
    figures.firstVisitBytes = firstVisit.bytes;
    check('the first visit downloads at most 2.8 MB compressed', firstVisit.bytes <= 2.8e6,
      `${(firstVisit.bytes / 1e6).toFixed(3)} MB in ${firstVisit.part.length} answers: ` +
      firstVisit.full.map((a) => `${a.path} ${a.bytes}`).join(', '));

    const audio = () => page.evaluate(() => JSON.stringify([navigator.userActivation.hasBeenActive,
      Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none']));
    const firstAudio = await audio();
    figures.firstFrameMs = Math.round(first.firstFrameMs);
    figures.firstFrameWallMs = Date.now() - t0;
    check('first visit boots into the tutorial', first.scene === 'Tutorial', `scene '${first.scene}'`);

    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, dpr: devicePixelRatio,
               scale: window.salvo.renderScale };
    });
    // The canvas (and the interface on it) keeps the device's pixels; the scene is drawn at the
    // render scale of them and stretched.
    check('the canvas fills the portrait screen at the device pixel ratio, the scene drawn at the render scale of it',
      canvas.cssWidth === phone.viewport.width && canvas.cssHeight === phone.viewport.height &&
      canvas.width === Math.round(canvas.cssWidth * canvas.dpr) && canvas.height === Math.round(canvas.cssHeight * canvas.dpr) &&
      canvas.scale.scale <= 1 && Math.abs(canvas.scale.width - canvas.width * canvas.scale.scale) <= 1 &&
      Math.abs(canvas.scale.height - canvas.height * canvas.scale.scale) <= 1,
      `${canvas.width}×${canvas.height} pixels for ${canvas.cssWidth}×${canvas.cssHeight} CSS at ${canvas.dpr}; ` +
      `the scene ${canvas.scale.width}×${canvas.scale.height} (render scale ${canvas.scale.scale.toFixed(2)})`);

    await page.waitForTimeout(1500);  // let the scene settle
    const before = await page.locator('#canvas').screenshot();
    fs.writeFileSync(path.join(out, 'game.png'), before);
    const stats = await imageStats(page, before);
    check('the screenshot is not blank', stats.colours > 16 && stats.deviation > 4,
      `${stats.colours} colours, brightness deviation ${stats.deviation.toFixed(1)} (build-web/check/game.png)`);

    // Two thumbs at once: each finger reaches the event system as its own pointer, at its place
    // in screen pixels (y up), through the browser's touch events.
    const cdp = await context.newCDPSession(page);
    // The screen keeps the device's pixels whatever the render scale: k of them per CSS pixel.
    const cssH = canvas.cssHeight;
    const thumbs = [{ x: 90, y: cssH - 80, id: 1 }, { x: 270, y: cssH - 80, id: 2 }];
    const soundBefore = firstAudio;
    const k = canvas.width / canvas.cssWidth;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: thumbs });
    await page.waitForTimeout(300);
    const held = await page.evaluate(() => window.salvo.pointers);
    const near = (p, t) => Math.abs(p.x - t.x * k) <= 2 && Math.abs(p.y - (cssH - t.y) * k) <= 2;
    check('two fingers at once arrive as two pointers of their own',
      held.length === 2 && held[0].id !== held[1].id && held.every((p) => p.id !== 0) &&
      thumbs.every((t) => held.some((p) => near(p, t))),
      JSON.stringify(held));
    const slid = thumbs.map((t, i) => ({ ...t, y: t.y - 40 * (i + 1) }));
    for (let i = 1; i <= 4; i++)
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
        touchPoints: thumbs.map((t, k) => ({ ...t, y: t.y + (slid[k].y - t.y) * i / 4 })) });
    await page.waitForTimeout(300);
    const moved2 = await page.evaluate(() => window.salvo.pointers);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(300);
    const released = await page.evaluate(() => window.salvo.pointers);
    check('each finger moves its own pointer, and lifting them releases both',
      moved2.length === 2 && slid.every((t) => moved2.some((p) => near(p, t))) && released.length === 0,
      `moved ${JSON.stringify(moved2)}, after lifting ${JSON.stringify(released)}`);
    const soundAfter = await audio();
    // Headless Chromium counts the driver's navigation as a user gesture, so "suspended before the
    // first touch" cannot be shown here; what can: the sound device is the browser's, and it runs.
    check('sound plays once touched (the page\'s own audio context runs)', /"running"\]$/.test(soundAfter),
      `[user activation, audio] ${soundBefore} before the touch, ${soundAfter} after`);

    const css = { width: canvas.cssWidth, height: canvas.cssHeight };
    const finished = await tutorialCheck(page, cdp, css);
    await wheelCheck(browser, url, css);
    await laterSceneCheck(browser, srv, url);

    // A second tab of the game waits and says why, and does not touch the save.
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForFunction(() => window.salvo && (window.salvo.problem || window.salvo.firstFrameMs !== null),
      null, { timeout: 30000 }).catch(() => {});
    const secondState = await second.evaluate(() => window.salvo);
    check('a second tab of the game does not start (one game keeps the save)',
      secondState.firstFrameMs === null && /another tab/.test(secondState.problem || ''), secondState.problem || 'it started');
    fs.writeFileSync(path.join(out, 'second-tab.png'), await second.screenshot());
    await second.close();

    // The save survives a reload.
    const saved = await saveRecord(page);
    check('the game keeps a save record', /^save file: /.test(saved), saved.split('\n')[0]);
    check('the save reached the browser\'s storage (IndexedDB)', await filesSynced(page));
    const againFrom = srv.answers.length;
    await page.reload();
    if (!(await waitForFirstFrame(page, 'after a reload'))) return;
    await page.waitForTimeout(1000);
    const again = traffic(srv.answers, againFrom);
    figures.secondVisitBytes = again.bytes;
    check('a second visit moves only validators', again.full.length === 0 && again.part.every((a) => a.status === 304),
      `${again.part.length} answers (${again.part.map((a) => `${a.path} ${a.status}`).join(', ') || 'none: all kept'}), ` +
      `${again.bytes} bytes of files`);
    const reloaded = await saveRecord(page);
    if (finished) {
      const scene = await page.evaluate(() => window.salvo.scene);
      check('after the tutorial, a reload starts at the first level', scene !== 'Tutorial', `scene '${scene}'`);
    }
    check('a reload keeps the save (the tutorial reached)', reloaded === saved && (finished ? tutorialDone(reloaded) : true),
      reloaded === saved ? saved.split('\n').slice(1).join(' ').slice(0, 160) : `before: ${saved}\nafter: ${reloaded}`);

    const rate = await framesPerSecond(page, fpsSeconds);
    const playing = await page.evaluate(() => window.salvo.scene);
    figures[playing] = { fps: Number(rate.fps.toFixed(1)), msPerFrame: Number(rate.msPerFrame.toFixed(2)) };
    console.log(`     ${playing}: ${figures[playing].fps} frames per second in headless Chromium (SwiftShader), ` +
                `${figures[playing].msPerFrame} ms of the game's work per frame`);

    // Landscape: the game letterboxed in portrait shape.
    const { width: pw, height: ph } = phone.viewport;
    await page.setViewportSize({ width: ph, height: pw });
    await page.waitForTimeout(800);
    const wide = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { cssWidth: r.width, cssHeight: r.height, left: r.left, width: c.width, height: c.height,
               scale: window.salvo.renderScale.scale };
    });
    check('a landscape page shows the game letterboxed in portrait shape',
      Math.abs(wide.cssWidth / wide.cssHeight - 9 / 16) < 0.02 && wide.cssHeight === pw &&
      Math.abs(wide.left - (ph - wide.cssWidth) / 2) < 1 && wide.height === Math.round(pw * canvas.dpr),
      `${wide.cssWidth.toFixed(0)}×${wide.cssHeight} CSS in the middle, ${wide.width}×${wide.height} pixels ` +
      `(render scale ${wide.scale.toFixed(2)})`);
    fs.writeFileSync(path.join(out, 'landscape.png'), await page.screenshot());
    await page.setViewportSize({ width: pw, height: ph });

    for (const scene of fpsScenes) {
      const own = await browser.newContext(phone);  // its own storage: one game per browser profile
      const p = await own.newPage();
      await p.goto(`${url}?scene=${encodeURIComponent(scene)}`);
      if (!(await waitForFirstFrame(p, `scene ${scene}`))) continue;
      await p.waitForTimeout(1000);
      const r = await framesPerSecond(p, fpsSeconds);
      figures[scene] = { fps: Number(r.fps.toFixed(1)), msPerFrame: Number(r.msPerFrame.toFixed(2)) };
      console.log(`     ${scene}: ${figures[scene].fps} frames per second, ${figures[scene].msPerFrame} ms of work per frame`);
      fs.writeFileSync(path.join(out, `${scene}.png`), await p.locator('#canvas').screenshot());
      await own.close();
    }
    check('no errors on the page (no console error, no answer of 400 or more)', problems.length === 0,
      problems.slice(0, 5).join(' | '));
    await context.close();

    // The page as an app: offline, a new build, a failed download, no WebGL 2, refused storage,
    // the render scale, the first frame in fresh profiles; the server and ./run.
    await installCheck(url);
    await offlineCheck(browser);
    await failedDownloadCheck(browser, url);
    await noWebglCheck(browser, srv);
    await storageRefusedCheck(browser, url);
    await renderScaleCheck(browser, url);
    await firstFrameCheck(browser, url);
    await replayCheck(browser, url, check, root, out);
    await backGestureCheck(browser, url, check, phone, out);
    await serverCheck(url);
    await hostCheck();
    usageCheck();
    if (argv.includes('--keep')) {
      console.log(`serving ${url} (Ctrl+C stops)`);
      await new Promise(() => {});
    }
  } finally {
    await browser.close();
    await stopServer(srv);
    const sizes = {};
    for (const f of fs.existsSync(site) ? fs.readdirSync(site) : []) sizes[f] = fs.statSync(path.join(site, f)).size;
    figures.sizes = sizes;
    fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    console.log(`     figures: ${JSON.stringify(figures)}`);
    console.log(`web: ${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
    process.exitCode = failed || !passed ? 1 : 0;
  }
}

main().catch((e) => {
  console.error(`web: ${e.stack || e}`);
  console.log(`web: ${passed} passed, ${failed + 1} failed`);
  process.exitCode = 1;
});
