#pragma once
// Immediate layout: arranges every layout group in a part of the tree now, parents before
// children, so that positions read right after a change (a new text's width) are final.

namespace engine {

class RectTransform;
class SceneObject;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  static void RebuildTree(SceneObject& root);
};

}  // namespace engine
