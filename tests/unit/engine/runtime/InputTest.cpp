// Input as the frame loop leaves it: per-frame edges, axes, touches, text.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/unit/engine/runtime/RuntimeFixture.h"

namespace engine::test {
namespace {

// Drives an Input by hand in the way a frame does: BeginFrame opens a frame, the setters then
// record what happened in it, and the getters are read before the next BeginFrame. BeginFrame
// clears edges, axis movement, scroll and typed text, while held keys, held buttons and the
// composition carry over. The last test sends a key event through the headless platform and the
// engine's frame loop, with no BeginFrame call of its own.
TEST(InputTest, KeysGoDownForOneFrameStayHeldAndGoUpForOneFrame) {
    Input in;
    in.BeginFrame();
    in.SetKey("Escape", true);
    EXPECT_TRUE(in.GetKeyDown("escape")) << "names compare without regard to case";
    EXPECT_TRUE(in.GetKey("Escape"));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown("Escape"));
    EXPECT_TRUE(in.GetKey("Escape"));
    in.SetKey("Escape", true);  // a repeat is not a new press
    EXPECT_FALSE(in.GetKeyDown("Escape"));
    in.BeginFrame();
    in.SetKey("Escape", false);
    EXPECT_TRUE(in.GetKeyUp("Escape"));
    EXPECT_FALSE(in.GetKey("Escape"));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyUp("Escape"));
}

TEST(InputTest, MouseAxesAreThisFramesMovementScaledAndFire2IsTheRightButton) {
    Input in;
    in.BeginFrame();
    // This position becomes the reference for later movement, so the next frame's delta is counted
    // from {100, 100}.
    in.SetMousePosition({100, 100});
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0) << "the first position is not a movement";
    in.BeginFrame();
    in.SetMousePosition({130, 80});
    in.SetMouseButton(1, true);
    in.AddScroll(2);
    // Axes are scaled by 0.1: x moves 130 - 100 = 30 and gives 3.0, y moves 80 - 100 = -20 and
    // gives -2.0 with its sign kept, and a scroll of 2 gives 0.2.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_TRUE(in.GetButton("Fire2"));
    EXPECT_TRUE(in.GetMouseButtonDown(1));
    in.BeginFrame();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_TRUE(in.GetButton("Fire2"));
    EXPECT_FALSE(in.GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(in.GetAxis("Unknown Axis"), 0);
}

TEST(InputTest, ATouchGoesThroughItsPhasesWithPerFrameDeltas) {
    Input in;
    in.BeginFrame();
    in.SetTouch(7, TouchPhase::Began, {10, 10});
    // Both events fall in one frame. Keeping Began lets code that polls once per frame see the
    // start of the touch.
    in.SetTouch(7, TouchPhase::Moved, {12, 10});
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began) << "a touch stays Began in its first frame";
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.SetTouch(7, TouchPhase::Moved, {20, 15});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The delta counts from where the last frame left the touch, {12, 10}: 20 - 12 = 8 and 15 - 10
    // = 5.
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 8);
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.y, 5);
    in.BeginFrame();
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 0);
    in.SetTouch(7, TouchPhase::Ended, {20, 15});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch was still listed in the frame in which it ended; this BeginFrame drops it.
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0) << "out of range gives a default touch";
}

TEST(InputTest, TypedTextLastsOneFrameAndTheCompositionStays) {
    Input in;
    in.BeginFrame();
    in.AddText("天");
    in.AddText("狼");
    in.SetComposition("xing");
    EXPECT_EQ(in.InputString(), "天狼");
    in.BeginFrame();
    EXPECT_EQ(in.InputString(), "");
    EXPECT_EQ(in.CompositionString(), "xing");
}

TEST_F(RuntimeTest, QueuedEventsReachInputInTheNextFrame) {
    platform->QueueInput([](Input& in) { in.SetKey("A", true); });
    EXPECT_FALSE(engine->GetInput().GetKeyDown("A"));
    Frames(1);
    EXPECT_TRUE(engine->GetInput().GetKeyDown("A"));
    Frames(1);
    EXPECT_FALSE(engine->GetInput().GetKeyDown("A"));
    EXPECT_TRUE(engine->GetInput().GetKey("A"));
}

}  // namespace
}  // namespace engine::test
