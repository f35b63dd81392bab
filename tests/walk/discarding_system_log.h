#pragma once

#include "host/system_log.h"

#include <memory>

// The walk reads every record at the application's loggers; the system journal gets none of them.
class DiscardingSystemLog final : public SystemLog
{
public:
    std::unique_ptr<Writer> createWriter(const QString &, const QString &) override
    {
        return std::make_unique<DiscardingWriter>();
    }

private:
    class DiscardingWriter final : public Writer
    {
    public:
        bool isEnabled(int) const override { return false; }
        void write(int, const QString &) override {}
    };
};
