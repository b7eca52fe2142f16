#pragma once
// The computer's clock, whole seconds. Operations never read the time themselves: they are
// handed a clock, so tests can set it.

#include <QDateTime>

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual QDateTime now() const = 0;
};

class RealSystemClock : public SystemClock {
public:
    QDateTime now() const override;
};
