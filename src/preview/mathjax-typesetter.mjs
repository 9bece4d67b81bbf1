// MathJax 3 set up as the preview typesets: TeX in, SVG and MathML out.
//
// The TeX packages are those a course site's MathJax loads by default; nothing that reaches
// the network or emits HTML.
import { mathjax } from 'mathjax-full/js/mathjax.js';
import { TeX } from 'mathjax-full/js/input/tex.js';
import { SVG } from 'mathjax-full/js/output/svg.js';
import { liteAdaptor } from 'mathjax-full/js/adaptors/liteAdaptor.js';
import { RegisterHTMLHandler } from 'mathjax-full/js/handlers/html.js';
import { SerializedMmlVisitor } from 'mathjax-full/js/core/MmlTree/SerializedMmlVisitor.js';
import { MmlMo } from 'mathjax-full/js/core/MmlTree/MmlNodes/mo.js';
// Each configuration registers its TeX package when loaded.
import 'mathjax-full/js/input/tex/base/BaseConfiguration.js';
import 'mathjax-full/js/input/tex/ams/AmsConfiguration.js';
import 'mathjax-full/js/input/tex/newcommand/NewcommandConfiguration.js';
import { NoUndefinedConfiguration } from 'mathjax-full/js/input/tex/noundefined/NoUndefinedConfiguration.js';
import 'mathjax-full/js/input/tex/color/ColorConfiguration.js';
import 'mathjax-full/js/input/tex/boldsymbol/BoldsymbolConfiguration.js';

// The one list of TeX packages: the preview loads them, and the build lists their commands for
// the field's completion (cmake/texcommands.mjs).
export const PACKAGES = ['base', 'ams', 'newcommand', 'noundefined', 'color', 'boldsymbol'];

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

// Returns a function that typesets one TeX text: {svg, mathml}, or {error} with TeX's message
// when the text does not parse.
export function createTypesetter() {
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

  return (source) => {
    problem = '';
    try {
      const math = new html.options.MathItem(source, tex, true);
      math.setMetrics(16, 8, 1000000, 100000, 1);
      math.convert(html);
      if (problem) return { error: problem };
      return {
        svg: adaptor.innerHTML(math.typesetRoot),
        mathml: serializer.visitTree(math.root),
      };
    } catch (error) {
      return { error: String(error.message || error).split('\n')[0] };
    } finally {
      // The document keeps every item it converted; forget them so memory stays flat.
      html.clear();
    }
  };
}
