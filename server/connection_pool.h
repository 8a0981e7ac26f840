// A pool of database connections shared by the worker threads. A lease returns its connection
// when it ends; connections are made on demand up to the pool's size.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo::server {

// made_ counts connections that are idle, leased or being opened, and never passes size_. Leases
// point back to the pool, so they must all end before it does.
template <typename Connection>
class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;

  ConnectionPool(std::size_t size, Factory factory) : size_(size), factory_(std::move(factory)) {}

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> c) : pool_(&pool), c_(std::move(c)) {}
    // Clearing the source's pool_ makes its destructor do nothing, so the connection is returned
    // once.
    Lease(Lease&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) { o.pool_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (pool_) pool_->Return(std::move(c_));
    }
    Connection& operator*() { return *c_; }
    Connection* operator->() { return c_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Connection> c_;
  };

  Lease Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
    // The connection returned last is taken first.
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    // The place is claimed before unlocking, so other threads cannot exceed size_ while the
    // factory runs without the lock.
    ++made_;
    lock.unlock();
    try {
      return Lease(*this, factory_());
    } catch (...) {
      std::lock_guard relock(mutex_);
      // Gives the place back and wakes a waiter, which may try to connect itself.
      --made_;
      ready_.notify_one();
      throw;
    }
  }

 private:
  void Return(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    if (c) {
      idle_.push_back(std::move(c));
    } else {
      // An empty lease frees its place, so a later Take can open a new connection.
      --made_;
    }
    ready_.notify_one();
  }

  std::size_t size_;
  Factory factory_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t made_ = 0;
};

}  // namespace kelvo::server
