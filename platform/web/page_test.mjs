// The page in headless Chromium, driven by real key presses: the question, the
// intro, the list compared pixel for pixel with the headless machine's picture of
// the same moment, F2 (compared too), the sound, an item opened and scrolled,
// and Esc with the exit effect and the credits line. Prints the CPU the browser
// uses while the viewer waits in the list.
// usage: node page_test.mjs PAGE_DIR KORVALE2_HEADLESS
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir, headless] = process.argv.slice(2).map((arg) => path.resolve(arg));
const idleSeconds = Number(process.env.KORVALE_IDLE_SECONDS || 10);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korvale2-page-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let browser = null;
let server = null;
async function finish(code, message) {
  console.log(message);
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
  fs.rmSync(work, {recursive: true, force: true});
  process.exit(code);
}
const fail = (message) => finish(1, `FAIL: ${message}`);

// The headless machine's pictures of the list after the intro, and after F2.
fs.copyFileSync(path.join(pageDir, 'korvale2.dat'), path.join(work, 'korvale2.dat'));
fs.writeFileSync(path.join(work, 'same.keys'),
                 'type y\nat 12000 screenshot list.png\nat 12500 tap F2\nat 14000 screenshot f2.png\n' +
                 'at 15000 tap Esc\n');
const reference = spawnSync(headless, ['same.keys'], {cwd: work, encoding: 'utf8'});
if (reference.status !== 0) await fail(`the headless run failed: ${reference.stderr}`);
const shot = (name) => fs.readFileSync(path.join(work, name)).toString('base64');

