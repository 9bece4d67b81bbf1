// The preview helper's quicker choice of operator forms gives exactly MathJax's own SVG and
// MathML: each text is typeset with MathJax as it comes, then again with the speed-up.
//
// Run by CTest: node longrows.test.mjs (exits 1 on the first difference).
import { createTypesetter, speedUpLongRows } from '../../src/preview/mathjax-typesetter.mjs';

// Operators first, last, alone and between spaces in a row, in groups and behind scripts and
// \left...\right, and one long flat row. The vertical bar is drawn differently as a prefix, infix
// or postfix operator, so a wrongly chosen form shows in its SVG.
const formulas = [
  '|', '| b', 'a |', 'a | b', '|x|', '{|}', '-x', 'x-', '+', '{+}', '{-}x', 'a\\quad -b\\quad', '\\quad+\\quad', '= x =', '(-1)!',
  '\\left(-x\\right)', '\\sum_{i} -i', '-_{2}x', 'x^{-}', '\\vec{v}=-\\vec{a}t',
  '\\vec{x}=\\vec{x_{o}}+\\vec{v_{o}}t+\\frac{1}{2}\\vec{a}t^{2}', 'V = V_{o}e^{-kt}',
  '\\lim_{x\\to 0}\\frac{\\sin x}{x} = 1', '\\int_{a}^{b} f(x)\\,dx', '\\left|x\\right| \\geq 0',
];
const longRow = Array.from({ length: 60 }, (_, i) => formulas[i % formulas.length]).join('\\quad ');
const texts = [...formulas, longRow];

const typeset = createTypesetter();
const plain = texts.map(typeset);
speedUpLongRows();
let failed = 0;
texts.forEach((text, i) => {
  const quick = typeset(text);
  for (const part of ['svg', 'mathml', 'error']) {
    if (quick[part] !== plain[i][part]) {
      console.error(`${part} differs for ${text.slice(0, 80)}`);
      failed = 1;
    }
  }
  if (!quick.svg) {
    console.error(`no formula for ${text.slice(0, 80)}: ${quick.error}`);
    failed = 1;
  }
});
if (!failed) console.log(`${texts.length} texts typeset alike`);
process.exit(failed);
