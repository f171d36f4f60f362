#include "dialog/criteria_dialog.h"

#include <utility>

#include "console/console.h"
#include "dialog/criteria_dialog_layout.h"

std::optional<SearchChoice> RunCriteriaDialog() {
  DialogState state;
  for (;;) {
    // The whole screen each time: only the cells that changed reach the terminal.
    DrawCriteriaDialog(state);
    state = ActOnDialogKey(std::move(state), WaitKey());
    switch (state.request) {
      case DialogRequest::kNothing:
        break;
      case DialogRequest::kRefusalTone:
        RefusalTone();
        break;
      case DialogRequest::kOk:
        // No key answers during the search that follows.
        ShowKeyHints("");
        return AcceptCriteria(state);
      case DialogRequest::kCancel:
        return std::nullopt;
    }
  }
}
