#pragma once
// What holds a broken building up. The author tool records, for the held pieces of one building,
// which piece rests on which (`_restsOn`: pairs upper, lower; two pieces side by side hold each
// other and are listed both ways) and which pieces stand on the ground (`_grounded`); the level
// file stores it. A piece is named by its place among the building's bodies in hierarchy order.
//
// After a blast has freed pieces, ReleaseUnsupported frees every piece that is still held but no
// longer stands on the ground through held pieces, with the same freeing as the blast's and
// without its push: the upper storeys come down when the ground floor goes, nothing floats, and a
// corner blown away leaves the rest standing. A piece counts as held while its body is kinematic.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <vector>

class BuildingSupport : public engine::Component {
  SALVO_REFLECT(BuildingSupport);

 public:
  void OnCreate() override;

  // Frees the held pieces that nothing holds up any more; returns how many.
  int ReleaseUnsupported();
  // ReleaseUnsupported on every building that one of `freed` belongs to (each building once).
  static int ReleaseAfter(const std::vector<engine::Collider*>& freed);

  // Makes a held piece solid and dynamic: what a blast does to every body in its reach.
  static void Free(engine::Collider& collider);

  // Authoring from code (the author tool, tests).
  void SetGraph(std::vector<int> grounded, std::vector<int> restsOn);
  const std::vector<int>& Grounded() const { return _grounded; }
  const std::vector<int>& RestsOn() const { return _restsOn; }
  std::size_t PieceCount() const { return _pieces.size(); }

 private:
  struct Piece {
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Collider> collider;
  };
  bool Held(int index) const;
  void TakePieces();

  std::vector<int> _grounded;
  std::vector<int> _restsOn;

  // Filled on creation: the pieces, and for each the pieces that rest on it (`_carriedFrom`
  // offsets into `_carried`).
  std::vector<Piece> _pieces;
  std::vector<int> _carriedFrom, _carried;
  std::vector<unsigned char> _mark;  // reused by ReleaseUnsupported
  std::vector<int> _queue;
};
