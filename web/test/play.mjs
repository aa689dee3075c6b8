// Plays the served browser build in Chromium, as a phone and as a tablet would, with touches:
// level 1 solved on the on-screen keys, level 2 seen, the page reloaded and level 2 seen again
// with the coins kept, then offline (the service worker serves everything) level 2 solved too.
// Screenshots of both shapes go to SHOTS; the figures are printed as one JSON line.
//
//   node web/test/play.mjs URL SHOTS_DIR CONTENT_DIR [BARE_URL]
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

const [url, shots, contentDir, bareUrl] = process.argv.slice(2);
if (!url || !shots || !contentDir) {
  console.error('usage: node play.mjs URL SHOTS_DIR CONTENT_DIR [BARE_URL]');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });
// Installed by scripts/web-test.sh outside the repository.
const { chromium } = createRequire(path.join(process.env.PLAYWRIGHT_DIR || process.cwd(), 'x.js'))(
  'playwright-core');

const levels = JSON.parse(readFileSync(path.join(contentDir, 'levels/word_puzzles.json'), 'utf8'))
  .packs[0].levels;
const letters = (level) => level.answer.join('').replace(/[^A-Z]/g, '');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH; set CHROMIUM');
}

const browser = await chromium.launch({
  executablePath: chromiumPath(),
  headless: true,
  args: ['--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--use-angle=swiftshader',
         '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
});

const figures = {};
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
}

async function until(page, test, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(100);
  }
}

const state = (page) => page.evaluate(() => {
  const text = typeof Module !== 'undefined' && Module._quorvel_web_state
    ? UTF8ToString(Module._quorvel_web_state()) : '';
  return text ? JSON.parse(text) : null;
});

// Where to touch, in CSS pixels, or null.
const where = (page, name, key = false) => page.evaluate(([name, key]) => {
  const text = UTF8ToString(Module.ccall('quorvel_web_where', 'number', ['string', 'number'],
                                         [name, key ? 1 : 0]));
  if (!text) return null;
  const [x, y] = text.split(',').map(Number);
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  return { x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height };
}, [name, key]);

// Until an object stands still on screen (what slides or grows in takes touches once it has).
const settled = (page, name, what) => until(page, async () => {
  const a = await where(page, name);
  await page.waitForTimeout(250);
  const b = await where(page, name);
  return a && b && a.x === b.x && a.y === b.y;
}, what);

async function touch(page, name, key = false) {
  const at = await until(page, () => where(page, name, key), name + ' on screen');
  await page.touchscreen.tap(at.x, at.y);
}

async function started(page) {
  await until(page, () => page.evaluate(() => typeof Module !== 'undefined' &&
                                               Module.quorvelFirstFrameAt), 'the first frame', 60);
  return page.evaluate(() => Module.quorvelFirstFrameAt);
}

// The start-up splash gone and the level's screen up.
async function playing(page) {
  return until(page, async () => {
    const s = await state(page);
    if (!s || s.panels.includes('LoadingPanel') || !s.panels.includes('PuzzlePanel')) return null;
    if (await where(page, 'vantorCenterLogo') || await where(page, 'corlithSmallLogo')) return null;
    return s;
  }, 'the level screen', 30);
}

// What the page fetched, as the browser counts it (the local server sends it uncompressed).
const fetched = (page) => page.evaluate(() => performance.getEntriesByType('resource')
  .concat(performance.getEntriesByType('navigation'))
  .reduce((sum, e) => sum + (e.transferSize || e.encodedBodySize || 0), 0));

async function solve(page, level, from = 0) {
  for (const letter of letters(level).slice(from)) {
    await touch(page, letter, true);
    await page.waitForTimeout(40);
  }
}

