#pragma once
// Esc on an open drop-down list closes the list only. The list closes while the key is still on its way, and
// the key then reaches the form's own Esc item (exit, cancel); that item asks escClosedPopup() first.
namespace escpopup {

/// Starts watching the keyboard for an Esc that closes a pop-up (once per application; forms call it when built).
void watch();
/// True while the Esc key being handled was pressed on an open pop-up.
bool escClosedPopup();

} // namespace escpopup
