// ./run web test: the web build in headless Chromium, as a phone would open it.
//   - the page loads and the game draws its first frame (time from navigation to first frame);
//   - a first visit boots into the tutorial;
//   - the canvas fills the portrait screen at the device pixel ratio, and a landscape page shows
//     the game letterboxed in portrait shape;
//   - a scripted touch sequence (the browser's own touch input, through DevTools' Input domain)
//     drags a wheel and the picture changes where the cannon is;
//   - the screenshot is not blank (saved as build-web/check/game.png);
//   - a reload keeps the save;
//   - frames per second of the page's own frame loop.
// Options: --keep (leave the server running and print its address), --fps-scene NAME (also
// measure the frame rate of that scene, opened directly), --seconds N (fps window, default 5).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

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

async function startServer() {
  const server = spawn('python3', [path.join(here, 'serve.py'), '--port', '0', '--dir',
    path.join(root, 'build-web/app')], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /http:\/\/127\.0\.0\.1:\d+\/salvo\.html/.exec(text);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    setTimeout(() => reject(new Error('the server did not start')), 10000);
  });
  return { server, url };
}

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

// A phone: 360×640 CSS pixels at device pixel ratio 2, touch, portrait.
const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

async function main() {
  const { server, url } = await startServer();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--autoplay-policy=document-user-activation-required'],
    // as a phone's browser: sound only after a touch (the driver's default lets pages play at once)
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  });
  const problems = [];
  try {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error' && !/favicon/.test(m.location().url || '') && !/404/.test(m.text())) problems.push(m.text());
    });
    page.on('pageerror', (e) => problems.push(String(e)));

    // A first visit.
    const t0 = Date.now();
    await page.goto(url);
    if (!(await waitForFirstFrame(page, 'first visit'))) return;
    const first = await page.evaluate(() => window.salvo);
    const audio = () => page.evaluate(() => JSON.stringify([navigator.userActivation.hasBeenActive,
      Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none']));
    const firstAudio = await audio();
    figures.firstFrameMs = Math.round(first.firstFrameMs);
    figures.firstFrameWallMs = Date.now() - t0;
    check('first visit boots into the tutorial', first.scene === 'Tutorial', `scene '${first.scene}'`);

    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, dpr: devicePixelRatio };
    });
    check('the canvas fills the portrait screen at the device pixel ratio',
      canvas.cssWidth === 360 && canvas.cssHeight === 640 &&
      canvas.width === Math.round(360 * canvas.dpr) && canvas.height === Math.round(640 * canvas.dpr),
      `${canvas.width}×${canvas.height} pixels for ${canvas.cssWidth}×${canvas.cssHeight} CSS at ${canvas.dpr}`);

    await page.waitForTimeout(1500);  // let the scene settle
    const before = await page.locator('#canvas').screenshot();
    fs.writeFileSync(path.join(out, 'game.png'), before);
    const stats = await imageStats(page, before);
    check('the screenshot is not blank', stats.colours > 16 && stats.deviation > 4,
      `${stats.colours} colours, brightness deviation ${stats.deviation.toFixed(1)} (build-web/check/game.png)`);

    // Two thumbs at once: each finger reaches the event system as its own pointer, at its place
    // in screen pixels (y up), through the browser's touch events.
    const cdp = await context.newCDPSession(page);
    const dpr = canvas.dpr;
    const thumbs = [{ x: 90, y: 560, id: 1 }, { x: 270, y: 560, id: 2 }];
    const soundBefore = firstAudio;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: thumbs });
    await page.waitForTimeout(300);
    const held = await page.evaluate(() => window.salvo.pointers);
    const at = (t) => ({ x: t.x * dpr, y: (640 - t.y) * dpr });
    const near = (p, t) => Math.abs(p.x - at(t).x) <= 2 && Math.abs(p.y - at(t).y) <= 2;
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
    await page.reload();
    if (!(await waitForFirstFrame(page, 'after a reload'))) return;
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
    await page.setViewportSize({ width: 640, height: 360 });
    await page.waitForTimeout(800);
    const wide = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { cssWidth: r.width, cssHeight: r.height, left: r.left, width: c.width, height: c.height };
    });
    check('a landscape page shows the game letterboxed in portrait shape',
      Math.abs(wide.cssWidth / wide.cssHeight - 9 / 16) < 0.02 && wide.cssHeight === 360 &&
      Math.abs(wide.left - (640 - wide.cssWidth) / 2) < 1 && wide.height === 720,
      `${wide.cssWidth.toFixed(0)}×${wide.cssHeight} CSS in the middle, ${wide.width}×${wide.height} pixels`);
    fs.writeFileSync(path.join(out, 'landscape.png'), await page.screenshot());
    await page.setViewportSize({ width: 360, height: 640 });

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
    check('no errors on the page', problems.length === 0, problems.slice(0, 5).join(' | '));
    if (argv.includes('--keep')) {
      console.log(`serving ${url} (Ctrl+C stops)`);
      await new Promise(() => {});
    }
  } finally {
    await browser.close();
    server.kill();
    const sizes = {};
    for (const f of ['salvo.wasm', 'salvo.data', 'salvo.js', 'salvo.html']) {
      const p = path.join(root, 'build-web/app', f);
      if (fs.existsSync(p)) sizes[f] = fs.statSync(p).size;
    }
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
