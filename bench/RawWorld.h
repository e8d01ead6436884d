#pragma once
// A bare Bullet dynamics world, set up as a program on Bullet alone sets one up (the default
// collision configuration and dispatcher, the DBVT broadphase, the sequential impulse solver):
// what the benchmarks measure the engine's physics against. Bullet keeps pointers to the parts,
// so the world stays where it is made.

#include <btBulletDynamicsCommon.h>

namespace bench_support {

struct RawWorld {
  RawWorld() = default;
  explicit RawWorld(const btVector3& gravity) { world.setGravity(gravity); }
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace bench_support
