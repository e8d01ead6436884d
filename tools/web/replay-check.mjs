// The replay checks of ./run web test: the committed recording tests/replays/AimingDemo.input,
// carried in a replay link (deflate, then base64url, in the fragment), opens the page and plays
// at the recording's screen (540×960 CSS pixels at pixel ratio 1) from the native build's start
// state (the start hash, checked by the program) through its frames; the native build replays it
// to its recorded end hash. A damaged link gets its one message and starts nothing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// The fragment that carries `text`: salvo.html#replay=LINK.
export function replayLink(text) {
  return zlib.deflateRawSync(Buffer.from(text, 'utf8'), { level: 9 }).toString('base64url');
}

function nativeHash(root, file) {
  const exe = path.join(root, 'build/app/salvo');
  if (!fs.existsSync(exe)) return null;
  const out = execFileSync(exe, ['--headless', '--replay', file, '--state-hash'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
  }).toString();
  const m = /^state hash: ([0-9a-f]{16})$/m.exec(out);
  return m ? m[1] : `(no hash in: ${out.trim()})`;
}

async function playLink(browser, url, fragment, waitFor) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${url}#replay=${fragment}`);
  await page.waitForFunction(waitFor, null, { timeout: 180000 }).catch(() => {});
  const state = await page.evaluate(() => ({ problem: window.salvo.problem, frames: window.salvo.frames }));
  return { context, page, lines, state };
}

export async function replayCheck(browser, url, check, root, out) {
  const file = path.join(root, 'tests/replays/AimingDemo.input');
  const text = fs.readFileSync(file, 'utf8');
  const recorded = /^run end-hash ([0-9a-f]{16})$/m.exec(text)[1];
  const native = nativeHash(root, file);
  if (native !== null)
    check('the native build replays the committed recording to its recorded hash', native === recorded,
      `native ${native}, recorded ${recorded}`);

  const fragment = replayLink(text);
  const run = await playLink(browser, url, fragment,
    () => window.salvo.problem || window.salvo.stopped);
  const hashLine = run.lines.find((l) => /^state hash: /.test(l)) || '(none)';
  const web = hashLine.replace('state hash: ', '');
  check(`a replay link (${fragment.length} characters) opens the page and plays the recording from the native build's start state through its frames`,
    run.state.frames === 400 && /^[0-9a-f]{16}$/.test(web) && !run.state.problem,
    `${run.state.frames} frames, page ${web}; ${run.state.problem || run.lines.find((l) => /^salvo: (the replay|warning)/.test(l))}`);
  check('the page ends the replay in the native build\'s state hash',
    web === recorded && (native === null || web === native), `page ${web}, recorded ${recorded}${native ? `, native ${native}` : ''}`);
  fs.writeFileSync(path.join(out, 'replay-link.png'), await run.page.screenshot());
  await run.context.close();

  // A replay the game keeps (the win window's "Save replay") is offered as a file and as a link.
  {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, acceptDownloads: true });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.salvo.firstFrameMs !== null, null, { timeout: 180000 });
    const [download, link] = await Promise.all([
      page.waitForEvent('download', { timeout: 30000 }),
      page.evaluate((t) => window.salvo.offerReplay('Level1-20270102T152000Z.input', t), text),
    ]);
    const saved = fs.readFileSync(await download.path(), 'utf8');
    check('a replay the page keeps is downloaded as its file', download.suggestedFilename() === 'Level1-20270102T152000Z.input' && saved === text,
      `${download.suggestedFilename()}, ${saved.length} of ${text.length} bytes${saved === text ? ', the same' : ', not the same'}`);
    await context.close();
    const offered = await playLink(browser, url, link.slice(link.indexOf('#replay=') + 8),
      () => window.salvo.problem || window.salvo.stopped);
    const offeredHash = (offered.lines.find((l) => /^state hash: /.test(l)) || '(none)').replace('state hash: ', '');
    check(`and as a link (${link.length} characters) that plays it to the native build's end`,
      offeredHash === recorded && !offered.state.problem, `page ${offeredHash}, recorded ${recorded}${offered.state.problem ? `; ${offered.state.problem}` : ''}`);
    await offered.context.close();
  }

  // Damaged links: one message each, and the game never starts (so the save is not touched).
  const flipped = Buffer.from(fragment, 'base64url');
  flipped[Math.floor(flipped.length / 2)] ^= 0x55;
  const edited = text.replace(/\n20 move 0 \S+/, '\n20 move 0 1');
  const cases = [
    ['not a link', 'a!b', 'This replay link is damaged: it is not in the form of a replay link.'],
    ['cut short', fragment.slice(0, fragment.length >> 1), 'This replay link is damaged: what it carries does not unpack.'],
    ['a bit flipped', flipped.toString('base64url'), /^(This replay link is damaged: |The game stopped: the replay link)/],
    ['edited text', replayLink(edited),
      'The game stopped: the replay link is damaged or not a recording of this game: its text does not match its check line; it cannot be replayed'],
  ];
  for (const [what, link, says] of cases) {
    const r = await playLink(browser, url, link, () => window.salvo.problem);
    const problem = r.state.problem || '';
    const ok = says instanceof RegExp ? says.test(problem) : problem.startsWith(says);
    check(`a damaged replay link (${what}) gets one message`, ok, problem || '(no message)');
    await r.context.close();
  }
}
