#pragma once
// The notice that a save failed: its own canvas, drawn over every other screen.

#include "platform/scene.h"

namespace salon {
class SaveNotice;
}

namespace salon::content {

// Sorts above the level's canvas and anything a later screen adds.
inline constexpr int kSaveNoticeSortOrder = 1000;

SaveNotice& build_save_notice();

}  // namespace salon::content
