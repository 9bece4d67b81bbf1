// The preview accepts and rejects formulas as a course page does that loads MathJax's standard
// web component: each formula of the list is typeset by the preview's typesetter and, as on a
// page of its own, by MathJax's ES5 components with their loader (webpage-reference.cjs). A
// formula the page typesets must typeset here; one the page rejects must be rejected here with
// the page's message (an undefined command: the page draws it in red, the preview says so).
//
// Run by CTest: node parity.test.mjs (exits 1 on the first differences).
import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { createTypesetter } from '../../src/preview/mathjax-typesetter.mjs';

const formulas = [
  // mechanics, fields, waves, thermodynamics, quantum: as students write them
  'F = G\\frac{m_1 m_2}{r^2}',
  '\\vec{F}_{net} = m\\vec{a}',
  'v(t) = v_0 + at, \\quad x(t) = x_0 + v_0 t + \\tfrac{1}{2}at^2',
  'W = \\int_{x_1}^{x_2} F(x)\\,dx',
  '\\oint \\vec{E}\\cdot d\\vec{A} = \\frac{Q_{enc}}{\\varepsilon_0}',
  '\\nabla \\times \\vec{B} = \\mu_0\\vec{J} + \\mu_0\\varepsilon_0\\frac{\\partial \\vec{E}}{\\partial t}',
  '\\left|\\vec{v}\\right| = \\sqrt{v_x^2 + v_y^2}',
  'y(x,t) = A\\sin\\left(kx - \\omega t + \\varphi\\right)',
  '\\Delta U = Q - W',
  'PV = nRT',
  '\\eta = 1 - \\frac{T_C}{T_H}',
  '\\begin{aligned} x &= r\\cos\\theta \\\\ y &= r\\sin\\theta \\end{aligned}',
  '\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}',
  'f(x) = \\begin{cases} 0 & x < 0 \\\\ 1 & x \\ge 0 \\end{cases}',
  '\\hat{H}\\psi = E\\psi',
  '\\hbar\\omega = h\\nu',
  '\\lim_{\\Delta t \\to 0} \\frac{\\Delta x}{\\Delta t}',
  'F = ma \\tag{1}',
  '\\begin{align} a &= b \\\\ c &= d \\end{align}',
  '\\overbrace{a+b}^{n} \\underbrace{c}_{m}',
  '\\mathbf{F} = q(\\mathbf{E} + \\mathbf{v} \\times \\mathbf{B})',
  '\\operatorname{sgn}(x) \\limsup_{n} a_n',
  'x \\xrightarrow{t} y',
  '\\text{speed} = 3.0\\times10^{8}\\ \\mathrm{m/s}',
  '\\newcommand{\\R}{\\mathbb{R}} x \\in \\R',
  '\\def\\half{\\frac12} \\half mv^2',
  '\\color{red}{F} = ma',
  '\\textcolor{blue}{x} + \\colorbox{yellow}{y}',
  '\\boldsymbol{\\alpha}',
  // loaded on first use of one of their commands
  'F = \\cancel{m}a',
  '\\cancelto{0}{x}',
  '\\ce{2H2 + O2 -> 2H2O}',
  '\\ce{^{14}_{6}C -> ^{14}_{7}N + e^-}',
  '\\pu{9.81 m/s^2}',
  '\\ket{\\psi} = \\alpha\\ket{0} + \\beta\\ket{1}',
  '\\bra{\\phi}\\hat{A}\\ket{\\psi}',
  '\\braket{\\phi|\\psi}',
  '\\Set{x | x > 0}',
  '\\bbox[yellow,5px]{E = mc^2}',
  '\\enclose{circle}{x}',
  'A \\xmapsto{f} B',
  '\\unicode{x263A}',
  '\\verb|a_b|',
  '\\begin{CD} A @>f>> B \\end{CD}',
  // \require of a bundled package
  '\\require{physics} \\dv{x}{t} = \\vb{v}',
  '\\require{gensymb} 90\\degree',
  '\\require{upgreek} \\upmu_0',
  '\\require{mathtools} x \\coloneqq vt',
  '\\require{centernot} a \\centernot\\implies b',
  '\\require{cases} \\begin{numcases}{|x|=} x & $x \\ge 0$ \\\\ -x & $x < 0$ \\end{numcases}',
  '\\require{textmacros} \\text{$x$ and \\textbf{y}}',
  // rejected
  '\\frac{1}{',
  'x^{2',
  'a}',
  '\\left( x',
  'x \\right)',
  'a & b',
  'x_1_2',
  '\\begin{aligned} a',
  '\\sqrt[',
  '\\fooo x',
  '90\\degree',
  '\\upmu_0',
  '\\vb{v}',
];
// Commands that add links or HTML attributes are left out of the preview on purpose, with a
// message of their own; the page draws them.
const leftOut = [
  ['\\href{https://example.org}{x}', '\\href is not shown in the preview'],
  ['\\class{big}{x}', '\\class is not shown in the preview'],
  ['\\style{color:red}{x}', '\\style is not shown in the preview'],
  ['\\cssId{a}{x}', '\\cssId is not shown in the preview'],
];

const reference = fileURLToPath(new URL('webpage-reference.cjs', import.meta.url));
const run = promisify(execFile);
async function onPage(tex) {
  const { stdout } = await run(process.execPath, [reference, tex], { timeout: 60000 });
  return JSON.parse(stdout);
}
// A few pages at a time.
async function allOnPages(list) {
  const results = new Array(list.length);
  let next = 0;
  const worker = async () => {
    while (next < list.length) {
      const i = next++;
      results[i] = await onPage(list[i]);
    }
  };
  await Promise.all([worker(), worker(), worker()]);
  return results;
}

const typeset = createTypesetter();
let failed = 0;
const fail = (tex, message) => {
  console.error(`${tex}: ${message}`);
  failed = 1;
};

const pages = await allOnPages(formulas);
let accepted = 0;
for (const [i, tex] of formulas.entries()) {
  const page = pages[i];
  const here = typeset(tex);
  if (page.accepted) {
    ++accepted;
    if (here.error) fail(tex, `the page typesets it, the preview says "${here.error}"`);
    else if (!here.svg.startsWith('<svg')) fail(tex, 'no picture');
  } else if (!here.error) {
    fail(tex, `the page rejects it ("${page.message}"), the preview typesets it`);
  } else if (!here.error.startsWith(page.message)) {
    fail(tex, `the page says "${page.message}", the preview "${here.error}"`);
  }
}
// The list must hold both kinds, or it proves nothing.
if (accepted < 40 || formulas.length - accepted < 10) {
  fail('the list', `${accepted} accepted and ${formulas.length - accepted} rejected on the page`);
}
for (const [tex, message] of leftOut) {
  const here = typeset(tex);
  if (!here.error?.startsWith(message)) fail(tex, `expected "${message}", got ${JSON.stringify(here)}`);
}
process.exit(failed);
