#pragma once

#include "core/interaction/Progress.h"

// For callers with nobody to show progress to: every report is dropped.
class NullProgress : public Progress
{
public:
    void begin(const QString &, qint64) override {}
    void setMaximum(qint64) override {}
    void setPosition(qint64) override {}
    void setActivity(const QString &) override {}
    void end(const QString &) override {}

protected:
    void pump() override {}
};
