#pragma once
// The social SDK: started once, without completion or visibility callbacks.

namespace engine {

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
};

}  // namespace engine
