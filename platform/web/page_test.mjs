// The page in Debian's headless Chromium and Firefox ESR (both at once), driven
// by real key presses: the question, the intro, the list compared pixel for
// pixel with the headless machine's picture of the same moment, F2 (compared
// too), the sound, an item opened and scrolled, Esc with the exit effect and the
// credits line, the page at rest after the end and a key starting it again; the
// keys left to the browser; a ZIP and loose art files as packs, compared with
// the headless machine's pictures of the same ZIP and folder; the canvas at
// three viewports with its sharp scaling, ?item= and ?music=, the touch keys,
// taps and a swipe at a phone's size; and the pack address kept to the page's
// own site. Prints the CPU the browser uses while the viewer waits in the list.
// usage: node page_test.mjs PAGE_DIR KORVALE2_HEADLESS
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [pageDir, headless] = process.argv.slice(2).map((arg) => path.resolve(arg));
const idleSeconds = Number(process.env.KORVALE_IDLE_SECONDS || 10);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korvale2-page-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const browsers = [];
let server = null;
let finishing = false;
async function finish(code, message) {
  if (finishing) return new Promise(() => {});  // the first end is the one told
  finishing = true;
  process.on('unhandledRejection', () => {});  // the other browser's checks, cut short
  console.log(message);
  for (const browser of browsers) await browser.close().catch(() => {});
  if (server) server.close();
  fs.rmSync(work, {recursive: true, force: true});
  process.exit(code);
}
const fail = (message) => finish(1, `FAIL: ${message}`);

// A ZIP made here, entry by entry: deflated or stored, a link, a UTF-8 name,
// and sizes that lie.
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}
function makeZip(entries) {
  const locals = [], directory = [];
  let offset = 0;
  for (const entry of entries) {
    const name = Buffer.from(entry.name, entry.utf8 ? 'utf8' : 'latin1');
    const data = Buffer.from(entry.data, 'latin1');
    const packed = entry.deflate ? zlib.deflateRawSync(data) : data;
    const flags = entry.utf8 ? 0x800 : 0;
    const size = entry.saysSize ?? data.length;
    const crc = (crc32(data) ^ (entry.badCrc ? 1 : 0)) >>> 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034B50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(flags, 6);
    local.writeUInt16LE(entry.deflate ? 8 : 0, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(packed.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(name.length, 26);
    locals.push(local, name, packed);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014B50, 0);
    central.writeUInt16LE(entry.link ? 0x0314 : 0x0014, 4);  // made on Unix for the link's mode bits
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(flags, 8);
    central.writeUInt16LE(entry.deflate ? 8 : 0, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(entry.link ? (0o120777 << 16) >>> 0 : 0, 38);
    central.writeUInt32LE(offset, 42);
    directory.push(central, name);
    offset += 30 + name.length + packed.length;
  }
  const directoryBytes = Buffer.concat(directory);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054B50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directoryBytes.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directoryBytes, end]);
}

const art = (text, colour) => `\x1b[2J\x1b[1;${colour};40m${text}\r\n\x1b[0;36m${'\xdb'.repeat(60)}\x1b[0m\r\n`;
const sceneZip = makeZip([
  {name: 'TOP.ANS', data: art('Top of the pack', 33) + '\xb1'.repeat(79) + '\r\n', deflate: true},
  {name: 'mist/', data: ''},
  {name: 'mist/HELLO.ANS', data: art('Hello from the mist', 35), deflate: true},
  {name: 'mist/README.NFO', data: 'A text\r\nof two lines\r\n'},
  {name: 'caf\u00e9.asc', data: 'UTF-8 name\r\n', utf8: true, deflate: true},
  {name: 'BIG.ANS', data: 'x'.repeat(70000), deflate: true},
  {name: 'LIAR.ANS', data: art('Longer than it says', 31), saysSize: 10},
  {name: 'CRC.ANS', data: art('Damaged', 31), deflate: true, badCrc: true},
  {name: '../ESCAPE.ANS', data: art('Escaped', 31)},
  {name: 'LINK.ANS', data: 'TOP.ANS', link: true},
  {name: '__MACOSX/._TOP.ANS', data: 'mac'},
  {name: 'SETUP.EXE', data: 'MZ'},
]);
fs.writeFileSync(path.join(work, 'scene.zip'), sceneZip);
// Loose files picked together, and the same files as a folder for the headless machine.
const looseFiles = {'ONE.ANS': art('One of two', 32), 'TWO.NFO': 'The second\r\n'};
fs.mkdirSync(path.join(work, 'loose'));
for (const [name, data] of Object.entries(looseFiles)) {
  fs.writeFileSync(path.join(work, name), data, 'latin1');
  fs.writeFileSync(path.join(work, 'loose', name), data, 'latin1');
}

