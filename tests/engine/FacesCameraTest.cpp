#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Render.h"

namespace {

using engine::Quat;
using engine::Vec3;

// A picture's front is its local -z side: a 2D scene's camera behind it at z = -10 sees it, a
// camera looking down sees a picture laid flat with its face turned up, not one turned down.
TEST(FacesCameraTest, FrontIsTheSideTowardsLocalMinusZ) {
  engine::Engine e;
  engine::GameObject& eye = e.CreateObject("Camera");
  auto& camera = eye.AddComponent<engine::Camera>();
  engine::GameObject& picture = e.CreateObject("Picture");
  eye.localPosition = {0, 0, -10};
  EXPECT_TRUE(engine::FacesCamera(camera, picture));
  picture.localRotation = Quat::AngleAxis(180, Vec3::Up());
  EXPECT_FALSE(engine::FacesCamera(camera, picture));

  camera.orthographic = false;
  eye.localPosition = {0, 10, 0};
  eye.localRotation = Quat::Euler(90, 0, 0);
  picture.localRotation = Quat::Euler(90, 0, 0);  // face up
  EXPECT_TRUE(engine::FacesCamera(camera, picture));
  picture.localRotation = Quat::Euler(-90, 0, 0);  // face down
  EXPECT_FALSE(engine::FacesCamera(camera, picture));
  // In perspective the side seen depends on where the picture stands: the far side of a
  // picture standing upright beside the camera's axis.
  picture.localRotation = Quat::AngleAxis(90, Vec3::Up());  // front towards -x
  picture.localPosition = {3, 0, 0};
  EXPECT_TRUE(engine::FacesCamera(camera, picture));
  picture.localPosition = {-3, 0, 0};
  EXPECT_FALSE(engine::FacesCamera(camera, picture));
}

}  // namespace
