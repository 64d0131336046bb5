// The main-thread queue: work queued on other threads runs on the main thread, in order.
#include "server_fixture.h"

#include <any>
#include <mutex>
#include <vector>

namespace {

using game::MainThread;

// Checks the queue that carries work from other threads to the main thread. Producers hold a
// handle taken from the queue object and add calls through it, and the calls run when the world
// advances a frame. The handle outlives the queue object, so a late producer can still call it
// without effect.
TEST(MainThreadQueue, WorkQueuedFromAnotherThreadRunsInOrderOnTheMainThread) {
    engine::World world;
    MainThread& queue = MainThread::ensure(world);
    const std::thread::id main_id = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::vector<std::thread::id> ran_on;
    // The capture is evaluated on the main thread, so the producer touches the handle and not the
    // component.
    std::thread producer([&, handle = queue.queues()] {
        handle->Call([&] { ran.push_back("first"); ran_on.push_back(std::this_thread::get_id()); });
        handle->Call([&] { ran.push_back("second"); ran_on.push_back(std::this_thread::get_id()); });
        // A call with a parameter runs before the functions of the same pass.
        handle->Call([&](std::any p) { ran.push_back(std::any_cast<std::string>(p)); ran_on.push_back(std::this_thread::get_id()); },
                     std::string("call"));
    });
    // Joining first makes it safe to read the vectors here without a lock.
    producer.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread or before the executor";
    world.frame(1.0 / 60.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"call", "first", "second"}));
    for (std::thread::id id : ran_on) EXPECT_EQ(id, main_id);
}

TEST(MainThreadQueue, ManyProducersLoseNothingAndEachKeepsItsOrder) {
    engine::World world;
    auto handle = MainThread::ensure(world).queues();
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < 500; ++i) handle->Call([&ran, p, i] { ran.emplace_back(p, i); });
        });
    }
    for (int f = 0; f < 5; ++f) world.frame(1.0 / 60.0);  // draining while they queue
    for (std::thread& t : producers) t.join();
    // Takes whatever was queued after the last of the five frames: 4 producers with 500 calls each
    // make 2000.
    world.frame(1.0 / 60.0);
    ASSERT_EQ(ran.size(), 2000u);
    std::vector<int> next(4, 0);
    // Producers may interleave freely, but each one's numbers must run 0, 1, 2 and so on without a
    // gap.
    for (auto [p, i] : ran) EXPECT_EQ(i, next[p]++);
}

TEST(MainThreadQueue, WorkQueuedAfterTheQueueObjectWentIsDropped) {
    engine::World world;
    MainThread& queue = MainThread::ensure(world);
    auto handle = queue.queues();
    world.destroy(queue.game_object());
    world.frame(1.0 / 60.0);
    EXPECT_EQ(MainThread::Instance(world), nullptr);
    bool ran = false;
    handle->Call([&] { ran = true; });
    MainThread::ensure(world);  // a new queue is a new list
    world.frame(1.0 / 60.0);
    EXPECT_FALSE(ran);
}

}  // namespace