// The headless machine's pictures of the same moments: the demo pack's list after
// the intro and after F2; a ZIP's list and its first item; the loose files' list.
function headlessRun(script, pack, name) {
  fs.writeFileSync(path.join(work, `${name}.keys`), script);
  const run = spawnSync(headless, [`${name}.keys`, ...(pack ? [pack] : [])], {cwd: work, encoding: 'utf8'});
  if (run.status !== 0) return {error: `the headless run ${name} failed: ${run.stderr}`};
  return {warnings: run.stderr.split('\n').filter(Boolean).map((line) => line.replace(/^korvale2-headless: /, ''))};
}
fs.copyFileSync(path.join(pageDir, 'korvale2.dat'), path.join(work, 'korvale2.dat'));
const references = [
  headlessRun('type y\nat 12000 screenshot list.png\nat 12500 tap F2\nat 14000 screenshot f2.png\nat 15000 tap Esc\n',
              null, 'same'),
  headlessRun('type y\nat 12000 screenshot zip-list.png\nat 12500 tap Enter\nat 13500 screenshot zip-item.png\n' +
              'at 14000 tap Esc\nat 14500 tap Esc\n', 'scene.zip', 'zip'),
  headlessRun('type y\nat 12000 screenshot loose-list.png\nat 12500 tap Esc\n', 'loose', 'loose'),
  headlessRun('type n\nat 12000 tap Down\nat 12300 tap Down\nat 12600 tap Down\nat 13000 screenshot zip-at-top.png\n' +
              'at 13200 tap Enter\nat 15000 screenshot zip-top.png\nat 15500 tap Esc\nat 16000 tap Esc\n', 'scene.zip', 'top'),
  headlessRun('type y\nat 12000 tap Enter\nat 13000 screenshot loose-item.png\nat 13500 tap Esc\nat 14500 tap Esc\n',
              'loose', 'loose-item'),
];
for (const reference of references) if (reference.error) await fail(reference.error);
const zipWarnings = references[1].warnings;
const shot = (name) => fs.readFileSync(path.join(work, name)).toString('base64');

// The page's folder over HTTP, as a static server gives it, with the test's
// packs; /elsewhere.zip redirects to another site (another origin that allows
// every page to read it), which counts the requests it gets.
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
let foreignRequests = 0;
server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
  if (!request.headers.host.startsWith('127.0.0.1:')) {
    ++foreignRequests;
    response.writeHead(200, {'Access-Control-Allow-Origin': '*'});
    response.end(fs.readFileSync(path.join(pageDir, 'korvale2.dat')));
    return;
  }
  if (name === 'elsewhere.zip') {
    response.writeHead(302, {Location: `http://localhost:${server.address().port}/korvale2.dat`});
    response.end();
    return;
  }
  const file = name === 'scene.zip' ? path.join(work, name) : path.join(pageDir, name);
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
const ticks = Number(spawnSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).stdout) || 100;

async function launch(kind) {
  const profile = path.join(work, `profile-${kind}`);
  if (kind === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: profile,
      extraPrefsFirefox: {'media.autoplay.default': 0, 'full-screen-api.allow-trusted-requests-only': false,
                          'dom.w3c_touch_events.enabled': 1},
    });
  }
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--force-color-profile=srgb',
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
}

