// The page around the program: it loads the pack, starts the program (korvale2.js,
// made by Emscripten), and is the host's side in the browser: keys, animation
// frames, the sound, the canvas and the console text. The program runs on this
// page's thread and gives it its turn in every wait (see web_host.h).
'use strict';

const kSampleRateHz = 49716;  // the OPL2's own rate; the browser resamples for the device

const screen = document.getElementById('screen');
const display = document.getElementById('display');
const consoleText = document.getElementById('console');
const soundNote = document.getElementById('sound-note');
const statusLine = document.getElementById('status');
const packNotes = document.getElementById('pack-notes');

// The sound: our chip's samples go to an audio worklet (a script processor where
// no worklet can be had) that plays each at the audio frame it is stamped with.
// Machine sample s is heard at frame s + offset; the program's thread keeps the
// samples `lead` frames ahead of the audio clock, so the timer interrupt, run at
// its exact samples, follows the clock that is heard and never drifts from it.
// Until the browser lets sound start (a key or a click), the wall clock drives
// the timer and nothing is synthesized.
const audio = {
  context: null,
  node: null,
  queue: null,     // the script processor's queue
  analyser: null,  // for a look at the level (the tests)
  ready: false,
  live: false,
  anchored: false,
  lead: Math.round(0.12 * kSampleRateHz),
  offset: 0,
  wallMs: 0,
  wallSamples: 0,

  start() {
    if (this.context) {
      if (this.context.state === 'suspended') this.context.resume();
      return;
    }
    try {
      this.context = new AudioContext({sampleRate: kSampleRateHz, latencyHint: 'interactive'});
    } catch (error) {
      this.fail(`no sound: ${error.message}`);
      return;
    }
    if (this.context.sampleRate !== kSampleRateHz) {
      this.fail(`no sound: the browser plays at ${this.context.sampleRate} Hz only`);
      this.context.close();
      return;
    }
    this.context.onstatechange = () => showSoundNote();
    this.analyser = this.context.createAnalyser();
    this.analyser.fftSize = 2048;
    this.analyser.connect(this.context.destination);
    const worklet = this.context.audioWorklet
      ? this.context.audioWorklet.addModule('audio_sink.js').then(() => {
          this.node = new AudioWorkletNode(this.context, 'korvale-sink',
                                           {numberOfInputs: 0, outputChannelCount: [1]});
        })
      : Promise.reject(new Error('no audio worklet'));
    worklet.catch(() => {
      // Plain http from another machine is not a secure context: no worklet there.
      this.queue = new SampleQueue();
      this.lead = Math.round(0.25 * kSampleRateHz);
      this.node = this.context.createScriptProcessor(2048, 0, 1);
      this.node.onaudioprocess = (event) =>
        this.queue.fill(event.outputBuffer.getChannelData(0), Math.round(event.playbackTime * kSampleRateHz));
    }).then(() => {
      this.node.connect(this.analyser);
      this.ready = true;
      showSoundNote();
    });
    this.context.resume();
  },

  // Nothing plays while no program runs or the tab is hidden: the audio thread rests.
  suspend() {
    if (this.context && this.context.state === 'running') this.context.suspend();
  },
  resume() {
    if (this.context && this.context.state === 'suspended') this.context.resume();
  },

  fail(message) {
    soundNote.textContent = message;
    soundNote.hidden = false;
  },

  frameNow() { return Math.round(this.context.currentTime * kSampleRateHz); },

  // A new program starts its samples from 0.
  restart() { this.anchored = false; },

  // The machine's sample count that should be reached now.
  samplesDue(rendered) {
    const live = this.ready && this.context.state === 'running';
    if (live !== this.live || !this.anchored) this.anchor(live, rendered);
    let due = live ? this.frameNow() + this.lead - this.offset
                   : this.wallSamples + (performance.now() - this.wallMs) * kSampleRateHz / 1000;
    // After a long stall (a hidden tab, a paused debugger) the lost time is let go.
    if (due - rendered > 2 * kSampleRateHz) {
      this.anchor(live, rendered);
      due = rendered + (live ? this.lead : 0);
    }
    return Math.floor(due);
  },

  anchor(live, rendered) {
    this.live = live;
    this.anchored = true;
    if (live) {
      this.offset = this.frameNow() + this.lead - rendered;
    } else {
      this.wallMs = performance.now();
      this.wallSamples = rendered;
    }
  },

  play(samples, first) {
    const floats = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; ++i) floats[i] = samples[i] / 32768;
    const at = first + this.offset;
    if (this.queue) this.queue.push(at, floats);
    else this.node.port.postMessage({at, samples: floats}, [floats.buffer]);
  },

  // The largest sample value now leaving for the speakers (0 to 1).
  peak() {
    if (!this.analyser) return 0;
    const data = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(data);
    return data.reduce((max, v) => Math.max(max, Math.abs(v)), 0);
  },
};

