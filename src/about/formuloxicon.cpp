/*
 * One function-local static image, filled on demand, is shared by every caller.
 */
#include "about/formuloxicon.h"

#include <QString>

namespace formulox::about {

const QImage& FormuloxIcon() {
    static QImage cached;
    if (cached.isNull())
        cached.load(QStringLiteral(":/FormuloxIcon"));
    return cached;
}

} // namespace formulox::about
