// Typesets TeX for Formulox's preview with MathJax 3, one request at a time.
//
// The build bundles this script with the MathJax modules it imports into one file,
// formulox-mathjax.cjs, which is what Formulox runs: `node formulox-mathjax.cjs`.
//
// On start it writes one line, {"ready":true} or {"fatal":"node","message":...}. Then each
// line on stdin is a request {"id":N,"tex":"..."} and each answer is one line
// {"id":N,"svg":"...","mathml":"..."} or {"id":N,"error":"..."}.
import readline from 'node:readline';

import { createTypesetter, speedUpLongRows } from './mathjax-typesetter.mjs';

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

say({ ready: true });
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    return;
  }
  say({ id: request.id, ...typeset(String(request.tex ?? '')) });
});
// Once stdin closes, Node.js exits by itself after the last answer has been written.
