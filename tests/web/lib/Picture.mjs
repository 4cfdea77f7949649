// Reads the browser's screenshots (8-bit RGB or RGBA PNG, as Chromium writes
// them) into pixels with Node's own zlib, and measures what the test checks
// in them: that something was drawn, how far two pictures differ, and where
// the brightly coloured toy spring stands.
import { inflateSync } from 'node:zlib';

export function DecodePng(buffer) {
    if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
    let offset = 8;
    let width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString('latin1', offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const depth = body[8], colour = body[9], interlace = body[12];
            if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) {
                throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
            }
            channels = colour === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(body);
        } else if (type === 'IEND') {
            break;
        }
        offset += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(width * height * 3);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? line[i - channels] : 0;
            const up = previous[i];
            const upLeft = i >= channels ? previous[i - channels] : 0;
            let add = 0;
            if (filter === 1) add = left;
            else if (filter === 2) add = up;
            else if (filter === 3) add = (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft;
                const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
                add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            line[i] = (line[i] + add) & 0xff;
        }
        for (let x = 0; x < width; ++x) line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
        previous = line;
    }
    return { width, height, pixels };
}

// How many of a coarse palette's colours cover at least 0.1% of the picture:
// a blank or single-colour canvas has one or two, a drawn scene many.
export function ColourCount(picture) {
    const counts = new Map();
    const { pixels } = picture;
    for (let i = 0; i < pixels.length; i += 3 * 7) {
        const key = ((pixels[i] >> 5) << 6) | ((pixels[i + 1] >> 5) << 3) | (pixels[i + 2] >> 5);
        counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const samples = Math.ceil(pixels.length / 21);
    return [...counts.values()].filter((n) => n >= samples / 1000).length;
}

// The share of pixels whose colour differs clearly between two pictures of one size.
export function DifferentShare(a, b) {
    if (a.width !== b.width || a.height !== b.height) return 1;
    let different = 0, total = 0;
    for (let i = 0; i < a.pixels.length; i += 3 * 5) {
        const d = Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) + Math.abs(a.pixels[i + 2] - b.pixels[i + 2]);
        if (d > 48) ++different;
        ++total;
    }
    return different / total;
}

// Where the toy spring is drawn across the picture (0 left, 1 right) and how
// many of its pixels were seen, looking only inside `box` (shares of the
// picture from its left and top edges: where the game says it drew the
// spring's rings). Its rings are warm yellow, light green and cyan, where
// platforms are blue and text is white; the box keeps out the scenery that
// shares those colours (the equalizer's tallest bars turn a light teal).
export function SpringPlace(picture, box) {
    const { width, height, pixels } = picture;
    const clamp = (share, size) => Math.min(size, Math.max(0, Math.round(share * size)));
    const [x0, x1] = [clamp(box.left, width), clamp(box.right, width)];
    const [y0, y1] = [clamp(box.top, height), clamp(box.bottom, height)];
    let count = 0, sumX = 0;
    for (let y = y0 - (y0 % 2); y < y1; y += 2) {
        for (let x = x0 - (x0 % 2); x < x1; x += 2) {
            const i = (y * width + x) * 3;
            const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
            if (g > 170 && b < g + 10 && Math.max(r, g, b) - Math.min(r, g, b) > 60) {
                ++count;
                sumX += x;
            }
        }
    }
    return { count, x: count ? sumX / count / width : NaN };
}
