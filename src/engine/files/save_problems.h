#pragma once
// What the game could not keep on disk lately, by kind, so the player can be told in the game
// and the run's end can say what was lost. A kind's problem lasts until a save of that kind
// works again.

#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

namespace salon::engine {

class SaveProblems {
 public:
  void failed(files::SaveKind kind, std::string reason) { problems_[kind] = std::move(reason); }
  void saved(files::SaveKind kind) { problems_.erase(kind); }
  [[nodiscard]] std::vector<files::SaveProblem> list() const {
    std::vector<files::SaveProblem> out;
    for (const auto& [kind, reason] : problems_) out.push_back({kind, reason});
    return out;
  }

  // Photos that were shown but never reached the disk, for the report at exit.
  void photo_lost() { ++photos_lost_; }
  [[nodiscard]] int photos_lost() const { return photos_lost_; }

 private:
  std::map<files::SaveKind, std::string> problems_;
  int photos_lost_ = 0;
};

// A few words on why a save failed, for the player rather than the console.
[[nodiscard]] std::string player_reason(int error);

}  // namespace salon::engine
