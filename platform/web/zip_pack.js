// ZIPs and loose art files as the program's pack. The page only reads what a
// ZIP's directory says and unpacks an entry (fflate inflates) when the
// program's pack builder asks for it, at most as many bytes as it asks for; the
// builder's rules decide what is taken, skipped or refused, as in the window.
// An entry is {name (bytes), utf8, isLink, size, unpack(most)}.
'use strict';

// What the builder ever asks for: an archive entry's most plus the byte that
// shows data running past its size; for a picture, which does not go through
// the archive, a picture file's most plus that byte.
const kMostUnpacked = 65536;
const kMostPictureUnpacked = 32 * 1024 * 1024 + 1;
const kPictureName = /\.(gif|png|jpe?g)$/i;

class ZipError extends Error {}

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function looksLikeZip(bytes, name) {
  if (/\.zip$/i.test(name)) return true;
  return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4B &&
         ((bytes[2] === 3 && bytes[3] === 4) || (bytes[2] === 5 && bytes[3] === 6));
}

// The entries of a ZIP's central directory; a ZipError when there is none or it
// runs past the file.
function zipEntries(zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const u16 = (at) => view.getUint16(at, true);
  const u32 = (at) => view.getUint32(at, true);
  const u64 = (at) => u32(at) + u32(at + 4) * 2 ** 32;
  const damaged = (why) => new ZipError(`not a readable ZIP: ${why}`);

  let end = -1;
  for (let at = zip.length - 22; at >= 0 && at >= zip.length - 22 - 65535; --at) {
    if (u32(at) === 0x06054B50) {
      end = at;
      break;
    }
  }
  if (end < 0) throw damaged('no directory at its end');
  let count = u16(end + 10);
  let at = u32(end + 16);
  if (end >= 20 && u32(end - 20) === 0x07064B50) {
    const zip64End = u64(end - 12);
    if (zip64End + 56 > zip.length || u32(zip64End) !== 0x06064B50) throw damaged('a damaged ZIP64 directory end');
    count = u64(zip64End + 32);
    at = u64(zip64End + 48);
  }
  const entries = [];
  for (let i = 0; i < count; ++i) {
    if (at + 46 > zip.length || u32(at) !== 0x02014B50) throw damaged(`directory record ${i + 1} of ${count} is missing`);
    const nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
    const next = at + 46 + nameLength + extraLength + commentLength;
    if (next > zip.length) throw damaged(`directory record ${i + 1} of ${count} runs past the end`);
    const entry = {
      name: zip.subarray(at + 46, at + 46 + nameLength),
      utf8: (u16(at + 8) & 0x800) !== 0,
      isLink: (u16(at + 4) >> 8) === 3 && ((u32(at + 38) >>> 16) & 0xF000) === 0xA000,
      flags: u16(at + 8),
      method: u16(at + 10),
      crc: u32(at + 16),
      packedSize: u32(at + 20),
      size: u32(at + 24),
      offset: u32(at + 42),
    };
    // ZIP64 keeps the sizes and the offset that do not fit in an extra field.
    for (let x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength; x += 4 + u16(x + 2)) {
      if (u16(x) !== 1) continue;
      let field = x + 4;
      for (const key of ['size', 'packedSize', 'offset']) {
        if (entry[key] !== 0xFFFFFFFF || field + 8 > x + 4 + u16(x + 2)) continue;
        entry[key] = u64(field);
        field += 8;
      }
    }
    entry.unpack = (most) => unpackEntry(zip, view, entry, most);
    entries.push(entry);
    at = next;
  }
  return entries;
}

function unpackEntry(zip, view, entry, most) {
  if (entry.flags & 1) throw new Error('cannot be unpacked (encrypted)');
  const at = entry.offset;
  if (at + 30 > zip.length || view.getUint32(at, true) !== 0x04034B50) throw new Error('damaged (no local header)');
  const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
  if (start + entry.packedSize > zip.length) throw new Error('damaged (its data runs past the end of the ZIP)');
  const packed = zip.subarray(start, start + entry.packedSize);
  let data;
  if (entry.method === 0) {
    data = packed.slice(0, most);
  } else if (entry.method === 8) {
    // Inflated a piece at a time, and stopped once there is more than asked for.
    const pieces = [];
    let total = 0;
    try {
      const inflater = new fflate.Inflate((piece) => {
        pieces.push(piece);
        total += piece.length;
      });
      const step = 16384;
      for (let from = 0; from < packed.length && total < most; from += step)
        inflater.push(packed.subarray(from, from + step), from + step >= packed.length);
      if (!packed.length) inflater.push(packed, true);
    } catch (error) {
      throw new Error(`damaged (${error.message})`);
    }
    data = new Uint8Array(Math.min(total, most));
    let filled = 0;
    for (const piece of pieces) {
      if (filled === data.length) break;
      const n = Math.min(piece.length, data.length - filled);
      data.set(piece.subarray(0, n), filled);
      filled += n;
    }
  } else {
    throw new Error(`cannot be unpacked (compression method ${entry.method})`);
  }
  if (data.length === entry.size && crc32(data) !== entry.crc) throw new Error('damaged (CRC error)');
  return data;
}

// Loose files given together (picked or dropped): a pack whose top folder holds them.
async function fileEntries(files) {
  const encoder = new TextEncoder();
  const entries = [];
  for (const file of files) {
    const most = kPictureName.test(file.name) ? kMostPictureUnpacked : kMostUnpacked;
    const head = new Uint8Array(await file.slice(0, most).arrayBuffer());
    entries.push({
      name: encoder.encode(file.name),
      utf8: true,
      isLink: false,
      size: file.size,
      unpack: (most) => head.slice(0, most),
    });
  }
  return entries;
}