function showSoundNote() {
  soundNote.hidden = !current || (audio.ready && audio.context.state === 'running');
}

// One program's side of the host (korvale2.js reaches it as Module.page). A new
// pack stops the running program and starts a fresh one with a page of its own.
// `pack` is {bytes} for an archive, {entries} for a ZIP or loose files, and its name.
function makePage(pack) {
  let sleeper = null;
  let timer = 0;
  let endedWith;
  const page = {
    pack: pack.bytes,
    entries: pack.entries || null,
    packName: pack.name,
    // ?baud=N: the modem speed that art of a ZIP or of loose files arrives at (0 or none: at once).
    baud: Number(params.get('baud')) || 0,
    unpacked: null,
    asking: false,
    answered: false,
    item: params.get('item') || '',
    itemOpen: false,
    keys: [],
    stopWanted: false,
    audio,
    done: new Promise((resolve) => { endedWith = resolve; }),

    takeKey() { return this.keys.shift(); },
    consoleText(bytes) { appendConsole(bytes); },
    setAsking(asking) {
      page.asking = asking;
      showHelp();
      // ?music=yes|no answers the question for the visitor, once.
      if (asking && wantedMusic && !page.answered) {
        page.answered = true;
        setTimeout(() => tapKey(wantedMusic), 0);
      }
    },
    warn(text) { packNotes.textContent += `${text}\n`; },
    showPicture(rgba, width, height) { showPicture(rgba, width, height); },
    ended(code) {
      window.korvale.exitCode = code;
      if (current === page) current = null;
      page.asking = false;
      work.end();
      showHelp();
      if (!page.stopWanted) showEnded(true);
      endedWith(code);
    },

    // The program's turn ends; it gets the next one after `ms`, or sooner when a
    // key comes. The timeout is set from a message task,
    // so that the browser does not stretch a chain of short timeouts.
    yieldFor(ms) {
      work.end();
      return new Promise((resolve) => {
        sleeper = resolve;
        afterYieldMessage = () => {
          if (sleeper === resolve) timer = setTimeout(() => page.wake(), ms);
        };
        yieldChannel.port2.postMessage(0);
      });
    },
    wake() {
      if (!sleeper) return;
      const resolve = sleeper;
      sleeper = null;
      clearTimeout(timer);
      work.begin();
      resolve();
    },
  };
  return page;
}

// The time the page's own work takes on its thread (the program's turns and the
// drawing), for a look at how little the page costs while it waits.
const work = {
  busyMs: 0,
  turns: 0,
  since: null,
  begin() {
    this.since = performance.now();
    ++this.turns;
  },
  end() {
    if (this.since !== null) this.busyMs += performance.now() - this.since;
    this.since = null;
  },
};

const yieldChannel = new MessageChannel();
let afterYieldMessage = null;
yieldChannel.port1.onmessage = () => {
  const then = afterYieldMessage;
  afterYieldMessage = null;
  if (then) then();
};

let current = null;

// The newest picture is drawn on the next animation frame: only frames in which
// the display changed cost anything. It is drawn the window's sharp way: each
// pixel copied a whole number of times (nearest neighbour) until the copy covers
// the canvas, then filtered smoothly down to the canvas's device pixels, so no
// column is more than one device pixel wider than another. Both video modes fill
// the canvas's 4:3.
let picture = null;
let drawPending = false;
const source = document.createElement('canvas');  // the picture as the VGA makes it
const enlarged = document.createElement('canvas');

