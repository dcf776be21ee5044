#include "platform/sdl/scaling.h"

#include <algorithm>

namespace platform {

namespace {

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

ScalingPlan PlanScaling(Scaling scaling, int imageWidth, int imageHeight, int outputWidth, int outputHeight) {
  ScalingPlan plan;
  if (imageWidth <= 0 || imageHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return plan;
  if (scaling == Scaling::kInteger) {
    const int factor = std::max(1, std::min(outputWidth / imageWidth, outputHeight / imageHeight));
    plan.width = imageWidth * factor;
    plan.height = imageHeight * factor;
    plan.x = (outputWidth - plan.width) / 2;
    plan.y = (outputHeight - plan.height) / 2;
    return plan;
  }
  // Both video modes fill a 4:3 screen; the output letterboxes it.
  plan.width = outputWidth;
  plan.height = outputHeight;
  if (outputWidth * 3 > outputHeight * 4) {
    plan.width = outputHeight * 4 / 3;
    plan.x = (outputWidth - plan.width) / 2;
  } else {
    plan.height = outputWidth * 3 / 4;
    plan.y = (outputHeight - plan.height) / 2;
  }
  plan.linear = true;
  if (scaling == Scaling::kSharp) {
    // The smallest copies at which the picture covers the area: the linear step
    // then only shrinks, and blends at most about one output pixel per edge.
    plan.copiesX = std::max(1, CeilDiv(plan.width, imageWidth));
    plan.copiesY = std::max(1, CeilDiv(plan.height, imageHeight));
  }
  return plan;
}

}  // namespace platform
