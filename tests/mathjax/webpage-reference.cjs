// Typesets one formula as a course page does that loads MathJax's standard web component
// (tex-svg): MathJax's own ES5 components, with their loader, `require` and `autoload`, from
// node_modules. Prints one line: {"accepted":true} or {"accepted":false,"message":"..."}.
//
// Usage: node webpage-reference.cjs TEX
const [tex] = process.argv.slice(2);

require('mathjax-full/es5/node-main.js')
  .init({ loader: { load: ['input/tex', 'output/svg'] } })
  .then(async (MathJax) => {
    const adaptor = MathJax.startup.adaptor;
    const math = adaptor.outerHTML(await MathJax.tex2svgPromise(tex, { display: true }));
    const error = /data-mjx-error="([^"]*)"/.exec(math);
    const unescaped = (text) => text.replace(/&(quot|amp|lt|gt|#(\d+));/g, (entity, name, code) =>
      code ? String.fromCodePoint(Number(code)) : { quot: '"', amp: '&', lt: '<', gt: '>' }[name]);
    let result = { accepted: true };
    if (error) {
      result = { accepted: false, message: unescaped(error[1]) };
    } else if (/<g[^>]*data-mml-node="mtext"[^>]*fill="red"/.test(math)) {
      // An undefined command is drawn in red with its name, and no message.
      result = { accepted: false, message: 'Undefined control sequence' };
    }
    process.stdout.write(`${JSON.stringify(result)}\n`);
  });
