// The browser game's size and speed budgets, measured in Debian's headless chromium against a
// real kelvo-server on this machine (a benchmark, not a test: it prints figures).
//
//   KELVO_SERVER=build/server/kelvo-server KELVO_WEB_DIR=build/web-game node tests/web/budgets.js
//
// Prints: the compressed bytes of the first visit, navigation to the first frame of the main
// screen, the p95 frame time on a 306-tile board at 412x915 with device pixel ratio 2.625, and
// the wasm and JS heaps.
'use strict';
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kBoardLevel = 182;  // 306 tiles, the nearest level to 300
const runs = Number(process.env.RUNS || 5);

async function until(check, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out');
    await sleep(20);
  }
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-budgets-'));
  const port = 20000 + Math.floor(Math.random() * 20000);
  const server = spawn(
      process.env.KELVO_SERVER,
      [
        '--http', '--listen', '127.0.0.1:' + port, '--db', path.join(dir, 'db.sqlite'),
        '--access-log', 'off', '--web', process.env.KELVO_WEB_DIR, '--dev'
      ],
      {stdio: 'ignore'});
  await sleep(500);
  const origin = 'http://127.0.0.1:' + port;
  const browser = await puppeteer.launch({
    executablePath: process.env.KELVO_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: [
      '--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--enable-precise-memory-info'
    ],
  });
  const firstFrame = [], transfer = [];
  let frames = [], heaps = null;
  try {
    for (let run = 0; run < runs; ++run) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({
        viewport: {
          width: 412,
          height: 915,
          deviceScaleFactor: Number(process.env.DPR || 2.625),
          isMobile: true,
          hasTouch: true
        },
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) Mobile',
      });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => {
        bytes += e.encodedDataLength;
      });
      const start = Date.now();
      await page.goto(origin + '/');
      // The first frame of the main screen (under the first start's consent panel): the probe
      // answers once the game has drawn it.
      await until(
          () => page.evaluate(
              () => !!window.kelvoProbe &&
                  window.kelvoProbe().buttons.some((b) => b.name === 'AcceptButton')));
      firstFrame.push(Date.now() - start);
      // The service worker's copies of the files are part of the first visit.
      await until(() => page.evaluate(() => !!navigator.serviceWorker.controller));
      await sleep(500);
      transfer.push(bytes);
      if (run === runs - 1) {
        const probe = () => page.evaluate(() => window.kelvoProbe());
        const touch = async (x, y) => {
          const at = await page.evaluate((x, y) => {
            const c = document.getElementById('canvas');
            const r = c.getBoundingClientRect();
            return [r.left + x * r.width / c.width, r.top + y * r.height / c.height];
          }, x, y);
          await page.touchscreen.tap(at[0], at[1]);
        };
        const press = async (name) => {
          const b = await until(async () => (await probe()).buttons.find((x) => x.name === name));
          await touch(b.x, b.y);
        };
        await press('AcceptButton');
        await page.evaluate((level) => Module._kelvo_web_unlock(level), kBoardLevel);
        await press('PlayButton');
        // Where the tiles are, read once: the probe itself costs frames, so none runs below.
        const {tiles} = await until(async () => {
          const p = await probe();
          return p.tiles.length > 0 ? p : null;
        });
        const byKind = new Map();
        for (const t of tiles) byKind.set(t.kind, [...(byKind.get(t.kind) || []), t]);
        const taps = [...byKind.values()]
                         .filter((l) => l.length >= 3)
                         .slice(0, 4)
                         .flatMap((l) => l.slice(0, 3));
        // Animation frames while the board stands and tiles fly to the tray in threes.
        await page.evaluate(() => {
          window.kelvoFrames = [];
          let last = performance.now();
          const tick = (now) => {
            window.kelvoFrames.push(now - last);
            last = now;
            requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        });
        for (const t of taps) {
          await touch(t.x, t.y);
          await sleep(400);
        }
        await sleep(1000);
        frames = await page.evaluate(() => window.kelvoFrames.slice(1));
        heaps = await page.evaluate(
            () => ({wasm: window.kelvoProbe().heapBytes, js: performance.memory.usedJSHeapSize}));
        console.log(
            'board level ' + kBoardLevel + ': ' + tiles.length + ' tiles reachable by a ' +
            'finger at the start, ' + taps.length + ' touched');
        await page.screenshot({path: path.join(dir, 'board.png')});
        console.log('screenshot ' + path.join(dir, 'board.png'));
      }
      await context.close();
    }
  } finally {
    await browser.close();
    server.kill('SIGTERM');
  }
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  console.log(
      'first visit transfer (compressed): ' + mb(percentile(transfer, 0.5)) + ' (median of ' +
      runs + ')');
  console.log(
      'navigation to the main screen\'s first frame: median ' + percentile(firstFrame, 0.5) +
      ' ms, worst ' + Math.max(...firstFrame) + ' ms');
  console.log(
      'frame time over ' + frames.length + ' frames: p50 ' + percentile(frames, 0.5).toFixed(1) +
      ' ms, p95 ' + percentile(frames, 0.95).toFixed(1) + ' ms, max ' +
      Math.max(...frames).toFixed(1) + ' ms');
  console.log(
      'heaps: wasm ' + mb(heaps.wasm) + ', JS ' + mb(heaps.js) + ', together ' +
      mb(heaps.wasm + heaps.js));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
