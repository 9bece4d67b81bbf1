// Typesets TeX for Formulox's preview with MathJax 3, one request at a time.
//
// The build bundles this script with the MathJax modules it imports into one file,
// formulox-mathjax.cjs, which is what Formulox runs: `node formulox-mathjax.cjs`. The speech
// rules' locale data lies beside it, in `mathmaps/`.
//
// On start it writes one line, {"ready":true} or {"fatal":"node","message":...}. Then each
// line on stdin is a request {"id":N,"tex":"..."} and each answer is one line
// {"id":N,"svg":"...","mathml":"..."} or {"id":N,"error":"..."}. A request with
// "speech":true also wants the words for its formula: once no request has come for a moment
// after the answer, they follow, {"id":N,"speech":"..."}.
import path from 'node:path';
import readline from 'node:readline';
import v8 from 'node:v8';
import vm from 'node:vm';

import { createSpeaker } from './mathjax-speech.mjs';
import { createTypesetter, speedUpLongRows } from './mathjax-typesetter.mjs';

// How long the helper waits for a further request before it finds the words for the formula
// it last typeset: while the user types, typesetting comes first.
const SPEECH_PAUSE_MS = 150;

function say(message) {
  process.stdout.write(JSON.stringify(message) + '\n');
}

const major = Number(process.versions.node.split('.')[0]);
if (major < 18) {
  say({ fatal: 'node', message: `Node.js ${process.versions.node} is too old` });
  process.exit(3);
}

speedUpLongRows();
const typeset = createTypesetter();
const speak = createSpeaker(path.join(path.dirname(process.argv[1]), 'mathmaps'));

// V8's collector, called once the words are sent: finding them leaves much garbage, which V8
// would otherwise let pile up to twice the helper's size before collecting it.
v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

// The words for the newest formula, once the requests pause; none for an older one.
let pending = null;
function speakLater(id, mathml) {
  clearTimeout(pending);
  pending = setTimeout(async () => {
    try {
      const speech = await speak(mathml);
      if (latest === id) say({ id, speech });
      collectGarbage();
    } catch {
      // Without its rules the preview keeps its own words.
    }
  }, SPEECH_PAUSE_MS);
}

let latest = null;
say({ ready: true });
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    return;
  }
  // A newer formula whose words are wanted replaces the one waiting for its words; an export
  // (which wants none) does not.
  const speech = request.speech === true;
  if (speech) {
    clearTimeout(pending);
    latest = request.id;
  }
  const answer = typeset(String(request.tex ?? ''));
  say({ id: request.id, ...answer });
  if (answer.mathml && speech) speakLater(request.id, answer.mathml);
});
// Once stdin closes, Node.js exits by itself after the last answer has been written.
lines.on('close', () => clearTimeout(pending));