function showPicture(rgba, width, height) {
  if (!picture || picture.width !== width || picture.height !== height) picture = new ImageData(width, height);
  picture.data.set(rgba);
  requestDraw();
}

function requestDraw() {
  if (drawPending || !picture) return;
  drawPending = true;
  requestAnimationFrame(() => {
    work.begin();
    drawPending = false;
    drawPicture();
    work.end();
  });
}

function drawPicture() {
  if (source.width !== picture.width || source.height !== picture.height) {
    source.width = picture.width;
    source.height = picture.height;
  }
  source.getContext('2d').putImageData(picture, 0, 0);
  const copiesX = Math.max(1, Math.ceil(screen.width / picture.width));
  const copiesY = Math.max(1, Math.ceil(screen.height / picture.height));
  if (enlarged.width !== picture.width * copiesX || enlarged.height !== picture.height * copiesY) {
    enlarged.width = picture.width * copiesX;
    enlarged.height = picture.height * copiesY;
  }
  const big = enlarged.getContext('2d');
  big.imageSmoothingEnabled = false;
  big.drawImage(source, 0, 0, enlarged.width, enlarged.height);
  const shown = screen.getContext('2d');
  shown.imageSmoothingEnabled = true;
  shown.imageSmoothingQuality = 'high';
  shown.drawImage(enlarged, 0, 0, screen.width, screen.height);
}

// The canvas has as many pixels as the screen shows of it.
function fitCanvas(width, height) {
  if (!width || !height || (screen.width === width && screen.height === height)) return;
  screen.width = width;
  screen.height = height;
  if (picture) drawPicture();
}
// (The device-pixel box would be exact, but some browsers give CSS pixels for it
// under an emulated pixel ratio.)
new ResizeObserver((entries) => {
  const box = entries[0].contentRect;
  fitCanvas(Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio));
}).observe(screen);

// The console as the DOS prompt showed it: line ends, and backspace taking back.
function appendConsole(bytes) {
  let text = consoleText.textContent;
  for (const byte of bytes) {
    if (byte === 13) continue;
    if (byte === 8) text = text.slice(0, -1);
    else text += String.fromCharCode(byte);
  }
  consoleText.textContent = text;
}

function appendConsoleLine(line) { consoleText.textContent += `${line}\n`; }

// Keys: the program gets only the keys it uses, by their place on the keyboard:
// the arrows, PgUp, PgDn, Home, End, Enter, Esc and F1 to F3, the letters and
// digits while its console asks, and B, Space, + and - while a piece of a ZIP
// is open (its modem speed; such a piece gives the window its title). Every other key, and any key with Ctrl,
// Meta or Alt, is the browser's (reload, back, focus, ...). Alt+Enter is the
// page's: full screen on and off, as in a DOS box.
const held = new Set();
const programKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End',
                             'Enter', 'NumpadEnter', 'Escape', 'F1', 'F2', 'F3']);
const modemKeys = new Set(['KeyB', 'Space', 'Minus', 'Equal', 'NumpadAdd', 'NumpadSubtract']);
const typedKey = /^(Key[A-Z]|Digit[0-9]|Numpad[0-9])$/;

function takesKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return false;
  return programKeys.has(event.code) || (typedKey.test(event.code) && (!current || current.asking)) ||
         (modemKeys.has(event.code) && current && current.itemOpen);
}

function onKey(event, down) {
  if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey && !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
    if (down && !event.repeat) toggleFullScreen();
    return;
  }
  // A key let go is the program's when it had the key going down.
  if (down ? !takesKey(event) : !held.has(event.code)) return;
  event.preventDefault();
  if (down) audio.start();
  if (!current) {
    if (down && !event.repeat) startAgain();
    return;
  }
  if (down) held.add(event.code);
  else held.delete(event.code);
  pressKey(event.code, down);
}

function pressKey(code, down) {
  if (!current) return;
  current.keys.push({code, down});
  current.wake();
}

window.addEventListener('keydown', (event) => onKey(event, true));
window.addEventListener('keyup', (event) => onKey(event, false));
// A key released while another window had the focus would stay down for the program.
window.addEventListener('blur', () => {
  for (const code of held) pressKey(code, false);
  held.clear();
});
window.addEventListener('pointerdown', () => audio.start());

