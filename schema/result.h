#pragma once
// A value or a failure text: what a reader or a plain operation hands back when all it has to
// say is "here it is" or "this went wrong". Operations whose callers must tell more cases apart
// (refused, declined, committed) keep their own result with an outcome.

#include <QString>
#include <utility>

template <typename T>
struct Result {
    T value{};      // on failure empty, unless the operation says otherwise
    QString error;  // the failure text (usually the driver's text); empty on success

    bool ok() const { return error.isEmpty(); }

    static Result failure(QString text) { return Result{T{}, std::move(text)}; }
};
