/*
 * Rebuilds the notice from the current save problems on each Update, and writes to the text or
 * banner only when they differ from it.
 */
#include "game/services/save_notice.h"

namespace salon {

std::string SaveNotice::words(const std::vector<files::SaveProblem>& problems) {
  std::string out;
  for (const files::SaveProblem& problem : problems) {
    if (!out.empty()) out += '\n';
    switch (problem.kind) {
      case files::SaveKind::settings:
        out += "Progress not saved: " + problem.reason;
        break;
      case files::SaveKind::photo:
        out += "Photo not saved: " + problem.reason;
        break;
    }
  }
  return out;
}

void SaveNotice::Update() {
  const std::string now = words(files::save_problems());
  if (text && text->text != now) text->text = now;
  // The comparison holds exactly when the banner is in the wrong state: shown with no words, or
  // hidden with some.
  if (banner && banner->active_self() == now.empty()) banner->set_active(!now.empty());
}

}  // namespace salon
