// Bundles the preview helper and the MathJax modules it imports into one CommonJS file for
// Node.js 18, minified, with esbuild (the locked development package).
//
// MathJax is compiled from the TypeScript sources its package ships rather than taken from its
// ES5 build: the helper then runs native classes and loops instead of the ES5 build's iterator
// helpers, which starts it about a quarter faster and typesets long formulas about a sixth
// faster, with the same output. The helper and its tests import MathJax's ES5 paths
// (mathjax-full/js/...), which Node.js can load as they are; here each is resolved to its
// TypeScript source. Class fields keep TypeScript's assignment semantics, as in MathJax's own
// build.
//
// Usage: node bundlehelper.mjs ENTRY OUTFILE
import { copyFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import * as esbuild from 'esbuild';
import { LOCALE_FILES } from '../src/preview/mathjax-speech.mjs';

const [entry, outfile] = process.argv.slice(2);
const packageFolder = (name) =>
  path.dirname(createRequire(import.meta.url).resolve(`${name}/package.json`));
const mathjax = packageFolder('mathjax-full');
const fromSources = {
  name: 'mathjax-sources',
  setup(build) {
    build.onResolve({ filter: /^mathjax-full\/js\// }, (args) => ({
      path: path.join(mathjax, 'ts', args.path.slice('mathjax-full/js/'.length).replace(/\.js$/, '.ts')),
    }));
  },
};
await esbuild.build({
  entryPoints: [entry],
  outfile,
  bundle: true,
  platform: 'node',
  format: 'cjs',
  target: 'node18',
  minify: true,
  // MathJax's licence notice goes into the package's copyright file rather than the bundle.
  legalComments: 'none',
  logLevel: 'warning',
  tsconfigRaw: { compilerOptions: { useDefineForClassFields: false } },
  plugins: [fromSources],
});

// The speech rules' locale data, which the helper reads from `mathmaps/` beside it.
const rules = path.join(packageFolder('speech-rule-engine'), 'lib', 'mathmaps');
const beside = path.join(path.dirname(outfile), 'mathmaps');
mkdirSync(beside, { recursive: true });
for (const file of LOCALE_FILES) copyFileSync(path.join(rules, file), path.join(beside, file));