// The browser and every process it started (renderer, GPU, audio, ...).
function cpuTicks(rootPid) {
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
  let used = 0;
  for (const [pid, stat] of stats) {
    for (let p = pid; p; p = stats.get(p)?.parent) {
      if (p === rootPid) {
        used += stat.used;
        break;
      }
    }
  }
  return used;
}

// One browser's run of every check; its lines start with the browser's name.
async function suite(kind) {
  const browser = await launch(kind);
  browsers.push(browser);
  const log = (line) => console.log(`${kind}: ${line}`);
  const failIn = (message) => fail(`${kind}: ${message}`);
  const errors = [];
  const page = await browser.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport({width: 1280, height: 800});
  await page.goto(url);

  const consoleText = (on = page) => on.$eval('#console', (e) => e.textContent);
  async function waitFor(what, test, ms, on = page) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await test()) return;
      await sleep(100);
    }
    await failIn(`${what} (page errors: ${errors.join('; ') || 'none'}; console: ${await consoleText(on)})`);
  }
  // Pixels of the canvas that differ from a PNG, in the page itself.
  const differingPixels = (png, on = page) => on.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = korvale.picture;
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
  const canvasHash = (on = page) => on.evaluate(() => {
    const canvas = korvale.picture;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (hash * 31 + data[i] + 7 * data[i + 1] + 13 * data[i + 2]) | 0;
    return `${canvas.width}x${canvas.height}:${hash}`;
  });
  async function tap(key, holdMs = 50, on = page) {
    await on.keyboard.down(key);
    await sleep(holdMs);
    await on.keyboard.up(key);
    await sleep(400);
  }

  // The question, and the page's note that sound waits for a key.
  await waitFor('no music question on the page', async () => (await consoleText()).includes('Adlib-muze? [T,Y|N]: '),
                10000);
  if (await page.$eval('#sound-note', (e) => e.hidden)) await failIn('the page does not say that sound waits for a key');
  await tap('y');
  await waitFor('the sound did not start with the key', () => page.evaluate(() => korvale.audioState() === 'running'),
                5000);

  // After the intro: the list, pixel for pixel as on the headless machine.
  const list = shot('list.png');
  await waitFor('the list after the intro differs from the headless picture',
                async () => (await differingPixels(list)) === 0, 30000);
  log('the list after the intro equals the headless picture: 0 of 288000 pixels differ');

  let peak = 0;
  for (let i = 0; i < 20; ++i) {
    peak = Math.max(peak, await page.evaluate(() => korvale.audioPeak()));
    await sleep(100);
  }
  log(`sound level in the list: peak ${peak.toFixed(3)}`);
  if (!(peak > 0.01)) await failIn('the music is silent');

  // The browser's CPU while the viewer waits in the list.
  const root = browser.process().pid;
  const before = cpuTicks(root);
  const workBefore = await page.evaluate(() => korvale.work());
  await sleep(idleSeconds * 1000);
  const used = cpuTicks(root) - before;
  const workIdle = await page.evaluate(() => korvale.work());
  log(`CPU of the browser with the page idling in the list: ${(100 * used / ticks / idleSeconds).toFixed(1)} ` +
      `% of one core over ${idleSeconds} s; the page's own work ` +
      `${(100 * (workIdle.busyMs - workBefore.busyMs) / (idleSeconds * 1000)).toFixed(2)} % of its thread ` +
      `(${workIdle.turns - workBefore.turns} turns)`);

  // F2 switches the music: the panel shows it, as on the headless machine.
  await tap('F2');
  await waitFor('the list after F2 differs from the headless picture',
                async () => (await differingPixels(shot('f2.png'))) === 0, 5000);
  log('F2: the list equals the headless picture');

  // Alt+Enter is the page's (full screen on and off); its Enter never reaches the list.
  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id || null);
  for (const want of ['display', null]) {
    await page.keyboard.down('AltLeft');
    await tap('Enter');
    await page.keyboard.up('AltLeft');
    await waitFor(`Alt+Enter did not switch full screen ${want ? 'on' : 'off'}`,
                  async () => (await fullScreen()) === want, 3000);
  }
  await sleep(500);
  if ((await differingPixels(shot('f2.png'))) !== 0) await failIn('Alt+Enter reached the program');
  log('Alt+Enter: full screen on and off, the list untouched');

  // To the texts, one opened, then scrolled.
  for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'Enter']) await tap(key);
  await sleep(500);
  const opened = await canvasHash();
  if ((await differingPixels(shot('f2.png'))) < 10000) await failIn('no item opened');
  const scrollFrom = await page.evaluate(() => ({work: korvale.work(), at: performance.now()}));
  await tap('ArrowDown', 1500);
  const scrollTo = await page.evaluate(() => ({work: korvale.work(), at: performance.now()}));
  log(`while scrolling: the page's own work ${(100 * (scrollTo.work.busyMs - scrollFrom.work.busyMs) /
      (scrollTo.at - scrollFrom.at)).toFixed(2)} % of its thread`);
  await sleep(500);
  if ((await canvasHash()) === opened) await failIn('the item did not scroll');
  log('an item opened and scrolled');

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
  if (pictures.size < 5) await failIn(`the exit effect showed ${pictures.size} pictures`);
  const credits = 'Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko\n';
  if (!(await consoleText()).endsWith(credits)) await failIn(`no credits line on the page: ${await consoleText()}`);
  log(`Esc: the exit effect (${pictures.size} pictures) and the credits line`);

  // After the end the page says so and rests: the sound suspended, none of the
  // page's own work; any key starts the program again with the same pack.
  await waitFor('the page does not offer to start again', () => page.$eval('#ended', (e) => !e.hidden), 3000);
  await waitFor('the sound is not suspended after the end',
                () => page.evaluate(() => korvale.audioState() === 'suspended'), 3000);
  await sleep(300);
  const restBefore = await page.evaluate(() => korvale.work());
  const restCpu = cpuTicks(root);
  await sleep(2000);
  const restAfter = await page.evaluate(() => korvale.work());
  log(`after the end: ${restAfter.turns - restBefore.turns} turns of the page's own work in 2 s, the browser ` +
      `${(100 * (cpuTicks(root) - restCpu) / ticks / 2).toFixed(1)} % of one core`);
  if (restAfter.turns !== restBefore.turns) await failIn('the page goes on working after the end');
  const question = 'Korvale2 by Morvik\n\nUwaga: Czy chcesz slyszec Adlib-muze? [T,Y|N]: ';
  await tap('Enter');
  await waitFor('a key after the end did not start the program again',
                async () => (await consoleText()) === question, 10000);
  if (!(await page.$eval('#ended', (e) => e.hidden))) await failIn('the end note stays while the program runs again');
  if (await page.$eval('#help', (e) => e.hidden || !e.textContent.includes('N for no')))
    await failIn('no help line for the question');
  log('a key after the end starts the program again, with the help line for the question');

  // Only the program's keys are kept from the browser; the others, and any key with
  // Ctrl, Alt or Meta, are the browser's. Letters are the program's while it asks.
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', (event) => window.prevented.push(`${event.key}:${event.defaultPrevented}`));
  });
  const keyCases = [[['a'], true], [['Tab'], false], [['F6'], false], [['F12'], false], [['Backspace'], false],
                    [[' '], false], [['Control', 'ArrowDown'], false], [['Alt', 'd'], false]];
  for (const [keys] of keyCases) {
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
  }
  const want = keyCases.map(([keys, taken]) => keys.map((key, i) => `${key}:${i === keys.length - 1 && taken}`))
    .flat().join(' ');
  const prevented = await page.evaluate(() => window.prevented.join(' '));
  if (prevented !== want) await failIn(`keys taken from the browser: ${prevented}, wanted ${want}`);
  await tap('Escape');
  log('keys: the program\'s taken, the browser\'s left to it');

  // Another pack from the file picker starts the program anew, also in the middle of a run.
  const picker = await page.$('#pack-file');
  for (const answer of ['y', 'Escape']) {
    await picker.uploadFile(path.join(work, 'korvale2.dat'));
    await waitFor('a picked pack did not start the program', async () => (await consoleText()) === question, 10000);
    await tap(answer);
  }
  await waitFor('Esc at the question did not end the program', async () =>
    (await consoleText()).endsWith('ESC pressed...\n') && (await page.evaluate(() => korvale.exitCode)) === 0, 5000);
  log('a picked pack restarts the program, also while it runs');

  // A file that is no pack: the program's runtime error, on the page as on the console.
  fs.writeFileSync(path.join(work, 'broken.dat'), Buffer.alloc(9, 0xFF));
  await picker.uploadFile(path.join(work, 'broken.dat'));
  await waitFor('a broken pack did not start the program', async () => (await consoleText()) === question, 10000);
  await tap('y');
  await waitFor('a broken pack gave no runtime error', async () => /Runtime error \d+ at [0-9A-F]{4}:[0-9A-F]{4}\./.test(
    await consoleText()) && (await page.evaluate(() => korvale.exitCode)) > 0, 10000);
  log(`a broken pack: ${(await consoleText()).split('\n').filter((l) => l.includes('Runtime error'))[0]}`);

  // A ZIP through the picker: the same list, item and warnings as on the headless machine.
  await picker.uploadFile(path.join(work, 'scene.zip'));
  await waitFor('a picked ZIP did not start the program', async () => (await consoleText()) === question, 10000);
  const notes = (await page.$eval('#pack-notes', (e) => e.textContent)).split('\n').filter(Boolean);
  if (notes.join('\n') !== zipWarnings.join('\n'))
    await failIn(`the ZIP's warnings differ from the headless machine's:\n${notes.join('\n')}\n--\n${zipWarnings.join('\n')}`);
  await tap('y');
  await waitFor('the ZIP\'s list differs from the headless picture',
                async () => (await differingPixels(shot('zip-list.png'))) === 0, 30000);
  await tap('Enter');
  await waitFor('the ZIP\'s first item differs from the headless picture',
                async () => (await differingPixels(shot('zip-item.png'))) === 0, 5000);
  log(`a picked ZIP: its list and first item equal the headless pictures (${notes.length} warnings, the same)`);

  // Loose art files picked together are a pack of their own, as a folder of them is.
  await picker.uploadFile(...Object.keys(looseFiles).map((name) => path.join(work, name)));
  await waitFor('picked art files did not start the program', async () => (await consoleText()) === question, 10000);
  await tap('y');
  await waitFor('the picked files\' list differs from the headless picture of their folder',
                async () => (await differingPixels(shot('loose-list.png'))) === 0, 30000);
  log('two picked art files: their list equals the headless picture of their folder');
  if (errors.length) await failIn(`page errors: ${errors.join('; ')}`);
  await page.close();

  // Sizes and pixels: the largest 4:3 area of the viewport, the controls beside it
  // on a wide screen and below it on a narrow one, as many canvas pixels as device
  // pixels, and the sharp scaling: no column of one picture pixel more than one
  // device pixel wider than another. ?item= and ?music= open the pack at a piece.
  // On the phone the touch keys (held as long as the finger stays), taps on the
  // list and a swipe drive the program.
  const viewports = [{width: 1920, height: 1080}, {width: 1024, height: 768},
                     {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}];
  for (const viewport of viewports) {
    const phone = Boolean(viewport.hasTouch);
    const view = await browser.newPage();
    view.on('pageerror', (error) => errors.push(error.message));
    try {
      await view.setViewport(viewport);
    } catch {
      await view.setViewport({width: viewport.width, height: viewport.height});  // no touch emulation here
    }
    const size = `${viewport.width}x${viewport.height}`;
    await view.goto(`${url}?pack=scene.zip${phone ? '&touch=1' : '&music=no&item=TOP.ANS'}`);
    await sleep(500);  // the canvas takes its size from the first layout
    const geometry = await view.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const side = document.getElementById('side').getBoundingClientRect();
      const canvas = document.getElementById('screen');
      return {box: {left: box.left, top: box.top, width: box.width, height: box.height}, side: {left: side.left, top: side.top},
              width: document.documentElement.clientWidth, height: innerHeight, dpr: devicePixelRatio,
              pixels: [canvas.width, canvas.height], keys: !document.getElementById('touch-keys').hidden};
    });
    const {box, side} = geometry;
    const fits = Math.min(geometry.width, geometry.height * 4 / 3);
    if (Math.abs(box.width - fits) > 1 || Math.abs(box.height - box.width * 3 / 4) > 1)
      await failIn(`${size}: the canvas is ${box.width}x${box.height}, not the largest 4:3 area (${fits} wide)`);
    const beside = side.left >= box.left + box.width - 1, below = side.top >= box.top + box.height - 1;
    if (!(beside || below)) await failIn(`${size}: the controls overlap the canvas`);
    const want = [Math.round(box.width * geometry.dpr), Math.round(box.height * geometry.dpr)];
    if (Math.abs(geometry.pixels[0] - want[0]) > 1 || Math.abs(geometry.pixels[1] - want[1]) > 1)
      await failIn(`${size}: the canvas has ${geometry.pixels.join('x')} pixels for ${want.join('x')} device pixels`);
    if (geometry.keys !== phone) await failIn(`${size}: touch keys ${geometry.keys ? 'shown' : 'missing'}`);

    if (!phone) {
      await waitFor(`${size}: ?item=TOP.ANS&music=no did not open the piece`,
                    async () => (await differingPixels(shot('zip-top.png'), view)) === 0, 30000, view);
      // The shade row's one-pixel columns, as wide as each other to a device pixel.
      const widths = await view.evaluate(() => {
        const source = korvale.picture.getContext('2d').getImageData(0, 0, korvale.picture.width, korvale.picture.height);
        const light = (data, i) => data[i] + data[i + 1] + data[i + 2];
        let row = -1;
        for (let y = 0; y < source.height && row < 0; ++y) {
          let flips = 0;
          for (let x = 1; x < 360; ++x) if (light(source.data, 4 * (y * source.width + x)) !== light(source.data, 4 * (y * source.width + x - 1))) ++flips;
          if (flips > 250) row = y;
        }
        if (row < 0) return null;
        const canvas = document.getElementById('screen');
        const y = Math.floor((row + 0.5) * canvas.height / source.height);
        const shown = canvas.getContext('2d').getImageData(0, y, Math.floor(canvas.width / 2), 1).data;
        // Runs of the source's single columns, thresholded halfway, in device pixels.
        const scale = canvas.width / source.width;
        const runs = [];
        let start = 0;
        for (let x = 1; x <= shown.length / 4; ++x) {
          const bright = (i) => light(shown, 4 * i) > 3 * 64;
          if (x === shown.length / 4 || bright(x) !== bright(start)) {
            runs.push(x - start);
            start = x;
          }
        }
        return {scale, single: runs.slice(1, -1).filter((w) => w < 1.5 * scale)};
      });
      if (!widths || widths.single.length < 50) await failIn(`${size}: no shade row to measure`);
      const spread = Math.max(...widths.single) - Math.min(...widths.single);
      if (spread > 1)
        await failIn(`${size}: single pixel columns from ${Math.min(...widths.single)} to ${Math.max(...widths.single)} device pixels wide`);
      log(`${size}: canvas ${box.width}x${box.height} (${geometry.pixels.join('x')} pixels), controls ${beside ? 'beside' : 'below'}, ` +
          `one-pixel columns ${Math.min(...widths.single)} to ${Math.max(...widths.single)} device pixels at ${widths.scale.toFixed(2)}x; ` +
          '?item= opened the piece');
      await view.close();
      continue;
    }

    // The phone: the touch keys answer and move, taps select and open, a swipe scrolls.
    const keyAt = (code) => view.$eval(`#touch-keys button[data-code="${code}"]`, (b) => {
      const r = b.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    });
    const touchKey = async (code, holdMs = 60) => {
      const at = await keyAt(code);
      await view.touchscreen.touchStart(at.x, at.y);
      await sleep(holdMs);
      await view.touchscreen.touchEnd();
      await sleep(300);
    };
    await waitFor(`${size}: no question`, async () => (await consoleText(view)).includes('[T,Y|N]: '), 10000, view);
    await touchKey('KeyY');
    await waitFor(`${size}: the touch key Y did not answer, or the list differs`,
                  async () => (await differingPixels(shot('zip-list.png'), view)) === 0, 30000, view);
    const cell = (column, row) => ({x: box.left + (column + 0.5) / 80 * box.width, y: box.top + (row + 0.5) / 25 * box.height});
    const top = cell(8, 4);  // the fourth entry, TOP.ANS
    await view.touchscreen.tap(top.x, top.y);
    await sleep(400);
    const selected = await canvasHash(view);
    await view.touchscreen.tap(top.x, top.y);
    await waitFor(`${size}: two taps on an entry did not open it`,
                  async () => (await differingPixels(shot('zip-top.png'), view)) === 0, 5000, view);
    await touchKey('Escape');
    await sleep(800);
    await touchKey('Home');
    await touchKey('ArrowDown', 1200);  // held: the highlight goes on to the last entry
    await sleep(300);
    if ((await canvasHash(view)) !== selected) await failIn(`${size}: a held touch key did not go on moving`);
    await touchKey('Home');
    const home = await canvasHash(view);
    const start = cell(40, 15);
    await view.touchscreen.touchStart(start.x, start.y);
    for (let step = 1; step <= 4; ++step) {
      await view.touchscreen.touchMove(start.x, start.y - 30 * step);
      await sleep(200);
    }
    await view.touchscreen.touchEnd();
    await sleep(600);
    if ((await canvasHash(view)) === home) await failIn(`${size}: a swipe did not move the highlight`);
    log(`${size}: canvas ${box.width}x${box.height} (${geometry.pixels.join('x')} pixels), touch keys answer, move and hold; ` +
        'a tap selects and a second one opens; a swipe scrolls');
    await view.close();
  }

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
  if (!(fallbackPeak > 0.01)) await failIn('no sound through the script processor');
  log(`sound through the script processor: peak ${fallbackPeak.toFixed(3)}`);
  await fallback.close();

  // ?baud=: a piece of a pack of art arrives at modem speed, the title says how
  // far, and Space shows the rest: the piece as the headless machine shows it
  // opened at once.
  const modem = await browser.newPage();
  await modem.setViewport({width: 1280, height: 800});
  await modem.goto(`${url}?baud=300`);
  await (await modem.$('#pack-file')).uploadFile(...Object.keys(looseFiles).map((name) => path.join(work, name)));
  await waitFor('?baud=: no music question', async () => (await consoleText(modem)) === question, 10000, modem);
  await tap('y', 50, modem);
  await waitFor('?baud=: the list differs from the headless picture',
                async () => (await differingPixels(shot('loose-list.png'), modem)) === 0, 30000, modem);
  await tap('Enter', 50, modem);
  await waitFor('?baud=300: the title does not tell a playback at 300 baud',
                async () => / - 300 baud, \d+ of \d+ bytes, \d+:\d\d left$/.test(await modem.title()), 5000, modem);
  await tap(' ', 50, modem);
  await waitFor('Space during a playback did not show the whole piece',
                async () => (await differingPixels(shot('loose-item.png'), modem)) === 0, 5000, modem);
  log(`?baud=300: the title told the playback, "${await modem.title()}" after Space, the piece as opened at once`);
  await modem.close();

  // A pack named in the address comes from the page's own site only, also
  // through a redirect, which is not followed.
  const foreign = await browser.newPage();
  for (const address of ['http://127.0.0.2:9/korvale2.dat', 'elsewhere.zip']) {
    await foreign.goto(`${url}?pack=${encodeURIComponent(address)}`);
    await waitFor(`a pack from another site (${address}) was not refused`,
                  async () => (await foreign.$eval('#status', (e) => e.textContent)).includes('from this site only'),
                  5000, foreign);
  }
  if (foreignRequests) await failIn(`the page followed a redirect to another site (${foreignRequests} requests there)`);
  log('a pack from another site is refused, also behind a redirect');
  await foreign.close();
}

await Promise.all(['chromium', 'firefox'].map((kind) => suite(kind)));
await finish(0, 'PASS');