// Two fingers on the keys, as on a phone: the first holds its key, the second's touch types it,
// and lifting the second types its own.
async function twoFingers(page, first, second) {
  const a = await until(page, () => where(page, first, true), first + ' on screen');
  const b = await until(page, () => where(page, second, true), second + ' on screen');
  const cdp = await page.context().newCDPSession(page);
  const one = { x: a.x, y: a.y, id: 1 }, two = { x: b.x, y: b.y, id: 2 };
  for (const [type, touchPoints] of [['touchStart', [one]], ['touchStart', [one, two]],
                                     ['touchEnd', [one]], ['touchEnd', []]]) {
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    await page.waitForTimeout(60);
  }
  await cdp.detach();
}

// From a solved level's complete screen to the next level, as a player leaves it.
async function nextLevel(page, number) {
  await until(page, async () => {
    const s = await state(page);
    if (s && s.levelText === 'Level ' + number && s.panels.includes('PuzzlePanel') &&
        !s.panels.includes('LevelCompletePanel'))
      return true;
    for (const button of ['giftEarnedGiftButton', 'giftCollectButton', 'noThanksButton']) {
      const at = await where(page, button);
      if (at) { await page.touchscreen.tap(at.x, at.y); break; }
    }
    await page.waitForTimeout(400);
    return false;
  }, 'level ' + number, 40);
}

const saved = (page) => until(page, () => page.evaluate(() => !Module.quorvelSaving()), 'the save');

async function play(shape, viewport, scale) {
  // The local receipt backend's certificate is its own.
  const context = await browser.newContext({ viewport, deviceScaleFactor: scale, isMobile: true,
                                             hasTouch: true, ignoreHTTPSErrors: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => failures.push(shape + ': page error ' + e.message));

  await page.goto(url);
  figures[shape + 'FirstFrameColdMs'] = Math.round(await started(page));
  figures[shape + 'FirstVisitBytes'] = await fetched(page);
  await playing(page);
  await page.screenshot({ path: path.join(shots, shape + '-1-level1.png') });
  await touch(page, 'TutorialPanel/Card/okayButton');
  await page.waitForTimeout(600);
  const frames = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._quorvel_web_frames())));
  await frames();
  await solve(page, levels[0]);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shots, shape + '-2-solved.png') });
  const solving = await frames();
  figures[shape + 'BusiestFrameMs'] = +solving.busiestMs.toFixed(1);
  figures[shape + 'MeanFrameMs'] = +(solving.totalMs / solving.frames).toFixed(1);
  await nextLevel(page, 2);
  const before = await state(page);
  check(before.levelText === 'Level 2', shape + ': level 1 solved by touch, level 2 shows');
  check(before.numCoins > 0, shape + ': level 1 paid coins (' + before.numCoins + ')');
  await page.waitForTimeout(1200);  // the new level slides in
  await page.screenshot({ path: path.join(shots, shape + '-3-level2.png') });
  await saved(page);
  // What copying the save out to the browser's storage took, the last time.
  figures[shape + 'SaveOutMs'] = Math.round(await page.evaluate(() => Module.quorvelLastSaveMs));
  figures[shape + 'SavesOut'] = await page.evaluate(() => Module.quorvelSaves);

  // The service worker has the whole game once it controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(page, () => page.evaluate(() => navigator.serviceWorker.controller !== null),
              'the service worker');
  // From the next start, purchases are validated by the local receipt backend.
  if (shape === 'phone' && process.env.RECEIPT_SETTINGS) {
    await page.evaluate((text) => { FS.writeFile('/save/settings.json', text); Module.quorvelSaveOut(); },
                        process.env.RECEIPT_SETTINGS);
    await saved(page);
  }
  await page.reload();
  figures[shape + 'FirstFrameWarmMs'] = Math.round(await started(page));
  figures[shape + 'WarmStages'] = await page.evaluate(() => Object.fromEntries(
    performance.getEntriesByType('mark').filter((m) => m.name.startsWith('quorvel-'))
      .map((m) => [m.name.slice(8), Math.round(m.startTime)])));
  const after = await playing(page);
  check(after.levelText === 'Level 2', shape + ': after a reload, level 2 again (' + after.levelText + ')');
  check(after.numCoins === before.numCoins,
        shape + ': after a reload, the coins kept (' + after.numCoins + ' of ' + before.numCoins + ')');

  await context.setOffline(true);
  await page.reload();
  await started(page);
  await playing(page);
  // Its first two letters typed with two fingers at once.
  await twoFingers(page, letters(levels[1])[0], letters(levels[1])[1]);
  await solve(page, levels[1], 2);
  await nextLevel(page, 3);
  const offline = await state(page);
  check(offline.levelText === 'Level 3',
        shape + ': offline, level 2 solved (its first two letters with two fingers) and level 3 shows');
  await page.waitForTimeout(1200);
  await page.screenshot({ path: path.join(shots, shape + '-4-offline-level3.png') });
  await savesEvents(page, shape);
  await context.setOffline(false);
  await touch(page, 'HeaderPanel/TopBar/homeButton');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shots, shape + '-5-home.png') });
  await tour(page, shape);
  await context.close();
}

