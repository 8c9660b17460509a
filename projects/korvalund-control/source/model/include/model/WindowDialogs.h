#pragma once

// The dialog each window shows. Every window has a dialog host of its own, and the kind of a
// dialog tells which window shows it; the model names each window's dialog apart, so that a
// dialog opening in one window never reads as the closing of another window's, which a phone's
// pairing would take as the user's answer. The main window's dialog is the model's current
// modal dialog. Message thread only.

#include "model/Modal.h"
#include "model/Page.h"

#include <optional>

namespace tamberly
{

class Model;

namespace windowDialogs
{

// The window whose dialog host shows the kind.
Window getWindow(Modal::Dialog kind);
std::optional<Modal::Dialog> getShown(const Model& model, Window window);
// Whether the window shows a dialog that the user may not close: it holds the whole program, and
// every other window lies under its backdrop while it shows.
bool holdsTheProgram(const Model& model, Window window);
// Names the modal's kind as its window's dialog; listeners hear onModalDialogChanged with the
// dialog that window showed before. When it shows the kind already they hear of it, with that
// kind, only if the user may now close the dialog where he could not, or the other way round.
void setShown(Model& model, const Modal& modal);
// Clears its window's dialog when that is the kind; listeners hear the kind.
void clearShown(Model& model, Modal::Dialog kind);

} // namespace windowDialogs

} // namespace tamberly
