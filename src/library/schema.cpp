#include "library/schema.h"

#include <cstddef>

namespace formulox::library {
namespace {

// The migration steps: step i brings a file of version i to version i + 1.
const std::vector<std::vector<const char*>> kSteps = {
    // 1: the formulas
    {"CREATE TABLE formulas (id INTEGER PRIMARY KEY AUTOINCREMENT, latex TEXT NOT NULL UNIQUE, "
     "last_used INTEGER NOT NULL, uses INTEGER NOT NULL DEFAULT 1, how TEXT NOT NULL, "
     "starred INTEGER NOT NULL DEFAULT 0)",
     "CREATE INDEX formulas_in_order ON formulas (starred DESC, last_used DESC, id DESC)"},
    // 2: full-text search over the LaTeX, by trigrams
    {"CREATE VIRTUAL TABLE formulas_text USING fts5(latex, content='formulas', "
     "content_rowid='id', tokenize='trigram')",
     "INSERT INTO formulas_text (rowid, latex) SELECT id, latex FROM formulas",
     "CREATE TRIGGER formulas_text_added AFTER INSERT ON formulas BEGIN "
     "INSERT INTO formulas_text (rowid, latex) VALUES (new.id, new.latex); END",
     "CREATE TRIGGER formulas_text_deleted AFTER DELETE ON formulas BEGIN "
     "INSERT INTO formulas_text (formulas_text, rowid, latex) VALUES ('delete', old.id, "
     "old.latex); END",
     "CREATE TRIGGER formulas_text_changed AFTER UPDATE OF latex ON formulas BEGIN "
     "INSERT INTO formulas_text (formulas_text, rowid, latex) VALUES ('delete', old.id, "
     "old.latex); INSERT INTO formulas_text (rowid, latex) VALUES (new.id, new.latex); END"},
    // 3: pictures of the formulas, drawn when first shown
    {"CREATE TABLE thumbnails (latex TEXT PRIMARY KEY, png BLOB NOT NULL)"},
    // 4: the newest first, starred or not
    {"CREATE INDEX formulas_by_time ON formulas (last_used DESC, id DESC)"},
};

} // namespace

const std::vector<const char*>& migrationStep(int step) {
    static_assert(kSchemaVersion == 4, "one migration step per version");
    return kSteps.at(std::size_t(step));
}

} // namespace formulox::library