// Touch: a row of the program's keys under the canvas, each held while the
// finger stays on it; a swipe on the canvas scrolls (a row per step), a tap on
// a list entry selects it and a second tap opens it.
const params = new URLSearchParams(location.search);
const touchKeys = document.getElementById('touch-keys');
touchKeys.hidden = !(navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches || params.get('touch') === '1');
for (const button of touchKeys.querySelectorAll('button')) {
  const code = button.dataset.code;
  let down = false;
  const release = () => {
    if (!down) return;
    down = false;
    pressKey(code, false);
  };
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    audio.start();
    if (!current) {
      startAgain();
      return;
    }
    button.setPointerCapture?.(event.pointerId);
    down = true;
    pressKey(code, true);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, release);
  button.addEventListener('contextmenu', (event) => event.preventDefault());
}

// A key pressed for the program for a moment, long enough for its polling to see it.
function tapKey(code) {
  pressKey(code, true);
  setTimeout(() => pressKey(code, false), 150);
}

const kSwipeStepPx = 24;
let touchStart = null;
screen.addEventListener('touchstart', (event) => {
  audio.start();
  const touch = event.changedTouches[0];
  touchStart = {x: touch.clientX, y: touch.clientY, lastY: touch.clientY, moved: false};
}, {passive: true});
screen.addEventListener('touchmove', (event) => {
  if (!touchStart) return;
  event.preventDefault();
  const y = event.changedTouches[0].clientY;
  // The finger moving up brings what is below into view.
  while (Math.abs(y - touchStart.lastY) >= kSwipeStepPx) {
    const up = y < touchStart.lastY;
    tapKey(up ? 'ArrowDown' : 'ArrowUp');
    touchStart.lastY += up ? -kSwipeStepPx : kSwipeStepPx;
    touchStart.moved = true;
  }
}, {passive: false});
screen.addEventListener('touchend', (event) => {
  if (!touchStart) return;
  const start = touchStart;
  touchStart = null;
  const touch = event.changedTouches[0];
  if (start.moved || Math.hypot(touch.clientX - start.x, touch.clientY - start.y) >= kSwipeStepPx) return;
  event.preventDefault();
  if (!current) {
    startAgain();
    return;
  }
  tapAt(touch.clientX, touch.clientY);
});

// The text screen's cell under a point of the canvas, handed to the program's list.
function tapAt(clientX, clientY) {
  if (!current || !current.module || !picture || picture.width !== 720) return;
  const box = screen.getBoundingClientRect();
  const column = Math.floor((clientX - box.left) / box.width * 80);
  const row = Math.floor((clientY - box.top) / box.height * 25);
  if (current.module._KorvaleTapCell(column, row) === 2) tapKey('Enter');
  current.wake();
}


function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else display.requestFullscreen().catch(() => {});
}
document.getElementById('full-screen').addEventListener('click', (event) => {
  event.currentTarget.blur();
  toggleFullScreen();
});

// After the program: the page says so and offers to start it again with the same pack.
const endedNote = document.getElementById('ended');
let lastPack = null;

function showEnded(ended) {
  endedNote.hidden = !ended;
  if (ended) {
    audio.suspend();
    showSoundNote();
  }
}

function startAgain() {
  if (lastPack && !current) runPack(lastPack);
}
document.getElementById('start-again').addEventListener('click', () => {
  audio.start();
  startAgain();
});
document.addEventListener('visibilitychange', () => {
  if (document.hidden) audio.suspend();
  else if (current) audio.resume();
});

// The music question, told in the visitor's language while the console asks it.
const helpLine = document.getElementById('help');
// ?item=NAME opens the pack at that piece once its list is up; ?music=yes|no
// answers the question; ?embed=1 shows the canvas (and the touch keys) only.
const wantedMusic = {yes: 'KeyY', no: 'KeyN'}[params.get('music')];
if (params.get('embed') === '1') document.body.classList.add('embed');

