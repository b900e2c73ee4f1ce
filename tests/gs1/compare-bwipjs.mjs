// SPDX-License-Identifier: MIT
// The peer corpus against bwip-js itself, as a black box: bwip-js must still
// give every recorded verdict (it throws on a string it refuses), and this
// library (qx_gs1_verdicts) must agree with it except on the lines that name
// the GS1 rule by which we differ.
//   node compare-bwipjs.mjs BWIP_JS_DIR QX_GS1_VERDICTS peer-corpus.txt
//   node compare-bwipjs.mjs BWIP_JS_DIR --record strings.txt   (prints new corpus lines)
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [bwipDir, verdicts, corpusPath] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(bwipDir), 'index.js'));
const bwipjs = require('bwip-js');

function theirs(text) {
  try {
    bwipjs.toSVG({ bcid: 'gs1datamatrix', text });
    return ['ok', ''];
  } catch (e) {
    return ['bad', String(e.message || e)];
  }
}

if (verdicts === '--record') {
  for (const s of readFileSync(corpusPath, 'utf8').split('\n').filter(Boolean))
    console.log(theirs(s)[0] + '\t' + s);
  process.exit(0);
}

const lines = readFileSync(corpusPath, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'));
const rows = lines.map((l) => {
  const [recorded, text, note = ''] = l.split('\t');
  return { recorded, text, differs: note.startsWith('differs: ') ? note.slice(9) : '' };
});
const ours = execFileSync(verdicts, { input: rows.map((r) => r.text).join('\n') + '\n' })
  .toString().split('\n');

let failures = 0, agreed = 0, named = 0;
rows.forEach((r, i) => {
  const [peer, why] = theirs(r.text);
  const [mine, detail = ''] = ours[i].split('\t');
  if (peer !== r.recorded) {
    failures++;
    console.log(`bwip-js changed: ${r.text}: now ${peer} ${why}, recorded ${r.recorded}`);
  }
  if ((mine === peer) === !r.differs) {
    if (r.differs) { named++; console.log(`differs (${r.differs}): ${r.text}: ours ${mine} ${detail}, bwip-js ${peer} ${why}`); }
    else agreed++;
  } else {
    failures++;
    console.log(`disagree: ${r.text}: ours ${mine} ${detail}, bwip-js ${peer} ${why}` +
                (r.differs ? ` (recorded as differing: ${r.differs})` : ''));
  }
});
console.log(`${rows.length} strings: ${agreed} agree with bwip-js, ${named} differ by a named rule, ${failures} failures`);
process.exit(failures ? 1 : 0);
