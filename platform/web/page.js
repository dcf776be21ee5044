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
  soundNote.hidden = audio.ready && audio.context.state === 'running';
}

// One program's side of the host (korvale2.js reaches it as Module.page). A new
// pack stops the running program and starts a fresh one with a page of its own.
function makePage(pack) {
  let sleeper = null;
  let timer = 0;
  let endedWith;
  const page = {
    pack,
    keys: [],
    stopWanted: false,
    audio,
    done: new Promise((resolve) => { endedWith = resolve; }),

    takeKey() { return this.keys.shift(); },
    consoleText(bytes) { appendConsole(bytes); },
    showPicture(rgba, width, height) { showPicture(rgba, width, height); },
    ended(code) {
      window.korvale.exitCode = code;
      if (current === page) current = null;
      endedWith(code);
    },

    // The program's turn ends; it gets the next one after `ms`, or sooner when a
    // key comes. The timeout is set from a message task,
    // so that the browser does not stretch a chain of short timeouts.
    yieldFor(ms) {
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
      resolve();
    },
  };
  return page;
}

const yieldChannel = new MessageChannel();
let afterYieldMessage = null;
yieldChannel.port1.onmessage = () => {
  const then = afterYieldMessage;
  afterYieldMessage = null;
  if (then) then();
};

let current = null;

// The newest picture is drawn on the next animation frame: only frames in which
// the display changed cost anything.
let picture = null;
let drawPending = false;

function showPicture(rgba, width, height) {
  if (!picture || picture.width !== width || picture.height !== height) picture = new ImageData(width, height);
  picture.data.set(rgba);
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => {
    drawPending = false;
    if (screen.width !== picture.width || screen.height !== picture.height) {
      screen.width = picture.width;
      screen.height = picture.height;
    }
    screen.getContext('2d').putImageData(picture, 0, 0);
  });
}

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

// Keys: every key goes to the program by its place on the keyboard, and the
// page's own use of it (scrolling, focus, help) is kept out, except with Ctrl or
// the Meta key held, which belong to the browser. Alt+Enter is the page's: full
// screen on and off, as in a DOS box.
const held = new Set();

function onKey(event, down) {
  if (down) audio.start();
  if (event.code === 'Enter' && event.altKey) {
    event.preventDefault();
    if (down && !event.repeat) toggleFullScreen();
    return;
  }
  if (!(event.ctrlKey || event.metaKey)) event.preventDefault();
  if (!current) return;
  if (down) held.add(event.code);
  else held.delete(event.code);
  current.keys.push({code: event.code, down});
  current.wake();
}

window.addEventListener('keydown', (event) => onKey(event, true));
window.addEventListener('keyup', (event) => onKey(event, false));
// A key released while another window had the focus would stay down for the program.
window.addEventListener('blur', () => {
  if (current) for (const code of held) current.keys.push({code, down: false});
  held.clear();
});
window.addEventListener('pointerdown', () => audio.start());

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else display.requestFullscreen().catch(() => {});
}
document.getElementById('full-screen').addEventListener('click', (event) => {
  event.currentTarget.blur();
  toggleFullScreen();
});

async function runPack(pack, name) {
  if (current) {
    current.stopWanted = true;
    current.wake();
    await current.done;
  }
  consoleText.textContent = '';
  statusLine.textContent = `Pack: ${name}`;
  window.korvale.exitCode = null;
  audio.restart();
  const page = makePage(pack);
  current = page;
  try {
    await createKorvale2({
      page,
      print: appendConsoleLine,
      printErr: appendConsoleLine,
      onAbort: (what) => { statusLine.textContent = `The program stopped: ${what}`; },
    });
  } catch (error) {
    statusLine.textContent = `The program could not start: ${error}`;
  }
}

// A pack named in the address (?pack=URL) comes from this site only.
async function fetchPack(packUrl) {
  const url = new URL(packUrl, location.href);
  if (url.origin !== location.origin) throw new Error(`${packUrl}: a pack is loaded from this site only`);
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${packUrl}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function openFile(file) {
  try {
    await runPack(new Uint8Array(await file.arrayBuffer()), file.name);
  } catch (error) {
    statusLine.textContent = `${file.name}: cannot read: ${error.message}`;
  }
}

const picker = document.getElementById('pack-file');
picker.addEventListener('change', () => {
  if (picker.files.length) openFile(picker.files[0]);
  picker.value = '';
  picker.blur();
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  if (event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
});

// What a test (or a curious user) can read from outside.
window.korvale = {
  exitCode: null,
  audioPeak: () => audio.peak(),
  audioState: () => (audio.context ? audio.context.state : 'not started'),
};

(async () => {
  const packUrl = new URLSearchParams(location.search).get('pack') || 'korvale2.dat';
  try {
    await runPack(await fetchPack(packUrl), packUrl);
  } catch (error) {
    statusLine.textContent = error.message;
  }
})();
