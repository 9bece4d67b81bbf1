// Tagged and numbered formulas come out of the helper sized like any other formula: an SVG with
// a viewBox and a width and height in ex, the formula at the left and its tags at the right
// edge, a gap apart. Numbering starts at (1) for each formula.
//
// Run by CTest: node tagged.test.mjs (exits 1 on the first failure).
import { createTypesetter } from '../../src/preview/mathjax-typesetter.mjs';

// Each tagged formula, the same formula without its tags, and its tags.
const cases = [
  ['F = ma \\tag{1}', 'F = ma', ['(1)']],
  ['\\begin{align} a&=b \\\\ c&=d \\end{align}', '\\begin{align*} a&=b \\\\ c&=d \\end{align*}',
    ['(1)', '(2)']],
  ['\\begin{equation} E=mc^2 \\label{eq:1} \\end{equation}',
    '\\begin{equation*} E=mc^2 \\end{equation*}', ['(1)']],
  ['\\begin{gather} x \\\\ y+z \\notag \\end{gather}', '\\begin{gather*} x \\\\ y+z \\end{gather*}',
    ['(1)']],
  ['x^2 \\tag*{A}', 'x^2', ['A']],
];
// Sized too, and as narrow as their lines, without a formula of the same width to compare with:
// multline's lines are set a gap from the edges, the last one beside its tag.
const alsoSized = [
  '\\begin{multline} a+b \\\\ c \\end{multline}',
  '\\begin{multline*} a+b \\\\ c \\end{multline*}',
];
const half = 500; // an em is 1000 viewBox units

const typeset = createTypesetter();
let failed = 0;
const fail = (text, message) => {
  console.error(`${text}: ${message}`);
  failed = 1;
};

// The root's width and height in ex and its viewBox, or why it has no size.
function size(svg) {
  const root = svg.match(/^<svg\b[^>]*>/)?.[0] ?? '';
  const attribute = (name) => root.match(new RegExp(` ${name}="([^"]*)"`))?.[1] ?? '';
  const box = attribute('viewBox').split(' ').map(Number);
  const inEx = (name) => /^\d+(\.\d+)?ex$/.test(attribute(name));
  if (!inEx('width') || !inEx('height')) {
    return { problem: `sized ${attribute('width')} by ${attribute('height')}` };
  }
  if (box.length !== 4 || !box.every(Number.isFinite) || !(box[2] > 0 && box[3] > 0)) {
    return { problem: `viewBox "${attribute('viewBox')}"` };
  }
  return { width: box[2], height: box[3] };
}

for (const [text, untagged, tags] of cases) {
  const answer = typeset(text);
  if (!answer.svg) {
    fail(text, answer.error);
    continue;
  }
  const whole = size(answer.svg);
  const formula = size(typeset(untagged).svg);
  if (whole.problem) fail(text, whole.problem);
  if (formula.problem) fail(untagged, formula.problem);
  if (whole.problem || formula.problem) continue;
  if (answer.svg.indexOf('<svg', 1) >= 0) fail(text, 'a nested <svg> is left');
  // The tags' group is moved to the right, the formula's stays at the left edge.
  const placed = /<g transform="translate\(([\d.]+),0\)" data-labels="true">/;
  const shift = Number(answer.svg.match(placed)?.[1]);
  const tagWidth = Math.max(...tags.map((tag) => size(typeset(`\\text{${tag}}`).svg).width));
  if (!(shift >= formula.width + half)) {
    fail(text, `tags at ${shift}, the formula ends at ${formula.width}`);
  }
  if (!(shift + tagWidth <= whole.width && whole.width - (shift + tagWidth) < 10)) {
    fail(text, `tags ${tagWidth} wide at ${shift} in a box ${whole.width} wide`);
  }
  if (!(whole.width < formula.width + tagWidth + 2 * 1000)) {
    fail(text, `${whole.width} wide is not tight`);
  }
  for (const tag of tags) {
    if (!answer.mathml.includes(`<mtext>${tag}</mtext>`)) fail(text, `no tag ${tag}`);
  }
  if (typeset(text).svg !== answer.svg) fail(text, 'typeset again, it is numbered on');
}
for (const text of alsoSized) {
  const { problem, width } = size(typeset(text).svg ?? '');
  if (problem) fail(text, problem);
  else if (!(width < 10 * 1000)) fail(text, `${width} wide`);
}
if (!failed) console.log(`${cases.length} tagged formulas sized with their tags at the right`);
process.exit(failed);
