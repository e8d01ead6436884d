/*
 * Gives each Object its own life token and an id from one rising counter.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
CloneContext::Repointer g_repointer = nullptr;
}  // namespace

Object::Object() : token_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
// Delegating avoids sharing the original's token, which would tie both lifetimes together.
Object::Object(const Object&) : Object() {}
Object& Object::operator=(const Object&) { return *this; }
Object::~Object() { token_->alive = false; }

void CloneContext::SetRepointer(Repointer r) { g_repointer = r; }
CloneContext::Repointer CloneContext::GetRepointer() { return g_repointer; }

}  // namespace engine
