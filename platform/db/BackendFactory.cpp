// The one place that knows which backends there are: the engine itself only sees Backend.
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/postgres/PostgresBackend.h"
#include "platform/db/sqlite/SqliteBackend.h"

namespace db {

std::unique_ptr<Backend> Backend::create(Database& db)
{
    if (db.session().type == Session::Type::Remote)
        return std::make_unique<PostgresBackend>(db);
    return std::make_unique<SqliteBackend>(db);
}

} // namespace db
