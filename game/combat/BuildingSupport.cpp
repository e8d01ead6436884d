#include "game/combat/BuildingSupport.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

SALVO_COMPONENT(BuildingSupport) {
  t.Field("_grounded", &BuildingSupport::_grounded);
  t.Field("_restsOn", &BuildingSupport::_restsOn);
}

void BuildingSupport::OnCreate() { TakePieces(); }

void BuildingSupport::SetGraph(std::vector<int> grounded, std::vector<int> restsOn) {
  _grounded = std::move(grounded);
  _restsOn = std::move(restsOn);
  if (IsCreated()) TakePieces();
}

void BuildingSupport::TakePieces() {
  _pieces.clear();
  for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>(true))
    _pieces.push_back({engine::Ref<engine::Rigidbody>(body),
                       engine::Ref<engine::Collider>(body->GetSceneObject().GetComponent<engine::Collider>())});
  const int n = static_cast<int>(_pieces.size());
  // The pieces resting on each piece, as one flat list: what a piece holds up is what loses its
  // support when it goes. Pairs naming pieces the building does not have are passed over.
  _carriedFrom.assign(static_cast<std::size_t>(n) + 1, 0);
  auto valid = [n](int i) { return i >= 0 && i < n; };
  for (std::size_t k = 0; k + 1 < _restsOn.size(); k += 2)
    if (valid(_restsOn[k]) && valid(_restsOn[k + 1])) ++_carriedFrom[static_cast<std::size_t>(_restsOn[k + 1]) + 1];
  for (int i = 0; i < n; ++i) _carriedFrom[i + 1] += _carriedFrom[i];
  _carried.assign(static_cast<std::size_t>(_carriedFrom[n]), 0);
  std::vector<int> fill(_carriedFrom.begin(), _carriedFrom.end() - 1);
  for (std::size_t k = 0; k + 1 < _restsOn.size(); k += 2)
    if (valid(_restsOn[k]) && valid(_restsOn[k + 1])) _carried[fill[_restsOn[k + 1]]++] = _restsOn[k];
  _mark.assign(static_cast<std::size_t>(n), 0);
  _queue.reserve(static_cast<std::size_t>(n));
}

bool BuildingSupport::Held(int index) const {
  const engine::Rigidbody* body = _pieces[index].body.Get();
  return body && body->IsKinematic() && _pieces[index].collider;
}

int BuildingSupport::ReleaseUnsupported() {
  const int n = static_cast<int>(_pieces.size());
  if (n == 0) return 0;
  std::fill(_mark.begin(), _mark.end(), 0);
  _queue.clear();
  for (int g : _grounded)
    if (g >= 0 && g < n && !_mark[g] && Held(g)) {
      _mark[g] = 1;
      _queue.push_back(g);
    }
  for (std::size_t head = 0; head < _queue.size(); ++head) {
    const int lower = _queue[head];
    for (int k = _carriedFrom[lower]; k < _carriedFrom[lower + 1]; ++k) {
      const int upper = _carried[k];
      if (!_mark[upper] && Held(upper)) {
        _mark[upper] = 1;
        _queue.push_back(upper);
      }
    }
  }
  int freed = 0;
  for (int i = 0; i < n; ++i)
    if (!_mark[i] && Held(i)) {
      Free(*_pieces[i].collider);
      ++freed;
    }
  return freed;
}

void BuildingSupport::Free(engine::Collider& collider) {
  collider.SetIsTrigger(false);
  if (engine::Rigidbody* body = collider.AttachedRigidbody()) {
    body->SetConstraints(engine::ConstraintsNone);
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
  }
}

int BuildingSupport::ReleaseAfter(const std::vector<engine::Collider*>& freed) {
  // A blast reaches a few buildings: the short list of those seen is searched per collider.
  std::vector<BuildingSupport*> buildings;
  for (engine::Collider* c : freed) {
    BuildingSupport* support = c->GetComponentInParent<BuildingSupport>();
    if (support && support->IsCreated() && std::find(buildings.begin(), buildings.end(), support) == buildings.end())
      buildings.push_back(support);
  }
  int released = 0;
  for (BuildingSupport* b : buildings) released += b->ReleaseUnsupported();
  return released;
}
