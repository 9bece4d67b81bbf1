// The helper's words for a formula: once no request has come for a moment after a formula typeset
// with its words asked for, the bundle (with the locale data beside it) sends MathJax's words for it; none for a
// formula replaced at once, and none for a TeX error.
//
// Run by CTest: node speech.test.mjs BUNDLE (exits 1 on the first failure).
import { spawn } from 'node:child_process';
import readline from 'node:readline';

const [bundle] = process.argv.slice(2);
const helper = spawn(process.execPath, [bundle], { stdio: ['pipe', 'pipe', 'inherit'], env: {} });
const lines = readline.createInterface({ input: helper.stdout })[Symbol.asyncIterator]();
const next = async () => JSON.parse((await lines.next()).value);
let failed = 0;
const fail = (message) => {
  console.error(message);
  failed = 1;
};
// A message that never comes fails the test rather than hanging it.
setTimeout(() => {
  console.error('the helper stopped answering');
  process.exit(1);
}, 30000).unref();
const send = (id, tex, speech = true) =>
  helper.stdin.write(`${JSON.stringify({ id, tex, speech })}\n`);

if (!(await next()).ready) fail('the bundle did not start');

// Each formula alone: its answer, then its words.
const spoken = [
  ['E=mc^2', 'E equals m c squared'],
  ['v = d/t', 'v equals d divided by t'],
  ['\\frac{1}{2}', 'one half'],
  ['\\sqrt{x}', 'the square root of x'],
  ['F = G\\frac{m_1 m_2}{r^2}',
    'F equals G of the fraction with numerator m sub 1 m sub 2 and denominator r squared'],
];
let id = 0;
for (const [tex, words] of spoken) {
  send(++id, tex);
  const answer = await next();
  if (answer.id !== id || !answer.svg) fail(`${tex}: no formula (${JSON.stringify(answer)})`);
  const speech = await next();
  if (speech.id !== id || speech.speech !== words) {
    fail(`${tex}: expected the words "${words}", got ${JSON.stringify(speech)}`);
  }
}

// Replaced at once: only the newest formula is read. A TeX error is not read, nor a formula
// whose words are not asked for.
send(++id, 'a+b');
send(++id, 'x^{');
send(++id, 'z', false);
send(++id, 'y');
const seen = [];
for (;;) {
  const message = await next();
  seen.push(message);
  if (message.speech !== undefined) break;
}
const words = seen.filter((message) => message.speech !== undefined);
if (words.length !== 1 || words[0].id !== id || words[0].speech !== 'y') {
  fail(`expected only the words for the newest formula, got ${JSON.stringify(seen)}`);
}
helper.stdin.end();
process.exit(failed);
