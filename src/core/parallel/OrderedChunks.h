#pragma once

#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Makes the pieces of a large piece of work (the lines of a file, the contacts of a file being read) on two
// threads, and hands them on in their order on the calling thread. A list of a million contacts takes most
// of a second on one core; the machines it runs on have two at least.
//
// The calling thread makes pieces too, and is the only one that takes them, so what `take` does (writing,
// storing, reporting progress) needs no lock. The helper runs ahead by a few pieces at most, so the memory
// held is a few pieces, not the whole work.
template <typename Piece>
class OrderedChunks
{
public:
    // Makes piece `chunk` into `out`: a piece given to `take` before, for its memory, or a new one; `make`
    // starts by emptying it. `worker` is 0 on the calling thread and 1 on the helper, so each can keep state
    // of its own. Must only read what both threads share.
    using Make = std::function<void(int worker, int chunk, Piece &out)>;
    // Takes piece `chunk`, in order from 0, and may move from it; false stops the run, and no further piece
    // is taken.
    using Take = std::function<bool(int chunk, Piece &piece)>;

    static constexpr int workers = 2;
    // Pieces made but not yet taken, at most.
    static constexpr int window = 8;

    // False when `take` stopped the run. An exception thrown by `make` on either thread comes out here, once
    // the helper has ended. With one piece, or on a machine of one core, everything runs on this thread.
    static bool run(int count, const Make &make, const Take &take)
    {
        if (count <= 1 || std::thread::hardware_concurrency() < 2) {
            Piece piece;
            for (int chunk = 0; chunk < count; ++chunk) {
                make(0, chunk, piece);
                if (!take(chunk, piece))
                    return false;
            }
            return true;
        }
        Shared shared(count);
        std::thread helper(&Shared::help, &shared, std::cref(make));
        bool completed = true;
        try {
            completed = shared.lead(make, take);
        } catch (...) {
            shared.fail(std::current_exception());
        }
        helper.join();
        if (shared.failure)
            std::rethrow_exception(shared.failure);
        return completed;
    }

private:
    // What the two threads share; every member is guarded by `mutex`.
    struct Shared
    {
        explicit Shared(int count) : count(count) { made.fill(-1); }

        std::mutex mutex;
        std::condition_variable changed;
        const int count;
        int nextToMake = 0;
        int nextToTake = 0;
        bool stop = false;
        std::exception_ptr failure;
        // Piece c waits in slot c % window; made[slot] says which piece is there, -1 for none.
        std::array<Piece, window> slots;
        std::array<int, window> made;
        // Pieces already taken, kept so their memory is used again.
        std::vector<Piece> spare;

        // True when a piece may be started now: its slot is free once the piece a window before it is taken.
        bool canMake() const { return nextToMake < count && nextToMake < nextToTake + window; }

        Piece sparePiece()
        {
            if (spare.empty())
                return Piece();
            Piece piece = std::move(spare.back());
            spare.pop_back();
            return piece;
        }

        void fail(std::exception_ptr exception)
        {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = exception;
            stop = true;
            changed.notify_all();
        }

        // Makes one piece outside the lock and puts it in its slot; false when making failed.
        bool makeOne(std::unique_lock<std::mutex> &lock, int worker, const Make &make)
        {
            const int chunk = nextToMake++;
            Piece piece = sparePiece();
            lock.unlock();
            try {
                make(worker, chunk, piece);
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return false;
            }
            lock.lock();
            slots[chunk % window] = std::move(piece);
            made[chunk % window] = chunk;
            changed.notify_all();
            return true;
        }

        void help(const Make &make)
        {
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [&] { return stop || nextToMake >= count || canMake(); });
                if (stop || nextToMake >= count || !makeOne(lock, 1, make))
                    return;
            }
        }

        // The calling thread: takes each piece as soon as it is there, and makes pieces while it waits.
        bool lead(const Make &make, const Take &take)
        {
            std::unique_lock lock(mutex);
            bool completed = true;
            while (nextToTake < count && !stop) {
                const int slot = nextToTake % window;
                if (made[slot] == nextToTake) {
                    Piece piece = std::move(slots[slot]);
                    made[slot] = -1;
                    const int chunk = nextToTake;
                    lock.unlock();
                    const bool taken = take(chunk, piece);
                    lock.lock();
                    spare.push_back(std::move(piece));
                    ++nextToTake;
                    if (!taken) {
                        completed = false;
                        stop = true;
                    }
                    changed.notify_all();
                } else if (canMake()) {
                    if (!makeOne(lock, 0, make))
                        break;
                } else {
                    changed.wait(lock);
                }
            }
            stop = true;
            changed.notify_all();
            return completed;
        }
    };
};
