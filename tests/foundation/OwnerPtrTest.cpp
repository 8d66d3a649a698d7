/*
 * Checks when OwnerPtr frees its object and who owns it after a move, reset, release or cast.
 * Tracked adds one to a caller's counter when destroyed, so 0 means still alive and 2 would mean
 * freed twice.
 */
#include "rask/OwnerPtr.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rask;

namespace {

// No virtual destructor: the owner must still free a Tracked through its base.
struct PlainBase
{
    int value = 1;
};

struct Tracked : PlainBase
{
    explicit Tracked(int& destroyed) : m_destroyed(destroyed) {}
    ~Tracked() { ++m_destroyed; }
    // A reference to the test's variable, so the count can be read after the object is gone. The
    // variable must outlive the object.
    int& m_destroyed;
};

struct Shape
{
    virtual ~Shape() = default;
};
struct Circle : Shape
{};
struct Square : Shape
{};

} // namespace

TEST(OwnerPtrTest, OwnerOfBaseFreesTheDerivedObjectItWasCreatedWith)
{
    int destroyed = 0;
    {
        OwnerPtr<PlainBase> base(MakeOwner<Tracked>(destroyed));
        ASSERT_TRUE(base);
        EXPECT_EQ(0, destroyed);
        OwnerPtr<PlainBase> moved = std::move(base);
        EXPECT_TRUE(base.IsEmpty());
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

TEST(OwnerPtrTest, AssignmentAndResetFreeThePreviousObjectOnce)
{
    int first = 0;
    int second = 0;
    OwnerPtr<PlainBase> owner(MakeOwner<Tracked>(first));
    owner = MakeOwner<Tracked>(second);
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, second);
    owner.Reset();
    // The owner is already empty, so this must do nothing and the count stays at 1.
    owner.Reset();
    EXPECT_EQ(1, second);
    EXPECT_TRUE(owner == nullptr);
}

TEST(OwnerPtrTest, ReleasedObjectIsNotFreedByTheOwner)
{
    int destroyed = 0;
    OwnerPtr<Tracked> owner = MakeOwner<Tracked>(destroyed);
    // From here the unique_ptr does the freeing, and the owner's Reset has nothing left to free.
    std::unique_ptr<Tracked> released(owner.ReleaseOwnership());
    owner.Reset();
    EXPECT_EQ(0, destroyed);
    released.reset();
    EXPECT_EQ(1, destroyed);
}

TEST(OwnerPtrTest, TransferCastMovesOnlyTheRightKind)
{
    OwnerPtr<Shape> shape(MakeOwner<Circle>());
    Shape* raw = shape.get();

    OwnerPtr<Square> square = TransferOwnershipCast<Square>(shape);
    // The object is a Circle, so this cast gives an empty owner, and shape can still serve the
    // next one.
    EXPECT_TRUE(square.IsEmpty());
    EXPECT_EQ(raw, shape.get()) << "a failed cast leaves ownership where it was";

    OwnerPtr<Circle> circle = TransferOwnershipCast<Circle>(shape);
    EXPECT_EQ(raw, circle.get());
    EXPECT_TRUE(shape.IsEmpty());
}
