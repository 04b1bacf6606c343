#pragma once
// Modal forms run through execModal, so that a test can drive a form instead of entering its event loop.
#include <QDialog>
#include <functional>

namespace ui {

/// Sizes the form to the screen it opens on (never below its minimum) and puts it, frame and all, over the middle
/// of its owner window (of the screen when it has none) and wholly on the screen.
void placeOnScreen(QWidget& form);

/// Shows the form modally (placed by placeOnScreen) and returns its result (QDialog::Accepted / Rejected or a form's own code).
int execModal(QDialog& form);

/// Replaces the modal loop (tests): the driver gets the shown form and returns its result.
using ModalDriver = std::function<int(QDialog& form)>;
void setModalDriver(ModalDriver driver);
/// The driver in place (empty when forms run their own loop).
ModalDriver modalDriver();

} // namespace ui
