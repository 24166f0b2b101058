/*
 * Turns an errno value into a short phrase for the player; codes without a phrase here get the
 * system's own text.
 */
#include "engine/files/save_problems.h"

#include <cerrno>
#include <cstring>

namespace salon::engine {

std::string player_reason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
      return "the disk is read-only";
    case EACCES:
    case EPERM:
      return "no permission to write there";
    case 0:
      return "an unknown error";
    default:
      return std::strerror(error);
  }
}

}  // namespace salon::engine
