#pragma once
// Timed sequences as C++20 coroutines.
//
//   Sequence funciones::verdict() {
//       juego = 0;
//       co_await wait(3.0f);   // resumes on the first frame at or after 3 s of game time
//       mensajesError();
//   }
//   startSequence(verdict());  // the first step runs at once
//
// A sequence belongs to the behaviour that started it and is destroyed with it
// (or with its scene), so it never resumes on a destroyed object.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace chuchu {

class Component;

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

// co_await wait(seconds): suspends the sequence for that much game time.
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitAwaiter wait(double seconds) { return WaitAwaiter{seconds}; }

// The running sequences of one scene.
class SequenceRunner {
public:
    void start(Component& owner, Sequence sequence, double now);
    // Resumes every sequence whose wait is over at time `now`.
    void resumeDue(double now);
    // Ends (destroys without resuming) every sequence of this owner.
    void endOwnedBy(const Component& owner);
    void endAll();
    std::size_t running() const { return entries_.size(); }

private:
    struct Entry {
        const Component* owner;
        Sequence sequence;
        std::uint64_t serial;
    };
    void prune();
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
    bool resuming_ = false;
};

}  // namespace chuchu