// The debug panel (its access code typed into the level's slots) hands the record of what the
// stand-in services were sent to the browser as a download.
async function savesEvents(page, shape) {
  for (const letter of 'QZDB') {
    await touch(page, letter, true);
    await page.waitForTimeout(40);
  }
  await until(page, async () => (await state(page)).panels.includes('DebugPanel'), 'the debug panel', 10);
  await page.waitForTimeout(600);
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                        touch(page, 'DebugPanel/exportEventsButton')]);
  const lines = readFileSync(await download.path(), 'utf8').split('\n').filter(Boolean);
  const events = lines.filter((line) => { try { return JSON.parse(line) !== null; } catch { return false; } });
  check(download.suggestedFilename() === 'events.jsonl' && lines.length > 0 && events.length === lines.length,
        `${shape}: SAVE EVENTS downloads the events (${events.length} of ${lines.length} lines JSON)`);
  await touch(page, 'DebugPanel/closeButton');
  await until(page, async () => !(await state(page)).panels.includes('DebugPanel'), 'the panel closed', 10);
}

// Every screen between levels, opened by touch as a player would, each one photographed.
async function tour(page, shape) {
  let n = 6;
  const shows = async (panel) => {
    await until(page, async () => (await state(page)).panels.includes(panel), panel, 10);
    await page.waitForTimeout(900);  // the slide in
  };
  const shot = (name) => page.screenshot({ path: path.join(shots, `${shape}-${n++}-${name}.png`) });
  const stops = [
    ['the store', async () => { await touch(page, 'storeTab'); await shows('StorePanel'); await shot('store'); }],
    ...(shape === 'phone' && process.env.RECEIPT_SETTINGS ? [['coins bought, validated by the receipt backend', async () => {
      const before = (await state(page)).numCoins;
      await touch(page, 'coinsPack01Button');
      // The test store's sheet slides up: its button is touched once it stands still.
      const buy = 'TestStore/Sheet/buyButton';
      await settled(page, buy, 'the test store to settle');
      await touch(page, buy);
      const after = await until(page, async () => {
        const s = await state(page);
        return s.numCoins > before ? s : null;
      }, 'the coins bought', 20);
      check(after.numCoins > before, `${shape}: coins bought in the test store (${before} -> ${after.numCoins})`);
      await page.waitForTimeout(900);
      await shot('bought');
    }]] : []),
    ['the backgrounds', async () => {
      await touch(page, 'stylizationTab');
      await shows('BackgroundsStorePanel');
      await shot('backgrounds');
      await touch(page, 'BackgroundsStorePanel/closeButton');
    }],
    ['the tournament, with a name typed on the physical keyboard', async () => {
      await touch(page, 'tournamentTab');
      // The profile card grows in: the box takes focus only once it stands still.
      const box = 'TournamentPopups/PlayerAvatarPanel/Card/nameInputBox';
      await settled(page, box, 'the profile card to settle');
      await touch(page, box);
      await page.waitForTimeout(200);
      await page.keyboard.type('Robin');
      await page.waitForTimeout(300);
      await shot('profile');
      await touch(page, 'TournamentPopups/PlayerAvatarPanel/Card/okayButton');
      await page.waitForTimeout(800);
      await shows('TournamentPanel');
      await touch(page, 'TournamentPanel/joinTournamentButton');
      await until(page, async () => (await state(page)).tournament.active, 'the tournament', 10);
      // Joining the first time explains the race.
      await touch(page, 'TournamentPopups/TournamentTutorialPanel/Card/okayButton');
      await page.waitForTimeout(900);
      await shot('tournament');
      const me = ((await state(page)).tournament.players || []).find((p) => p.me);
      check(me && me.name.toUpperCase() === 'ROBIN', `${shape}: the typed name is the player's (${me && me.name})`);
      await touch(page, 'TournamentPanel/closeButton');
    }],
    ['the daily puzzles', async () => { await touch(page, 'dailyTab'); await shows('LevelSelectPanel'); await shot('daily'); }],
    ['the settings', async () => {
      await touch(page, 'homeTab');
      await shows('MainMenuPanel');
      await touch(page, 'settingsButton');
      await shows('SettingsPanel');
      await shot('settings');
      await touch(page, 'SettingsPanel/dialogBack/closeButton');
    }],
    ['the word puzzles\' levels', async () => {
      await page.waitForTimeout(700);
      await touch(page, 'wordPuzzlesLevelSelectButton');
      await shows('LevelSelectPanel');
      await shot('word-levels');
    }],
  ];
  for (const [name, step] of stops) {
    try {
      await step();
      check(true, `${shape}: ${name}`);
    } catch (e) {
      check(false, `${shape}: ${name}: ${e.message}`);
      await shot('failed');
    }
  }
}

