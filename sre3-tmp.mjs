import engine from 'speech-rule-engine';
const SRE = engine.setupEngine ? engine : engine.default;
import { createTypesetter } from './src/preview/mathjax-typesetter.mjs';
const t = createTypesetter();
const opt = JSON.parse(process.argv[2] || '{}');
await SRE.setupEngine({ locale: 'en', domain: 'clearspeak', modality: 'speech', json: '/tmp/sre/mm', ...opt });
await SRE.engineReady();
const mm = (x) => (x / 1048576).toFixed(1);
const formulas = ['F = G\\frac{m_1 m_2}{r^2}', '\\vec{F}_{net} = m\\vec{a}', '\\int_0^{%} x^2\\,dx', '\\sqrt{v_x^2 + %}', '\\ce{H2O + %CO2}'];
for (let i = 0; i < 600; ++i) {
  const { mathml } = t(formulas[i % 5].replace('%', String(i)));
  SRE.toSpeech(mathml);
  if (i % 100 === 0) { global.gc?.(); const m = process.memoryUsage(); console.log(i, 'rss', mm(m.rss), 'heap', mm(m.heapUsed)); }
}