function openWantedItem(page) {
  if (!page.item) return;
  let tries = 60;  // the intro comes first
  const step = () => {
    if (current !== page || page.module._KorvaleViewing()) return;
    if (--tries === 0) {
      statusLine.textContent = `${page.packName}: no piece called ${page.item} opened`;
      return;
    }
    if (page.module._KorvaleSelectItem() === 1) tapKey('Enter');
    setTimeout(step, 400);
  };
  setTimeout(step, 400);
}

const polish = /^pl\b/i.test(navigator.language || '');
helpLine.textContent = polish
  ? 'Program pyta (po polsku), czy grać muzykę AdLib: T, Y albo Enter – tak, N – nie, Esc – koniec.'
  : 'The program asks (in Polish) whether to play AdLib music: press Y, T or Enter for yes, N for no; Esc quits.';
function showHelp() { helpLine.hidden = !(current && current.asking); }

async function runPack(pack) {
  if (current) {
    current.stopWanted = true;
    current.wake();
    await current.done;
  }
  lastPack = pack;
  showEnded(false);
  audio.resume();
  consoleText.textContent = '';
  packNotes.textContent = '';
  statusLine.textContent = `Pack: ${pack.name}`;
  window.korvale.exitCode = null;
  audio.restart();
  const page = makePage(pack);
  current = page;
  showSoundNote();
  work.begin();
  try {
    page.module = {
      page,
      print: appendConsoleLine,
      printErr: appendConsoleLine,
      onAbort: (what) => { statusLine.textContent = `The program stopped: ${what}`; },
    };
    openWantedItem(page);
    await createKorvale2(page.module);
  } catch (error) {
    statusLine.textContent = `The program could not start: ${error}`;
  }
}

// An archive as it is; a ZIP as its entries, which the program's pack builder takes.
function packOf(bytes, name) {
  return looksLikeZip(bytes, name) ? {entries: zipEntries(bytes), name} : {bytes, name};
}

// A pack named in the address (?pack=URL) comes from this site only: a redirect
// is not followed, as it may lead anywhere.
async function fetchPack(packUrl) {
  const url = new URL(packUrl, location.href);
  const elsewhere = `${packUrl}: a pack is loaded from this site only`;
  if (url.origin !== location.origin) throw new Error(elsewhere);
  const response = await fetch(url, {redirect: 'manual'});
  if (response.type === 'opaqueredirect') throw new Error(`${elsewhere}, and this address redirects`);
  if (response.url && new URL(response.url).origin !== location.origin) throw new Error(elsewhere);
  if (!response.ok) throw new Error(`${packUrl}: ${response.status} ${response.statusText}`);
  return packOf(new Uint8Array(await response.arrayBuffer()), packUrl);
}

// One archive or ZIP; or art files, one or several, as a pack of their own.
async function openFiles(files) {
  const name = files.length === 1 ? files[0].name : `${files.length} files`;
  try {
    let pack;
    if (files.length === 1) {
      const head = new Uint8Array(await files[0].slice(0, 4).arrayBuffer());
      if (looksLikeZip(head, name)) pack = packOf(new Uint8Array(await files[0].arrayBuffer()), name);
      else if (/\.dat$/i.test(name)) pack = {bytes: new Uint8Array(await files[0].arrayBuffer()), name};
    }
    await runPack(pack || {entries: await fileEntries(files), name});
  } catch (error) {
    statusLine.textContent = `${name}: cannot read: ${error.message}`;
  }
}

const picker = document.getElementById('pack-file');
picker.addEventListener('change', () => {
  if (picker.files.length) openFiles([...picker.files]);
  picker.value = '';
  picker.blur();
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  if (event.dataTransfer.files.length) openFiles([...event.dataTransfer.files]);
});

// What a test (or a curious user) can read from outside.
window.korvale = {
  exitCode: null,
  audioPeak: () => audio.peak(),
  audioState: () => (audio.context ? audio.context.state : 'not started'),
  work: () => ({busyMs: work.busyMs, turns: work.turns}),
  picture: source,
};

(async () => {
  const packUrl = new URLSearchParams(location.search).get('pack') || 'korvale2.dat';
  try {
    await runPack(await fetchPack(packUrl));
  } catch (error) {
    statusLine.textContent = error.message;
  }
})();
