/*
 * Tests a center that passes posted notifications to registered observers. A registration may be
 * limited by name and by object, and a post reaches those whose limits it meets, in the order they
 * were added. Observers are told apart by address alone, which is why plain ints can stand for
 * them. Registrations may change in the middle of a delivery, and the last test fixes what each
 * such change does to the post under way.
 */
#include "platform/notification_center.h"
#include "platform/object.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace moldra {
namespace {

TEST(NotificationCenter, DeliversByNameAndObjectWithUserInfo)
{
    NotificationCenter center;
    Object window, other;
    QStringList heard;
    int observerA = 0, observerB = 0, observerC = 0;
    center.addObserver(&observerA, [&](const Notification& n) { heard << "A:" + n.name + ":" + n.userInfo.value("k").toString(); },
        QStringLiteral("DidMove"), &window);
    center.addObserver(&observerB, [&](const Notification& n) { heard << "B:" + n.name; }, QStringLiteral("DidMove"));
    center.addObserver(&observerC, [&](const Notification& n) { heard << "C:" + n.name; }, QString());

    center.post(QStringLiteral("DidMove"), &window, { { "k", "v" } });
    center.post(QStringLiteral("DidMove"), &other);
    center.post(QStringLiteral("DidClose"), &window);
    // The first post meets all three registrations. The second comes from another object, so A
    // drops out, and the third has another name, so only C, which asked for no name, hears it.
    EXPECT_EQ(heard,
        QStringList({ "A:DidMove:v", "B:DidMove", "C:DidMove", "B:DidMove", "C:DidMove", "C:DidClose" }));
}

TEST(NotificationCenter, RemovesByObserverWhollyOrByNameAndObject)
{
    NotificationCenter center;
    Object window;
    int calls = 0;
    int observer = 0, keeper = 0;
    center.addObserver(&observer, [&](const Notification&) { ++calls; }, QStringLiteral("One"));
    center.addObserver(&observer, [&](const Notification&) { ++calls; }, QStringLiteral("Two"), &window);
    center.addObserver(&keeper, [&](const Notification&) { calls += 100; }, QStringLiteral("One"));

    // Only the registration matching observer, name and object goes; the same observer's "One"
    // stays, as the next posts show.
    center.removeObserver(&observer, QStringLiteral("Two"), &window);
    center.post(QStringLiteral("Two"), &window);
    EXPECT_EQ(calls, 0);
    center.post(QStringLiteral("One"), nullptr);
    // The observer adds 1 and the keeper 100, so the total tells who was called: 101 for both,
    // then 201 once only the keeper is left.
    EXPECT_EQ(calls, 101);
    center.removeObserver(&observer);
    center.post(QStringLiteral("One"), nullptr);
    EXPECT_EQ(calls, 201);
}

TEST(NotificationCenter, ObserversMayChangeTheRegistrationsWhileAPostIsDelivered)
{
    NotificationCenter center;
    QStringList heard;
    int first = 0, second = 0, late = 0;
    // A removal takes effect at once, so second is skipped although the post had begun. An
    // addition waits for the next post, and a nested post is delivered in full before this lambda
    // returns.
    center.addObserver(&first, [&](const Notification&) {
        heard << "first";
        center.removeObserver(&first);   // itself
        center.removeObserver(&second);  // one not yet called
        center.addObserver(&late, [&](const Notification&) { heard << "late"; }, QStringLiteral("N"));
        center.post(QStringLiteral("Nested"), nullptr);
    }, QStringLiteral("N"));
    center.addObserver(&second, [&](const Notification&) { heard << "second"; }, QStringLiteral("N"));
    center.addObserver(&late, [&](const Notification&) { heard << "nested"; }, QStringLiteral("Nested"));

    center.post(QStringLiteral("N"), nullptr);
    EXPECT_EQ(heard, QStringList({ "first", "nested" }));
    // First has removed itself, so only the late registration from the previous delivery hears
    // this post.
    center.post(QStringLiteral("N"), nullptr);
    EXPECT_EQ(heard, QStringList({ "first", "nested", "late" }));
}

} // namespace
} // namespace moldra
