#pragma once
// Something the scene's injection container fills: a component (or a plain object bound in
// the container) states everything it receives in its one Inject method, with fields and
// Construct calls:
//
//   void Cannon::Inject(engine::Injector& in) {
//     in.Into(_container);                 // Ref<T> or T* fields
//     in.Into(_steeringWheelRotation);
//     Construct(in.Get<DistanceSteeringWheelUI>());
//   }
//
// The container calls it before the component's creation handler.

namespace engine {

class Injector;

class Injectable {
 public:
  virtual ~Injectable() = default;
  virtual void Inject(Injector& in) = 0;
};

}  // namespace engine
