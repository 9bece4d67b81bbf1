// What assistive technology reads of the expression field: an editable text whose characters are
// the expression's, offsets and all, except that a piece of it read out (the character, word or
// line at an offset, as a screen reader asks when the caret moves) gives each placeholder mark as
// the word "blank", which speech synthesizers otherwise skip in silence.
#pragma once

namespace formulox::editor {

// Makes every ExpressionField of the application described this way. Idempotent.
void installFieldAccessible();

} // namespace formulox::editor
