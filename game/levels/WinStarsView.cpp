#include "game/levels/WinStarsView.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"
#include "persistence/BestStars.h"
#include "toolkit/services/CompositeFormat.h"
#include "toolkit/ui/ScaleTween.h"

namespace {
constexpr const char* kFilled = "\u2605";
constexpr const char* kHollow = "\u2606";
}  // namespace

SALVO_COMPONENT(WinStarsView) {
  t.Field("_stars", &WinStarsView::_stars).EntriesRequired();
  t.Field("_best", &WinStarsView::_best);
  t.Field("_bestStr", &WinStarsView::_bestStr);
  t.Field("_earnedColor", &WinStarsView::_earnedColor);
  t.Field("_emptyColor", &WinStarsView::_emptyColor);
  t.Field("_sounds", &WinStarsView::_sounds);
  t.Field("_firstDelay", &WinStarsView::_firstDelay);
  t.Field("_step", &WinStarsView::_step);
}

void WinStarsView::Inject(engine::Injector& in) {
  level_ = in.TryGet<LevelStars>();
  audio_ = in.TryGet<AudioManager>();
}

std::string WinStarsView::StarRow(int stars) {
  std::string row;
  for (int i = 0; i < BestStars::kMaxStars; ++i) row += i < stars ? kFilled : kHollow;
  return row;
}

void WinStarsView::OnEnable() {
  const bool scored = level_ && level_->Won();
  const int earned = scored ? level_->EarnedStars() : 0;
  for (std::size_t i = 0; i < _stars.size(); ++i) {
    engine::Text* star = _stars[i].Get();
    if (!star) continue;
    const bool won = static_cast<int>(i) < earned;
    star->SetText(scored ? (won ? kFilled : kHollow) : "");
    star->SetColor(won ? _earnedColor : _emptyColor);
    // A star still to pop waits at its tween's start (scale 0); the others stand.
    if (auto* tween = star->GetSceneObject().GetComponent<Brassworks::Tweens::ScaleTween>()) {
      tween->Kill();
      tween->ResetValue(won);
    }
  }
  if (_best) _best->SetText(scored ? Brassworks::Utilities::FormatComposite(_bestStr, {StarRow(level_->Best())}) : "");
  if (earned > 0) StartRoutine(PopStars(earned));
}

engine::Routine WinStarsView::PopStars(int earned) {
  co_await engine::WaitRealSeconds(_firstDelay);
  for (int i = 0; i < earned && i < static_cast<int>(_stars.size()); ++i) {
    if (i > 0) co_await engine::WaitRealSeconds(_step);
    engine::Text* star = _stars[static_cast<std::size_t>(i)].Get();
    if (!star) continue;
    if (auto* tween = star->GetSceneObject().GetComponent<Brassworks::Tweens::ScaleTween>()) tween->Execute(true);
    if (audio_ && i < static_cast<int>(_sounds.size())) {
      const AudioClipVolumePair& s = _sounds[static_cast<std::size_t>(i)];
      if (s.Clip) audio_->PlayOneShot(s.Clip.Shared(), s.Volume);
    }
  }
}
