// A first-come semaphore, and a lock made of it. Unlike a std::mutex, the wait can be cancelled and the
// permit can be released by another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/task/cancel.h"

namespace zuvo {

class Semaphore {
  struct Line;

 public:
  // A place in the line; the first places hold the semaphore. Destroying it gives the place up. It may
  // outlive the semaphore.
  class [[nodiscard]] Permit {
   public:
    Permit(Permit&&) = default;
    Permit& operator=(Permit other) noexcept;
    ~Permit();

    // Waits for this place's turn. False if the token ended first.
    bool wait(const Cancel& cancel) const;

   private:
    friend class Semaphore;
    Permit(std::shared_ptr<Line> line, std::uint64_t number) : line_(std::move(line)), number_(number) {}

    std::shared_ptr<Line> line_;
    std::uint64_t number_;
  };

  explicit Semaphore(std::size_t permits);

  std::optional<Permit> acquire(const Cancel& cancel);
  std::optional<Permit> try_acquire();

  // Takes a place now, to be waited for later or on another thread. This is how work that is spread over
  // threads keeps its order.
  Permit join_line();

 private:
  std::shared_ptr<Line> line_;
};

class FairLock : public Semaphore {
 public:
  FairLock() : Semaphore(1) {}
};

}  // namespace zuvo
