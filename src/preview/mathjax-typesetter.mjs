// MathJax 3 set up as the preview typesets: TeX in, SVG and MathML out.
//
// The TeX input is set up as on a course page that loads MathJax's standard web component
// (tex-svg): the same packages at start, the same packages loaded on first use of one of their
// commands, and \require{...} of any bundled package. Everything is bundled: nothing is
// fetched. Left out are the commands that write links or HTML attributes (\href, \class, ...).
import { mathjax } from 'mathjax-full/js/mathjax.js';
import { TeX } from 'mathjax-full/js/input/tex.js';
import { SVG } from 'mathjax-full/js/output/svg.js';
import { liteAdaptor } from 'mathjax-full/js/adaptors/liteAdaptor.js';
import { RegisterHTMLHandler } from 'mathjax-full/js/handlers/html.js';
import { SerializedMmlVisitor } from 'mathjax-full/js/core/MmlTree/SerializedMmlVisitor.js';
import { MmlMo } from 'mathjax-full/js/core/MmlTree/MmlNodes/mo.js';
import { SVGmaction } from 'mathjax-full/js/output/svg/Wrappers/maction.js';
import { CONFIG as LOADER, Loader } from 'mathjax-full/js/components/loader.js';
import { Package } from 'mathjax-full/js/components/package.js';
import TexError from 'mathjax-full/js/input/tex/TexError.js';
import { ConfigurationHandler } from 'mathjax-full/js/input/tex/Configuration.js';
import { MapHandler } from 'mathjax-full/js/input/tex/MapHandler.js';
import 'mathjax-full/js/input/tex/require/RequireConfiguration.js';
import { AutoloadConfiguration } from 'mathjax-full/js/input/tex/autoload/AutoloadConfiguration.js';
// Registers every TeX package MathJax has, and, with the loader above, marks each as loaded, so
// that \require and first use load it from the bundle at once.
import 'mathjax-full/js/input/tex/AllPackages.js';
import { NoUndefinedConfiguration } from 'mathjax-full/js/input/tex/noundefined/NoUndefinedConfiguration.js';

// The packages loaded at start, as MathJax's tex-svg component loads them. The build lists their
// commands, with those loaded on first use, for the field's completion (cmake/texcommands.mjs).
export const PACKAGES = ['base', 'ams', 'newcommand', 'noundefined', 'require', 'autoload',
  'configmacros'];

// The package whose commands write links and HTML attributes: not loaded, on first use or by
// \require.
export const LEFT_OUT = 'html';

// The packages loaded on first use of one of their commands: package -> [commands, environments].
export function autoloaded() {
  const table = AutoloadConfiguration.options.autoload;
  const result = new Map();
  for (const [name, entry] of Object.entries(table)) {
    if (name === LEFT_OUT) continue;
    const [macros, environments] = entry.length === 2 && Array.isArray(entry[0]) ? entry : [entry, []];
    result.set(name, [macros, environments]);
  }
  return result;
}

// The packages MathJax's component loader registers before a package that builds on them (its
// dependency list). The bundle has no loader, so this is told to MathJax here.
const BUILDS_ON = {
  cancel: ['enclose'],
  cases: ['empheq'],
  colortbl: ['color'],
  textcomp: ['textmacros'],
};
for (const [name, needed] of Object.entries(BUILDS_ON)) {
  LOADER.dependencies[`[tex]/${name}`] = needed.map((other) => `[tex]/${other}`);
}

// The tables \\newcommand, \\def, \\let and \\newenvironment write to.
const NEW_DEFINITIONS = ['new-Delimiter', 'new-Command', 'new-Environment'];

