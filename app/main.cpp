// The game executable. For now: the headless driver runs an empty scene for a number of frames.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/world.hpp"

int main(int argc, char** argv) {
  int frames = 90;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  eng::World world;
  world.RunFrames(frames);
  std::printf("headless: ran %lld frames, %.2f s of game time, %zu objects\n",
              static_cast<long long>(world.clock().frameCount), world.clock().time, world.ObjectCount());
  return 0;
}
