// The helper's bundle, built from MathJax's TypeScript sources, answers exactly as MathJax's own
// ES5 build does: the bundle runs as a helper process, the ES5 build in this process, and both
// typeset the palette snippets and ready-made formulas of the golden file, TeX errors, and
// random combinations of them.
//
// Run by CTest: node bundle.test.mjs BUNDLE GOLDEN (exits 1 on the first differences).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import readline from 'node:readline';
import { createTypesetter, speedUpLongRows } from '../../src/preview/mathjax-typesetter.mjs';

const [bundle, golden] = process.argv.slice(2);
const tested = fs
  .readFileSync(golden, 'utf8')
  .split('\n')
  .filter((line) => line.startsWith('### '))
  .map((line) => line.split('\t')[1].replaceAll(' \u20de', ' {\\square}'));
tested.push('\\foo', '\\frac{a', 'a}', '\\left( x', '\\color{red}{x}', '\\boldsymbol{\\alpha}',
  '\\newcommand{\\R}{\\mathbb{R}}\\R', '\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}', 'x\\over y');
let seed = 7;
const next = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
};
const singles = tested.length;
for (let i = 0; i < 300; ++i) {
  tested.push(Array.from({ length: 1 + next(5) }, () => tested[next(singles)]).join(''));
}

speedUpLongRows();
const typeset = createTypesetter();
const helper = spawn(process.execPath, [bundle], { stdio: ['pipe', 'pipe', 'inherit'], env: {} });
const lines = readline.createInterface({ input: helper.stdout })[Symbol.asyncIterator]();
const ready = await lines.next();
if (ready.value !== '{"ready":true}') {
  console.error(`the bundle did not start: ${ready.value}`);
  process.exit(1);
}
let differ = 0;
for (const [id, tex] of tested.entries()) {
  helper.stdin.write(JSON.stringify({ id, tex }) + '\n');
  // The words for a formula may come before the next answer; they are checked elsewhere.
  let answer = (await lines.next()).value;
  while (answer?.includes('"speech":')) answer = (await lines.next()).value;
  if (answer !== JSON.stringify({ id, ...typeset(tex) }) && ++differ <= 5)
    console.error(`differs for ${tex.slice(0, 80)}`);
}
helper.stdin.end();
if (differ) {
  console.error(`${differ} of ${tested.length} texts differ`);
  process.exit(1);
}
console.log(`${tested.length} texts answered alike`);
