// Typesets TeX for Formulox's preview with MathJax 3, one request at a time.
//
// The build bundles this script with the MathJax modules it imports into one file,
// formulox-mathjax.cjs, which is what Formulox runs: `node formulox-mathjax.cjs`.
//
// On start it writes one line, {"ready":true} or {"fatal":"node","message":...}. Then each
// line on stdin is a request {"id":N,"tex":"..."} and each answer is one line
// {"id":N,"svg":"...","mathml":"..."} or {"id":N,"error":"..."}. The TeX packages are those a
// course site's MathJax loads by default; nothing that reaches the network or emits HTML.
import readline from 'node:readline';

import { mathjax } from 'mathjax-full/js/mathjax.js';
import { TeX } from 'mathjax-full/js/input/tex.js';
import { SVG } from 'mathjax-full/js/output/svg.js';
import { liteAdaptor } from 'mathjax-full/js/adaptors/liteAdaptor.js';
import { RegisterHTMLHandler } from 'mathjax-full/js/handlers/html.js';
import { SerializedMmlVisitor } from 'mathjax-full/js/core/MmlTree/SerializedMmlVisitor.js';
// Each configuration registers its TeX package when loaded.
import 'mathjax-full/js/input/tex/base/BaseConfiguration.js';
import 'mathjax-full/js/input/tex/ams/AmsConfiguration.js';
import 'mathjax-full/js/input/tex/newcommand/NewcommandConfiguration.js';
import { NoUndefinedConfiguration } from 'mathjax-full/js/input/tex/noundefined/NoUndefinedConfiguration.js';
import 'mathjax-full/js/input/tex/color/ColorConfiguration.js';
import 'mathjax-full/js/input/tex/boldsymbol/BoldsymbolConfiguration.js';

const PACKAGES = ['base', 'ams', 'newcommand', 'noundefined', 'color', 'boldsymbol'];

function say(message) {
  process.stdout.write(JSON.stringify(message) + '\n');
}

const major = Number(process.versions.node.split('.')[0]);
if (major < 18) {
  say({ fatal: 'node', message: `Node.js ${process.versions.node} is too old` });
  process.exit(3);
}

// An undefined macro is still drawn in red, as on the course site, and also reported, so the
// preview can say what is wrong.
let problem = '';
const drawUndefined = NoUndefinedConfiguration.fallback.macro;
NoUndefinedConfiguration.fallback.macro = (parser, name) => {
  if (!problem) problem = `Undefined control sequence \\${name}`;
  drawUndefined(parser, name);
};

const adaptor = liteAdaptor();
RegisterHTMLHandler(adaptor);
const tex = new TeX({
  packages: PACKAGES,
  formatError: (jax, error) => {
    if (!problem) problem = String(error.message).split('\n')[0];
    return jax.formatError(error);
  },
});
const svg = new SVG({ fontCache: 'none' });
const html = mathjax.document('', { InputJax: tex, OutputJax: svg });
const serializer = new SerializedMmlVisitor();

function typeset(source) {
  problem = '';
  const math = new html.options.MathItem(source, tex, true);
  math.setMetrics(16, 8, 1000000, 100000, 1);
  math.convert(html);
  if (problem) return { error: problem };
  return {
    svg: adaptor.innerHTML(math.typesetRoot),
    mathml: serializer.visitTree(math.root),
  };
}

say({ ready: true });
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    return;
  }
  let answer;
  try {
    answer = typeset(String(request.tex ?? ''));
  } catch (error) {
    answer = { error: String(error.message || error).split('\n')[0] };
  }
  // The document keeps every item it converted; forget them so memory stays flat.
  html.clear();
  say({ id: request.id, ...answer });
});
// Once stdin closes, Node.js exits by itself after the last answer has been written.
