// Shared by the randomised model tests: their sizes from the environment, and the shrinking of
// a failing run to the fewest steps that still fail.
#pragma once

#include <QList>
#include <QtGlobal>
#include <algorithm>

namespace formulox::testing {

// The positive number in the environment variable `name`, or `fallback`.
inline int positiveFromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Removes ever smaller chunks of `steps` for as long as `fails(steps)` still holds.
template <typename Step, typename Fails> QList<Step> shrink(QList<Step> steps, Fails fails) {
    for (qsizetype chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype at = 0; at < steps.size();) {
            QList<Step> fewer = steps;
            fewer.remove(at, std::min(chunk, steps.size() - at));
            if (fails(fewer))
                steps = fewer;
            else
                at += chunk;
        }
    }
    return steps;
}

} // namespace formulox::testing
