// The singleton base that the managers derive from (core/Singleton.h).
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Singleton.h"

namespace {

// Creates singletons under a thread race and after a throwing constructor, and counts constructor
// runs to show how often each was built. The racing type needs an atomic counter; the other is
// used from one thread. Each test has its own type, because an instance made by one would spoil
// the other's count.
std::atomic<int> g_counted{0};

class Counted : public Singleton<Counted> {
public:
    Counted() { ++g_counted; }
};

int g_attempts = 0;

class FailsFirst : public Singleton<FailsFirst> {
public:
    FailsFirst() {
        if (++g_attempts == 1) throw std::runtime_error("first creation fails");
    }
    int value = 42;
};

TEST(Singleton, RacingThreadsGetOneInstance) {
    std::vector<std::thread> threads;
    std::vector<Counted*> seen(16, nullptr);
    for (int i = 0; i < 16; ++i) {
        // Each thread writes its own slot of a vector sized beforehand, so no lock is needed; i is
        // copied because the loop goes on changing it.
        threads.emplace_back([&seen, i] { seen[i] = &Counted::singleton(); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(g_counted.load(), 1);
    for (Counted* p : seen) EXPECT_EQ(p, &Counted::singleton());
    EXPECT_TRUE(Counted::HasInstance());
}

TEST(Singleton, AFailedCreationKeepsNothingAndIsRetried) {
    EXPECT_FALSE(FailsFirst::HasInstance());
    EXPECT_THROW(FailsFirst::singleton(), std::runtime_error);
    EXPECT_FALSE(FailsFirst::HasInstance());
    EXPECT_EQ(FailsFirst::singleton().value, 42);
    EXPECT_EQ(g_attempts, 2);
    EXPECT_EQ(&FailsFirst::singleton(), &FailsFirst::singleton());
}

}  // namespace
