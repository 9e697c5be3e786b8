#pragma once

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "tests/support/SampleTables.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

/** A fresh SQLite database in a temporary folder. */
struct FreshDatabase {
    QTemporaryDir dir;
    db::Session session;
    std::unique_ptr<db::Database> db;
    FreshDatabase()
    {
        db = std::make_unique<db::Database>(session, QStringLiteral("Brovane"));
        db->setFolder(dir.path());
        db->connect();
    }
};

/** The median of `runs` timings of `work`, in microseconds. */
inline double medianMicros(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace bench
