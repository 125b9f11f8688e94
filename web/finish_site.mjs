// Finishes the site after the game is linked: the page's files stamped with the build (a hash of
// everything the site serves), the icons and the favicon drawn here, the web app manifest, the service
// worker with the list of files it keeps, and a brotli and a gzip copy of every file worth compressing.
//
// Usage: node web/finish_site.mjs WEB_DIR SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [webDir, site] = process.argv.slice(2);
if (!webDir || !site) {
  console.error('usage: finish_site.mjs WEB_DIR SITE_DIR');
  process.exit(2);
}

// --- icons: a white dumbbell on the game's green, drawn with 4x4 samples a pixel ------------------------
function crcTable() {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
}
const CRC = crcTable();
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}
function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

// Where a point of the unit square lies: 0 outside, 1 the rounded tile, 2 the dumbbell.
function shape(x, y, maskable) {
  const inset = maskable ? 0 : 0.04, r = maskable ? 0 : 0.2;
  const cx = Math.min(Math.max(x, inset + r), 1 - inset - r), cy = Math.min(Math.max(y, inset + r), 1 - inset - r);
  if (Math.hypot(x - cx, y - cy) > r || x < inset || x > 1 - inset || y < inset || y > 1 - inset) return 0;
  // Inside the safe circle of a maskable icon the drawing keeps to 80 %: scaled about the centre.
  const s = maskable ? 1.25 : 1;
  const u = (x - 0.5) * s + 0.5, v = (y - 0.5) * s + 0.5;
  const box = (x0, x1, y0, y1) => u >= x0 && u <= x1 && v >= y0 && v <= y1;
  if (box(0.3, 0.7, 0.46, 0.54)) return 2;                          // the bar
  if (box(0.2, 0.29, 0.3, 0.7) || box(0.71, 0.8, 0.3, 0.7)) return 2;  // inner plates
  if (box(0.13, 0.19, 0.37, 0.63) || box(0.81, 0.87, 0.37, 0.63)) return 2;  // outer plates
  return 1;
}
function drawIcon(size, maskable = false) {
  const colours = [[0, 0, 0, 0], [31, 122, 92, 255], [255, 255, 255, 255]];
  const out = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let y = 0; y < size; y++)
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0, 0];
      for (let j = 0; j < n; j++)
        for (let i = 0; i < n; i++) {
          const c = colours[shape((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size, maskable)];
          // Colours weighted by their alpha, so the tile's edge fades to transparent, not to black.
          for (let k = 0; k < 3; k++) sum[k] += c[k] * c[3];
          sum[3] += c[3];
        }
      const at = (y * size + x) * 4;
      for (let k = 0; k < 3; k++) out[at + k] = sum[3] ? Math.round(sum[k] / sum[3]) : 0;
      out[at + 3] = Math.round(sum[3] / (n * n));
    }
  return png(size, out);
}
// An .ico file holding PNG images, as every current browser reads them.
function ico(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(1, 2);  // icon
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(({size, data}, i) => {
    const e = 6 + 16 * i;
    head[e] = size >= 256 ? 0 : size;
    head[e + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, e + 4);   // colour planes
    head.writeUInt16LE(32, e + 6);  // bits per pixel
    head.writeUInt32LE(data.length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([head, ...images.map(i => i.data)]);
}

const write = (name, body) => fs.writeFileSync(path.join(site, name), body);
write('icon-192.png', drawIcon(192));
write('icon-512.png', drawIcon(512));
write('icon-maskable-512.png', drawIcon(512, true));
write('favicon.ico', ico([16, 32, 48].map(size => ({size, data: drawIcon(size)}))));

write('manifest.webmanifest', JSON.stringify({
  name: 'Gym Floor',
  short_name: 'Gym Floor',
  description: 'Run a gym: buy machines, admit customers, help them train.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'portrait',
  background_color: '#000000',
  theme_color: '#000000',
  icons: [
    {src: 'icon-192.png', sizes: '192x192', type: 'image/png'},
    {src: 'icon-512.png', sizes: '512x512', type: 'image/png'},
    {src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable'},
  ],
}, null, 2) + '\n');

// --- the page, stamped with the build ---------------------------------------------------------------
for (const name of ['page.js', 'page.css']) fs.copyFileSync(path.join(webDir, name), path.join(site, name));
const served = ['gymfloor.js', 'gymfloor.wasm', 'gymfloor.data', 'page.js', 'page.css', 'favicon.ico', 'icon-192.png',
                'icon-512.png', 'icon-maskable-512.png', 'manifest.webmanifest'];
const hash = crypto.createHash('sha256');
for (const name of served) hash.update(name).update(fs.readFileSync(path.join(site, name)));
const indexTemplate = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8');
const workerTemplate = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
hash.update(indexTemplate).update(workerTemplate);
const build = hash.digest('hex').slice(0, 16);

// Files the page fetches carry the build, so a browser may keep them for good and a new build is new URLs.
const stamped = new Set(['page.css', 'page.js', 'gymfloor.js']);
const index = indexTemplate.replace(/@BUILD@/g, build)
  .replace(/(href|src)="([a-z.]+)"/g, (all, attr, name) => stamped.has(name) ? `${attr}="${name}?v=${build}"` : all);
write('index.html', index);
const kept = ['./', 'index.html', 'manifest.webmanifest', 'favicon.ico', 'icon-192.png', 'icon-512.png',
              'icon-maskable-512.png', ...['page.css', 'page.js', 'gymfloor.js', 'gymfloor.wasm', 'gymfloor.data']
                .map(n => `${n}?v=${build}`)];
write('sw.js', workerTemplate.replace(/@BUILD@/g, build).replace('@FILES@', JSON.stringify(kept)));

// --- precompressed copies ---------------------------------------------------------------------------
const compressible = /\.(html|js|css|wasm|data|webmanifest|ico)$/;
for (const name of fs.readdirSync(site)) {
  if (/\.(br|gz)$/.test(name)) fs.rmSync(path.join(site, name));
}
let raw = 0, brotli = 0;
for (const name of fs.readdirSync(site)) {
  const file = path.join(site, name);
  if (!fs.statSync(file).isFile()) continue;
  const body = fs.readFileSync(file);
  raw += body.length;
  if (!compressible.test(name)) {
    brotli += body.length;
    continue;
  }
  const br = zlib.brotliCompressSync(body, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length}});
  const gz = zlib.gzipSync(body, {level: 9});
  // A copy is kept only where it saves something.
  if (br.length < body.length) fs.writeFileSync(file + '.br', br);
  if (gz.length < body.length) fs.writeFileSync(file + '.gz', gz);
  brotli += Math.min(br.length, body.length);
}
console.log(`finish_site: build ${build}, ${(raw / 1e6).toFixed(2)} MB, ${(brotli / 1e6).toFixed(2)} MB with brotli`);