// The page's folder over HTTP, as a static server gives it.
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
  const file = path.join(pageDir, name);
  if (!fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'});
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--force-color-profile=srgb',
              `--user-data-dir=${path.join(work, 'profile')}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
const page = await browser.newPage();
const errors = [];
page.on('pageerror', (error) => errors.push(error.message));
await page.setViewport({width: 1280, height: 800});
await page.goto(url);

const consoleText = () => page.$eval('#console', (e) => e.textContent);
async function waitFor(what, test, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await test()) return;
    await sleep(100);
  }
  await fail(`${what} (page errors: ${errors.join('; ') || 'none'}; console: ${await consoleText()})`);
}
// Pixels of the canvas that differ from a PNG, in the page itself.
const differingPixels = (png) => page.evaluate(async (data) => {
  const image = new Image();
  image.src = `data:image/png;base64,${data}`;
  await image.decode();
  const canvas = document.getElementById('screen');
  if (canvas.width !== image.width || canvas.height !== image.height) return canvas.width * canvas.height;
  const scratch = document.createElement('canvas');
  scratch.width = image.width;
  scratch.height = image.height;
  scratch.getContext('2d').drawImage(image, 0, 0);
  const want = scratch.getContext('2d').getImageData(0, 0, image.width, image.height).data;
  const have = canvas.getContext('2d').getImageData(0, 0, image.width, image.height).data;
  let differing = 0;
  for (let i = 0; i < want.length; i += 4)
    if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++differing;
  return differing;
}, png);
const canvasHash = () => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let hash = 0;
  for (let i = 0; i < data.length; i += 4) hash = (hash * 31 + data[i] + 7 * data[i + 1] + 13 * data[i + 2]) | 0;
  return `${canvas.width}x${canvas.height}:${hash}`;
});
async function tap(key, holdMs = 50) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
  await sleep(400);
}

// The question, and the page's note that sound waits for a key.
await waitFor('no music question on the page', async () => (await consoleText()).includes('Adlib-muze? [T,Y|N]: '),
              10000);
if (await page.$eval('#sound-note', (e) => e.hidden)) await fail('the page does not say that sound waits for a key');
await tap('y');
await waitFor('the sound did not start with the key', () => page.evaluate(() => korvale.audioState() === 'running'),
              5000);

// After the intro: the list, pixel for pixel as on the headless machine.
const list = shot('list.png');
await waitFor('the list after the intro differs from the headless picture',
              async () => (await differingPixels(list)) === 0, 30000);
console.log('the list after the intro equals the headless picture: 0 of 288000 pixels differ');

let peak = 0;
for (let i = 0; i < 20; ++i) {
  peak = Math.max(peak, await page.evaluate(() => korvale.audioPeak()));
  await sleep(100);
}
console.log(`sound level in the list: peak ${peak.toFixed(3)}`);
if (!(peak > 0.01)) await fail('the music is silent');

// The browser's CPU while the viewer waits in the list.
const ticks = Number(spawnSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).stdout) || 100;
function browserCpuTicks() {
  // The browser and every process it started (renderer, GPU, audio, ...).
  const stats = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(entry), {parent: Number(fields[1]), used: Number(fields[11]) + Number(fields[12])});
    } catch {
      // the process ended meanwhile
    }
  }
  const root = browser.process().pid;
  let used = 0;
  for (const [pid, stat] of stats) {
    for (let p = pid; p; p = stats.get(p)?.parent) {
      if (p === root) {
        used += stat.used;
        break;
      }
    }
  }
  return used;
}
const before = browserCpuTicks();
await sleep(idleSeconds * 1000);
const used = browserCpuTicks() - before;
console.log(`CPU of the browser with the page idling in the list: ${(100 * used / ticks / idleSeconds).toFixed(1)} ` +
            `% of one core over ${idleSeconds} s`);

// F2 switches the music: the panel shows it, as on the headless machine.
await tap('F2');
await waitFor('the list after F2 differs from the headless picture',
              async () => (await differingPixels(shot('f2.png'))) === 0, 5000);
console.log('F2: the list equals the headless picture');

// Alt+Enter is the page's (full screen on and off); its Enter never reaches the list.
const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id || null);
for (const want of ['display', null]) {
  await page.keyboard.down('AltLeft');
  await tap('Enter');
  await page.keyboard.up('AltLeft');
  await waitFor(`Alt+Enter did not switch full screen ${want ? 'on' : 'off'}`, async () => (await fullScreen()) === want,
                3000);
}
await sleep(500);
if ((await differingPixels(shot('f2.png'))) !== 0) await fail('Alt+Enter reached the program');
console.log('Alt+Enter: full screen on and off, the list untouched');

// To the texts, one opened, then scrolled.
for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'Enter']) await tap(key);
await sleep(500);
const opened = await canvasHash();
if ((await differingPixels(shot('f2.png'))) < 10000) await fail('no item opened');
await tap('ArrowDown', 300);
await sleep(500);
if ((await canvasHash()) === opened) await fail('the item did not scroll');
console.log('an item opened and scrolled');

// Esc back to the list, Esc out: the screen splits apart, the credits line follows.
await tap('Escape');
await sleep(500);
await page.keyboard.down('Escape');
const pictures = new Set();
const end = Date.now() + 3000;
while (Date.now() < end && (await page.evaluate(() => korvale.exitCode)) === null) {
  pictures.add(await canvasHash());
  await sleep(30);
}
await page.keyboard.up('Escape');
await waitFor('the program did not end after Esc in the list',
              () => page.evaluate(() => korvale.exitCode === 0), 5000);
if (pictures.size < 5) await fail(`the exit effect showed ${pictures.size} pictures`);
const credits = 'Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko\n';
if (!(await consoleText()).endsWith(credits)) await fail(`no credits line on the page: ${await consoleText()}`);
console.log(`Esc: the exit effect (${pictures.size} pictures) and the credits line`);

// The keys the browser would use itself (help, focus, back, scrolling) stay the program's.
await page.evaluate(() => {
  window.prevented = [];
  window.addEventListener('keydown', (event) => window.prevented.push(`${event.code}:${event.defaultPrevented}`));
});
const browserKeys = ['F1', 'F2', 'F3', 'Tab', 'Backspace', 'ArrowUp', 'ArrowDown', 'Space', 'PageDown'];
for (const key of browserKeys) await page.keyboard.press(key);
const prevented = await page.evaluate(() => window.prevented.join(' '));
if (prevented !== browserKeys.map((key) => `${key}:true`).join(' ')) await fail(`keys left to the browser: ${prevented}`);

// Another pack from the file picker starts the program anew, also in the middle of a run.
const question = 'Korvale2 by Morvik\n\nUwaga: Czy chcesz slyszec Adlib-muze? [T,Y|N]: ';
const picker = await page.$('#pack-file');
for (const answer of ['y', 'Escape']) {
  await picker.uploadFile(path.join(work, 'korvale2.dat'));
  await waitFor('a picked pack did not start the program', async () => (await consoleText()) === question, 10000);
  await tap(answer);
}
await waitFor('Esc at the question did not end the program', async () =>
  (await consoleText()).endsWith('ESC pressed...\n') && (await page.evaluate(() => korvale.exitCode)) === 0, 5000);
console.log('a picked pack restarts the program, also while it runs');

// A file that is no pack: the program's runtime error, on the page as on the console.
fs.writeFileSync(path.join(work, 'broken.dat'), Buffer.alloc(9, 0xFF));
await picker.uploadFile(path.join(work, 'broken.dat'));
await waitFor('a broken pack did not start the program', async () => (await consoleText()) === question, 10000);
await tap('y');
await waitFor('a broken pack gave no runtime error', async () => /Runtime error \d+ at [0-9A-F]{4}:[0-9A-F]{4}\./.test(
  await consoleText()) && (await page.evaluate(() => korvale.exitCode)) > 0, 10000);
console.log(`a broken pack: ${(await consoleText()).split('\n').filter((l) => l.includes('Runtime error'))[0]}`);
if (errors.length) await fail(`page errors: ${errors.join('; ')}`);

// Where no audio worklet can be had, a script processor plays the sound.
const fallback = await browser.newPage();
await fallback.evaluateOnNewDocument(() =>
  Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined}));
await fallback.goto(url);
await sleep(1500);
await fallback.keyboard.press('y');
let fallbackPeak = 0;
for (let i = 0; i < 80 && fallbackPeak <= 0.01; ++i) {
  await sleep(100);
  fallbackPeak = Math.max(fallbackPeak, await fallback.evaluate(() => korvale.audioPeak()));
}
if (!(fallbackPeak > 0.01)) await fail('no sound through the script processor');
console.log(`sound through the script processor: peak ${fallbackPeak.toFixed(3)}`);
await fallback.close();

// A pack named in the address comes from the page's own site only.
const foreign = await browser.newPage();
await foreign.goto(`${url}?pack=${encodeURIComponent('http://127.0.0.2:9/korvale2.dat')}`);
await sleep(1000);
const status = await foreign.$eval('#status', (e) => e.textContent);
if (!status.includes('from this site only')) await fail(`a pack from another site was not refused: ${status}`);
console.log('a pack from another site is refused');
await finish(0, 'PASS');
