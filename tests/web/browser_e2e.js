// The browser game end to end, in Debian's headless chromium over the DevTools protocol: a real
// kelvo-server serves the page and the API; a phone-sized page is played by touches at the
// tiles' on-screen positions, as a player's finger would.
//
//   node --test tests/web/browser_e2e.js   with KELVO_SERVER=path/to/kelvo-server and
//                                          KELVO_WEB_DIR=the folder scripts/build-web.sh made
'use strict';
const {test, describe, before, after} = require('node:test');
const assert = require('node:assert');
const {spawn} = require('node:child_process');
const http = require('node:http');
const net = require('node:net');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const serverBinary = process.env.KELVO_SERVER;
const webDir = process.env.KELVO_WEB_DIR;
const chromium = process.env.KELVO_CHROMIUM || '/usr/bin/chromium';
const appToken =
    JSON.parse(fs.readFileSync(path.join(__dirname, '../../data/settings.json'), 'utf8')).apiToken;
// Pixel 7-like: the budgets' phone.
const phone = {
  viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 Mobile Safari/537.36',
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(what, check, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(200);
  }
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// kelvo-server over plain HTTP on a loopback port, with a fresh database.
async function startServer(port, extraArgs = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-web-'));
  const child = spawn(
      serverBinary,
      [
        '--http', '--listen', '127.0.0.1:' + port, '--db', path.join(dir, 'kelvo.sqlite'),
        '--access-log', 'off', '--web', webDir, '--dev', ...extraArgs
      ],
      {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  await new Promise((resolve, reject) => {
    child.stderr.on('data', (chunk) => {
      log += chunk;
      if (/listening on/.test(log)) resolve();
    });
    child.on('exit', (code) => reject(new Error('kelvo-server exited ' + code + ': ' + log)));
  });
  return {port, origin: 'http://127.0.0.1:' + port, stop: () => child.kill('SIGTERM'), dir};
}

function launch(options = {}) {
  return puppeteer.launch({
    ...options,
    executablePath: chromium,
    headless: 'new',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
}

// One page of the game on the phone, with the probe the page exposes.
class Game {
  constructor(page) { this.page = page; }

  static async open(context, url, page) {
    page = page || await context.newPage();
    page.on('pageerror', (e) => console.log('page error: ' + e.message));
    await page.emulate(phone);
    await page.goto(url);
    const game = new Game(page);
    await until('the game to start', () => page.evaluate(() => !!window.kelvoProbe));
    await until('the first frame', async () => (await game.probe()).width > 0);
    return game;
  }

  probe() { return this.page.evaluate(() => window.kelvoProbe()); }

  // A finger on canvas pixel (x, y).
  async touch(x, y) {
    const at = await this.page.evaluate((x, y) => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return [r.left + x * r.width / c.width, r.top + y * r.height / c.height];
    }, x, y);
    await this.page.touchscreen.tap(at[0], at[1]);
  }

  async press(name, timeoutMs = 20000) {
    const button = await until(
        'button ' + name, async () => (await this.probe()).buttons.find((b) => b.name === name),
        timeoutMs);
    await this.touch(button.x, button.y);
    await sleep(300);
  }

  async hasButton(name) { return (await this.probe()).buttons.some((b) => b.name === name); }

  // The first start's panels: the ad consent.
  async dismissFirstStart() {
    await this.press('AcceptButton');
    await until('the main screen', () => this.hasButton('PlayButton'));
  }

  // Plays the board in threes of a kind, each tile touched where it shows.
  async winLevel() {
    await this.press('PlayButton');
    await until('the board', async () => (await this.probe()).tiles.length > 0);
    for (let moves = 0; moves < 200; ++moves) {
      const {tiles} = await this.probe();
      if (tiles.length === 0) return;
      const byKind = new Map();
      for (const t of tiles) byKind.set(t.kind, [...(byKind.get(t.kind) || []), t]);
      const three = [...byKind.values()].find((list) => list.length >= 3) ||
          [...byKind.values()].sort((a, b) => b.length - a.length)[0];
      await this.touch(three[0].x, three[0].y);
      await sleep(350);
    }
    throw new Error('the board was not cleared in 200 touches');
  }
}

// A user of the API, made as the game makes one.
async function register(origin) {
  const password = 'referrerPassword' + Date.now();
  const credential =
      Buffer.from(JSON.stringify({id: 0, game: 'kelvo', password})).toString('base64');
  const reply = await fetch(
      origin + '/api/user',
      {method: 'POST', headers: {token: appToken, Authorization: 'Basic ' + credential}});
  assert.strictEqual(reply.status, 200);
  return (await reply.json()).data;
}

async function referrals(origin, user) {
  const reply = await fetch(
      origin + '/api/user/' + user.id + '/ref',
      {headers: {token: appToken, Authorization: 'Bearer ' + user.token}});
  assert.strictEqual(reply.status, 200);
  return (await reply.json()).data;
}

describe('the browser game on a phone', {skip: !serverBinary || !webDir}, () => {
  let server, browser, stranger;
  before(async () => {
    const port = await freePort();
    // The same server under its other name is another origin, and a configured one.
    server = await startServer(port, ['--allow-origin', 'http://localhost:' + port]);
    // A page of an origin nobody configured.
    stranger = http.createServer((req, res) => res.end('<html></html>')).listen(0, '127.0.0.1');
    await new Promise((resolve) => stranger.on('listening', resolve));
    browser = await launch();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) server.stop();
    if (stranger) stranger.close();
  });

  test('level 1 is won by touch, and a reload keeps the progress and the coins', async () => {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, server.origin + '/');
    const start = await game.probe();
    assert.strictEqual(start.currentLevel, 1);
    await game.dismissFirstStart();
    await game.winLevel();
    const won = await until('the next level to open', async () => {
      const p = await game.probe();
      return p.currentLevel === 2 ? p : null;
    });
    // What the win saved reaches IndexedDB before the page goes.
    await sleep(1500);
    await game.page.reload();
    await until('the game to start again', () => game.page.evaluate(() => !!window.kelvoProbe));
    const again = await until('the saves to load', async () => {
      const p = await game.probe();
      return p.width > 0 && p.currentLevel !== undefined ? p : null;
    });
    assert.strictEqual(again.currentLevel, 2);
    assert.strictEqual(again.coins, won.coins);
    assert.ok(!(await game.hasButton('AcceptButton')), 'the consent was asked again');
    await context.close();
  });

  test('a browser killed once the saves are kept loses none of them', async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-profile-'));
    const own = await launch({userDataDir: profile});
    let game = await Game.open(own.defaultBrowserContext(), server.origin + '/');
    await game.dismissFirstStart();
    await game.winLevel();
    await until('the next level to open', async () => (await game.probe()).currentLevel === 2);
    await until('IndexedDB to hold every save', async () => (await game.probe()).savesWaiting === 0);
    own.process().kill('SIGKILL');
    const again = await launch({userDataDir: profile});
    game = await Game.open(again.defaultBrowserContext(), server.origin + '/');
    const kept = await until('the saves to load', async () => {
      const p = await game.probe();
      return p.currentLevel !== undefined ? p : null;
    });
    assert.strictEqual(kept.currentLevel, 2);
    await again.close();
  });

  test('without the browser\'s storage every save shows the save-failure notice', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    // As a browser that blocks storage for the site: IndexedDB cannot be opened.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('blocked', 'SecurityError'); },
      });
    });
    const game = await Game.open(context, server.origin + '/', page);
    await game.dismissFirstStart();
    const shown =
        await until('the save-failure notice', async () => (await game.probe()).saveNotice);
    assert.match(shown, /sav/i);
    await context.close();
  });

  test('the tutorial fetches the clips of its own theme only, when it shows them', async () => {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, server.origin + '/');
    await game.dismissFirstStart();
    const clipsFetched = () => game.page.evaluate(
        () => performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.includes('/clips-')));
    assert.deepStrictEqual(await clipsFetched(), []);
    await game.press('HowToPlayButton');
    const fetched = await until('the first clip', async () => {
      const names = await clipsFetched();
      return names.length > 0 ? names : null;
    });
    const themes = new Set(fetched.map((n) => /clips-([A-Za-z]+)-/.exec(n)[1]));
    assert.strictEqual(themes.size, 1, [...themes].join(', '));
    await context.close();
  });

  test('a referral link names its referrer to the server', async () => {
    const referrer = await register(server.origin);
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, server.origin + '/?ref=' + referrer.id);
    await game.dismissFirstStart();
    // The game registers its player first, then names the referrer (it retries every few seconds).
    const data = await until('the referral to reach the server', async () => {
      const d = await referrals(server.origin, referrer);
      return d.referred_to > 0 ? d : null;
    }, 60000);
    assert.strictEqual(data.referred_to, 1);
    await context.close();
  });

  test('once loaded, the game starts offline from the service worker', async () => {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, server.origin + '/');
    await until(
        'the service worker to take the page',
        () => game.page.evaluate(() => !!navigator.serviceWorker.controller));
    await game.page.setOfflineMode(true);
    await game.page.reload();
    await until(
        'the game to start offline',
        async () => (await game.page.evaluate(() => !!window.kelvoProbe)) &&
            (await game.probe()).width > 0);
    assert.ok((await game.probe()).buttons.length > 0);
    await context.close();
  });

  test('the API answers a page of a configured origin only', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const callFrom = async (pageUrl) => {
      await page.goto(pageUrl);
      return page.evaluate(async (api, token) => {
        try {
          const r = await fetch(api + '/api/user/1/ref', {headers: {token}});
          return 'status ' + r.status;
        } catch (e) {
          return 'refused';
        }
      }, server.origin, appToken);
    };
    // Reached, and answered as the API answers a request without credentials.
    assert.match(await callFrom('http://localhost:' + server.port + '/privacy'), /^status 4\d\d$/);
    assert.strictEqual(
        await callFrom('http://127.0.0.1:' + stranger.address().port + '/'), 'refused');
    await context.close();
  });
});
