/*
 * Checks the scaling geometry against a table of worked cases, from a minimised window to a wide
 * screen. Each row goes through PlanScaling, and every field of the plan is compared on its own,
 * so a failure names both the case and the field.
 */
#include "platform/sdl/scaling.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PlanScaling, EachModeInTheOutputsThatMatter) {
  const struct {
    const char* name;
    Scaling scaling;
    int imageWidth, imageHeight, outputWidth, outputHeight;
    // Filled in the order of the ScalingPlan members: copies across and down, linear, x, y, width,
    // height. For sharp text at 1280x1024 the area is 1280x960, leaving 32 lines above, and
    // 1280/720 and 960/400 round up to 2 and 3 copies.
    ScalingPlan want;
  } cases[] = {
      {"sharp text in the default window", Scaling::kSharp, 720, 400, 960, 720, {2, 2, true, 0, 0, 960, 720}},
      {"sharp picture mode", Scaling::kSharp, 640, 480, 960, 720, {2, 2, true, 0, 0, 960, 720}},
      {"sharp text full screen 1280x1024", Scaling::kSharp, 720, 400, 1280, 1024, {2, 3, true, 0, 32, 1280, 960}},
      {"sharp text on a wide screen", Scaling::kSharp, 720, 400, 1920, 1080, {2, 3, true, 240, 0, 1440, 1080}},
      {"sharp in an output smaller than the picture",
       Scaling::kSharp,
       720,
       400,
       400,
       300,
       {1, 1, true, 0, 0, 400, 300}},
      {"smooth", Scaling::kSmooth, 720, 400, 1000, 720, {1, 1, true, 20, 0, 960, 720}},
      {"integer text in the default window", Scaling::kInteger, 720, 400, 960, 720, {1, 1, false, 120, 160, 720, 400}},
      {"integer text on a wide screen", Scaling::kInteger, 720, 400, 1920, 1080, {1, 1, false, 240, 140, 1440, 800}},
      {"integer in a too small output", Scaling::kInteger, 640, 480, 320, 200, {1, 1, false, -160, -140, 640, 480}},
      {"minimised window", Scaling::kSharp, 720, 400, 0, 0, {1, 1, false, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // An integer factor never drops below 1, so a 640x480 picture in 320x200 gets negative
    // offsets, (320 - 640) / 2 = -160, and is cropped evenly. An output of 0x0 returns the default
    // plan.
    const ScalingPlan got = PlanScaling(c.scaling, c.imageWidth, c.imageHeight, c.outputWidth, c.outputHeight);
    EXPECT_EQ(got.copiesX, c.want.copiesX) << c.name;
    EXPECT_EQ(got.copiesY, c.want.copiesY) << c.name;
    EXPECT_EQ(got.linear, c.want.linear) << c.name;
    EXPECT_EQ(got.x, c.want.x) << c.name;
    EXPECT_EQ(got.y, c.want.y) << c.name;
    EXPECT_EQ(got.width, c.want.width) << c.name;
    EXPECT_EQ(got.height, c.want.height) << c.name;
  }
}

}  // namespace
}  // namespace platform
