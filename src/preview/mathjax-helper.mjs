// Typesets TeX for Formulox's preview with MathJax 3, one request at a time.
//
// Usage: node mathjax-helper.mjs NODE_MODULES_DIR
//
// On start it writes one line, {"ready":true} or {"fatal":"node"|"packages","message":...}.
// Then each line on stdin is a request {"id":N,"tex":"..."} and each answer is one line
// {"id":N,"svg":"...","mathml":"..."} or {"id":N,"error":"..."}. The TeX packages are those a
// course site's MathJax loads by default; nothing that reaches the network or emits HTML.
import { createRequire } from 'node:module';
import path from 'node:path';
import readline from 'node:readline';

// The TeX packages, as folder and configuration name.
const PACKAGES = [
  ['base', 'Base'],
  ['ams', 'Ams'],
  ['newcommand', 'Newcommand'],
  ['noundefined', 'NoUndefined'],
  ['color', 'Color'],
  ['boldsymbol', 'Boldsymbol'],
];

function say(message) {
  process.stdout.write(JSON.stringify(message) + '\n');
}

const major = Number(process.versions.node.split('.')[0]);
if (major < 18) {
  say({ fatal: 'node', message: `Node.js ${process.versions.node} is too old` });
  process.exit(3);
}

let mj;
try {
  const require = createRequire(path.join(path.resolve(process.argv[2] || '.'), 'index.js'));
  mj = {
    mathjax: require('mathjax-full/js/mathjax.js').mathjax,
    TeX: require('mathjax-full/js/input/tex.js').TeX,
    SVG: require('mathjax-full/js/output/svg.js').SVG,
    liteAdaptor: require('mathjax-full/js/adaptors/liteAdaptor.js').liteAdaptor,
    RegisterHTMLHandler: require('mathjax-full/js/handlers/html.js').RegisterHTMLHandler,
    STATE: require('mathjax-full/js/core/MathItem.js').STATE,
    Serializer: require('mathjax-full/js/core/MmlTree/SerializedMmlVisitor.js')
      .SerializedMmlVisitor,
    NoUndefined: require('mathjax-full/js/input/tex/noundefined/NoUndefinedConfiguration.js')
      .NoUndefinedConfiguration,
  };
  for (const [folder, name] of PACKAGES) {
    require(`mathjax-full/js/input/tex/${folder}/${name}Configuration.js`);
  }
} catch (error) {
  say({ fatal: 'packages', message: String(error.message).split('\n')[0] });
  process.exit(4);
}

// An undefined macro is still drawn in red, as on the course site, and also reported, so the
// preview can say what is wrong.
let problem = '';
const drawUndefined = mj.NoUndefined.fallback.macro;
mj.NoUndefined.fallback.macro = (parser, name) => {
  if (!problem) problem = `Undefined control sequence \\${name}`;
  drawUndefined(parser, name);
};

const adaptor = mj.liteAdaptor();
mj.RegisterHTMLHandler(adaptor);
const tex = new mj.TeX({
  packages: PACKAGES.map(([folder]) => folder),
  formatError: (jax, error) => {
    if (!problem) problem = String(error.message).split('\n')[0];
    return jax.formatError(error);
  },
});
const svg = new mj.SVG({ fontCache: 'none' });
const html = mj.mathjax.document('', { InputJax: tex, OutputJax: svg });
const serializer = new mj.Serializer();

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
lines.on('close', () => process.exit(0));
