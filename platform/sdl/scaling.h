// How the VGA picture is taken to the window: where it lands and how it is
// filtered on the way. Plain geometry, without SDL, so that it can be tested.
#pragma once

namespace platform {

// sharp: whole-factor pixel copies first, then a linear step to the 4:3 area,
// which softens only the pixel edges; integer: the largest whole factor that
// fits, centred, pixels square; smooth: linear all the way.
enum class Scaling { kSharp, kInteger, kSmooth };

struct ScalingPlan {
  int copiesX = 1, copiesY = 1;             // each pixel repeated this often before the last step
  bool linear = false;                      // the last step filters linearly, else picks pixels
  int x = 0, y = 0, width = 0, height = 0;  // where the picture lands in the output
};

// The plan for a picture of `imageWidth` x `imageHeight` shown as a 4:3 screen in
// an output of `outputWidth` x `outputHeight` pixels.
ScalingPlan PlanScaling(Scaling scaling, int imageWidth, int imageHeight, int outputWidth, int outputHeight);

}  // namespace platform
