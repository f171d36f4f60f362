// The criteria dialog: check boxes, rating fields, OK and Cancel.
#pragma once

// Runs the dialog until the user accepts (the search criteria and report caption are then
// set) or cancels (the program ends inside).
void RunCriteriaDialog();
