/*
 * Creates size database objects up front and hands them out one caller at a time. with blocks on
 * the condition variable until the free list has one, and a scope guard returns it and wakes one
 * waiter even when work throws.
 */
#include "central/DatabasePool.h"

#include "db/odbc/OdbcDriver.h"
#include "db/sqlite/SqliteDriver.h"

namespace consumidor::central {

DatabasePool::DatabasePool(std::string connectionString, std::size_t size) {
    const auto drivers = std::vector<std::shared_ptr<db::Driver>>{
        std::make_shared<db::SqliteDriver>(), std::make_shared<db::OdbcDriver>()};
    for (std::size_t i = 0; i < size; ++i) {
        all_.push_back(std::make_unique<db::Database>(
            drivers, [connectionString] { return connectionString; }));
        free_.push_back(all_.back().get());
    }
}

void DatabasePool::with(const std::function<void(db::Database&)>& work) {
    db::Database* database = nullptr;
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !free_.empty(); });
        database = free_.back();
        free_.pop_back();
    }
    struct Release {
        DatabasePool& pool;
        db::Database* database;
        ~Release() {
            {
                const std::lock_guard lock(pool.mutex_);
                pool.free_.push_back(database);
            }
            pool.released_.notify_one();
        }
    } release{*this, database};
    work(*database);
}

}  // namespace consumidor::central
