#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
thread_local CloneContext* g_activeClone = nullptr;
}  // namespace

Object::Object() : token_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object& Object::operator=(const Object&) { return *this; }
Object::~Object() { token_->alive = false; }

CloneContext* CloneContext::Active() { return g_activeClone; }

void CloneContext::Resolve() {
  CloneContext* saved = g_activeClone;
  g_activeClone = nullptr;  // re-pointing must not track again
  for (const Tracked& t : refs_) t.fix(t.ref, *this);
  refs_.clear();
  g_activeClone = saved;
}

CloneContext::Scope::Scope(CloneContext& ctx) : previous_(g_activeClone) { g_activeClone = &ctx; }
CloneContext::Scope::~Scope() { g_activeClone = previous_; }

}  // namespace engine
