/*
 * Checks waits and hand-offs, on several threads where a race matters and on one where it does
 * not. Results that tasks share are read only after their group is joined. A token written as {}
 * is one that nobody ends.
 */
#include <poll.h>

#include "base/task/broadcast.h"
#include "base/task/channel.h"
#include "base/task/one_shot.h"
#include "base/task/semaphore.h"
#include "base/task/spin.h"
#include "base/task/task_group.h"

namespace zuvo {
namespace {

TEST(Cancel, WakesEveryKindOfWait) {
  Channel<int> empty(1);
  Channel<int> full(1);
  full.try_send(0);
  FairLock lock;
  auto held = lock.try_acquire();

  Cancel parent;
  TaskGroup tasks(parent);
  const Cancel& cancel = tasks.token();
  tasks.spawn([&] { EXPECT_FALSE(empty.receive(cancel)); });
  tasks.spawn([&] { EXPECT_FALSE(full.send(1, cancel)); });
  tasks.spawn([&] { EXPECT_FALSE(lock.acquire(cancel)); });
  tasks.spawn([&] { EXPECT_FALSE(OneShot<int>().receive(cancel)); });
  tasks.spawn([&] { EXPECT_FALSE(cancel.sleep_for(1h)); });
  tasks.spawn([&] {
    pollfd watched{cancel.descriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&watched, 1, -1), 1);
  });
  // Gives the tasks 20 ms to start waiting. The timeout ends only this child, so the parent is
  // still live for cancel().
  parent.with_timeout(20ms).wait();
  parent.cancel();
  EXPECT_TRUE(tasks.join(Cancel().with_timeout(60s)));
}

TEST(Cancel, ADeadlineEndsTheChildAlone) {
  Cancel parent;
  auto later = parent.with_timeout(1h);
  auto soon = parent.with_timeout(1ms);
  soon.child().wait();
  EXPECT_TRUE(soon.timed_out());
  EXPECT_FALSE(parent.cancelled() || later.cancelled());
  parent.cancel();
  EXPECT_TRUE(later.cancelled() && !later.timed_out());
}

TEST(Cancel, NoCallbackOutlivesItsRegistration) {
  for (int round = 0; round < 300; ++round) {
    Cancel cancel;
    TaskGroup tasks;
    auto target = std::make_unique<int>();
    auto registration = cancel.on_cancel([raw = target.get()] { *raw = 1; });
    tasks.spawn([cancel] { cancel.cancel(); });
    // This may race with the callback on the other thread. It has to wait for one that is running,
    // as the target is freed next.
    registration = {};
    target.reset();
  }
}

TEST(Channel, LosesNothingBetweenManyThreadsAndDrainsAfterClose) {
  Channel<int> channel(2);
  std::atomic<int> sum = 0;
  TaskGroup receivers;
  for (int i = 0; i < 3; ++i)
    receivers.spawn([&] {
      while (auto value = channel.receive({})) sum += *value;
    });
  run_in_parallel(4, [&] {
    for (int value = 1; value <= 200; ++value) channel.send(value, {});
  });
  // All sends have returned here, but values may still be queued, and the receivers must get them
  // before they see the end.
  channel.close();
  receivers.join();
  // 1 to 200 add up to 20100, once for each of the 4 senders.
  EXPECT_EQ(sum, 4 * 20100);
  EXPECT_FALSE(channel.send(1, {}));
}

TEST(Semaphore, GrantsInOrderOfJoiningWhicheverThreadWaitsFirst) {
  FairLock lock;
  std::vector<Semaphore::Permit> places;
  for (int i = 0; i < 4; ++i) places.push_back(lock.join_line());
  std::vector<int> order;
  TaskGroup tasks;
  // The last place starts first, and place 1 is dropped without a wait, which must not hold up 2
  // and 3.
  for (int i = 3; i >= 0; --i)
    tasks.spawn([&order, i, place = std::move(places[i])] {
      // `order` needs no mutex: whoever appends holds the lock's one permit until its task is
      // destroyed.
      if (i != 1 && place.wait({})) order.push_back(i);
    });
  tasks.join();
  EXPECT_THAT(order, ::testing::ElementsAre(0, 2, 3));
}

TEST(OneShot, ASenderLearnsThatTheReceiverHasLeft) {
  OneShot<int> answer;
  answer.close();
  EXPECT_FALSE(answer.send(1));
}

TEST(OneShot, IsSettledOnceAValueOrACloseHasCome) {
  OneShot<int> sent;
  OneShot<int> closed;
  EXPECT_FALSE(sent.settled() || closed.settled());
  std::jthread sender([sent, closed] {
    sent.send(1);
    closed.close();
  });
  EXPECT_EQ(sent.receive({}), 1);
  EXPECT_EQ(closed.receive({}), std::nullopt);
  EXPECT_TRUE(sent.settled() && closed.settled());
}

TEST(SpinUntil, StopsAtWhatIsReadyOrAtTheLimit) {
  // Readiness is checked before the clock, so even a zero limit can succeed.
  EXPECT_TRUE(spin_until([] { return true; }, 0s));
  EXPECT_FALSE(spin_until([] { return false; }, 1ms));
}

TEST(Broadcast, ASlowSubscriberHoldsNobodyUp) {
  Broadcast<int> broadcast(1);
  auto slow = broadcast.subscribe();
  auto quick = broadcast.subscribe();
  for (int value : {1, 2}) {
    broadcast.send(value);
    EXPECT_EQ(quick->try_receive(), value);
  }
  // With room for one value, the unread 1 stays and the 2 is lost to this subscriber alone.
  EXPECT_THAT(slow->receive_all({}), ::testing::ElementsAre(1));
}

}  // namespace
}  // namespace zuvo
