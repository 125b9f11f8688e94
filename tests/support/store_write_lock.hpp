// Another program's write transaction on a store file, held until released: how tests make the store's
// writes fail the way a second process would.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>
#include <sqlite3.h>

class StoreWriteLock {
  public:
    explicit StoreWriteLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~StoreWriteLock() { release(); }
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;
    void release() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};
