#pragma once
// The done button's two moves: a station that may end reveals it (interactable, sliding to
// the ready x over 1 s); a station that starts parks it 20 units to the right of that x.

namespace salon {

void reveal_done_button();
void park_done_button();

}  // namespace salon
