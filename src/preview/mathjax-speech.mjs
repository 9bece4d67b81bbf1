// Words for a typeset formula, as MathJax's own speech generator (speech-rule-engine) reads
// it: English, ClearSpeak rules. Its rules are two files of its locale data, `base.json` and
// `en.json`, read from a folder beside the helper; nothing is fetched. The generator is loaded
// only when words are first wanted: the helper without it stays small.

// The locale data the build puts beside the helper.
export const LOCALE_FILES = ['base.json', 'en.json'];

// Returns an async function from MathML to words. The rules are loaded on the first call.
export function createSpeaker(localeFolder) {
  let ready = null;
  const load = async () => {
    const engine = await import('speech-rule-engine');
    // CommonJS through an ES import: the module object or its default export.
    const SRE = engine.setupEngine ? engine : engine.default;
    await SRE.setupEngine({ locale: 'en', domain: 'clearspeak', modality: 'speech', json: localeFolder });
    await SRE.engineReady();
    return SRE;
  };
  return async (mathml) => {
    ready ??= load();
    return (await ready).toSpeech(mathml);
  };
}
