// Cameras: rays through screen points and back, for both projections; the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/camera.hpp"
#include "engine/ui/screen.hpp"
#include "ui_fixture.hpp"

namespace eng::testing {
namespace {

// Builds cameras from a projection, a position and Euler angles, then checks that pixels turned
// into world rays and world points turned back into pixels agree. The parameterized suite runs one
// round trip over four camera poses, while the plain tests pin down absolute numbers: view extent,
// field of view, main camera choice and layer mask. MakeCamera sets both orthographicSize and
// fieldOfView whatever the projection, so a test only has to choose the flag. Tests that depend on
// pixel values set the screen size first or rely on the fixture's 750 x 1334.
class CameraTest : public UiFixture {
 public:
  Camera* MakeCamera(bool ortho, Vec3 position, Vec3 euler) {
    GameObject* go = GameObject::Create("Cam");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 25;
    cam->fieldOfView = 60;
    return cam;
  }
};

struct ProjectionCase {
  const char* name;
  bool orthographic;
  Vec3 position;
  Vec3 euler;
};

class ProjectionTest : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ProjectionTest, ScreenToRayAndBackMeetTheSamePixel) {
  const ProjectionCase& c = GetParam();
  Screen::SetSize(1080, 1920);
  Camera* cam = MakeCamera(c.orthographic, c.position, c.euler);
  const Vec2 pixels[] = {{540, 960}, {0, 0}, {1080, 1920}, {100, 1700}, {900, 300}};
  for (Vec2 px : pixels) {
    SCOPED_TRACE(::testing::Message() << "pixel " << px);
    const CameraRay ray = cam->ScreenPointToRay(px);
    // Unit length matters twice below: GetPoint(d) then means a distance of d, and the cross
    // product becomes the sine of an angle.
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-4);
    for (float d : {1.0f, 10.0f, 80.0f}) {
      const Vec3 back = cam->WorldToScreenPoint(ray.GetPoint(d));
      EXPECT_NEAR(back.x, px.x, 0.05);
      EXPECT_NEAR(back.y, px.y, 0.05);
      EXPECT_GT(back.z, 0);
    }
    // The world point at a given depth lies on the ray.
    const Vec3 onPlane = cam->ScreenToWorldPoint({px.x, px.y, 30});
    const Vec3 toPoint = onPlane - ray.origin;
    // For two unit vectors the cross product's length is the sine of the angle between them, so
    // near zero means the point is on the ray's line.
    EXPECT_NEAR(Vec3::Cross(toPoint.Normalized(), ray.direction).Length(), 0, 1e-3);
  }
}

const ProjectionCase kProjections[] = {
    {"OrthographicLookingDown", true, {10, 50, -5}, {90, 0, 0}},
    {"OrthographicTilted", true, {0, 30, -30}, {45, 30, 0}},
    {"PerspectiveForward", false, {0, 1, -10}, {0, 0, 0}},
    {"PerspectiveTurned", false, {5, 20, 5}, {35, -120, 10}},
};

INSTANTIATE_TEST_SUITE_P(Cameras, ProjectionTest, ::testing::ValuesIn(kProjections),
                         [](const ::testing::TestParamInfo<ProjectionCase>& i) { return std::string(i.param.name); });

TEST_F(CameraTest, OrthographicViewSpansTwiceItsSize) {
  Screen::SetSize(1000, 2000);  // aspect 0.5
  Camera* cam = MakeCamera(true, {0, 100, 0}, {90, 0, 0});  // looking straight down, screen up = +Z
  // The size is half the view height. The top centre pixel is 25 units up, which is +Z here, and
  // the right edge is 25 * 0.5 = 12.5 units along X.
  const CameraRay top = cam->ScreenPointToRay({500, 2000});
  const CameraRay right = cam->ScreenPointToRay({1000, 1000});
  EXPECT_TRUE(Approx(top.direction, {0, -1, 0}));
  EXPECT_NEAR(top.origin.z, 25, 1e-3);
  EXPECT_NEAR(right.origin.x, 12.5, 1e-3);
}

TEST_F(CameraTest, PerspectiveEdgeRaysOpenByTheFieldOfView) {
  Camera* cam = MakeCamera(false, {0, 0, 0}, {0, 0, 0});
  // Top centre of the 750 x 1334 screen. The 60 degree field of view is vertical, so this ray
  // rises by half of it, 30 degrees.
  const CameraRay top = cam->ScreenPointToRay({375, 1334});
  const float angle = std::atan2(top.direction.y, top.direction.z) * kRad2Deg;
  EXPECT_NEAR(angle, 30, 1e-2);
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0) << "points behind the camera have negative depth";
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMain) {
  Camera* plain = MakeCamera(true, {}, {});
  Camera* first = MakeCamera(true, {}, {});
  Camera* second = MakeCamera(false, {}, {});
  EXPECT_EQ(Camera::Main(), nullptr);
  first->gameObject().SetTag("MainCamera");
  second->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  // Switching off the object excludes its camera just as disabling the component does, although
  // second itself stays enabled.
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), first);
  // The list leaves out second, whose object is inactive, but keeps plain, since a tag is not
  // needed to be listed.
  EXPECT_EQ(Camera::AllCameras().size(), 2u);
  (void)plain;
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
  Camera* cam = MakeCamera(true, {}, {});
  cam->cullingMask = (1 << 8) | (1 << 12);
  EXPECT_TRUE(cam->ShowsLayer(8));
  EXPECT_TRUE(cam->ShowsLayer(12));
  EXPECT_FALSE(cam->ShowsLayer(15));
  // Layer 40 is beyond 32 bits, where shifting a 32-bit value is undefined, so the answer has to
  // be false without such a shift.
  EXPECT_FALSE(cam->ShowsLayer(40));
}

}  // namespace
}  // namespace eng::testing
