// The browser's back gesture on the page (./run web test): in a level it opens the game's pause
// window and the page stays; the next one (after a touch or key, as a player's would come)
// resumes the game. In a profile of its own: two tabs of the game would share one save.
import fs from 'node:fs';
import path from 'node:path';

// The windows of the live scene that are open (active all the way up), by name (the window's id).
async function openWindows(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._SalvoSceneText()));
  const open = [];
  const walk = (o, active) => {
    const on = active && o.active !== false;
    if (on && (o.components || []).some((c) => c.type === 'Window')) open.push(o.name);
    for (const c of o.children || []) walk(c, on);
  };
  for (const o of JSON.parse(text).objects || []) walk(o, true);
  return open;
}

export async function backGestureCheck(browser, url, check, phone, out) {
  const own = await browser.newContext(phone);
  const page = await own.newPage();
  try {
    await page.goto(`${url}?scene=Level1`);
    const started = await page.waitForFunction(() => window.salvo && window.salvo.firstFrameMs !== null, null,
      { timeout: 60000 }).then(() => true, () => false);
    if (!started) {
      check('the back gesture opens the pause window', false, 'Level1 did not start');
      return;
    }
    await page.waitForTimeout(1500);
    const address = page.url();
    const before = await openWindows(page);
    const lengthBefore = await page.evaluate(() => history.length);
    await page.keyboard.press('Shift');  // the player's first key: the page makes its history entry
    await page.waitForTimeout(200);
    const lengthArmed = await page.evaluate(() => history.length);
    await page.goBack();
    await page.waitForTimeout(1200);
    const paused = await openWindows(page);
    const state = await page.evaluate(() => ({ backs: window.salvo.backs, frames: window.salvo.frames }));
    await page.waitForTimeout(500);
    const framesLater = await page.evaluate(() => window.salvo.frames);
    fs.writeFileSync(path.join(out, 'back-pause.png'), await page.locator('#canvas').screenshot());
    check('the back gesture opens the pause window and the page stays',
      before.includes('Game') && !before.includes('Pause') && lengthArmed === lengthBefore + 1 &&
      paused.includes('Pause') && !paused.includes('Game') && state.backs === 1 && page.url() === address && framesLater > state.frames,
      `open before: ${before.join(', ')}; history ${lengthBefore} → ${lengthArmed}; after the gesture: ` +
      `${paused.join(', ')} (${state.backs} handed to the game), at ${page.url()} (build-web/check/back-pause.png)`);

    await page.touchscreen.tap(5, 60);  // a touch on the dimmed scene, beside the pause panel
    await page.waitForTimeout(300);
    await page.goBack();
    await page.waitForTimeout(1200);
    const resumed = await openWindows(page);
    const backs = await page.evaluate(() => window.salvo.backs);
    check('the next back gesture resumes the game', resumed.includes('Game') && !resumed.includes('Pause') &&
      backs === 2 && page.url() === address, `open: ${resumed.join(', ')}; ${backs} handed to the game`);
  } finally {
    await own.close();
  }
}
