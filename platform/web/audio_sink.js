// The sound's last stage: samples made by the page's chip, each stamped with the
// audio frame it is to be heard at, played at exactly that frame. Late samples
// are dropped and missing ones are silence, so the sound never drifts from the
// audio clock and a stall costs a gap, never a growing delay. The same queue
// serves the audio worklet and, where no worklet can be had, a script processor.
class SampleQueue {
  constructor() {
    this.chunks = [];  // {at, samples}, in time order, not overlapping
  }

  push(at, samples) {
    // A newer stamp for the same frames (the clock was anchored anew) wins.
    while (this.chunks.length) {
      const last = this.chunks[this.chunks.length - 1];
      if (last.at + last.samples.length <= at) break;
      this.chunks.pop();
    }
    this.chunks.push({at, samples});
  }

  // Fills `out` with the samples for the frames from `firstFrame` on.
  fill(out, firstFrame) {
    out.fill(0);
    let i = 0;
    while (i < out.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const frame = firstFrame + i;
      const end = chunk.at + chunk.samples.length;
      if (end <= frame) {
        this.chunks.shift();
        continue;
      }
      if (chunk.at > frame) {
        i = Math.min(out.length, chunk.at - firstFrame);
        continue;
      }
      const from = frame - chunk.at;
      const n = Math.min(out.length - i, chunk.samples.length - from);
      out.set(chunk.samples.subarray(from, from + n), i);
      i += n;
    }
  }
}

if (typeof registerProcessor === 'function') {
  registerProcessor('korvale-sink', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new SampleQueue();
      this.port.onmessage = (event) => this.queue.push(event.data.at, event.data.samples);
    }

    process(inputs, outputs) {
      this.queue.fill(outputs[0][0], currentFrame);
      return true;
    }
  });
}
