// The criteria dialog: check boxes, rating fields, OK and Cancel.
#pragma once

#include <optional>

#include "dialog/dialog_state.h"

// Runs the dialog from DialogState{}: draws it, waits for a key, acts on it
// (ActOnDialogKey, sounding the refusal tone when the key asks for it), and so on until
// OK or Cancel. Returns the choice that AcceptCriteria makes on OK, nothing on Cancel;
// the screen is left showing the dialog either way.
std::optional<SearchChoice> RunCriteriaDialog();