// Every package there is is in the bundle and marked loaded: what the loader is asked for is a
// package MathJax does not have.
Loader.load = (name) => {
  throw new (TexError.default ?? TexError)('BadRequire', 'MathJax has no TeX package "%1"',
    name.replace(/^\[tex\]\//, ''));
};

// A picture does not answer the pointer: \\toggle, \\mathtip and \\texttip draw their first
// state, as a printed page does, with no handlers (the lite DOM has no events to attach them to).
SVGmaction.prototype.setEventHandler = () => {};

// The bundled package, loaded only by \\require, that defines the command `name`.
let requireOnly = null;
function packageDefining(name) {
  if (!requireOnly) {
    const skipped = new Set([...PACKAGES, LEFT_OUT, ...autoloaded().keys()]);
    requireOnly = [...ConfigurationHandler.keys()].sort().filter(
      (packageName) => !skipped.has(packageName) && Package.packages.has(`[tex]/${packageName}`));
  }
  for (const packageName of requireOnly) {
    const maps = ConfigurationHandler.get(packageName).handler.macro ?? [];
    if (maps.some((map) => MapHandler.getMap(map)?.lookup(name))) return packageName;
  }
  return '';
}

// What the preview says of a command it does not know.
function undefinedCommand(name) {
  if (AutoloadConfiguration.options.autoload[LEFT_OUT].includes(name)) {
    return `\\${name} is not shown in the preview: it adds a link or HTML attributes`;
  }
  const known = packageDefining(name);
  return known
    ? `Undefined control sequence \\${name}: it needs \\require{${known}}`
    : `Undefined control sequence \\${name}`;
}

// Whether `row` has exactly one child that is not space, looking no further than the second.
function hasOneNonSpace(row) {
  let found = 0;
  for (const child of row.childNodes) {
    if (child && !child.isSpacelike && ++found > 1) return false;
  }
  return found === 1;
}

// To choose an operator's form, MathJax counts every child of the operator's row that is not
// space, for each operator in the row: a long row costs the square of its length. This gives
// the same forms by asking only whether there is exactly one such child.
export function speedUpLongRows() {
  MmlMo.prototype.getForms = function getForms() {
    let core = this;
    let parent = this.parent;
    let Parent = this.Parent;
    while (Parent && Parent.isEmbellished) {
      core = parent;
      parent = Parent.parent;
      Parent = Parent.Parent;
    }
    if (parent && parent.isKind('mrow') && !hasOneNonSpace(parent)) {
      if (parent.firstNonSpace() === core) return ['prefix', 'infix', 'postfix'];
      if (parent.lastNonSpace() === core) return ['postfix', 'infix', 'prefix'];
    }
    return ['infix', 'prefix', 'postfix'];
  };
}

// The numbers MathJax writes: at most `digits` decimals, no trailing zeros.
function fixed(value, digits = 1) {
  return String(Number(value.toFixed(digits)));
}

// A nested <svg> that fills its parent's viewport, `width` wide and as tall as its own viewBox,
// as a <g> with the same placement: its viewBox aligned as its preserveAspectRatio asks, at
// MathJax's scale, since the viewBox is that tall. The flip of the y axis MathJax gives its
// content cancels against the root's, so that content is kept without it.
function nestedAsGroup(adaptor, nested, width) {
  const [x, , w] = adaptor.getAttribute(nested, 'viewBox').split(' ').map(Number);
  const align = adaptor.getAttribute(nested, 'preserveAspectRatio') || 'xMidYMid';
  const shift = align.startsWith('xMin') ? -x
    : align.startsWith('xMax') ? width - w - x
      : (width - w) / 2 - x;
  const [content] = adaptor.childNodes(nested);
  const placement = shift ? { transform: `translate(${fixed(shift)},0)` } : {};
  const group = adaptor.node('g', placement, adaptor.childNodes(content));
  for (const { name, value } of adaptor.allAttributes(content)) {
    if (name !== 'transform') adaptor.setAttribute(group, name, value);
  }
  return group;
}

// MathJax sets a formula with a tag (\tag, or a numbered environment) for a page: its SVG is as
// wide as the page (width 100%, no viewBox), and the formula and the tags each fill a nested
// <svg> of the page's width, aligned to its left and right edge. The preview has no page: this
// gives such an SVG the least width MathJax allows it, `minWidth` ems, the formula at the left,
// the tags at the right, `tagIndent` apart, in a viewBox of thousandths of an em like any other
// formula's. An SVG laid out otherwise is left as it is, and the preview says it cannot draw it.
function sizeTaggedLayout(adaptor, root, minWidth, toEx) {
  if (adaptor.getAttribute(root, 'width') !== '100%' || !(minWidth > 0)) return;
  const [flip] = adaptor.childNodes(root);
  const [math] = flip ? adaptor.childNodes(flip) : [];
  const [table] = math ? adaptor.childNodes(math) : [];
  if (!table || adaptor.getAttribute(table, 'data-mml-node') !== 'mtable') return;
  if (adaptor.getAttribute(table, 'transform')) return;
  const [holder, ...rest] = adaptor.childNodes(table);
  const nested = holder ? adaptor.childNodes(holder) : [];
  if (rest.length || nested.length !== 2 || nested.some((node) => adaptor.kind(node) !== 'svg')) {
    return;
  }
  const boxes = nested.map((node) => (adaptor.getAttribute(node, 'viewBox') || '').split(' '));
  const [[, top, , height]] = boxes.map((box) => box.map(Number));
  const width = minWidth * 1000;
  const fits = (box) => box.length === 4 && +box[1] === top && +box[3] === height;
  if (!boxes.every((box) => fits(box) && box[2] <= width)) return;
  for (const node of nested) adaptor.append(table, nestedAsGroup(adaptor, node, width));
  adaptor.remove(holder);
  adaptor.setAttribute(flip, 'transform', 'scale(1,-1)');
  adaptor.setAttribute(root, 'width', toEx(minWidth));
  adaptor.setAttribute(root, 'viewBox', [0, top, width, height].map((n) => fixed(n)).join(' '));
  adaptor.setStyle(root, 'min-width', '');
}

// Returns a function that typesets one TeX text: {svg, mathml}, or {error} with TeX's message
// when the text does not parse.
export function createTypesetter() {
  // An undefined macro is still drawn in red, as on the course site, and also reported, so the
  // preview can say what is wrong.
  let problem = '';
  const drawUndefined = NoUndefinedConfiguration.fallback.macro;
  NoUndefinedConfiguration.fallback.macro = (parser, name) => {
    if (!problem) problem = undefinedCommand(name);
    drawUndefined(parser, name);
  };

  const adaptor = liteAdaptor();
  RegisterHTMLHandler(adaptor);
  // A tagged formula is set at the left, so that room for the tag is kept on its side only.
  const svg = new SVG({ fontCache: 'none', displayAlign: 'left' });
  const serializer = new SerializedMmlVisitor();

  // Each formula is typeset as if alone on its page: what one formula loads by \require or
  // defines (\newcommand, \def, ...) is gone for the next, so the input is set up afresh after
  // a formula that changed it.
  let tex;
  let html;
  // Packages a page keeps once loaded, as any page would have them: those loaded at start and
  // on first use. Only another package, loaded by \require, changes what the next formula means.
  const kept = new Set([...PACKAGES, ...autoloaded().keys()]);
  const setUp = () => {
    tex = new TeX({
      packages: PACKAGES,
      autoload: { [LEFT_OUT]: [] },
      require: { allow: { [LEFT_OUT]: false } },
      // Numbered environments (equation, align, ...) are numbered as in LaTeX; each formula
      // starts again at (1).
      tags: 'ams',
      formatError: (jax, error) => {
        if (!problem) problem = String(error.message).split('\n')[0];
        return jax.formatError(error);
      },
    });
    html = mathjax.document('', { InputJax: tex, OutputJax: svg });
  };
  const changed = () =>
    tex.parseOptions.packageData.get('require').required.some((name) => !kept.has(name)) ||
    NEW_DEFINITIONS.some((name) => MapHandler.getMap(name)?.map?.size > 0);
  setUp();

  const convert = (source) => {
    const math = new html.options.MathItem(source, tex, true);
    // A container no wider than the formula: what is as wide as the page (multline) is as wide
    // as its lines.
    math.setMetrics(16, 8, 0, 100000, 1);
    // A package with a preprocessor asks once, as it is loaded, to start the formula again.
    for (let attempt = 0; ; ++attempt) {
      try {
        math.convert(html);
        return math;
      } catch (error) {
        if (!error.retry || attempt > 0) throw error;
      }
    }
  };

  return (source) => {
    problem = '';
    tex.reset();
    try {
      const math = convert(source);
      if (problem) return { error: problem };
      const [root] = adaptor.childNodes(math.typesetRoot);
      sizeTaggedLayout(adaptor, root, svg.minwidth, (em) => svg.ex(em));
      return {
        svg: adaptor.innerHTML(math.typesetRoot),
        mathml: serializer.visitTree(math.root),
      };
    } catch (error) {
      return { error: String(error.message || error).split('\n')[0] };
    } finally {
      // The document keeps every item it converted; forget them so memory stays flat.
      html.clear();
      if (changed()) setUp();
    }
  };
}