// The start against the bare reference (an SDL program that opens its canvas and presents one
// frame), at the phone's shape, warm: the game, the bare program and the bare program with as
// many canvas pixels as the game's taken in turn, seven times each, the medians kept. One load
// says little on a shared machine.
async function starts() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const first = async (target, read) => {
    // From a blank page: a navigation's clock starts before the last page has been put away.
    await page.goto('about:blank');
    await page.goto(target);
    return until(page, () => page.evaluate(read), 'the first frame of ' + target, 30);
  };
  const game = () => typeof Module !== 'undefined' && Module.quorvelFirstFrameAt;
  const bareFrame = () => window.firstFrameMs;
  await first(url, game);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(page, () => page.evaluate(() => navigator.serviceWorker.controller !== null),
              'the service worker');
  await first(bareUrl, bareFrame);
  await first(bareUrl + '&hidpi', bareFrame);
  const times = { game: [], bare: [], bareHidpi: [] };
  for (let round = 0; round < 7; round++) {
    times.game.push(await first(url, game));
    times.bare.push(await first(bareUrl, bareFrame));
    times.bareHidpi.push(await first(bareUrl + '&hidpi', bareFrame));
  }
  const median = (list) => Math.round([...list].sort((a, b) => a - b)[list.length >> 1]);
  figures.startWarmMs = median(times.game);
  figures.bareWarmMs = median(times.bare);
  figures.bareHidpiWarmMs = median(times.bareHidpi);
  figures.startRatio = +(figures.startWarmMs / figures.bareWarmMs).toFixed(2);
  figures.startRatioHidpi = +(figures.startWarmMs / figures.bareHidpiWarmMs).toFixed(2);
  await context.close();
}

try {
  await play('phone', { width: 390, height: 844 }, 3);
  await play('tablet', { width: 820, height: 1180 }, 2);
  if (bareUrl) await starts();
} catch (e) {
  failures.push(String(e && e.stack || e));
} finally {
  await browser.close();
}
console.log(JSON.stringify(figures));
if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
