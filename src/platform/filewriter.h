// Writes a whole file so that a failure never destroys what was there: the bytes go to a new
// file beside the target, are flushed, checked and synced to the disk, and only then does that
// file take the target's name in one step. On any failure the target is left as it was and
// the temporary file is removed.
#pragma once

#include <QByteArray>
#include <QString>

namespace formulox::platform {

// Writes `data` to `path`; returns why it could not, in words (empty when it could).
QString writeFileSafely(const QString& path, const QByteArray& data);

} // namespace formulox::platform
