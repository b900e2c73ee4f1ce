// SPDX-License-Identifier: MIT
// The demo page: every change redraws the symbol into the canvas's own
// ImageData and shows how full the symbol is; a refused request shows its
// code and reason, keeps the last symbol greyed out and disables the
// downloads and copies until a request is drawn again.
import { draw, measure, toSVG, toPNG, symbolSizes, version } from '../src/index.js';

const $ = (id) => document.getElementById(id);
const canvas = $('symbol');
const context = canvas.getContext('2d');

$('version').textContent = version;
// The size picker: the library's sizes by family.
const FAMILIES = { square: 'square', rectangular: 'rectangular', dmre: 'rectangular extensions (DMRE)' };
for (const [family, label] of Object.entries(FAMILIES)) {
  const group = document.createElement('optgroup');
  group.label = label;
  for (const s of symbolSizes().filter((k) => k.family === family)) group.append(new Option(s.name, s.name));
  $('size').append(group);
}

function options() {
  const o = {
    size: $('size').value,
    rectangular: $('rectangular').checked,
    // An automatic size among the DMRE sizes too: with the rectangular ones, or with all.
    sizes: $('dmre').checked ? ($('rectangular').checked ? 'rectangular-dmre' : 'all') : 'default',
    // A bracketed element string (or a Digital Link URI), checked against the AI table.
    gs1: $('gs1').checked,
    base256: $('base256').checked,
    encodation: $('encodation').value,
    moduleSize: Number($('moduleSize').value),
    unit: $('unit').value,
    dpi: Number($('dpi').value),
    color: $('color').value,
    background: $('background').value,
    transparent: $('transparent').checked,
    quietZone: Number($('quietZone').value),
    rotate: Number($('rotate').value),
  };
  if ($('append').checked) {
    o.structuredAppend = {
      position: Number($('appendPosition').value), count: Number($('appendCount').value),
      fileId: [Number($('fileId1').value), Number($('fileId2').value)],
    };
  }
  return o;
}

function showError(e) {
  $('error').hidden = false;
  $('error-code').textContent = e.code || '';
  $('error-text').textContent = e.message;
  $('error').dataset.code = e.code || '';
  setStale(true);
}

// The picture on show is not the request's: no download may offer it.
function setStale(stale) {
  canvas.classList.toggle('stale', stale);
  for (const id of ['download-png', 'download-svg', 'copy-png', 'copy-svg']) $(id).disabled = stale;
}

function update() {
  try {
    const message = $('message').value;
    const o = options();
    const picture = draw(message, o);
    const m = measure(message, o);
    canvas.width = picture.width;
    canvas.height = picture.height;
    context.putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    $('measure').textContent = `${m.rows} × ${m.columns} modules · ${m.width} × ${m.height} px · ` +
      `${m.widthMm.toFixed(2)} × ${m.heightMm.toFixed(2)} mm at ${Math.round(o.dpi)} dpi`;
    $('capacity-meter').value = m.usedCodewords / m.dataCodewords;
    $('capacity-text').textContent = `${m.usedCodewords} of ${m.dataCodewords} codewords (${m.size})`;
    $('error').hidden = true;
    $('error-code').textContent = '';
    $('error-text').textContent = '';
    setStale(false);
  } catch (e) {
    showError(e);
  }
  document.body.dataset.drawn = String(Number(document.body.dataset.drawn || 0) + 1);
}

function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// Both downloads are drawn afresh from the current request.
$('download-png').addEventListener('click', () => {
  try {
    download(new Blob([toPNG($('message').value, options())], { type: 'image/png' }), 'datamatrix.png');
  } catch (e) {
    showError(e);
  }
});
$('download-svg').addEventListener('click', () => {
  try {
    download(new Blob([toSVG($('message').value, options())], { type: 'image/svg+xml' }), 'datamatrix.svg');
  } catch (e) {
    showError(e);
  }
});

// Copies, drawn afresh as well: the PNG as an image, the SVG as text.
async function copy(what, write) {
  $('copied').textContent = '';
  try {
    await write();
    $('copied').textContent = `${what} copied`;
  } catch (e) {
    if (e.code) showError(e);
    else $('copied').textContent = `${what} not copied: ${e.message}`;
  }
}
$('copy-png').addEventListener('click', () => copy('PNG', () => navigator.clipboard.write([
  new ClipboardItem({ 'image/png': new Blob([toPNG($('message').value, options())], { type: 'image/png' }) })])));
$('copy-svg').addEventListener('click', () => copy('SVG', () => navigator.clipboard.writeText(toSVG($('message').value, options()))));

for (const element of document.querySelectorAll('input, select, textarea')) {
  element.addEventListener('input', update);
  element.addEventListener('change', update);
}
update();
document.body.dataset.ready = 'true';
